#pragma once

// Counts heap allocations made by the current thread while a counter is alive.
// The global allocation functions are replaced once per test binary
// (AllocationCounter.cpp); they only count, they never change behaviour.

namespace t618test
{
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    int count() const noexcept;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

private:
    int previousDepth;
};

/** While alive, every heap allocation of the current thread throws std::bad_alloc. */
class AllocationFailure
{
public:
    AllocationFailure();
    ~AllocationFailure();

    /** False in a sanitizer build, whose own allocator cannot be made to fail. */
    static bool canFail() noexcept;

    AllocationFailure (const AllocationFailure&) = delete;
    AllocationFailure& operator= (const AllocationFailure&) = delete;
};
} // namespace t618test
