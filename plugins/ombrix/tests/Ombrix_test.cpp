// The library as the host drives it: action routing and the .dat files,
// checked byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "OmbrixHost.h"
#include "ui/Chart.h"
#include "ui/Label.h"
#include "ui/ProgressBar.h"

namespace {

namespace fs = std::filesystem;

// "A=1", "B=2": the header text with its last line feed replaced, then a zero.
const std::string kIniAB = "A=1\r\nB=2\r\n";
// The header is the ini text with its last line feed replaced by 0x1E, then a zero: 9 + 2 = 11
// bytes, the 11 that the size check in the first recording test adds.
const std::string kHeaderAB = std::string("A=1\r\nB=2\r") + '\x1E' + '\0';
// Two zero bytes follow the header, or start the file alone when there is no header.
const std::string kSeparator(2, '\0');

// Compares each of this process's open descriptors with the file's canonical path; entries whose
// link cannot be read give an empty path and never match. canonical throws if the file is absent.
bool FileIsOpenHere(const std::string& path) {
  const fs::path target = fs::canonical(path);
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(e.path(), ec) == target) return true;
  }
  return false;
}

TEST(OmbrixEntry, NoControlRecordAndUnhandledActionsChangeNothing) {
  OmbrixHost host;
  host.WriteIni(kIniAB);
  Packet p;
  THostState s{};
  s.AccumTime = 40;
  // With no control record the call returns 0 and does nothing, not even making the window.
  EXPECT_EQ(host.CallNoRecord(&s, p.bytes.data()), 0);
  EXPECT_EQ(OmbrixHost::Window(), nullptr);

  // spOpen and spStartRecording return -1 even when they do their work, so -1 is no sign of
  // failure here.
  ASSERT_EQ(host.Open(), -1);
  ASSERT_EQ(host.Call(spStartRecording), -1);
  const std::string before = ReadFile(host.DataFile(0));
  auto* bar = OmbrixHost::Window()->Find<ui::ProgressBar>("ProgressBar1");
  auto* receipt = OmbrixHost::Window()->Find<ui::Label>("Label4");

  struct Row {
    const char* what;
    int32_t action;
  };
  // Each unhandled code is sent with a state, packet, flag and value that spDataCycle or spPacket
  // would act on, so any misrouting shows in the bar, label or file checks.
  const Row rows[] = {{"spCompute", spCompute}, {"7", 7},   {"8", 8},   {"spComputeAlt", spComputeAlt},
                      {"10", 10},               {"-1", -1}, {"-6", -6}, {"packet code + 2^32", 6 - 0x7FFFFFFF - 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(host.Call(r.action, 1, &s, p.bytes.data(), 1, 5), -1);
  }
  EXPECT_EQ(host.CallNoRecord(&s, p.bytes.data()), 0);
  EXPECT_EQ(ReadFile(host.DataFile(0)), before);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(receipt->Caption(), "");
  EXPECT_EQ(host.DataFiles(), std::vector<std::string>{"vp0.dat"});
}

TEST(OmbrixEntry, UnloadWithoutCloseFreesTheWindowAndTheFile) {
  OmbrixHost host;
  host.Open();
  host.Call(spStartRecording);
  ASSERT_NE(OmbrixHost::Window(), nullptr);
  // Unloading alone must remove every form and release the data file; the host's destructor then
  // skips its own spClose.
  EXPECT_TRUE(host.Unload());
  EXPECT_TRUE(ui::Screen::Forms().empty());
  EXPECT_FALSE(FileIsOpenHere(host.DataFile(0)));
}

TEST(OmbrixRecording, FileHoldsHeaderSeparatorAndFlaggedPacketsInOrder) {
  OmbrixHost host;
  host.WriteIni(kIniAB);
  host.Open();
  host.Call(spStartRecording);
  ASSERT_TRUE(fs::is_regular_file(host.DataFile(0)));
  EXPECT_EQ(ReadFile(host.DataFile(0)), kHeaderAB + kSeparator);

  Packet a(1), b(2), c(3);
  // Flags 1 and -1 store the packet after its Value and a zero word; flag 0 only shows it.
  host.Send(a, 1, 0x12345678);
  host.Send(b, 0, 77);  // shown, not stored
  host.Send(c, -1, -2);
  const std::string expected = kHeaderAB + kSeparator + Record(0x12345678, a) + Record(-2, c);
  EXPECT_EQ(ReadFile(host.DataFile(0)), expected);
  EXPECT_EQ(expected.size(), 11 + 2 + 2 * kRecordSize);

  // After a stop, packets are no longer stored and no new file appears.
  host.Call(spStopRecording);
  host.Send(a, 1, 9);
  EXPECT_EQ(ReadFile(host.DataFile(0)), expected);
  EXPECT_EQ(host.DataFiles(), std::vector<std::string>{"vp0.dat"});
}

TEST(OmbrixRecording, HeaderlessFileStartsWithTheSeparator) {
  OmbrixHost host;
  host.WriteIni(kIniAB);
  // Closed by its title bar: no OK, so no header.
  host.driver.Modal = [](ui::Form&) {};
  host.Open();
  host.Call(spStartRecording);
  Packet p;
  host.Send(p, 1, 0x0A0B0C0D);
  const std::string data = ReadFile(host.DataFile(0));
  EXPECT_EQ(data, kSeparator + Record(0x0A0B0C0D, p));
  EXPECT_EQ(data.substr(2, 4), Le32(0x0A0B0C0D));
}

TEST(OmbrixRecording, SecondStartClosesTheFirstFileAndOpensTheNext) {
  OmbrixHost host;
  host.WriteIni(kIniAB);
  host.Open();
  host.Call(spStartRecording);
  // The first file keeps only its header and separator; packets go to the newest file.
  host.Call(spStartRecording);
  Packet p;
  host.Send(p, 1, 3);
  EXPECT_EQ(ReadFile(host.DataFile(0)), kHeaderAB + kSeparator);
  EXPECT_EQ(ReadFile(host.DataFile(1)), kHeaderAB + kSeparator + Record(3, p));
}

TEST(OmbrixRecording, TakesTheFirstFreeNumber) {
  struct Case {
    const char* what;
    std::vector<int> present;
    const char* expected;
  };
  // A new file takes the lowest unused number without padding; existing files are left as they
  // were.
  const Case cases[] = {
      {"empty folder", {}, "vp0.dat"},
      {"a gap", {0, 1, 3, 4}, "vp2.dat"},
      {"no leading zeros", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "vp10.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OmbrixHost host;
    fs::create_directory(host.DataDir());
    for (int n : c.present) std::ofstream(host.DataFile(n)) << "old";
    host.WriteIni(kIniAB);
    host.Open();
    host.Call(spStartRecording);
    EXPECT_EQ(host.DataFiles().size(), c.present.size() + 1);
    EXPECT_EQ(ReadFile(host.DataDir() + "/" + c.expected), kHeaderAB + kSeparator);
    for (int n : c.present) EXPECT_EQ(ReadFile(host.DataFile(n)), "old") << n;
  }
}

TEST(OmbrixRecording, AllNumbersTakenCreatesNoFile) {
  OmbrixHost host;
  fs::create_directory(host.DataDir());
  // With vp0 through vp9999 present no number is free, so the start creates nothing and the packet
  // is stored nowhere.
  for (int n = 0; n <= 9999; ++n) std::ofstream(host.DataFile(n)) << "";
  host.Open();
  host.Call(spStartRecording);
  Packet p;
  host.Send(p, 1, 1);
  EXPECT_EQ(host.DataFiles().size(), 10000u);
  EXPECT_FALSE(fs::exists(host.DataFile(10000)));
  EXPECT_EQ(fs::file_size(host.DataFile(0)), 0u);
  EXPECT_EQ(fs::file_size(host.DataFile(9999)), 0u);
}

TEST(OmbrixRecording, NonZeroParamMakesTheFolderButNoFile) {
  OmbrixHost host;
  // A nonzero Param still makes the folder but creates no file, so packets are not stored.
  host.Open(1);
  host.Call(spStartRecording);
  EXPECT_TRUE(fs::is_directory(host.DataDir()));
  EXPECT_TRUE(host.DataFiles().empty());
  Packet p;
  host.Send(p, 1, 1);
  host.Call(spStopRecording);
  EXPECT_TRUE(host.DataFiles().empty());
}

TEST(OmbrixRecording, FolderThatCannotBeMadeStartsNothing) {
  OmbrixHost host;
  // A regular file at the folder's path blocks the folder; it must survive the start untouched.
  std::ofstream(host.DataDir()) << "a file in the way";
  host.Open();
  EXPECT_EQ(host.Call(spStartRecording), -1);
  Packet p;
  EXPECT_EQ(host.Send(p, 1, 1), -1);
  EXPECT_EQ(ReadFile(host.DataDir()), "a file in the way");
}

TEST(OmbrixRecording, PacketsReachTheFileOnlyWhileTheWindowExists) {
  OmbrixHost host;
  Packet p(4), q(5);
  // Recording needs no window; packets do.
  host.Call(spStartRecording);
  host.Send(p, 1, 1);
  host.Accum(10);
  EXPECT_EQ(ReadFile(host.DataFile(0)), kSeparator);
  // spClose without a window leaves the file open.
  host.Call(spClose);
  host.WriteIni(kIniAB);
  host.Open();
  host.Send(q, 1, 2);
  EXPECT_EQ(ReadFile(host.DataFile(0)), kSeparator + Record(2, q));
  // spClose with the window ends the recording and drops the header.
  host.Call(spClose);
  host.driver.Modal = [](ui::Form&) {};
  host.Open();
  host.Send(p, 1, 3);
  EXPECT_EQ(ReadFile(host.DataFile(0)), kSeparator + Record(2, q));
  host.Call(spStartRecording);
  EXPECT_EQ(ReadFile(host.DataFile(1)), kSeparator);
}

TEST(OmbrixRecording, StopClosesTheFileAfterParamChanged) {
  OmbrixHost host;
  host.Open(0);
  host.Call(spStartRecording);
  ASSERT_TRUE(FileIsOpenHere(host.DataFile(0)));
  const std::string started = ReadFile(host.DataFile(0));
  // Param changes to 1 mid-recording, yet the stop still closes the file opened under Param 0.
  host.Open(1);
  host.Call(spStopRecording);
  EXPECT_FALSE(FileIsOpenHere(host.DataFile(0)));
  Packet p;
  host.Send(p, 1, 1);
  EXPECT_EQ(ReadFile(host.DataFile(0)), started);
}

TEST(OmbrixIntake, UnreadableBlockTailKeepsThePreviousPacketsBytes) {
  OmbrixHost host;
  host.driver.Modal = [](ui::Form&) {};
  host.Open();
  host.Call(spStartRecording);
  Packet first(6), second(7);
  host.Send(first, 1, 1);
  // Only 100 bytes are readable before an unreadable page: the call returns -1 without crashing,
  // and the stored record mixes those 100 bytes with the rest of the packet taken before.
  ShortBuffer shortBlock(100);
  std::memcpy(shortBlock.data(), second.bytes.data(), 100);
  EXPECT_EQ(host.Call(spPacket, 0, nullptr, shortBlock.data(), 1, 2), -1);
  Packet mixed = first;
  std::memcpy(mixed.bytes.data(), second.bytes.data(), 100);
  EXPECT_EQ(ReadFile(host.DataFile(0)), kSeparator + Record(1, first) + Record(2, mixed));
}

TEST(OmbrixIntake, StateNeedsTheWindowAndAReadableRecord) {
  OmbrixHost host;
  // Before spOpen there is no window, so the state is ignored.
  EXPECT_EQ(host.Accum(30), -1);
  host.Open();
  auto* bar = OmbrixHost::Window()->Find<ui::ProgressBar>("ProgressBar1");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Position(), 0);
  host.Accum(30);
  EXPECT_EQ(bar->Position(), 30);
  EXPECT_EQ(host.Call(spDataCycle), -1);
  EXPECT_EQ(bar->Position(), 30);
  // 124 zeroed readable bytes before an unreadable page are rejected without a crash and leave the
  // bar at 30 rather than 0.
  ShortBuffer shortState(124);
  std::memset(shortState.data(), 0, 124);
  EXPECT_EQ(host.Call(spDataCycle, 0, shortState.data()), -1);
  EXPECT_EQ(bar->Position(), 30);
}

}  // namespace
