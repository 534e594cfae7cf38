// A raw recording when the disk fills up or its folder vanishes: the host
// never crashes, what was written stays, the file stays whole 293-byte
// records, and recording goes on once there is room or a folder again.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "SmallDisk.h"
#include "TarvexUiHost.h"
#include "WorkerThread.h"
#include "sys/AnsiText.h"
#include "ui/Button.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kRecord = 293;

// Ten header lines with area and well 1, then the save-file row.
std::string Ini() {
  return sys::ToAnsi("F=1\r\nA=1\r\nP=1\r\nW=1\r\nT=1\r\nN=1\r\nD=1\r\nM=1\r\nO=1\r\nR=1\r\nФайл сохранения=\r\n");
}

class TarvexRecordingFaults : public ::testing::Test {
 protected:
  void Begin() {
    host.WriteIni(Ini());
    host.driver.Modal = [](ui::Form& f) { f.Find<ui::Button>("BitBtn1")->Click(); };
    host.Open();
  }
  // n blocks, the depth counting down from the last one fed.
  void Feed(int n) {
    for (int i = 0; i < n; ++i) host.Feed(block, --depth);
  }
  std::string File(const std::string& ext = "000") const { return host.DataFile("1", "1", ext); }

  TarvexHost host;
  GateBlock block;
  int32_t depth = 1000;
};

class TarvexFullDisk : public TarvexRecordingFaults, public ::testing::WithParamInterface<DiskKind> {
 protected:
  void SetUp() override {
    if (!disk.Ready()) GTEST_SKIP() << "no tmpfs can be mounted here";
    Begin();
  }
  SmallDisk disk{host.Dir(), GetParam()};
};

TEST_P(TarvexFullDisk, RecordsThatFitStayWholeAndTheRecordingGoesOnWhenRoomComesBack) {
  host.Start();
  Feed(5);
  const std::string before = ReadFile(File());
  ASSERT_EQ(before.size(), 5 * kRecord);

  disk.Fill();
  // From the host's own thread; more than the last page of the file can take.
  OnWorker([&] { Feed(40); });
  disk.Free();
  Feed(3);
  host.Stop();

  const std::string data = ReadFile(File());
  EXPECT_EQ(data.size() % kRecord, 0u);
  EXPECT_EQ(data.substr(0, before.size()), before);
  const size_t records = data.size() / kRecord;
  EXPECT_GE(records, 8u);
  EXPECT_LT(records, 48u);
  if (GetParam() == DiskKind::Injected) {
    EXPECT_EQ(records, 8u);
  }
  // The last record is the last block's, whole.
  EXPECT_EQ(data.substr(data.size() - kRecord), Le32(depth) + block.Raw() + static_cast<char>(depth & 0xFF));
}

INSTANTIATE_TEST_SUITE_P(Disks, TarvexFullDisk, AllDiskKinds(), DiskKindName);

class TarvexVanishedFolder : public TarvexRecordingFaults {
 protected:
  void SetUp() override { Begin(); }
};

TEST_F(TarvexVanishedFolder, TheRecordingEndsQuietlyAndTheNextStartMakesTheFoldersAgain) {
  host.Start();
  Feed(3);
  fs::remove_all(host.Dir() + "/Tarvex");
  Feed(3);
  host.Stop();

  host.Start();
  Feed(2);
  host.Stop();
  EXPECT_EQ(ReadFile(File()).size(), 2 * kRecord);
  EXPECT_TRUE(host.driver.Messages.empty());
}

}  // namespace
