// Workers that read the whole store after the launch yield to the main thread: at nice 10
// the scheduler gives such a worker about a tenth of a core the main thread also wants,
// so on two cores shared with other programs the launch and the first screens do not
// wait behind years of timings being read. The worker still runs on any core left idle.
// (Linux sets a thread's nice value by its thread id.)
#pragma once

#include <sys/resource.h>
#include <unistd.h>

inline void yieldToTheMainThread()
{
    setpriority(PRIO_PROCESS, id_t(::gettid()), 10);
}
