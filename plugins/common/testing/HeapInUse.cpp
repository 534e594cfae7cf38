#include "HeapInUse.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QZ_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QZ_SANITIZER_HEAP 1
#endif
#endif

#ifdef QZ_SANITIZER_HEAP
// The sanitizers' run-time has it; not every compiler ships its header.
extern "C" size_t __sanitizer_get_current_allocated_bytes();

size_t HeapInUse() { return __sanitizer_get_current_allocated_bytes(); }
#else
#include <malloc.h>

size_t HeapInUse() { return mallinfo2().uordblks; }
#endif
