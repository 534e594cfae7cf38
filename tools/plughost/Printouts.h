#pragma once
// What a host can see of a plug-in besides return values: its windows and
// the files under the host folder.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace ui {
class Form;
}

namespace plughost {

void PrintForm(std::FILE* out, ui::Form& form);
void PrintForms(std::FILE* out, const std::vector<ui::Form*>& forms);
// Every file under dir (recursively), with its size, sorted by path.
void PrintFiles(std::FILE* out, const std::filesystem::path& dir);
void PrintHex(std::FILE* out, const std::string& path, long offset, long length);

}  // namespace plughost
