// A worker that read the whole store and dropped it hands the freed memory back to the
// system at once: glibc keeps what a thread freed in that thread's arena otherwise, so the
// program would hold the size of its history for the rest of the run.
#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

inline void returnFreedMemoryToTheSystem()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
