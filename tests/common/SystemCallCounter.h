#pragma once

// Counts what may make the current thread wait while a counter is alive: system
// calls made through the C library's wrappers (writes to a socket, polls, sleeps,
// futex calls through syscall(), condition-variable wakes, and unlocks that must
// wake a waiting thread), locks that were held by another thread when it asked for
// them, and the times it slept (voluntary context switches, which also catch waits
// the C library makes inside itself). The functions are replaced once per test
// binary (SystemCallCounter.cpp) and only count, on the counting thread alone.

namespace t618test
{
class SystemCallCounter
{
public:
    SystemCallCounter();
    ~SystemCallCounter();

    /** Calls into the kernel, or calls that make one when another thread waits. */
    int systemCalls() const noexcept;
    /** Locks another thread held when this one asked: it would have blocked. */
    int contendedLocks() const noexcept;
    /** Times the thread gave up the processor of its own accord since the counter began. */
    long sleeps() const noexcept;

    /** False in a sanitizer build, which keeps these functions for itself. */
    static bool canCount() noexcept;

    SystemCallCounter (const SystemCallCounter&) = delete;
    SystemCallCounter& operator= (const SystemCallCounter&) = delete;

private:
    int previousDepth;
    int firstSystemCall, firstContendedLock;
    long firstSleeps;
};
} // namespace t618test
