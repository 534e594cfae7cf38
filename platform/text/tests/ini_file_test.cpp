/*
 * Exercises IniFile against real files in a fresh temporary directory per test, removed again
 * afterwards. Put and Get move raw bytes, so expectations are the exact file content, CR LF and
 * 1251 bytes included. The read tests share one hand-edited file. The write tests check that only
 * the concerned line changes, that refused writes leave the file and directory as they were, and
 * that a read-only file is kept.
 */
#include "text/ini_file.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ini_file_test.XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable string, and it then
    // serves as the directory name.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = dir_ / "Tarvex.ini";
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Put(const std::string& bytes) {
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  std::string Get() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path dir_;
  fs::path path_;
};

// Header lines before any section, comments, blanks, odd lines and
// repeated names, as hand-edited files have them.
const char kMixed[] =
    "Field=1\r\n"
    "; languages\r\n"
    "[Russian]\r\n"
    "  plugin.dll =  RUS  \r\n"
    ";comment=1\r\n"
    "\r\n"
    "no equals sign\r\n"
    "=orphan value\r\n"
    "Tool.exe=\"  quoted  \"\r\n"
    "PLUGIN.DLL=second\r\n"
    "odd='mismatched\"\r\n"
    "path=a=b\r\n"
    "empty=\r\n"
    "[ English ]\r\n"
    "plugin.dll=ENU\r\n"
    "[]\r\n"
    "hidden=1\r\n"
    "[russian]\r\n"
    "late.dll=XX\r\n"
    "[a]b] trailing\r\n";

TEST_F(IniFileTest, SectionsAreListedOnceInFileOrder) {
  Put(kMixed);
  // "[]" is skipped for its empty name, "[russian]" repeats "Russian" in another case, and the
  // last header is named up to its last "]".
  EXPECT_EQ(plat::IniFile(path_).ReadSections(), (Names{"Russian", "English", "a]b"}));
}

TEST_F(IniFileTest, KeysOfTheFirstSectionOfThatNameInFileOrder) {
  Put(kMixed);
  const plat::IniFile ini(path_);
  // ";comment", "no equals sign" and "=orphan value" are no keys, and "PLUGIN.DLL" repeats
  // "plugin.dll". "late.dll" sits in the second [russian], which lookups never reach.
  EXPECT_EQ(ini.ReadSection("RUSSIAN"), (Names{"plugin.dll", "Tool.exe", "odd", "path", "empty"}));
  EXPECT_EQ(ini.ReadSection("english"), (Names{"plugin.dll"}));
  EXPECT_EQ(ini.ReadSection("German"), Names{});
  EXPECT_EQ(ini.ReadSection(""), Names{});
}

