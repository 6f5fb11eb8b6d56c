#include "MutexLocks.h"

#include <pthread.h>

namespace
{
thread_local int countingDepth = 0;
thread_local int locks = 0;
} // namespace

// A ThreadSanitizer or AddressSanitizer build keeps the sanitizer's own interceptor.
#if ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)
// The C library's own entry (the same function under its older name), so no lookup
// that might itself lock is needed.
extern "C" int t618RealMutexLock (pthread_mutex_t*) __asm__("__pthread_mutex_lock");
__asm__(".symver __pthread_mutex_lock,__pthread_mutex_lock@GLIBC_2.2.5");

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    if (countingDepth > 0)
        ++locks;
    return t618RealMutexLock (mutex);
}

constexpr bool kCounting = true;
#else
constexpr bool kCounting = false;
#endif

namespace t618test
{
MutexLockCounter::MutexLockCounter() : previousDepth (countingDepth++)
{
    if (previousDepth == 0)
        locks = 0;
}

MutexLockCounter::~MutexLockCounter()
{
    countingDepth = previousDepth;
}

int MutexLockCounter::count() const noexcept
{
    return locks;
}

bool MutexLockCounter::isCounting() noexcept
{
    return kCounting;
}
} // namespace t618test
