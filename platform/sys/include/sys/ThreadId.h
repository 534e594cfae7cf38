#pragma once
// The system's own identifier of the calling thread. The thread library's
// identifier would make the library keep a record (a handle and an event on
// Windows) of every host thread that asks, and each loaded copy of a
// plug-in carries its own thread library: such records leak at every load.
#include <cstdint>

namespace sys {

using ThreadId = uint64_t;

ThreadId CurrentThreadId();

}  // namespace sys
