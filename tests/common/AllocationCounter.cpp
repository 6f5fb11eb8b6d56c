#include "common/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local int countingDepth = 0;
thread_local int allocations = 0;

void* allocate (std::size_t size)
{
    if (countingDepth > 0)
        ++allocations;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    if (countingDepth > 0)
        ++allocations;
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    if (countingDepth > 0)
        ++allocations;
    return std::malloc (size == 0 ? 1 : size);
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace t618test
{
AllocationCounter::AllocationCounter() : previousDepth (countingDepth)
{
    if (countingDepth++ == 0)
        allocations = 0;
}

AllocationCounter::~AllocationCounter()
{
    countingDepth = previousDepth;
}

int AllocationCounter::count() const noexcept
{
    return allocations;
}
} // namespace t618test
