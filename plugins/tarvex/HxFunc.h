#pragma once
// The host functions through which command words leave for the tool, looked
// up by name through the host's resolver at every spOpen.
#include "ShowParam.h"

// Nil at load; a name the resolver does not know stays nil and every send
// through it is skipped.
extern THostResolver HostResolver;
extern THostSendProc SendModuleBData;
extern THostSendProc SendModuleBDataThread;

// Keeps the resolver and looks both names up again (both nil without one).
void BindHostFunctions(THostResolver resolver);

// Send the current F20 as 178, low byte, high byte: from the window's paths
// through "Hx_SendModuleBData", from the data path through
// "Hx_SendModuleBData_Thread".
void SendCommandWord();
void SendCommandWordThread();
