/*
 * Defines functions with the names of the C library's own, so that calls from the program and its
 * libraries come here first, are tallied and go on to the real function. The tallies are
 * thread-local and rise only while a counter object lives on the calling thread. A
 * SystemCallCounter notes the totals when it is made and reports the difference; its sleeps come
 * from the kernel's own figures instead. A counter must therefore be made, read and destroyed on
 * one thread. Sanitizer builds leave the replacements out.
 */
#include "common/SystemCallCounter.h"

#include "common/MutexLocks.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <linux/futex.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

namespace
{
// Above 0 while a SystemCallCounter lives on this thread. The two totals below are never set back,
// so nested counters can each subtract their own starting value.
thread_local int countingDepth = 0;
thread_local int paused = 0; // the counter's own calls
thread_local int systemCalls = 0;
thread_local int contendedLocks = 0;
// For MutexLockCounter: every lock, contended or not.
thread_local int mutexCountingDepth = 0;
// Unlike the totals above, this one starts again from 0 with each outermost MutexLockCounter.
thread_local int mutexLocks = 0;

long voluntarySwitches() noexcept
{
    // Raised around the query so that a replaced function reached from here would not add to the
    // count being read.
    ++paused;
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    --paused;
    return usage.ru_nvcsw;
}
} // namespace

#if ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)
namespace
{
bool counting() noexcept
{
    return countingDepth > 0 && paused == 0;
}

/** The C library's own function of a name, looked up once. */
template <typename Function>
Function real (std::atomic<void*>& cache, const char* name) noexcept
{
    // No lock is needed: threads that both find null look up the same name and store the same
    // address. A mutex here would also lead back into the replaced pthread_mutex_lock.
    void* f = cache.load (std::memory_order_acquire);
    if (f == nullptr)
    {
        // RTLD_NEXT searches only the objects after this one. An ordinary look-up could find the
        // replacement below, which would then call itself without end.
        f = dlsym (RTLD_NEXT, name);
        cache.store (f, std::memory_order_release);
    }
    return reinterpret_cast<Function> (f);
}

// T618_REAL (write) becomes real<decltype (&::write)> (writeCache, "write"): the type, the cache
// and the looked-up name all come from one word, so each function needs a cache with its exact
// name.
#define T618_REAL(name) real<decltype (&::name)> (name##Cache, #name)

// Static storage is zeroed before any code runs, so a replacement called before the constructor
// function below finds null and does its own look-up.
std::atomic<void*> pthread_mutex_lockCache, pthread_mutex_trylockCache, pthread_mutex_unlockCache,
    pthread_cond_signalCache, pthread_cond_broadcastCache, writeCache, writevCache, sendCache, sendtoCache,
    sendmsgCache, readCache, pollCache, ppollCache, selectCache, nanosleepCache, clock_nanosleepCache, usleepCache,
    sched_yieldCache, syscallCache;

// Looked up before main, so that no counted call pays the dynamic loader's look-up.
__attribute__ ((constructor)) void lookUpRealFunctions()
{
    (void) T618_REAL (pthread_mutex_lock);
    (void) T618_REAL (pthread_mutex_trylock);
    (void) T618_REAL (pthread_mutex_unlock);
    (void) T618_REAL (pthread_cond_signal);
    (void) T618_REAL (pthread_cond_broadcast);
    (void) T618_REAL (write);
    (void) T618_REAL (writev);
    (void) T618_REAL (send);
    (void) T618_REAL (sendto);
    (void) T618_REAL (sendmsg);
    (void) T618_REAL (read);
    (void) T618_REAL (poll);
    (void) T618_REAL (ppoll);
    (void) T618_REAL (select);
    (void) T618_REAL (nanosleep);
    (void) T618_REAL (clock_nanosleep);
    (void) T618_REAL (usleep);
    (void) T618_REAL (sched_yield);
    (void) T618_REAL (syscall);
}

void countSystemCall() noexcept
{
    if (counting())
        ++systemCalls;
}

/** Whether unlocking now hands the mutex to a thread asleep on it, which takes a futex call. */
bool unlockWakesAWaiter (const pthread_mutex_t* m) noexcept
{
    // Atomic loads, because other threads may change the mutex meanwhile; relaxed, because the
    // values only feed a count and order no other memory.
    const int kind = __atomic_load_n (&m->__data.__kind, __ATOMIC_RELAXED);
    if ((kind & 3) == PTHREAD_MUTEX_RECURSIVE_NP && __atomic_load_n (&m->__data.__count, __ATOMIC_RELAXED) > 1)
        return false; // an inner unlock of a recursive hold
    // An ordinary mutex has 1 here when held with nobody waiting, which gives false, and 2 when
    // there may be waiters, which gives true. A priority-inheriting one keeps its owner's thread
    // id in the word, so "above 1" would say nothing there and the waiters bit is tested instead.
    const auto word = (unsigned) __atomic_load_n (&m->__data.__lock, __ATOMIC_RELAXED);
    constexpr int priorityInheriting = 32; // PTHREAD_MUTEX_PRIO_INHERIT_NP
    if ((kind & priorityInheriting) != 0)
        return (word & FUTEX_WAITERS) != 0;
    return word > 1; // 2: locked with waiters
}
} // namespace

