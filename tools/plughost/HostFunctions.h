#pragma once
// The host's functions a plug-in can reach: the resolver with
// "Hx_SendModuleBData" and "Hx_SendModuleBData_Thread", and SendParam of
// the Calvor stand-in. Each call is printed as it arrives (Output.h).
#include <functional>

#include "ShowParam.h"

namespace plughost {

// Registers with the Calvor stand-in for its SendParam calls; `then` runs
// on the calling thread after each call is printed (the host's own work in
// its callback).
void ListenToCalvor(std::function<void()> then);
THostResolver Resolver();

}  // namespace plughost
