// A .lab recording when the disk fills up or its folder vanishes: the host
// never crashes, what was written stays, and the file stays a header and
// whole records that its header counts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "PluginHost.h"
#include "SmallDisk.h"
#include "WorkerThread.h"
#include "sys/FileFaults.h"
#include "ui/Button.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kBlock = 256;

uint32_t Le32(const std::string& s, size_t at) {
  uint32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}
uint16_t Le16(const std::string& s, size_t at) {
  uint16_t v;
  std::memcpy(&v, s.data() + at, 2);
  return v;
}

// The file is a header and whole records, as many as the header's count,
// each carrying its place; returns how many.
size_t CheckedRecords(const std::string& lab) {
  EXPECT_EQ(lab.size() % kBlock, 0u);
  const size_t records = lab.size() / kBlock - 1;
  EXPECT_EQ(Le32(lab, 115), records) << "record count";
  for (size_t i = 0; i < records; ++i) EXPECT_EQ(Le16(lab, kBlock * (i + 1)), i) << "record " << i;
  return records;
}

class MorvelRecordingHost {
 public:
  explicit MorvelRecordingHost(PluginHost& host) : host_(host), lib_(std::make_unique<PluginLibrary>(PLUGIN_PATH)) {
    host_.driver.Modal = [](ui::Form& f) { f.Find<ui::Button>("btnOK")->Click(); };
    lib_->Call(spOpen);
  }
  ~MorvelRecordingHost() {
    lib_->Call(spClose);
    EXPECT_TRUE(lib_->Unload());
  }

  // n frames, each 10 cm above the one before: every frame but the first
  // after opening closes an interval of one frame, whose first channel sum
  // is that frame's sequence word.
  void Climb(int n) {
    for (int i = 0; i < n; ++i) {
      ++sequence_;
      block_.words[1] = sequence_;
      block_.words[255] = sequence_;
      state_.Depth = depth_;
      depth_ -= 10;
      lib_->Call(spDataCycle, 0, &state_, block_.data());
    }
  }
  uint32_t Sequence() const { return sequence_; }
  void Start() { lib_->Call(spStartRecording); }
  void Stop() { lib_->Call(spStopRecording); }

  std::string DataDir() const { return host_.Dir() + "/DATA/Morvel"; }
  std::string Lab(const std::string& name = "Data1") const { return DataDir() + "/Измерения1/" + name + ".lab"; }
  std::string Settings() const { return host_.Dir() + "/Morvel.ini"; }

 private:
  PluginHost& host_;
  std::unique_ptr<PluginLibrary> lib_;
  HostBlock block_;
  THostState state_{};
  uint32_t sequence_ = 0;
  int32_t depth_ = 5000;
};

class MorvelFullDisk : public ::testing::TestWithParam<DiskKind> {
 protected:
  void SetUp() override {
    if (!disk.Ready()) GTEST_SKIP() << "no tmpfs can be mounted here";
    // Loaded on the small disk, where it makes its data folder.
    rec = std::make_unique<MorvelRecordingHost>(host);
  }
  void TearDown() override { rec.reset(); }

  PluginHost host;
  SmallDisk disk{host.Dir(), GetParam()};
  std::unique_ptr<MorvelRecordingHost> rec;
};

TEST_P(MorvelFullDisk, RecordsThatFitStayWholeAndCountedAndTheRecordingGoesOnWhenRoomComesBack) {
  rec->Climb(1);
  rec->Start();
  rec->Climb(5);
  const std::string before = ReadFile(rec->Lab()).substr(kBlock);
  ASSERT_EQ(before.size(), 5 * kBlock);

  disk.Fill();
  // From the host's own thread, as it makes data calls: the records go
  // out there, under the plug-in's lock.
  OnWorker([&] { rec->Climb(40); });  // more than the last page of the file can take
  disk.Free();
  rec->Climb(3);
  rec->Stop();

  const std::string lab = ReadFile(rec->Lab());
  const size_t records = CheckedRecords(lab);
  EXPECT_EQ(lab.substr(kBlock, before.size()), before);
  EXPECT_GE(records, 8u);
  EXPECT_LT(records, 48u);
  if (GetParam() == DiskKind::Injected) {
    EXPECT_EQ(records, 8u);
  }
  // The last record is the interval of the frame before the last.
  EXPECT_EQ(Le16(lab, lab.size() - kBlock + 2), rec->Sequence() - 1);
}

