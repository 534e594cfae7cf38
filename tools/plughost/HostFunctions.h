#pragma once
// The host's functions a plug-in can reach: the resolver with
// "Hx_SendModuleBData" and "Hx_SendModuleBData_Thread", and SendParam of
// the Calvor stand-in. Each call is printed as it arrives (Output.h).
#include "ShowParam.h"

namespace plughost {

// Registers with the Calvor stand-in for its SendParam calls.
void ListenToCalvor();
THostResolver Resolver();

}  // namespace plughost
