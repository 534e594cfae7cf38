#pragma once
// Stand-in for the recording host's library Calvor: SendParam takes the tool
// command codes of the pulsed-neutron plug-in and hands each call to the
// listener a test or the host stand-in registered.
#include <cstdint>

#include "HostCall.h"

extern "C" {
// code zero-extended, then two zeros; the callee removes the arguments.
QZ_EXPORT int32_t QZ_STDCALL SendParam(uint32_t code, uint32_t zero1, uint32_t zero2);

// Arguments in the order they are declared.
using CalvorListener = void (*)(void* context, uint32_t code, uint32_t zero1, uint32_t zero2);
// One listener at a time; nullptr for none.
QZ_EXPORT void CalvorSetListener(CalvorListener listener, void* context);
}
