/*
 * Tests the file layer, ANSI text and the clock inside a temporary folder with a Cyrillic name, so
 * every path must survive conversion from UTF-8 to the native form. Paths are written with
 * backslashes, and the base ends in one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "sys/AnsiText.h"
#include "sys/Clock.h"
#include "sys/Files.h"
#include "sys/FormatSettings.h"
#include "sys/HostFolder.h"
#include "sys/SafeCopy.h"

namespace fs = std::filesystem;
using namespace sys;

// A fresh folder with a Cyrillic name, its path as UTF-8 text in `base`.
class Folder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::string name = "папка_" + std::to_string(stamp);
    // The name is built from UTF-8 bytes and passed as a u8string, so it is not read in the native
    // narrow encoding.
    dir = fs::temp_directory_path() / fs::path(std::u8string(name.begin(), name.end()));
    fs::create_directories(dir);
    const std::u8string u8 = dir.u8string();
    // base ends in a backslash, so tests append names directly.
    base = std::string(u8.begin(), u8.end()) + "\\";
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  std::string base;
};

TEST_F(Folder, CreateDirMakesOneLevelOnly) {
  EXPECT_TRUE(CreateDir(base + "DATA\\"));
  // A doubled separator and no trailing one still name the same folder.
  EXPECT_TRUE(DirectoryExists(base + "\\DATA"));
  EXPECT_FALSE(CreateDir(base + "DATA"));  // already there
  // Fails because the parent folder a does not exist.
  EXPECT_FALSE(CreateDir(base + "a\\b"));
  EXPECT_FALSE(DirectoryExists(base + "a"));
  EXPECT_FALSE(FileExists(base + "DATA"));
}

TEST_F(Folder, BinaryFileReplacesAndRewritesItsStart) {
  std::string path = base + "x.lab";
  {
    // Longer old contents show that Create truncates.
    std::ofstream(dir / "x.lab") << "old contents that are longer";
  }
  BinaryFile f;
  ASSERT_TRUE(f.Create(path));
  EXPECT_TRUE(f.Write("AAAA", 4));
  EXPECT_TRUE(f.Write("BB", 2));
  // Seeking back overwrites the first byte instead of inserting.
  EXPECT_TRUE(f.SeekToStart());
  EXPECT_TRUE(f.Write("C", 1));
  f.Close();
  // After Close the descriptor is -1, so writes fail.
  EXPECT_FALSE(f.Write("D", 1));
  std::ifstream in(dir / "x.lab", std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(s, "CAAABB");
  // Create does not make missing folders.
  EXPECT_FALSE(f.Create(base + "missing\\x.lab"));
}

TEST_F(Folder, AnsiTextGoesOutAsCodePage1251) {
  std::string path = base + "Morvel.ini";
  ASSERT_TRUE(SaveAnsiText(path, "Папка=Измерения1\r\n"));
  std::ifstream in(dir / "Morvel.ini", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes, "\xCF\xE0\xEF\xEA\xE0=\xC8\xE7\xEC\xE5\xF0\xE5\xED\xE8\xFF\x31\r\n");
  std::string back;
  ASSERT_TRUE(LoadAnsiText(path, back));
  EXPECT_EQ(back, "Папка=Измерения1\r\n");
  EXPECT_FALSE(LoadAnsiText(base + "none", back));
  EXPECT_EQ(ToAnsi("Z€✓"), "Z\x88?");
}

TEST(Clock, DatesAndTimesInTheUsersFormats) {
  DateTime t{2024, 12, 31, 23, 59, 58};
  SetClock([t] { return t; });
  EXPECT_EQ(Now().Second, 58);
  EXPECT_EQ(DateToStr(Now()), "31.12.2024");
  EXPECT_EQ(TimeToStr(Now()), "23:59:58");
  // Formats() is shared, so the test restores it and the clock at the end.
  Formats().ShortDateFormat = "d/M/yy";
  Formats().LongTimeFormat = "hh:mm:ss";
  DateTime early{2025, 3, 4, 7, 5, 9};
  EXPECT_EQ(DateToStr(early), "4/3/25");
  EXPECT_EQ(TimeToStr(early), "07:05:09");
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", early), "04.03.2025 07:05");
  SetClock({});
  Formats() = FormatSettings{};
  EXPECT_GE(Now().Year, 2024);
}
