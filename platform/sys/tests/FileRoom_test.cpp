// Files on a disk with little room (the test hook): a record appended whole
// or not at all, rewrites that take no room, and whole-file writes that
// keep the old file when they fail.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "sys/FileFaults.h"
#include "sys/Files.h"

namespace fs = std::filesystem;
using namespace sys;

namespace {

class SmallRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("sys_room_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    sys::testing::SetFreeSpace(std::nullopt);
    fs::remove_all(dir);
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir;
};

TEST_F(SmallRoom, AppendPutsBackWhatAFailingWriteLeftAndRewritesTakeNoRoom) {
  BinaryFile f;
  ASSERT_TRUE(f.Create((dir / "r.dat").string()));
  ASSERT_TRUE(f.Append("AAAA", 4));
  sys::testing::SetFreeSpace(6);
  EXPECT_FALSE(f.Append("BBBBBBBB", 8));  // 6 of 8 would fit
  EXPECT_EQ(Read("r.dat"), "AAAA");
  EXPECT_TRUE(f.Append("CCCCCC", 6));
  EXPECT_FALSE(f.Append("D", 1));
  EXPECT_TRUE(f.SeekToStart());
  EXPECT_TRUE(f.Write("ZZ", 2));
  f.Close();
  EXPECT_EQ(Read("r.dat"), "ZZAACCCCCC");
}

TEST_F(SmallRoom, AWholeFileThatDoesNotFitLeavesTheOldOne) {
  const std::string path = (dir / "s.ini").string();
  ASSERT_TRUE(WriteWholeFile(path, "old=1\r\n", 7));
  sys::testing::SetFreeSpace(3);
  EXPECT_FALSE(WriteWholeFile(path, "new=22\r\n", 8));
  EXPECT_EQ(Read("s.ini"), "old=1\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  sys::testing::SetFreeSpace(std::nullopt);
  EXPECT_TRUE(WriteWholeFile(path, "new=22\r\n", 8));
  EXPECT_EQ(Read("s.ini"), "new=22\r\n");
  EXPECT_TRUE(RemoveFile(path));
  EXPECT_FALSE(RemoveFile(path));
}

}  // namespace
