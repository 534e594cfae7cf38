/*
 * The calling thread's id from GetCurrentThreadId.
 */
#include "sys/ThreadId.h"

#include <windows.h>

namespace sys {

ThreadId CurrentThreadId() { return GetCurrentThreadId(); }

}  // namespace sys
