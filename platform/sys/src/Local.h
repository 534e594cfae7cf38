#pragma once
// What the system itself says: the local time and the user's regional
// settings (one implementation per system).
#include "sys/Clock.h"
#include "sys/FormatSettings.h"

namespace sys::local {

DateTime Now();
FormatSettings UserFormats();

}  // namespace sys::local
