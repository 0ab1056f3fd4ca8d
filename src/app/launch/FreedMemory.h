// A worker that read the whole store and dropped it hands the freed memory back to the
// system at once: glibc keeps what a thread freed in that thread's arena otherwise, so the
// program would hold the size of its history for the rest of the run.
//
// Not under AddressSanitizer: its allocator replaces glibc's, whose arenas are then never
// set up, and two threads trimming first at once race in glibc's own setting up (one walks
// the arenas while the other is still making them: a crash).
#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define HV_FREED_MEMORY_TRIM 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HV_FREED_MEMORY_TRIM 0
#endif
#endif
#if !defined(HV_FREED_MEMORY_TRIM) && defined(__GLIBC__)
#define HV_FREED_MEMORY_TRIM 1
#endif

inline void returnFreedMemoryToTheSystem()
{
#if HV_FREED_MEMORY_TRIM
    malloc_trim(0);
#endif
}
