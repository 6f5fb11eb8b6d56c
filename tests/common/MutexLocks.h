#pragma once

// Counts the mutexes the current thread locks while a counter is alive: std::mutex,
// std::recursive_mutex and juce::CriticalSection all come down to pthread_mutex_lock,
// which every test program replaces (SystemCallCounter.cpp, the one replacement of
// the C library's functions) with one that only counts and hands every call on.

namespace t618test
{
class MutexLockCounter
{
public:
    MutexLockCounter();
    ~MutexLockCounter();
    int count() const noexcept;

    /** False in a sanitizer build, whose runtime owns pthread_mutex_lock: nothing is counted. */
    static bool isCounting() noexcept;

    MutexLockCounter (const MutexLockCounter&) = delete;
    MutexLockCounter& operator= (const MutexLockCounter&) = delete;

private:
    int previousDepth;
};
} // namespace t618test
