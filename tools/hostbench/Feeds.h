#pragma once
// What the host's acquisition loop hands the plug-ins: at every step each
// one's data calls with new blocks shaped as it expects them (Morvel's four
// checksummed packets and depth, Tarvex's eight gate records and sequence
// word, Ombrix's accumulation time and tool packet recorded with flag 1,
// Dorra's counters), so that every step changes what each window shows.
#include <array>
#include <cstdint>
#include <vector>

#include "Plugins.h"

namespace hostbench {

class Feeds {
 public:
  explicit Feeds(PluginSet& plugins) : p_(plugins) {}
  // One step, on the calling thread; returns the SHOWPARAM calls made.
  int Step();

  // The blocks of the next step, then each call on its own with them.
  void Fill();
  void MorvelFrame();
  void MorvelResults();
  void TarvexBlock();
  void OmbrixTime();
  void OmbrixPacket();
  void DorraValue();

 private:
  void FillMorvel();
  void FillTarvex();
  void FillOmbrix();
  void FillDorra();

  PluginSet& p_;
  int32_t step_ = 0;
  THostState state_{};
  // Each the size of the host's data block.
  std::vector<uint32_t> morvel_ = std::vector<uint32_t>(50000), tarvex_ = std::vector<uint32_t>(50000),
                        dorra_ = std::vector<uint32_t>(50000);
  std::array<unsigned char, 4120> packet_{};
};

}  // namespace hostbench
