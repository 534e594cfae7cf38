/*
 * The calling thread's kernel id, from the gettid system call.
 */
#include "sys/ThreadId.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace sys {

ThreadId CurrentThreadId() { return static_cast<ThreadId>(syscall(SYS_gettid)); }

}  // namespace sys
