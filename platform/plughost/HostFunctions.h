#pragma once
// The host's functions a plug-in can reach: the resolver with
// "Hx_SendModuleBData" and "Hx_SendModuleBData_Thread", and the calls that
// arrived at the Calvor stand-in. Each call is printed as it is seen.
#include <cstdio>

#include "ShowParam.h"

namespace plughost {

void SetOutput(std::FILE* out);
THostResolver Resolver();
// Prints the SendParam calls made since the last report.
void ReportCalvorCalls();

}  // namespace plughost
