#pragma once
// A host folder on a disk that fills up: a small tmpfs mounted over the
// folder where the process may mount one, else the folder as it is with
// its room set through the file layer's test hook. Tests run on both.
#include <gtest/gtest.h>

#include <string>

enum class DiskKind { Tmpfs, Injected };

class SmallDisk {
 public:
  SmallDisk(std::string dir, DiskKind kind);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // False when the tmpfs could not be mounted (no privilege to mount).
  bool Ready() const { return ready_; }
  // Takes every byte of room that is left.
  void Fill();
  // Gives the room back.
  void Free();

 private:
  std::string dir_;
  DiskKind kind_;
  bool ready_ = false;
};

// For INSTANTIATE_TEST_SUITE_P: both kinds, named.
inline auto AllDiskKinds() { return ::testing::Values(DiskKind::Tmpfs, DiskKind::Injected); }
std::string DiskKindName(const ::testing::TestParamInfo<DiskKind>& info);
