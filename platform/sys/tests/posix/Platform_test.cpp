// What the sys layer does differently on Linux: paths, the host folder and
// unreadable memory.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "sys/Files.h"
#include "sys/HostFolder.h"
#include "sys/SafeCopy.h"

namespace fs = std::filesystem;
using namespace sys;

TEST(NativePath, BackslashesBecomeSlashesAndDoubledOnesCountOnce) {
  // The leading slash stays; a doubled backslash, or a slash followed by a backslash, collapses
  // into one slash.
  EXPECT_EQ(NativePath("/h\\\\DATA\\Morvel\\"), "/h/DATA/Morvel/");
  EXPECT_EQ(NativePath("/h/\\x"), "/h/x");
  EXPECT_EQ(NativePath("Измерения1\\Data1.lab"), "Измерения1/Data1.lab");
}

TEST(HostFolder, ComesFromTheEnvironmentAndEndsInABackslash) {
  setenv("PLUGIN_HOST_DIR", "/srv/host/", 1);
  // The trailing slash is dropped and a backslash is appended.
  EXPECT_EQ(HostFolder(), "/srv/host\\");
  unsetenv("PLUGIN_HOST_DIR");
  std::string exeDir = fs::canonical("/proc/self/exe").parent_path().string();
  EXPECT_EQ(HostFolder(), exeDir + "\\");
}

TEST(SafeCopy, StopsAtUnreadableMemory) {
  long page = sysconf(_SC_PAGESIZE);
  auto* p = static_cast<char*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(p, MAP_FAILED);
  std::memset(p, 0x5A, page);
  // The second page is made unreadable, so a copy straddling the boundary stops there.
  ASSERT_EQ(mprotect(p + page, page, PROT_NONE), 0);
  std::vector<char> dst(200, 0);
  // 100 bytes lie before the unreadable page, so 100 are copied.
  EXPECT_EQ(SafeCopy(dst.data(), p + page - 100, 200), 100u);
  EXPECT_EQ(dst[99], 0x5A);
  EXPECT_EQ(SafeCopy(dst.data(), p, 200), 200u);
  // A null source yields 0.
  EXPECT_EQ(SafeCopy(dst.data(), nullptr, 16), 0u);
  munmap(p, 2 * page);
}
