/*
 * Prints forms and files as one-line text records for scenario output. PrintForms gives the number
 * of forms and then each form from the screen's list; PrintForm prints the form line and then its
 * components recursively, indented two spaces per level. A component line's content depends on
 * which UI type it turns out to be. PrintFiles lists a directory tree in sorted order, and
 * PrintHex dumps a byte range of one file.
 */
#include "Inspect.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Menu.h"
#include "ui/Screen.h"
#include "ui/Timer.h"

namespace plughost {

namespace {

// Types are tried in order: Control, then MenuItem, then Timer; anything else prints just its
// name. A control prints as "  Button1 \"OK\" at 8,16 75x25", with " hidden" or " disabled" only
// when that state is off.
void PrintComponent(std::FILE* out, const ui::Component& c, int depth) {
  std::string pad(static_cast<size_t>(depth) * 2, ' ');
  if (auto* ctl = dynamic_cast<const ui::Control*>(&c)) {
    std::fprintf(out, "%s%s \"%s\" at %d,%d %dx%d%s%s", pad.c_str(), c.Name().c_str(), ctl->Caption().c_str(),
                 ctl->Left(), ctl->Top(), ctl->Width(), ctl->Height(), ctl->Visible() ? "" : " hidden",
                 ctl->Enabled() ? "" : " disabled");
    // Only labels add their font, as name, height, optional bold and the colour turned into RGB.
    if (dynamic_cast<const ui::Label*>(&c) != nullptr) {
      ui::Rgb rgb = ui::ToRgb(ctl->Font().Color());
      std::fprintf(out, " font %s %d%s rgb(%d,%d,%d)", ctl->Font().Name().c_str(), ctl->Font().Height(),
                   ctl->Font().Bold() ? " bold" : "", rgb.r, rgb.g, rgb.b);
    }
    if (auto* cb = dynamic_cast<const ui::CheckBox*>(&c)) std::fprintf(out, "%s", cb->Checked() ? " checked" : "");
    std::fprintf(out, "\n");
  } else if (auto* item = dynamic_cast<const ui::MenuItem*>(&c)) {
    std::fprintf(out, "%s%s \"%s\"%s%s\n", pad.c_str(), c.Name().c_str(), item->Caption().c_str(),
                 item->Checked() ? " checked" : "", item->Enabled() ? "" : " disabled");
  } else if (auto* t = dynamic_cast<const ui::Timer*>(&c)) {
    // A timer shows its interval, and " stopped" when disabled.
    std::fprintf(out, "%s%s timer %u ms%s\n", pad.c_str(), c.Name().c_str(), t->Interval(),
                 t->Enabled() ? "" : " stopped");
  } else {
    std::fprintf(out, "%s%s\n", pad.c_str(), c.Name().c_str());
  }
  // Children print one level deeper, so a form's direct components get two spaces and theirs four.
  for (const auto& child : c.Components()) PrintComponent(out, *child, depth + 1);
}

}  // namespace

void PrintForm(std::FILE* out, ui::Form& form) {
  // Visibility is always printed, as " shown" or " hidden"; on-top and close-box appear only when
  // set.
  std::fprintf(out, "form %s \"%s\" at %d,%d client %dx%d%s%s%s\n", form.Name().c_str(), form.Caption().c_str(),
               form.Left(), form.Top(), form.ClientWidth(), form.ClientHeight(), form.Visible() ? " shown" : " hidden",
               form.StayOnTop() ? " on-top" : "", form.HasCloseBox() ? " close-box" : "");
  for (const auto& child : form.Components()) PrintComponent(out, *child, 1);
}

void PrintForms(std::FILE* out) {
  std::fprintf(out, "forms: %zu\n", ui::Screen::Forms().size());
  for (ui::Form* f : ui::Screen::Forms()) PrintForm(out, *f);
}

void PrintFiles(std::FILE* out, const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<std::pair<std::string, std::uintmax_t>> files;
  std::error_code ec;
  // Iteration stops at its first error, leaving whatever was listed so far.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string rel = fs::relative(it->path(), dir, ec).generic_string();
    // Directories get a trailing slash and size 0, which both marks them for printing and lets
    // "sub/" sort just ahead of "sub/x.bin".
    if (it->is_directory(ec))
      files.emplace_back(rel + "/", 0);
    else
      files.emplace_back(rel, it->file_size(ec));
  }
  // Sorting the pairs orders by relative path, so the listing does not depend on the directory
  // iteration order.
  std::sort(files.begin(), files.end());
  for (const auto& [name, size] : files) {
    if (name.back() == '/')
      std::fprintf(out, "file %s\n", name.c_str());
    else
      std::fprintf(out, "file %s %ju\n", name.c_str(), size);
  }
}

void PrintHex(std::FILE* out, const std::string& path, long offset, long length) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(out, "hex %s: cannot open\n", path.c_str());
    return;
  }
  in.seekg(offset);
  // A negative length reads nothing; a range running past the end is cut to the bytes actually
  // read, as gcount reports.
  std::vector<char> buf(static_cast<size_t>(std::max(0L, length)));
  in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
  buf.resize(static_cast<size_t>(in.gcount()));
  // The line starts with the offset asked for, even when fewer bytes, or none, follow.
  std::fprintf(out, "hex %ld:", offset);
  for (char c : buf) std::fprintf(out, " %02X", static_cast<unsigned char>(c));
  std::fprintf(out, "\n");
}

}  // namespace plughost