TEST_P(MorvelFullDisk, NoRoomAtTheStartIsReportedAndKeepsTheSettingsAndTheEarlierFile) {
  rec->Climb(1);
  rec->Start();
  rec->Climb(2);
  rec->Stop();
  const std::string settings = ReadFile(rec->Settings());
  const std::string first = ReadFile(rec->Lab());

  disk.Fill();
  rec->Start();
  ASSERT_EQ(host.driver.Messages.size(), 1u);
  EXPECT_EQ(host.driver.Messages[0].Text, "Невозможно сохранить файл настроек " + host.Dir() + "\\Morvel.ini");
  rec->Climb(2);
  rec->Stop();
  EXPECT_EQ(ReadFile(rec->Settings()), settings);
  EXPECT_EQ(ReadFile(rec->Lab()), first);
  EXPECT_FALSE(fs::exists(rec->Lab("Data1_1")));

  disk.Free();
  rec->Start();
  rec->Climb(2);
  rec->Stop();
  EXPECT_EQ(CheckedRecords(ReadFile(rec->Lab("Data1_1"))), 2u);
}

INSTANTIATE_TEST_SUITE_P(Disks, MorvelFullDisk, AllDiskKinds(), DiskKindName);

class MorvelRecordingFaults : public PluginHostTest {
 protected:
  void SetUp() override { rec = std::make_unique<MorvelRecordingHost>(host); }
  void TearDown() override { rec.reset(); }
  std::unique_ptr<MorvelRecordingHost> rec;
};

// Room for the settings but not for the data file's header: no recording,
// and no file left without its header.
TEST_F(MorvelRecordingFaults, AHeaderWithoutRoomStartsNoRecording) {
  rec->Climb(1);
  rec->Start();
  rec->Stop();
  fs::remove(rec->Lab());
  sys::testing::SetFreeSpace(ReadFile(rec->Settings()).size());
  rec->Start();
  sys::testing::SetFreeSpace(std::nullopt);
  EXPECT_TRUE(host.driver.Messages.empty());
  EXPECT_FALSE(fs::exists(rec->Lab()));
  rec->Climb(3);
  rec->Stop();
  EXPECT_FALSE(fs::exists(rec->Lab()));
}

TEST_F(MorvelRecordingFaults, AVanishedFolderEndsNothingBadAndTheNextStartMakesItAgainOrSaysItIsMissing) {
  rec->Climb(1);
  rec->Start();
  rec->Climb(3);
  fs::remove_all(rec->DataDir() + "/Измерения1");
  rec->Climb(3);
  rec->Stop();

  // The measurement folder is made again; a new file holds what follows.
  rec->Start();
  rec->Climb(2);
  rec->Stop();
  EXPECT_EQ(CheckedRecords(ReadFile(rec->Lab())), 2u);
  EXPECT_TRUE(host.driver.Messages.empty());

  // Without the data folder itself the dialog says so and nothing records.
  fs::remove_all(rec->DataDir());
  rec->Start();
  rec->Climb(2);
  rec->Stop();
  ASSERT_EQ(host.driver.Messages.size(), 1u);
  EXPECT_EQ(host.driver.Messages[0].Text, "Отсутствует директорий " + host.Dir() + "\\\\DATA\\Morvel\\");
  EXPECT_FALSE(fs::exists(rec->DataDir()));
}

}  // namespace
