// Writes the language resource choices of one section of Tessor.ini into
// the class library's per-user locale key.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "console.h"
#include "program.h"
#include "registry/registry.h"
#include "self_path.h"
#include "text/case_fold.h"
#include "text/ini_file.h"

namespace {

// The key is opened under the current user with creation allowed, so a first run creates it. Each
// value written under it is named by the program's folder followed by an ini key.
constexpr char kLocalesKey[] = "\\Software\\Borland\\Locales";
// Only the first ten section names are listed. A larger index that is still below the section
// count passes the range check in main and is accepted.
constexpr std::size_t kMenuLines = 10;

void Line(const std::string& text) { tessor::WriteLine(text); }

void Pause() { tessor::Pause(stdin, stdout); }

// The match ignores letter case through plat::SameText, so the argument "russian" finds the
// section [Russian]. When it matches, language keeps the argument's own spelling, and the success
// line shows that spelling.
bool IsSection(const std::vector<std::string>& names, const std::string& language) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return plat::SameText(n, language); });
}

// Blanks and control characters at both ends go.
std::string Trim(const std::string& s) {
  auto first = s.begin();
  auto last = s.end();
  while (first != last && static_cast<unsigned char>(*first) <= ' ') ++first;
  while (last != first && static_cast<unsigned char>(last[-1]) <= ' ') --last;
  return std::string(first, last);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = tessor::Arguments(argc, argv);
  const std::string program = tessor::ProgramPath(argc > 0 ? argv[0] : nullptr);
  const std::string iniPath = tessor::IniPathFor(program);
  const std::string iniName = tessor::FileNameOf(iniPath);
  const std::string folder = tessor::FolderOf(program);
  const plat::IniFile ini(tessor::FilePath(iniPath));
  // args[0] is the program itself, so args[1] is the only argument used; any after it are ignored.
  std::string language = args.size() > 1 ? args[1] : "";

  std::vector<std::string> names = ini.ReadSections();
  // With no sections there is nothing to offer. The program says so and returns 0 before reading
  // an argument or asking anything.
  if (names.empty()) {
    Line("Language sections is not found in file '" + iniName + "'.");
    Line("Cannot choice language localization.");
    Pause();
    return 0;
  }

  // An unknown argument is reported once and then cleared, so later passes only show the menu. An
  // accepted answer takes the section name from the file itself, which then passes IsSection and
  // ends the loop.
  while (!IsSection(names, language)) {
    if (!language.empty()) {
      Line(language + " language section is not found in file '" + iniName + "'.");
      Pause();
      language.clear();
    }
    Line("Enter number of required language for localization from following list:");
    for (std::size_t n = 0; n < kMenuLines && n < names.size(); ++n) {
      Line(std::to_string(n) + " - " + names[n]);
    }
    Line("E - escape");
    std::fputs("---> ", stdout);
    std::fflush(stdout);
    const auto answer = tessor::ReadAnswer(stdin);
    Line("");
    // Any number below the section count is taken, also one not listed.
    if (!answer || *answer < 0 || static_cast<unsigned long long>(*answer) >= names.size()) {
      Line("Language localization is not done.");
      Pause();
      return 0;
    }
    language = names[static_cast<std::size_t>(*answer)];
  }

  // names is reused from here on to hold the keys of the chosen section, in place of the section
  // list.
  names = ini.ReadSection(language);
  plat::Registry registry;
  // When the key cannot be opened, the program prints nothing and exits with 0.
  if (!registry.OpenKey(plat::RegistryRoot::CurrentUser, kLocalesKey, true)) return 0;
  for (const std::string& key : names) {
    // The folder already ends in the separator, so "/opt/host/" plus "mod.dll" gives
    // "/opt/host/mod.dll".
    const std::string name = folder + key;
    if (!registry.WriteString(name, Trim(ini.ReadString(language, key, "")))) {
      // Not a path of the dialogue: say so instead of claiming success.
      std::fprintf(stderr, "Cannot write the registry value '%s'.\n", name.c_str());
      Pause();
      return 1;
    }
  }
  Line(language + " language localization is done successfully.");
  Pause();
  registry.CloseKey();
  return 0;
}
