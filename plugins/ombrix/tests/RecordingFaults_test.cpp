// A vp<n>.dat recording when the disk fills up or its folder vanishes: the
// host never crashes, what was written stays, the file stays its header and
// whole records, and recording goes on once there is room or a folder again.
#include <gtest/gtest.h>

#include <filesystem>

#include "OmbrixHost.h"
#include "SmallDisk.h"
#include "WorkerThread.h"

namespace {

namespace fs = std::filesystem;

class OmbrixFullDisk : public ::testing::TestWithParam<DiskKind> {
 protected:
  void SetUp() override {
    if (!disk.Ready()) GTEST_SKIP() << "no tmpfs can be mounted here";
    host.Open();
  }
  OmbrixHost host;
  SmallDisk disk{host.Dir(), GetParam()};
};

TEST_P(OmbrixFullDisk, RecordsThatFitStayWholeAndTheRecordingGoesOnWhenRoomComesBack) {
  host.Call(spStartRecording);
  Packet p;
  for (int v = 1; v <= 2; ++v) host.Send(p, 1, v);
  const std::string before = ReadFile(host.DataFile(0));
  const size_t header = before.size() - 2 * kRecordSize;

  disk.Fill();
  // From the host's own thread; more than the last page of the file can take.
  OnWorker([&] {
    for (int v = 3; v <= 7; ++v) host.Send(p, 1, v);
  });
  disk.Free();
  for (int v = 8; v <= 9; ++v) host.Send(p, 1, v);
  host.Call(spStopRecording);

  const std::string data = ReadFile(host.DataFile(0));
  EXPECT_EQ(data.substr(0, before.size()), before);
  ASSERT_EQ((data.size() - header) % kRecordSize, 0u);
  const size_t records = (data.size() - header) / kRecordSize;
  EXPECT_GE(records, 4u);
  EXPECT_LT(records, 9u);
  if (GetParam() == DiskKind::Injected) {
    EXPECT_EQ(records, 4u);
  }
  EXPECT_EQ(data.substr(data.size() - kRecordSize), Record(9, p));
}

// A file whose header does not fit is no recording, and none is left.
TEST_P(OmbrixFullDisk, NoRoomForTheHeaderStartsNoRecording) {
  disk.Fill();
  host.Call(spStartRecording);
  Packet p;
  host.Send(p, 1, 1);
  host.Call(spStopRecording);
  EXPECT_TRUE(host.DataFiles().empty());

  disk.Free();
  host.Call(spStartRecording);
  host.Send(p, 1, 2);
  host.Call(spStopRecording);
  const std::string data = ReadFile(host.DataFile(0));
  EXPECT_EQ(data.substr(data.size() - kRecordSize), Record(2, p));
}

INSTANTIATE_TEST_SUITE_P(Disks, OmbrixFullDisk, AllDiskKinds(), DiskKindName);

TEST(OmbrixVanishedFolder, TheRecordingEndsQuietlyAndTheNextStartMakesTheFolderAgain) {
  OmbrixHost host;
  host.Open();
  host.Call(spStartRecording);
  Packet p;
  host.Send(p, 1, 1);
  fs::remove_all(host.DataDir());
  host.Send(p, 1, 2);
  host.Call(spStopRecording);

  host.Call(spStartRecording);
  host.Send(p, 1, 3);
  host.Call(spStopRecording);
  EXPECT_EQ(host.DataFiles(), std::vector<std::string>{"vp0.dat"});
  const std::string data = ReadFile(host.DataFile(0));
  EXPECT_EQ(data.substr(data.size() - kRecordSize), Record(3, p));
  EXPECT_EQ((data.size() - 2) % kRecordSize, (ReadFile(host.Ini()).size() + 1) % kRecordSize);
}

}  // namespace
