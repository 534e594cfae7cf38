#pragma once
// The host functions through which command words leave for the tool, looked
// up by name through the host's resolver at every spOpen.
#include <cstdint>

#include "ShowParam.h"

// Nil at load; a name the resolver does not know stays nil and every send
// through it is skipped. Under TarvexLock.
extern THostResolver HostResolver;
extern THostSendProc SendModuleBData;
extern THostSendProc SendModuleBDataThread;

// Keeps the resolver and looks both names up again (both nil without one).
// The look-ups call into the host, so it takes TarvexLock only to store.
void BindHostFunctions(THostResolver resolver);

// One send of the command word: the word and the host function, fixed
// under TarvexLock; Send makes the call once the lock is released, since
// the host's function may wait for a thread that waits for the lock.
struct CommandSend {
  THostSendProc Through = nullptr;  // nil: nothing leaves
  uint16_t Word = 0;
  // 178, low byte, high byte.
  void Send() const;
};

// The current F20 through "Hx_SendModuleBData" (the window's paths) or
// through "Hx_SendModuleBData_Thread" (the data path). Under TarvexLock.
CommandSend WindowPathSend();
CommandSend DataPathSend();
// The current F20 from whichever thread the host's call came on: off its
// user-interface thread as the data path sends, through the window's
// function where the host gave no thread function. Under TarvexLock.
CommandSend CallerThreadSend();
