// What the sys layer does differently on Windows: UTF-16 paths, the host
// folder from the program's own path, and unreadable memory.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "sys/Files.h"
#include "sys/HostFolder.h"
#include "sys/SafeCopy.h"

using namespace sys;

TEST(NativePath, UtfSixteenWithBackslashesAndDoubledOnesCountOnce) {
  // Doubled backslashes after the start collapse, and the text becomes UTF-16.
  EXPECT_EQ(NativePath("C:\\h\\\\DATA\\Morvel\\").native(), L"C:\\h\\DATA\\Morvel\\");
  EXPECT_EQ(NativePath("C:/h/\\x").native(), L"C:\\h\\x");
  EXPECT_EQ(NativePath("Измерения1\\Data1.lab").native(), L"\u0418\u0437\u043c\u0435\u0440\u0435\u043d\u0438\u044f1\\Data1.lab");
  // The network-name prefix survives the collapsing.
  EXPECT_EQ(NativePath("\\\\server\\share\\x").native(), L"\\\\server\\share\\x");
}

TEST(HostFolder, ComesFromTheEnvironmentElseTheProgramsOwnPath) {
  ASSERT_TRUE(SetEnvironmentVariableW(L"PLUGIN_HOST_DIR", L"C:\\Хост\\"));
  // The trailing backslash is trimmed and added back, and the Cyrillic name round-trips through
  // UTF-8.
  EXPECT_EQ(HostFolder(), "C:\\Хост\\");
  ASSERT_TRUE(SetEnvironmentVariableW(L"PLUGIN_HOST_DIR", nullptr));
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring folder(self, n);
  // Keeps the folder with its trailing backslash, to compare with HostFolder's result in native
  // form.
  folder.resize(folder.rfind(L'\\') + 1);
  EXPECT_EQ(NativePath(HostFolder()).native(), folder);
}

// Pages: writable, read-only (a region of its own), no access, guard.
TEST(SafeCopy, CopiesAcrossReadableRegionsAndStopsAtTheFirstUnreadableByte) {
  SYSTEM_INFO si{};
  GetSystemInfo(&si);
  const size_t page = si.dwPageSize;
  // Four pages filled with 0x5A, then given different protections so each case meets a different
  // boundary.
  auto* p = static_cast<char*>(VirtualAlloc(nullptr, 4 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x5A, 4 * page);
  DWORD old = 0;
  ASSERT_TRUE(VirtualProtect(p + page, page, PAGE_READONLY, &old));
  ASSERT_TRUE(VirtualProtect(p + 2 * page, page, PAGE_NOACCESS, &old));
  ASSERT_TRUE(VirtualProtect(p + 3 * page, page, PAGE_READWRITE | PAGE_GUARD, &old));
  // copied is what SafeCopy must report: starting 100 bytes before the no-access page gives 100.
  struct Case {
    const char* what;
    const char* from;
    size_t n, copied;
  } const cases[] = {
      {"within one page", p, 200, 200},
      {"over two readable regions", p + page - 100, 200, 200},
      {"readable, then no access", p + 2 * page - 100, 200, 100},
      {"no access", p + 2 * page, 16, 0},
      {"a guard page is not touched", p + 3 * page, 16, 0},
      {"null", nullptr, 16, 0},
  };
  for (const Case& c : cases) {
    // The extra byte shows whether anything was written past the copied length.
    std::vector<char> dst(c.n + 1, 0);
    EXPECT_EQ(SafeCopy(dst.data(), c.from, c.n), c.copied) << c.what;
    EXPECT_EQ(dst[c.copied], 0) << c.what << ": nothing past the readable stretch is written";
    if (c.copied != 0) {
      EXPECT_EQ(dst[c.copied - 1], 0x5A) << c.what;
    }
  }
  // Unguarding returns the old protection, which shows no case touched the guard page, since a
  // touch would have cleared PAGE_GUARD.
  ASSERT_TRUE(VirtualProtect(p + 3 * page, page, PAGE_READWRITE, &old));
  EXPECT_NE(old & PAGE_GUARD, 0u) << "the guard page is still armed";
  VirtualFree(p, 0, MEM_RELEASE);
}
