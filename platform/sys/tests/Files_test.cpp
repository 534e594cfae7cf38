#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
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

class Folder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("sys_files_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST(NativePath, BackslashesBecomeSlashesAndDoubledOnesCountOnce) {
  EXPECT_EQ(NativePath("/h\\\\DATA\\Morvel\\"), "/h/DATA/Morvel/");
  EXPECT_EQ(NativePath("/h/\\x"), "/h/x");
  EXPECT_EQ(NativePath("Измерения1\\Data1.lab"), "Измерения1/Data1.lab");
}

TEST(HostFolder, ComesFromTheEnvironmentAndEndsInABackslash) {
  setenv("PLUGIN_HOST_DIR", "/srv/host/", 1);
  EXPECT_EQ(HostFolder(), "/srv/host\\");
  unsetenv("PLUGIN_HOST_DIR");
  std::string exeDir = fs::canonical("/proc/self/exe").parent_path().string();
  EXPECT_EQ(HostFolder(), exeDir + "\\");
}

TEST_F(Folder, CreateDirMakesOneLevelOnly) {
  std::string base = dir.string() + "\\";
  EXPECT_TRUE(CreateDir(base + "DATA\\"));
  EXPECT_TRUE(DirectoryExists(base + "\\DATA"));
  EXPECT_FALSE(CreateDir(base + "DATA"));  // already there
  EXPECT_FALSE(CreateDir(base + "a\\b"));
  EXPECT_FALSE(DirectoryExists(base + "a"));
  EXPECT_FALSE(FileExists(base + "DATA"));
}

TEST_F(Folder, BinaryFileReplacesAndRewritesItsStart) {
  std::string path = dir.string() + "\\x.lab";
  {
    std::ofstream(dir / "x.lab") << "old contents that are longer";
  }
  BinaryFile f;
  ASSERT_TRUE(f.Create(path));
  EXPECT_TRUE(f.Write("AAAA", 4));
  EXPECT_TRUE(f.Write("BB", 2));
  EXPECT_TRUE(f.SeekToStart());
  EXPECT_TRUE(f.Write("C", 1));
  f.Close();
  EXPECT_FALSE(f.Write("D", 1));
  std::ifstream in(dir / "x.lab", std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(s, "CAAABB");
  EXPECT_FALSE(f.Create(dir.string() + "/missing/x.lab"));
}

TEST_F(Folder, AnsiTextGoesOutAsCodePage1251) {
  std::string path = (dir / "Morvel.ini").string();
  ASSERT_TRUE(SaveAnsiText(path, "Папка=Измерения1\r\n"));
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes, "\xCF\xE0\xEF\xEA\xE0=\xC8\xE7\xEC\xE5\xF0\xE5\xED\xE8\xFF\x31\r\n");
  std::string back;
  ASSERT_TRUE(LoadAnsiText(path, back));
  EXPECT_EQ(back, "Папка=Измерения1\r\n");
  EXPECT_FALSE(LoadAnsiText((dir / "none").string(), back));
  EXPECT_EQ(ToAnsi("Z€✓"), "Z\x88?");
}

TEST(SafeCopy, StopsAtUnreadableMemory) {
  long page = sysconf(_SC_PAGESIZE);
  auto* p = static_cast<char*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(p, MAP_FAILED);
  std::memset(p, 0x5A, page);
  ASSERT_EQ(mprotect(p + page, page, PROT_NONE), 0);
  std::vector<char> dst(200, 0);
  EXPECT_EQ(SafeCopy(dst.data(), p + page - 100, 200), 100u);
  EXPECT_EQ(dst[99], 0x5A);
  EXPECT_EQ(SafeCopy(dst.data(), p, 200), 200u);
  EXPECT_EQ(SafeCopy(dst.data(), nullptr, 16), 0u);
  munmap(p, 2 * page);
}

TEST(Clock, DatesAndTimesInTheUsersFormats) {
  DateTime t{2024, 12, 31, 23, 59, 58};
  SetClock([t] { return t; });
  EXPECT_EQ(Now().Second, 58);
  EXPECT_EQ(DateToStr(Now()), "31.12.2024");
  EXPECT_EQ(TimeToStr(Now()), "23:59:58");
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
