/*
 * Tests the registry file store on its own, without Registry on top of it. It checks the exact
 * text FormatStore writes and a FormatStore-to-ParseStore round trip of awkward names and data. It
 * also pins the message ParseStore gives for each malformed line and the order in which StorePath
 * consults its environment variables. The path tests save and restore those variables, so the
 * process environment is the same after each test as before it.
 */
#include "file_store.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using plat::regstore::Key;
using plat::regstore::Store;
using plat::regstore::Value;

// A comment header and a blank line start the file, and a blank line comes before each key. A key
// without values is only its bracketed line.
TEST(FileStore, FormatIsPlainReadableText) {
  const Store store{{Key{"HKEY_CURRENT_USER\\Software\\Borland\\Locales",
                         {Value{"/opt/host/plugin.dll", "RUS"}, Value{"/opt/host/Tool", ""}}},
                     Key{"HKEY_CURRENT_USER\\Software\\Empty", {}}}};
  EXPECT_EQ(plat::regstore::FormatStore(store),
            "; Per-user registry values (stand-in for the Windows registry)\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Borland\\Locales]\n"
            "\"/opt/host/plugin.dll\"=\"RUS\"\n"
            "\"/opt/host/Tool\"=\"\"\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Empty]\n");
}

// This test covers a ']' inside a key path, backslashes, quotes, newline, carriage return, tab and
// DEL, an empty name, Cyrillic data and data that looks like an escape. The finds check that
// backslash and quote are escaped with a backslash, and that control characters become \x plus two
// upper-case hex digits.
TEST(FileStore, AwkwardNamesAndDataSurviveTheRoundTrip) {
  const Store store{{Key{"HKEY_CURRENT_USER\\A]b",
                         {Value{"C:\\Host\\plugin.dll", "say \"hi\""},
                          Value{"line\nbreak\r\t\x7F", "a=b"},
                          Value{"", "Русский"},
                          Value{"=\"=", "\\x41"}}}}};
  const std::string text = plat::regstore::FormatStore(store);
  EXPECT_NE(text.find("\"C:\\\\Host\\\\plugin.dll\"=\"say \\\"hi\\\"\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"line\\x0Abreak\\x0D\\x09\\x7F\""), std::string::npos) << text;
  std::string error;
  const auto back = plat::regstore::ParseStore(text, &error);
  ASSERT_TRUE(back.has_value()) << error;
  ASSERT_EQ(back->keys.size(), 1u);
  EXPECT_EQ(back->keys[0].path, store.keys[0].path);
  ASSERT_EQ(back->keys[0].values.size(), store.keys[0].values.size());
  for (std::size_t i = 0; i < store.keys[0].values.size(); ++i) {
    EXPECT_EQ(back->keys[0].values[i].name, store.keys[0].values[i].name) << i;
    EXPECT_EQ(back->keys[0].values[i].data, store.keys[0].values[i].data) << i;
  }
}

// Each case pins the line number, counted from 1 with comment and blank lines included, and the
// exact message. Spaces around '=', an unknown or one-digit escape and trailing text are all
// refused.
TEST(FileStore, TextThatIsNoStoreIsRefused) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"\"a\"=\"b\"\n", "line 1: value outside a key"},
      {"[K]\n\"a\"=\"b\n", "line 2: malformed value line"},
      {"[K]\n\"a\"=\"b\" trailing\n", "line 2: malformed value line"},
      {"[K]\n\"a\" = \"b\"\n", "line 2: malformed value line"},
      {"[K]\n\"a\\q\"=\"b\"\n", "line 2: malformed value line"},
      {"[K]\n\"a\\x4\"=\"b\"\n", "line 2: malformed value line"},
      {"[K]\nplain=text\n", "line 2: malformed value line"},
      {"; c\n\n[K\n", "line 3: malformed key line"},
      {"[]\n", "line 1: malformed key line"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(plat::regstore::ParseStore(c.text, &error).has_value()) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  // Empty text is a valid, empty store, and CRLF line ends are accepted.
  EXPECT_TRUE(plat::regstore::ParseStore("").has_value());
  EXPECT_TRUE(plat::regstore::ParseStore("[K]\r\n\"a\"=\"b\"\r\n").has_value());
}

class StorePathTest : public ::testing::Test {
 protected:
  // The values are copied into strings, because setenv may invalidate what getenv returned. An
  // unset variable is kept as nullopt, so TearDown unsets it rather than setting it empty.
  void SetUp() override {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i]) {
        ::setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kNames[i]);
      }
    }
  }
  // nullptr unsets the variable, while "" sets it empty; the path cases depend on that difference.
  static void Set(const char* name, const char* value) {
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  static constexpr const char* kNames[] = {"QZ_REGISTRY_FILE", "XDG_CONFIG_HOME", "HOME"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(StorePathTest, VariableThenConfigFolderThenHome) {
  struct Case {
    const char* file;
    const char* config;
    const char* home;
    const char* expected;
  };
  // An empty QZ_REGISTRY_FILE or XDG_CONFIG_HOME counts as unset and falls through to the next
  // source. With all three unset, the path is empty.
  const Case cases[] = {
      {"/tmp/r.txt", "/cfg", "/home/u", "/tmp/r.txt"},
      {"", "/cfg", "/home/u", "/cfg/borehole-station/registry.txt"},
      {nullptr, nullptr, "/home/u", "/home/u/.config/borehole-station/registry.txt"},
      {nullptr, "", "/home/u", "/home/u/.config/borehole-station/registry.txt"},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    Set("QZ_REGISTRY_FILE", c.file);
    Set("XDG_CONFIG_HOME", c.config);
    Set("HOME", c.home);
    EXPECT_EQ(plat::regstore::StorePath().string(), c.expected);
  }
}

}  // namespace