// Seen by the libraries the program loads (the bundle among them), whatever the build's visibility.
#define T618_INTERPOSED __attribute__ ((visibility ("default")))

// Unmangled names are needed for the dynamic linker to bind other libraries' calls to these
// definitions.
extern "C"
{
    T618_INTERPOSED int pthread_mutex_lock (pthread_mutex_t* m) noexcept
    {
        // Has a depth of its own, so locks can be counted without a SystemCallCounter, and the
        // other way round.
        if (mutexCountingDepth > 0)
            ++mutexLocks;
        if (counting())
        {
            // Trying first shows whether the lock is free without waiting for it. On 0 the mutex
            // is already held and the function must return: locking again could deadlock. A
            // recursive mutex this thread already holds is simply taken once more, and so is not
            // contended.
            const int tried = T618_REAL (pthread_mutex_trylock) (m);
            if (tried == 0)
                return 0;
            if (tried == EBUSY)
                ++contendedLocks;
        }
        return T618_REAL (pthread_mutex_lock) (m);
    }

    T618_INTERPOSED int pthread_mutex_unlock (pthread_mutex_t* m) noexcept
    {
        // Looked at before the unlock: afterwards another thread may have taken the mutex or even
        // destroyed it.
        if (counting() && unlockWakesAWaiter (m))
            ++systemCalls;
        return T618_REAL (pthread_mutex_unlock) (m);
    }

    T618_INTERPOSED int pthread_cond_signal (pthread_cond_t* c) noexcept
    {
        // Counted whether or not a thread is waiting, unlike an unlock.
        countSystemCall();
        return T618_REAL (pthread_cond_signal) (c);
    }

    T618_INTERPOSED int pthread_cond_broadcast (pthread_cond_t* c) noexcept
    {
        countSystemCall();
        return T618_REAL (pthread_cond_broadcast) (c);
    }

    T618_INTERPOSED ssize_t write (int fd, const void* data, size_t size)
    {
        countSystemCall();
        return T618_REAL (write) (fd, data, size);
    }

    T618_INTERPOSED ssize_t writev (int fd, const iovec* parts, int count)
    {
        countSystemCall();
        return T618_REAL (writev) (fd, parts, count);
    }

    T618_INTERPOSED ssize_t send (int fd, const void* data, size_t size, int flags)
    {
        countSystemCall();
        return T618_REAL (send) (fd, data, size, flags);
    }

    T618_INTERPOSED ssize_t sendto (int fd, const void* data, size_t size, int flags, const sockaddr* to,
                                    socklen_t toSize)
    {
        countSystemCall();
        return T618_REAL (sendto) (fd, data, size, flags, to, toSize);
    }

    T618_INTERPOSED ssize_t sendmsg (int fd, const msghdr* message, int flags)
    {
        countSystemCall();
        return T618_REAL (sendmsg) (fd, message, flags);
    }

    T618_INTERPOSED ssize_t read (int fd, void* data, size_t size)
    {
        countSystemCall();
        return T618_REAL (read) (fd, data, size);
    }

    T618_INTERPOSED int poll (pollfd* fds, nfds_t count, int timeout)
    {
        // A timeout of 0 counts too, as it still enters the kernel.
        countSystemCall();
        return T618_REAL (poll) (fds, count, timeout);
    }

    T618_INTERPOSED int ppoll (pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask)
    {
        countSystemCall();
        return T618_REAL (ppoll) (fds, count, timeout, mask);
    }

    T618_INTERPOSED int select (int count, fd_set* in, fd_set* out, fd_set* error, timeval* timeout)
    {
        countSystemCall();
        return T618_REAL (select) (count, in, out, error, timeout);
    }

    T618_INTERPOSED int nanosleep (const timespec* duration, timespec* left)
    {
        countSystemCall();
        return T618_REAL (nanosleep) (duration, left);
    }

    T618_INTERPOSED int clock_nanosleep (clockid_t clock, int flags, const timespec* duration, timespec* left)
    {
        countSystemCall();
        return T618_REAL (clock_nanosleep) (clock, flags, duration, left);
    }

    T618_INTERPOSED int usleep (useconds_t microseconds)
    {
        countSystemCall();
        return T618_REAL (usleep) (microseconds);
    }

    T618_INTERPOSED int sched_yield() noexcept
    {
        countSystemCall();
        return T618_REAL (sched_yield)();
    }

    // Futex calls among others: the framework's and the standard library's waits go
    // through it where the C library has no wrapper.
    T618_INTERPOSED long syscall (long number, ...) noexcept
    {
        va_list list;
        va_start (list, number);
        // Nothing tells how many arguments the caller gave, so six, the most a Linux system call
        // takes, are read and passed on.
        long a[6];
        for (auto& x : a)
            x = va_arg (list, long);
        va_end (list);
        countSystemCall();
        return T618_REAL (syscall) (number, a[0], a[1], a[2], a[3], a[4], a[5]);
    }
}
#endif

