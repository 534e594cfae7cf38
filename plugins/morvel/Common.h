#pragma once
// Module state shared by the pulsed-neutron plug-in's units, the two numeric
// helpers of its display, and the sender of tool commands.
#include <cstdint>
#include <mutex>
#include <string>

#include "Records.h"
#include "UiQueue.h"
#include "sys/Files.h"

namespace morvel {

// Set when the library loads.
extern std::string HostDir;  // ends in a backslash
extern std::string ToolName;
extern std::string DataDir;

// The data calls, and what the host's actions change of the recording and
// of what is taken (HostActions.h), run on whichever thread the host makes
// them; the windows and the header dialog on the user-interface thread.
// What both reach is under MorvelLock: the data file, the accumulation,
// the interval record, the sequence word and whether the host has the
// decay window open (DecayWindowOpen: frames are taken).
extern std::mutex MorvelLock;
extern bool DecayWindowOpen;
// Window work of calls made off the user-interface thread.
extern UiQueue MorvelUi;

// Recording, under MorvelLock. The header dialog fills the file name and
// the header on the user-interface thread without it: no recording runs
// while the dialog is up (its start ended the one in progress).
extern std::string LabFileName;
extern sys::BinaryFile LabFile;
extern bool LabFileOpen;
extern TLabHeader LabHeader;

// Accumulation per depth interval and its last closed interval. The log
// scales: user-interface thread only.
extern TIntervalRecord IntervalRecord;
extern bool LogScale1, LogScale2;
extern int32_t NormFrameCount;
extern double NormFactor;
extern bool FirstFrame;
extern int32_t IntervalStart;  // cm
extern int32_t IntervalFrames;
extern uint16_t Probe1Acc[60];
extern uint16_t Probe2Acc[59];
extern uint16_t Probe1Total, Probe2Total;
extern uint16_t AuxSums[4];
extern uint16_t NormAuxSums[4];
extern uint32_t Packets[4][35];
extern uint32_t Probe1Channels[64];
extern uint32_t Probe2Channels[64];

// Base-10 logarithm for x > 0, else -1.
double SafeLog10(double x);
// 10^x below SafeLog10(100000), else one million.
double SafePower10(double x);

// Sends command `number` (0 to 4, taken modulo 128) through the host's
// SendParam; false for a number without a command.
bool SendToolCommandCode(uint8_t number);
// Same, for the window's buttons: always true.
bool SendToolCommand(uint8_t number);

}  // namespace morvel
