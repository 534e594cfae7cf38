/*
 * Tests Registry against a store file that QZ_REGISTRY_FILE points to, inside a sub folder that
 * does not exist yet, so the first save must create that folder. Each test gets its own folder
 * from mkdtemp, which TearDown removes after unsetting the variable. Get and Put read and write
 * the raw bytes, so tests can compare the exact text or plant corrupt contents.
 */
#include "registry/registry.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "file_store.h"

namespace {

namespace fs = std::filesystem;
using plat::Registry;
using plat::RegistryRoot;

constexpr char kLocales[] = "\\Software\\Borland\\Locales";
constexpr char kHeader[] = "; Per-user registry values (stand-in for the Windows registry)\n";

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so the string's own buffer is handed to it.
    std::string pattern = (fs::temp_directory_path() / "registry_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    UseStore(dir_ / "sub" / "registry.txt");
  }
  void TearDown() override {
    ::unsetenv(plat::regstore::kPathVariable);
    fs::remove_all(dir_);
  }
  void UseStore(const fs::path& file) {
    store_ = file;
    ::setenv(plat::regstore::kPathVariable, file.c_str(), 1);
  }
  std::string Get() const {
    std::ifstream in(store_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void Put(const std::string& text) {
    fs::create_directories(store_.parent_path());
    std::ofstream(store_, std::ios::binary) << text;
  }

  fs::path dir_;
  fs::path store_;
};

TEST_F(RegistryTest, CreatedKeyExistsWithoutValues) {
  Registry reg;
  ASSERT_TRUE(reg.OpenKey(RegistryRoot::CurrentUser, kLocales, true));
  EXPECT_EQ(Get(), std::string(kHeader) + "\n[HKEY_CURRENT_USER\\Software\\Borland\\Locales]\n");
  reg.CloseKey();
  EXPECT_FALSE(reg.WriteString("x", "y")) << "no key open after CloseKey";
}

// The new key keeps the spelling it was first asked for, minus the trailing backslash. The third
// write replaces the first value's data but keeps that value's original name spelling, and the
// other key stays as it was.
TEST_F(RegistryTest, ValuesAreAddedAndReplacedWithoutRegardToCase) {
  Put(std::string(kHeader) + "\n[HKEY_CURRENT_USER\\Other]\n\"keep\"=\"me\"\n");
  Registry reg;
  ASSERT_TRUE(reg.OpenKey(RegistryRoot::CurrentUser, "software\\BORLAND\\locales\\", true));
  ASSERT_TRUE(reg.WriteString("/opt/Host/plugin.dll", "ENU"));
  ASSERT_TRUE(reg.WriteString("/opt/host/tool", "RUS"));
  ASSERT_TRUE(reg.WriteString("/OPT/HOST/PLUGIN.DLL", "RUS"));
  EXPECT_EQ(Get(), std::string(kHeader) +
                       "\n[HKEY_CURRENT_USER\\Other]\n\"keep\"=\"me\"\n"
                       "\n[HKEY_CURRENT_USER\\software\\BORLAND\\locales]\n"
                       "\"/opt/Host/plugin.dll\"=\"RUS\"\n"
                       "\"/opt/host/tool\"=\"RUS\"\n");
  // A second opening finds the key in whatever case it is asked for.
  Registry again;
  ASSERT_TRUE(again.OpenKey(RegistryRoot::CurrentUser, kLocales, false));
  ASSERT_TRUE(again.WriteString("/opt/host/tool", "DEU"));
  EXPECT_NE(Get().find("\"/opt/host/tool\"=\"DEU\""), std::string::npos);
}

// Opening without create writes nothing, not even an empty file. A parent of a stored key opens,
// but a prefix of a part name such as "Bor" does not.
TEST_F(RegistryTest, MissingKeyIsOnlyCreatedWhenAsked) {
  Registry reg;
  EXPECT_FALSE(reg.OpenKey(RegistryRoot::CurrentUser, kLocales, false));
  EXPECT_FALSE(fs::exists(store_));
  EXPECT_FALSE(reg.WriteString("x", "y"));
  ASSERT_TRUE(reg.OpenKey(RegistryRoot::CurrentUser, kLocales, true));
  EXPECT_TRUE(reg.OpenKey(RegistryRoot::CurrentUser, "\\Software\\Borland", false))
      << "a parent of a stored key exists";
  EXPECT_FALSE(reg.OpenKey(RegistryRoot::CurrentUser, "\\Software\\Bor", false));
}

// Every failure must leave the file untouched: malformed paths create no file, and a corrupt store
// is neither accepted nor overwritten.
TEST_F(RegistryTest, FailuresLeaveTheStoreAlone) {
  Registry reg;
  for (const char* path : {"Software\\\\Borland", "Soft\nware"}) {
    EXPECT_FALSE(reg.OpenKey(RegistryRoot::CurrentUser, path, true)) << path;
  }
  EXPECT_FALSE(fs::exists(store_));

  const std::string corrupt = "[K]\nnot a value\n";
  Put(corrupt);
  EXPECT_FALSE(reg.OpenKey(RegistryRoot::CurrentUser, kLocales, true));
  EXPECT_EQ(Get(), corrupt);

  // A regular file stands where the store's folder would be, so the store can be neither read nor
  // written there.
  std::ofstream(dir_ / "plain") << "x";
  UseStore(dir_ / "plain" / "registry.txt");
  EXPECT_FALSE(reg.OpenKey(RegistryRoot::CurrentUser, kLocales, true));

  UseStore(dir_);
  EXPECT_FALSE(reg.OpenKey(RegistryRoot::CurrentUser, kLocales, true)) << "a folder is no store";
}

}  // namespace
