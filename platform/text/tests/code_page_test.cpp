/*
 * Tests the code page 1251 conversions: every nonzero byte survives decoding and re-encoding,
 * fixed pairs convert both ways, and text without a 1251 form is refused by the strict conversion
 * and substituted by the lossy one.
 */
#include "text/code_page.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, EveryAnsiByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const auto back = plat::Utf8ToCp1251(plat::Cp1251ToUtf8(all));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, all);
}

TEST(CodePage, AnsiBytesBecomeTheirCharacters) {
  struct Case {
    const char* ansi;
    const char* utf8;
  };
  const Case cases[] = {
      {"Tarvex", "Tarvex"},
      {"\xCF\xE0\xF0\xE0\xEC\xE5\xF2\xF0", "Параметр"},
      {"\xC0\xDF\xE0\xFF", "АЯая"},
      {"\xA8\xB8", "Ёё"},
      {"\xB9 \x88 \x96", "№ € –"},
      {"\xA5\xB4\xB2\xB3", "ҐґІі"},
      {"\x98", "\xC2\x98"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::Cp1251ToUtf8(c.ansi), c.utf8) << c.utf8;
    // value_or gives a marker that no case expects, so a refused conversion fails the check
    // instead of throwing.
    EXPECT_EQ(plat::Utf8ToCp1251(c.utf8).value_or("<none>"), c.ansi) << c.utf8;
  }
}

TEST(CodePage, TextWithoutAnAnsiFormIsRefusedOrSubstituted) {
  const char* cases[] = {"日本", "ok\xFF", "\xD0", "a\xE2\x82"};
  for (const char* utf8 : cases) {
    EXPECT_FALSE(plat::Utf8ToCp1251(utf8).has_value()) << utf8;
  }
  EXPECT_EQ(plat::Utf8ToCp1251Lossy("日本 Ж"), "?? \xC6");
  EXPECT_EQ(plat::Utf8ToCp1251Lossy("ok\xFF", '_'), "ok_");
}

}  // namespace
