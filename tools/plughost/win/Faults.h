#pragma once
// The access violations of the run (Faults.cpp): plughost counts them from
// its start; each plug-in image loaded is noted, to tell them apart.
#include <windows.h>

namespace plughost {

void NoteImage(HMODULE module);

}  // namespace plughost
