#pragma once
// Stand-in for the recording host's library Calvor: SendParam takes the tool
// command codes of the pulsed-neutron plug-in. It records each call so that
// a test or the host stand-in can read them back.
#include <cstdint>

#include "HostCall.h"

extern "C" {
// code zero-extended, then two zeros; the callee removes the arguments.
QZ_EXPORT int32_t QZ_STDCALL SendParam(uint32_t code, uint32_t zero1, uint32_t zero2);

QZ_EXPORT int CalvorCallCount();
// Arguments of call i, in the order they are declared.
QZ_EXPORT void CalvorCallArgs(int i, uint32_t args[3]);
QZ_EXPORT void CalvorReset();
}
