/*
 * Holds the state the plug-in's units share, two guarded numeric helpers for the decay display,
 * and the mapping from a small command number to a fixed code passed to the host's SendParam.
 */
#include "Common.h"

#include <cmath>

#include "Calvor.h"

namespace morvel {

// constinit: the library entry fills these while the library loads, so
// they must not wait for (or be reset by) dynamic initialisation.
constinit std::string HostDir;
constinit std::string ToolName;
constinit std::string DataDir;

constinit std::string LabFileName;
sys::BinaryFile LabFile;
bool LabFileOpen = false;
TLabHeader LabHeader;

TIntervalRecord IntervalRecord;
bool LogScale1 = false, LogScale2 = false;
int32_t NormFrameCount = 0;
double NormFactor = 1.0;
bool FirstFrame = true;
int32_t IntervalStart = 0;
int32_t IntervalFrames = 0;
uint16_t Probe1Acc[60] = {};
uint16_t Probe2Acc[59] = {};
uint16_t Probe1Total = 0, Probe2Total = 0;
uint16_t AuxSums[4] = {};
uint16_t NormAuxSums[4] = {};
uint32_t Packets[4][35] = {};
uint32_t Probe1Channels[64] = {};
uint32_t Probe2Channels[64] = {};

namespace {

constexpr uint16_t kToolCommandCodes[] = {0x7001, 0x5401, 0x3801, 0x1C01, 0xA801};

}  // namespace

double SafeLog10(double x) { return x > 0 ? std::log10(x) : -1.0; }

// The threshold is SafeLog10(100000) = 5: x = 2 gives 100, while any x of 5 or more gives one
// million.
double SafePower10(double x) { return x < SafeLog10(100000) ? std::pow(10.0, x) : 1000000.0; }

bool SendToolCommandCode(uint8_t number) {
  // Only the low seven bits count, so 130 selects command 2; numbers 5 and up send nothing and
  // return false.
  unsigned n = number & 0x7F;
  if (n >= std::size(kToolCommandCodes)) return false;
  SendParam(kToolCommandCodes[n], 0, 0);
  return true;
}

bool SendToolCommand(uint8_t number) {
  SendToolCommandCode(number);
  return true;
}

}  // namespace morvel