namespace t618test
{
SystemCallCounter::SystemCallCounter()
    : previousDepth (countingDepth),
      firstSystemCall (::systemCalls),
      firstContendedLock (::contendedLocks),
      firstSleeps (voluntarySwitches())
{
    // Raised last, after the starting values are taken, so that nothing done while constructing is
    // counted.
    ++countingDepth;
}

SystemCallCounter::~SystemCallCounter()
{
    // Puts back the saved depth, so nested counters must end in the reverse order of their making.
    // An outer counter goes on and includes what the inner one saw.
    countingDepth = previousDepth;
}

int SystemCallCounter::systemCalls() const noexcept
{
    // With a total of 5 at the start and 8 now, this gives 3.
    return ::systemCalls - firstSystemCall;
}

int SystemCallCounter::contendedLocks() const noexcept
{
    return ::contendedLocks - firstContendedLock;
}

long SystemCallCounter::sleeps() const noexcept
{
    // Asks the kernel anew on each call and needs no replaced function, so it works in a sanitizer
    // build as well.
    return voluntarySwitches() - firstSleeps;
}

bool SystemCallCounter::canCount() noexcept
{
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    // The tallies then stay at 0, which a test could take for a thread that never waited, so it
    // has to ask here first.
    return false;
#else
    return true;
#endif
}

MutexLockCounter::MutexLockCounter() : previousDepth (mutexCountingDepth++)
{
    // Only the outermost counter clears the total, so an inner one does not wipe what the outer
    // has gathered; the inner one's count() then starts from that total.
    if (previousDepth == 0)
        mutexLocks = 0;
}

MutexLockCounter::~MutexLockCounter()
{
    mutexCountingDepth = previousDepth;
}

int MutexLockCounter::count() const noexcept
{
    return mutexLocks;
}

bool MutexLockCounter::isCounting() noexcept
{
    return SystemCallCounter::canCount();
}
} // namespace t618test