TEST_F(IniFileTest, ReadStringFollowsTheProfileRules) {
  Put(kMixed);
  const plat::IniFile ini(path_);
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  // Values come back trimmed and, for a matching pair only, unquoted. Lines before the first
  // section and under "[]" give the default, because an empty section name is refused.
  const Case cases[] = {
      {"Russian", "plugin.dll", "RUS"},
      {"russian", "PLUGIN.DLL", "RUS"},
      {"Russian", "tool.exe", "  quoted  "},
      {"Russian", "odd", "'mismatched\""},
      {"Russian", "path", "a=b"},
      {"Russian", "empty", ""},
      {"Russian", "late.dll", "<default>"},
      {"Russian", ";comment", "<default>"},
      {"Russian", "no equals sign", "<default>"},
      {"English", "plugin.dll", "ENU"},
      {"German", "plugin.dll", "<default>"},
      {"", "Field", "<default>"},
      {"", "hidden", "<default>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected)
        << c.section << "/" << c.key;
  }
}

TEST_F(IniFileTest, AnsiNamesAndValuesComeOutAsUtf8) {
  // The file holds 1251 bytes with bare LF breaks; the expectations give their UTF-8 form and look
  // it up in other letter cases.
  Put("[\xD0\xF3\xF1\xF1\xEA\xE8\xE9]\n\xEC\xEE\xE4\xF3\xEB\xFC.dll=\xD0\xD3\xD1\n");
  const plat::IniFile ini(path_);
  EXPECT_EQ(ini.ReadSections(), (Names{"Русский"}));
  EXPECT_EQ(ini.ReadSection("РУССКИЙ"), (Names{"модуль.dll"}));
  EXPECT_EQ(ini.ReadString("русский", "МОДУЛЬ.DLL", ""), "РУС");
}

TEST_F(IniFileTest, MissingOrUnreadableFileReadsAsEmpty) {
  const plat::IniFile missing(dir_ / "none.ini");
  EXPECT_EQ(missing.ReadSections(), Names{});
  EXPECT_EQ(missing.ReadString("work", "F20", "d"), "d");
  // A directory is not a regular file, so reading fails and counts as empty, and writing gives
  // false.
  const plat::IniFile folder(dir_);
  EXPECT_EQ(folder.ReadSections(), Names{});
  EXPECT_FALSE(plat::IniFile(dir_).WriteString("work", "F20", "1"));
}

// Protected by its mode, the file is refused whoever runs the writer, root
// included: it keeps its bytes and its mode, and the write reports failure.
TEST_F(IniFileTest, ReadOnlyFileIsNotReplaced) {
  const std::string before = "[work]\r\nF20=12456\r\n";
  Put(before);
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(path_, readOnly);
  plat::IniFile ini(path_);
  EXPECT_FALSE(ini.WriteInteger("work", "F20", 8192));
  EXPECT_FALSE(ini.WriteString("other", "key", "value"));
  EXPECT_EQ(Get(), before);
  EXPECT_EQ(fs::status(path_).permissions(), readOnly);
  // Only the protected file remains, so the write gave up before creating its temporary.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "no temporary file left";
  // Writable again, it is written as usual.
  fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_TRUE(ini.WriteInteger("work", "F20", 8192));
  EXPECT_EQ(Get(), "[work]\r\nF20=8192\r\n");
}

TEST_F(IniFileTest, IntegersInDecimalAndHex) {
  struct Case {
    const char* text;
    int expected;
  };
  // -99 marks a rejected text: trailing letters, a prefix without digits, a decimal one past
  // INT_MAX, a hex value beyond 32 bits, an inner blank, or a leading letter.
  const Case cases[] = {
      {"8360", 8360},     {"0x30A8", 0x30A8},   {"0X30a8", 0x30A8},        {"$30A8", 0x30A8},
      {"-5", -5},         {"+7", 7},            {"0xFFFFFFFF", -1},        {"-2147483648", INT_MIN},
      {"12a", -99},       {"", -99},            {"0x", -99},               {"$", -99},
      {"2147483648", -99}, {"0x100000000", -99}, {"1 2", -99},             {"x10", -99},
  };
  for (const Case& c : cases) {
    Put(std::string("[work]\r\nF20=") + c.text + "\r\n");
    EXPECT_EQ(plat::IniFile(path_).ReadInteger("work", "F20", -99), c.expected) << c.text;
  }
}

TEST_F(IniFileTest, WritingCreatesFileAndSection) {
  plat::IniFile ini(path_);
  // A missing file is created with CR LF breaks, as there is no line to take them from.
  ASSERT_TRUE(ini.WriteInteger("work", "F20", 8192));
  EXPECT_EQ(Get(), "[work]\r\nF20=8192\r\n");
  EXPECT_EQ(ini.ReadInteger("work", "F20", 0), 8192);
}

TEST_F(IniFileTest, WritingChangesOnlyTheLineItConcerns) {
  struct Case {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  };
  const std::string header = "\xCC\xE5\xF1\xF2\xEE\xF0\xEE\xE6\xE4\xE5\xED\xE8\xE5=1\r\n";
  // "  f20 = 1 " keeps its spelling but loses its blanks, and the new key goes before the blank
  // line ahead of [next]. An unbroken "[work]" gets a break before the key. An unbroken last line
  // gets a break and a blank line before the new section. LF files stay LF, and only the first
  // [work] changes.
  const Case cases[] = {
      {"replace beside header lines", header + "[work]\r\nF20=8360\r\n", "work", "F20", "8192",
       header + "[work]\r\nF20=8192\r\n"},
      {"key keeps its spelling", "[Work]\r\n  f20 = 1 \r\nx=2\r\n", "work", "F20", "3",
       "[Work]\r\nf20=3\r\nx=2\r\n"},
      {"new key before blank lines", "[work]\r\na=1\r\n\r\n[next]\r\nb=2\r\n", "WORK", "F20", "5",
       "[work]\r\na=1\r\nF20=5\r\n\r\n[next]\r\nb=2\r\n"},
      {"new key in empty last section", "[work]", "work", "F20", "5", "[work]\r\nF20=5\r\n"},
      {"new section after unbroken line", header + "x=1", "work", "F20", "8192",
       header + "x=1\r\n\r\n[work]\r\nF20=8192\r\n"},
      {"line feeds stay line feeds", "[a]\nk=1\n", "b", "F20", "7", "[a]\nk=1\n\n[b]\nF20=7\n"},
      {"only the first section of the name", "[work]\nF20=1\n[work]\nF20=2\n", "work", "F20", "9",
       "[work]\nF20=9\n[work]\nF20=2\n"},
      {"ansi key and value", "", "work", "модуль", "РУС",
       "[work]\r\n\xEC\xEE\xE4\xF3\xEB\xFC=\xD0\xD3\xD1\r\n"},
  };
  for (const Case& c : cases) {
    Put(c.before);
    plat::IniFile ini(path_);
    ASSERT_TRUE(ini.WriteString(c.section, c.key, c.value)) << c.name;
    EXPECT_EQ(Get(), c.after) << c.name;
  }
}

TEST_F(IniFileTest, WritingRefusesWhatAnIniLineCannotHold) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // Each case breaks one rule: an "=", ";" or "[" in the key, an empty name, a line break in a
  // name or value, a character outside code page 1251, or a leading blank in the section.
  const Case cases[] = {
      {"work", "a=b", "1"}, {"work", ";key", "1"},     {"work", "[key", "1"}, {"work", "", "1"},
      {"", "F20", "1"},     {"wo\nrk", "F20", "1"},    {"work", "F20", "1\r\n[x]"},
      {"work", "F20", "日本"}, {" work", "F20", "1"},
  };
  const std::string before = "[work]\r\nF20=1\r\n";
  for (const Case& c : cases) {
    Put(before);
    plat::IniFile ini(path_);
    EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value)) << c.section << "/" << c.key;
    EXPECT_EQ(Get(), before);
  }
  // Refused writes stop before any temporary file is created.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
      << "no temporary file left behind";
}

}  // namespace
