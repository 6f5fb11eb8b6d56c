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
} // namespace t618test
