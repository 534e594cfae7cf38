// The library entry as the host drives it: action routing, host functions
// looked up through the resolver, the sequence word, and the command word
// read from the settings file at opening.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "TarvexUiHost.h"

namespace {

std::vector<std::string>& Lookups() {
  static std::vector<std::string> names;
  return names;
}

// Knows both names and notes every lookup.
void* QZ_HOSTCALL CountingResolve(const char* name) {
  Lookups().emplace_back(name);
  return HostResolve(name);
}

// A host without the data path's sender.
void* QZ_HOSTCALL NoThreadResolve(const char* name) {
  return std::string(name) == "Hx_SendModuleBData" ? reinterpret_cast<void*>(&HostSend) : nullptr;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t Forms() { return ui::Screen::Forms().size(); }

TEST(TarvexEntry, NoControlRecordGivesZeroAndDoesNothing) {
  TarvexHost host;
  PluginLibrary lib(PLUGIN_PATH);
  GateBlock b;
  b.At(127) = 9;
  THostState s{};
  EXPECT_EQ(lib.ShowParam(&s, b.data(), 0, 0, nullptr), 0);
  EXPECT_EQ(Forms(), 0u);
  EXPECT_EQ(b.At(49800), 0u);
  EXPECT_FALSE(std::filesystem::exists(host.Ini()));
}

TEST(TarvexEntry, ResolverIsAskedForBothNamesAtEveryOpen) {
  TarvexHost host;
  Lookups().clear();
  EXPECT_EQ(host.Call(spOpen, nullptr, nullptr, &CountingResolve), -1);
  ui::Form* first = TarvexHost::Window();
  ASSERT_NE(first, nullptr);
  first->SetLeft(10);
  EXPECT_EQ(host.Call(spOpen, nullptr, nullptr, &CountingResolve), -1);
  const std::vector<std::string> want = {"Hx_SendModuleBData", "Hx_SendModuleBData_Thread", "Hx_SendModuleBData",
                                         "Hx_SendModuleBData_Thread"};
  EXPECT_EQ(Lookups(), want);
  // The second opening leaves the window where it is.
  EXPECT_EQ(TarvexHost::Window(), first);
  EXPECT_EQ(first->Left(), 10);
  EXPECT_EQ(Forms(), 1u);
  EXPECT_TRUE(SentWords().empty());
}

TEST(TarvexEntry, UnloadWithoutCloseFreesTheWindow) {
  PluginHost host;
  PluginLibrary lib(PLUGIN_PATH);
  lib.Call(spOpen);
  ASSERT_EQ(Forms(), 1u);
  EXPECT_TRUE(lib.Unload());
  EXPECT_EQ(Forms(), 0u);
}

TEST(TarvexEntry, WindowOpensAtItsPlace) {
  TarvexHost host;
  host.Open();
  ui::Form* w = TarvexHost::Window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Left(), 550);
  EXPECT_EQ(w->Top(), 258);
  EXPECT_TRUE(w->Visible());
  host.Close();
  EXPECT_EQ(TarvexHost::Window(), nullptr);
}

// Without a resolver, or with one that lacks a name, the window works and
// the sends through a missing function are skipped.
TEST(TarvexEntry, MissingHostFunctionsSkipTheirSends) {
  struct Case {
    const char* what;
    THostResolver resolver;
    std::vector<Sent> sent;  // after one block and the close
  };
  const Case cases[] = {
      {"no resolver", nullptr, {}},
      {"no thread sender", &NoThreadResolve, {Word(false, 0x20A8)}},
      {"both senders", &HostResolve, {Word(true, 0x2000), Word(false, 0x20A8)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TarvexHost host;
    host.Call(spOpen, nullptr, nullptr, c.resolver);
    ASSERT_NE(TarvexHost::Window(), nullptr);
    GateBlock b;
    host.Feed(b);
    EXPECT_EQ(b.At(49801), 1u) << "the block is processed";
    host.Close();
    EXPECT_EQ(SentWords(), c.sent);
  }
}

// What the settings file holds under work/F20 before the opening, the word
// the first block then sends, and what the file holds after the opening.
TEST(TarvexEntry, OpeningReadsTheCommandWordWithoutItsModeByte) {
  struct Case {
    const char* ini;  // nullptr: no settings file
    uint16_t sent;
    const char* stored;
  };
  const Case cases[] = {
      {nullptr, 0x2000, "F20=8192"},
      {"[work]\r\nF20=8360\r\n", 0x2000, "F20=8192"},
      {"[work]\r\nF20=0x30A8\r\n", 0x3000, "F20=12288"},
      {"[work]\r\nF20=$30A8\r\n", 0x3000, "F20=12288"},
      {"[work]\r\nF20=0X10FF\r\n", 0x1000, "F20=4096"},
      {"[work]\r\nF20=abc\r\n", 0x2000, "F20=8192"},
      {"[other]\r\nF20=4096\r\n", 0x2000, "F20=8192"},
      {"[work]\r\nF20=-1\r\n", 0xFF00, "F20=65280"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini != nullptr ? c.ini : "no file");
    TarvexHost host;
    if (c.ini != nullptr) host.WriteIni(c.ini);
    host.Open();
    const std::string ini = ReadText(host.Ini());
    EXPECT_NE(ini.find("[work]"), std::string::npos) << ini;
    EXPECT_NE(ini.find(c.stored), std::string::npos) << ini;
    GateBlock b;
    host.Feed(b);
    ASSERT_EQ(SentWords().size(), 1u);
    EXPECT_EQ(SentWords()[0], Word(true, c.sent));
  }
}

// A read-only settings file (no write permission at all, so refused also
// to root): the window works with the word read, and the file keeps its
// bytes through the opening and the close.
TEST(TarvexEntry, ReadOnlySettingsFileIsLeftAsItIs) {
  TarvexHost host;
  const std::string ini = "[work]\r\nF20=12456\r\n";
  host.WriteIni(ini);
  namespace fs = std::filesystem;
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(host.Ini(), readOnly);
  host.Open();
  EXPECT_NE(TarvexHost::Window(), nullptr);
  EXPECT_EQ(ReadText(host.Ini()), ini);
  GateBlock b;
  host.Feed(b);
  ASSERT_EQ(SentWords().size(), 1u);
  EXPECT_EQ(SentWords()[0], Word(true, 0x3000));
  host.Close();
  EXPECT_EQ(ReadText(host.Ini()), ini);
  EXPECT_EQ(fs::status(host.Ini()).permissions(), readOnly);
}

// Blocks are taken only with a new sequence word, and only while the window
// exists; a word seen without a window is remembered.
TEST(TarvexEntry, SequenceWordDecidesWhichBlocksAreTaken) {
  struct Step {
    bool open;  // spOpen before this block
    uint32_t sequence;
    bool taken;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"zero after load", {{true, 0, false}, {false, 1, true}}},
      {"repeated word", {{true, 5, true}, {false, 5, false}, {false, 6, true}, {false, 5, true}}},
      {"seen without window", {{false, 7, false}, {true, 7, false}, {false, 8, true}}},
      {"negative words", {{true, 0xFFFFFFFF, true}, {false, 0xFFFFFFFF, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TarvexHost host;
    for (const Step& s : c.steps) {
      if (s.open) host.Open();
      GateBlock b;
      b.At(127) = s.sequence;
      THostState st{};
      host.Call(spDataCycle, &st, b.data());
      EXPECT_EQ(b.At(49801), s.taken ? 1u : 0u) << "sequence " << s.sequence;
    }
  }
}

TEST(TarvexEntry, DataCycleWithoutStateOrBlockDoesNothing) {
  TarvexHost host;
  host.Open();
  GateBlock b;
  b.At(127) = 3;
  THostState s{};
  EXPECT_EQ(host.Call(spDataCycle, nullptr, b.data()), -1);
  EXPECT_EQ(host.Call(spDataCycle, &s, nullptr), -1);
  EXPECT_EQ(b.At(49801), 0u);
  // The sequence word was not stored either: the block is still new.
  host.Call(spDataCycle, &s, b.data());
  EXPECT_EQ(b.At(49801), 1u);
}

TEST(TarvexEntry, OtherCodesAndCloseWithoutWindowChangeNothing) {
  for (int32_t code : {1, 2, 6, 7, 8, 9, 10, -1, -5}) {
    SCOPED_TRACE(code);
    TarvexHost host;
    GateBlock b;
    b.At(127) = 4;
    THostState s{};
    s.Depth = 100;
    EXPECT_EQ(host.Call(code, &s, b.data(), &HostResolve), -1);
    EXPECT_EQ(Forms(), 0u);
    EXPECT_EQ(b.At(49801), 0u);
    EXPECT_EQ(b.At(49995), 0u);
    EXPECT_FALSE(std::filesystem::exists(host.Ini()));
    EXPECT_TRUE(SentWords().empty());
  }
}

TEST(TarvexEntry, CloseSendsEmissionOffAndKeepsTheWordForTheNextOpening) {
  TarvexHost host;
  host.WriteIni("[work]\r\nF20=4096\r\n");
  host.Open();
  GateBlock b;
  host.Feed(b);
  host.Close();
  EXPECT_EQ(TarvexHost::Window(), nullptr);
  const std::vector<Sent> want = {Word(true, 0x1000), Word(false, 0x10A8)};
  EXPECT_EQ(SentWords(), want);
  EXPECT_NE(ReadText(host.Ini()).find("F20=4264"), std::string::npos);
  // Reopened: the mode byte is gone again, and the word equals the last one
  // the data path sent (that survives the close), so no block sends it.
  SentWords().clear();
  host.Open();
  host.Feed(b);
  EXPECT_TRUE(SentWords().empty());
  EXPECT_NE(ReadText(host.Ini()).find("F20=4096"), std::string::npos);
}

}  // namespace
