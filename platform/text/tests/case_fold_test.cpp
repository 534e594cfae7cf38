/*
 * Checks SameText from a table, comparing each pair in both orders. It covers Latin, Latin-1 and
 * Cyrillic letters, letters that must stay apart, texts of different length, and bytes that are
 * not valid UTF-8, which equal only themselves.
 */
#include "text/case_fold.h"

#include <gtest/gtest.h>

namespace {

TEST(CaseFold, NamesCompareWithoutLetterCase) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"Russian", "russian", true},
      {"RUSSIAN", "rUsSiAn", true},
      {"Русский", "РУССКИЙ", true},
      {"Ёлка", "ёЛКА", true},
      {"ҐІЇЄЎ", "ґіїєў", true},
      {"Été", "éTÉ", true},
      {"", "", true},
      {"Russian", "Russia", false},
      {"Russian", "Russian ", false},
      {"abc", "abd", false},
      {"Е", "Ё", false},
      {"\xFF", "\xFF", true},
      {"\xFF", "\xFE", false},
      {"\xD0", "\xD0\x90", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::SameText(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(plat::SameText(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
}

}  // namespace
