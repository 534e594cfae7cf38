#pragma once
// The one entry point the recording host calls in every plug-in, and the
// records it passes. On 32-bit targets the layout below is the binary
// contract with the host; the 64-bit build keeps the field order with native
// pointers.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "HostCall.h"
#include "ModuleBData.h"

static_assert(std::endian::native == std::endian::little, "host records are little-endian");

enum TShowParamAction : int32_t {
  spOpen = 0,
  spClose = 1,
  spCompute = 2,
  spStartRecording = 3,
  spStopRecording = 4,
  spDataCycle = 5,
  spPacket = 6,
  spComputeAlt = 9,
};

// Name in EAX, function address back in EAX.
using THostResolver = void*(QZ_HOSTCALL*)(const char* name);
// The host's command senders; their result is not looked at.
using THostSendProc = int32_t(QZ_HOSTCALL*)(ModuleBData* data);

struct TShowParamRecord {
  int32_t Param;
  int32_t Action;
  int32_t Flag;
  int32_t Value;
  uint32_t Reserved;
  THostResolver Resolver;
};

struct THostState {
  int32_t Reserved0;
  int32_t Depth;  // centimetres
  int32_t Reserved8[29];
  int32_t AccumTime;
};

static_assert(offsetof(TShowParamRecord, Action) == 4);
static_assert(offsetof(TShowParamRecord, Flag) == 8);
static_assert(offsetof(TShowParamRecord, Value) == 12);
static_assert(offsetof(TShowParamRecord, Reserved) == 16);
static_assert(offsetof(THostState, Depth) == 4);
static_assert(offsetof(THostState, AccumTime) == 124);
static_assert(sizeof(THostState) == 128);
#if QZ_PLUGIN32
static_assert(offsetof(TShowParamRecord, Resolver) == 20);
static_assert(sizeof(TShowParamRecord) == 24);
#else
static_assert(offsetof(TShowParamRecord, Resolver) == 24);
static_assert(sizeof(TShowParamRecord) == 32);
#endif

extern "C" QZ_EXPORT int32_t QZ_STDCALL SHOWPARAM(void* HostState, void* DataBlock, int32_t Spare3,
                                                  int32_t Spare4, TShowParamRecord* ControlRec);
