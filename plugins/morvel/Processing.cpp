#include "Processing.h"

#include <algorithm>

#include "Common.h"

namespace morvel {

void ClearAccumulators() {
  std::fill(std::begin(Probe1Acc), std::end(Probe1Acc), uint16_t{0});
  std::fill(std::begin(Probe2Acc), std::end(Probe2Acc), uint16_t{0});
}

// Frame intake, results and the data file come with their own work; the
// library entry already routes to them.
void ProcessFrame(const void*, int32_t) {}
void WriteResults(void*) {}
void StartRecording() {}
void StopRecording() {}

}  // namespace morvel
