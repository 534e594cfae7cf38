#include "text/case_fold.h"

#include "utf8.h"

namespace plat {

namespace {

// Lower-case partner of the letters Windows folds in Latin and Cyrillic
// names; everything else stays as it is.
char32_t FoldCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return c + 0x20;
  if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
  if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
  if ((c >= 0x0460 && c <= 0x0481) || (c >= 0x048A && c <= 0x04BF)) return c | 1;
  return c;
}

}  // namespace

bool SameText(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (FoldCase(utf8::Next(a, i)) != FoldCase(utf8::Next(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

}  // namespace plat
