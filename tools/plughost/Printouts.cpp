/*
 * Turns what a plug-in shows into plain text lines. PrintForm writes a form's header line and then
 * walks the form's components depth first, indenting two spaces per level. A control's geometry
 * and state go on one line, and its type-specific details (panels, rows, memo lines, chart axes
 * and series) follow one level deeper. PrintFiles lists a directory tree sorted by relative path,
 * and PrintHex dumps a range of bytes from one file. Each function writes with fprintf to the
 * stream it is given.
 */
#include "Printouts.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Paths.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/CheckBox.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Memo.h"
#include "ui/Menu.h"
#include "ui/ProgressBar.h"
#include "ui/StatusBar.h"
#include "ui/StringGrid.h"
#include "ui/Timer.h"
#include "ui/ValueListEditor.h"

namespace plughost {

namespace {

void PrintDetails(std::FILE* out, const ui::Component& c, const std::string& pad) {
  if (auto* sb = dynamic_cast<const ui::StatusBar*>(&c)) {
    for (size_t i = 0; i < sb->PanelCount(); ++i)
      std::fprintf(out, "%spanel %zu \"%s\"\n", pad.c_str(), i, sb->Panel(i).Text.c_str());
  } else if (auto* v = dynamic_cast<const ui::ValueListEditor*>(&c)) {
    // Rows start at 1, so row 0 is never printed. A row of height 0 is marked hidden.
    for (int r = 1; r < v->RowCount(); ++r)
      std::fprintf(out, "%srow %d \"%s\" = \"%s\"%s\n", pad.c_str(), r, v->Key(r).c_str(), v->Value(r).c_str(),
                   v->RowHeight(r) == 0 ? " hidden" : "");
  } else if (auto* g = dynamic_cast<const ui::StringGrid*>(&c)) {
    for (int r = 0; r < g->RowCount(); ++r) {
      std::fprintf(out, "%srow %d:", pad.c_str(), r);
      // Cell takes the column first and the row second.
      for (int col = 0; col < g->ColCount(); ++col) std::fprintf(out, " \"%s\"", g->Cell(col, r).c_str());
      std::fprintf(out, "\n");
    }
  } else if (auto* m = dynamic_cast<const ui::Memo*>(&c)) {
    for (const auto& line : m->Lines()) std::fprintf(out, "%sline \"%s\"\n", pad.c_str(), line.c_str());
  } else if (auto* ch = dynamic_cast<const ui::Chart*>(&c)) {
    std::fprintf(out, "%sleft axis %g..%g, bottom axis %g..%g\n", pad.c_str(), ch->LeftAxis().Minimum(),
                 ch->LeftAxis().Maximum(), ch->BottomAxis().Minimum(), ch->BottomAxis().Maximum());
    for (const ui::LineSeries* s : ch->SeriesList()) {
      std::fprintf(out, "%sseries %s \"%s\":", pad.c_str(), s->Name().c_str(), s->Title().c_str());
      // Only the Y values are printed, in index order.
      for (int i = 0; i < s->Count(); ++i) std::fprintf(out, " %g", s->YValue(i));
      std::fprintf(out, "\n");
    }
  }
}

void PrintComponent(std::FILE* out, const ui::Component& c, int depth) {
  // Depth 1, which is used for a form's direct children, gives two spaces; depth 3 gives six.
  std::string pad(static_cast<size_t>(depth) * 2, ' ');
  // The casts are tried in order and only the first match prints a line. Children are printed for
  // every branch except LineSeries.
  if (auto* ctl = dynamic_cast<const ui::Control*>(&c)) {
    std::fprintf(out, "%s%s \"%s\" at %d,%d %dx%d%s%s", pad.c_str(), c.Name().c_str(), ctl->Caption().c_str(),
                 ctl->Left(), ctl->Top(), ctl->Width(), ctl->Height(), ctl->Visible() ? "" : " hidden",
                 ctl->Enabled() ? "" : " disabled");
    if (dynamic_cast<const ui::Label*>(&c) != nullptr) {
      ui::Rgb rgb = ui::ToRgb(ctl->Font().Color());
      std::fprintf(out, " font %s %d%s rgb(%d,%d,%d)", ctl->Font().Name().c_str(), ctl->Font().Height(),
                   ctl->Font().Bold() ? " bold" : "", rgb.r, rgb.g, rgb.b);
    }
    if (auto* cb = dynamic_cast<const ui::CheckBox*>(&c)) std::fprintf(out, "%s", cb->Checked() ? " checked" : "");
    if (auto* pb = dynamic_cast<const ui::ProgressBar*>(&c))
      std::fprintf(out, " position %d of %d..%d", pb->Position(), pb->Min(), pb->Max());
    std::fprintf(out, "\n");
    // The details sit at the same indent as this control's children.
    PrintDetails(out, c, pad + "  ");
  } else if (auto* item = dynamic_cast<const ui::MenuItem*>(&c)) {
    std::fprintf(out, "%s%s \"%s\"%s%s\n", pad.c_str(), c.Name().c_str(), item->Caption().c_str(),
                 item->Checked() ? " checked" : "", item->Enabled() ? "" : " disabled");
  } else if (dynamic_cast<const ui::LineSeries*>(&c) != nullptr) {
    // Returning here skips the child loop as well. The series' values already appear on the
    // chart's series lines.
    return;
  } else if (auto* t = dynamic_cast<const ui::Timer*>(&c)) {
    std::fprintf(out, "%s%s timer %u ms%s\n", pad.c_str(), c.Name().c_str(), t->Interval(),
                 t->Enabled() ? "" : " stopped");
  } else {
    std::fprintf(out, "%s%s\n", pad.c_str(), c.Name().c_str());
  }
  for (const auto& child : c.Components()) PrintComponent(out, *child, depth + 1);
}

}  // namespace

void PrintForm(std::FILE* out, ui::Form& form) {
  std::fprintf(out, "form %s \"%s\" at %d,%d client %dx%d%s%s%s\n", form.Name().c_str(), form.Caption().c_str(),
               form.Left(), form.Top(), form.ClientWidth(), form.ClientHeight(), form.Visible() ? " shown" : " hidden",
               form.StayOnTop() ? " on-top" : "", form.HasCloseBox() ? " close-box" : "");
  for (const auto& child : form.Components()) PrintComponent(out, *child, 1);
}

void PrintForms(std::FILE* out, const std::vector<ui::Form*>& forms) {
  std::fprintf(out, "forms: %zu\n", forms.size());
  for (ui::Form* f : forms) PrintForm(out, *f);
}

void PrintFiles(std::FILE* out, const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::vector<std::pair<std::string, std::uintmax_t>> files;
  std::error_code ec;
  // The single ec is shared by every call in the loop, and the condition checks it after each
  // increment. An iteration error ends the loop, and whatever was gathered so far is still
  // printed.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string rel = Utf8Of(fs::relative(it->path(), dir, ec));
    // Directories get a trailing slash and size 0. Since "sub/" is a prefix of "sub/a.txt", each
    // directory sorts just before its contents.
    if (it->is_directory(ec))
      files.emplace_back(rel + "/", 0);
    else
      files.emplace_back(rel, it->file_size(ec));
  }
  // Pairs compare by name first, so the order is byte order of the relative path.
  std::sort(files.begin(), files.end());
  for (const auto& [name, size] : files) {
    if (name.back() == '/')
      std::fprintf(out, "file %s\n", name.c_str());
    else
      std::fprintf(out, "file %s %ju\n", name.c_str(), size);
  }
}

void PrintHex(std::FILE* out, const std::string& path, long offset, long length) {
  std::ifstream in(PathOf(path), std::ios::binary);
  if (!in) {
    std::fprintf(out, "hex %s: cannot open\n", path.c_str());
    return;
  }
  in.seekg(offset);
  // A negative length reads nothing.
  std::vector<char> buf(static_cast<size_t>(std::max(0L, length)));
  in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
  // Only the bytes actually read are kept. For example, offset 10 and length 8 on a 12-byte file
  // print 2 bytes, and a seek past the end prints none.
  buf.resize(static_cast<size_t>(in.gcount()));
  std::fprintf(out, "hex %ld:", offset);
  // The cast to unsigned char keeps bytes of 0x80 and above at two hex digits instead of
  // sign-extending them.
  for (char c : buf) std::fprintf(out, " %02X", static_cast<unsigned char>(c));
  std::fprintf(out, "\n");
}

}  // namespace plughost
