// Tells ThreadSanitizer about a hand-over between threads that it cannot see: Qt's event
// queues, semaphores, recursive mutexes and thread joins live in a Qt library built without
// the sanitizer, so work posted to another thread through them looks unsynchronised to it.
// `handoffRelease(p)` on the giving side before the hand-over and `handoffAcquire(p)` on the
// taking side after it, with the same address, order everything before the first in front of
// everything after the second. Without ThreadSanitizer both are empty.
#pragma once

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace ThreadHandoff {

inline void release([[maybe_unused]] const void* address)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(address));
#endif
}

inline void acquire([[maybe_unused]] const void* address)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(address));
#endif
}

} // namespace ThreadHandoff
