#pragma once
// Module state of the neutron-generator plug-in, shared by the library
// entry, the block processing, the window and the recording. Everything is
// 0, false or nil at load and lives until unload.
//
// The data calls, and what the host's actions change of the recording and
// of what is taken (HostActions.h), run on whichever thread the host makes
// them; the window, its handlers and the header dialog on the
// user-interface thread. What both reach is under TarvexLock: Gate,
// TestViewOn and every variable declared after them, and the host
// functions (HxFunc.h). The window and its charts (uFMorvel.h) and the
// header dialog (uHdr.h) belong to the user-interface thread alone.
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "GateView.h"
#include "HostActions.h"
#include "OwnedWindow.h"
#include "UiQueue.h"
#include "sys/Files.h"

class TFormPim;  // the window, uFMorvel.h
// The window while it exists; created by OpenGateWindow, freed by
// CloseGateWindow.
extern OwnedWindow<TFormPim> FormPim;

extern std::mutex TarvexLock;
// Window work of calls made off the user-interface thread.
extern UiQueue TarvexUi;

// The window's view while the host has the window open (whether or not the
// window is there yet): blocks are taken only then.
extern GateView* Gate;
// The test grid shows instead of chart 0, so blocks fill its columns.
extern bool TestViewOn;

// The sequence word (word 127) of the last block seen with spDataCycle.
extern int32_t LastBlockSequence;

// Generator command word: bits 0-7 emission mode, 12-14 launch rate.
extern uint16_t F20;
// The value of F20 last handed to a host function by the data path or by the
// timer's first-mode setting; never reset.
extern uint16_t LastSentWord;

inline constexpr uint16_t kModeMask = 0x00FF;
inline constexpr uint16_t kModeNone = 0x00;  // not yet set after an opening
inline constexpr uint16_t kModeOff = 0xA8;   // "Работа без излучения"
inline constexpr uint16_t kModeOn = 0x90;    // "Работа с излучением"
inline constexpr uint16_t kRateMask = 0x7000;
inline constexpr uint16_t kRate10 = 0x1000;
inline constexpr uint16_t kRate20 = 0x2000;
inline constexpr uint16_t kCommandByte = 178;  // first byte of each send

// The block's bytes 0..479 as last copied, and the host block they came from;
// the accumulators and results are reached through KeptBlock.
extern std::array<unsigned char, 480> BlockCopy;
extern void* KeptBlock;

extern uint8_t PublishThreshold;  // 32 at 10 Hz, 64 at 20 Hz
extern uint8_t ExpectedIndex;     // index the last record was expected to carry
extern uint8_t IndexErrors;       // records with an unexpected index, since the last tick
extern uint8_t BlocksSinceTick;   // blocks processed, since the last tick
extern uint16_t HoursRaw;         // last hour-counter value
extern uint16_t GkSum;            // "ГК" counts since the last publication
// Words 49800..49928 of the host's block at the last publication; [1 + 2g]
// the "З(60)" sum of gate g, [2 + 2g] the "З(30)" sum.
extern std::array<int32_t, 129> DisplaySums;
extern bool DataReady;  // a publication happened since the window opened

// Recording: a data file is open and every processed block is appended.
extern bool RecordingOn;
extern sys::BinaryFile SaveFile;

// Words of the host's block.
inline constexpr size_t kSequenceWord = 127;
inline constexpr size_t kAccumFirst = 49800;  // 8 x the index-7 records
inline constexpr size_t kAccumCount = 129;    // words 49800..49928
inline constexpr size_t kResultFirst = 49991;
inline constexpr size_t kResultGk = 49995;
inline constexpr size_t kBlockWords = 49998;  // the block must hold at least these

// The settings file: host folder + "Tarvex.ini", section "work", key "F20".
std::string SettingsPath();
// Writes the command word as a decimal integer under "work"/"F20"; false
// when the file could not be written (the caller carries on).
bool SaveCommandWord(uint16_t word);

// The host's opening and closing of the window as the data path sees them
// (GateWindow.cpp), on the host's thread, ahead of the window itself:
// blocks are taken from the opening (the command word reloaded, as the
// window starts with it) until the closing (FormClose: emission off at
// once, the recording ended, the word saved). Each does nothing when the
// host has the window open, or closed, already. They take TarvexLock.
void StartTakingBlocks();
void FormClose();
// Window life, on the user-interface thread. The window's handlers change
// the module state only while the host has not closed it since `opening`.
void OpenGateWindow(const HostActions::Mark& opening);
void CloseGateWindow();

// The window unit's side (uFMorvel.cpp).
void BuildCharts(uint8_t n);
void FreeCharts();

// Recording (its own unit). A start first takes the test view away and
// ends the recording in progress, under TarvexLock on the host's thread;
// then StartRawRecording runs the header dialog on the user-interface
// thread and takes TarvexLock after it: a recording the host ended while
// the dialog was up is finished as soon as its file is made. The stop is
// called under TarvexLock, on any thread.
void EndRecordingForStart();
void StartRawRecording(const HostActions::Mark& start);
void StopRawRecording();
