/*
 * Replaces the global allocation functions so that a test can count the current thread's heap
 * allocations or make them fail. Each replacement first adds to the count while a counter lives,
 * then either fails or passes the request to glibc's own __libc_ functions. The counter and
 * failure objects only set thread-local state that the replacements read, so other threads are
 * unaffected and each object must end on the thread that made it.
 */
#include "common/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// How many counters are alive on this thread, nested ones included; above zero, allocations are
// counted.
thread_local int countingDepth = 0;
thread_local int allocations = 0;
thread_local bool failing = false;
} // namespace

// A ThreadSanitizer or AddressSanitizer build keeps the sanitizer's own allocator
// (it must own malloc), so there nothing is counted or failed.
#if ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)
extern "C" void* __libc_malloc (std::size_t);

namespace
{
void* allocate (std::size_t size)
{
    // Counted before the failure check, so a refused request counts as well.
    if (countingDepth > 0)
        ++allocations;
    if (failing)
        throw std::bad_alloc();
    // Calling __libc_malloc rather than malloc keeps one new from being counted twice. Zero bytes
    // become one, since new must not answer null.
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    if (countingDepth > 0)
        ++allocations;
    // The nothrow forms report failure as null, where allocate would throw out of a noexcept
    // function.
    return failing ? nullptr : __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    if (countingDepth > 0)
        ++allocations;
    return failing ? nullptr : __libc_malloc (size == 0 ? 1 : size);
}
// The C allocator too: the framework's buffers come from malloc, not operator new.
extern "C"
{
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);

    void* malloc (std::size_t size)
    {
        if (countingDepth > 0)
            ++allocations;
        return failing ? nullptr : __libc_malloc (size);
    }

    void* calloc (std::size_t n, std::size_t size)
    {
        if (countingDepth > 0)
            ++allocations;
        return failing ? nullptr : __libc_calloc (n, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        if (countingDepth > 0)
            ++allocations;
        // A refused realloc leaves the old block valid and still owned by the caller, as the C
        // standard requires.
        return failing ? nullptr : __libc_realloc (p, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        if (countingDepth > 0)
            ++allocations;
        return failing ? nullptr : __libc_memalign (alignment, size);
    }

    int posix_memalign (void** out, std::size_t alignment, std::size_t size)
    {
        if (countingDepth > 0)
            ++allocations;
        // posix_memalign reports failure by its return value, and *out is left as it was.
        if (failing)
            return 12; // ENOMEM
        *out = __libc_memalign (alignment, size);
        return *out != nullptr ? 0 : 12;
    }
}

void operator delete (void* p) noexcept
{
    // Every block above comes from glibc's allocator, so glibc's free, which is not replaced, can
    // take it back.
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}

#endif

namespace t618test
{
AllocationCounter::AllocationCounter() : previousDepth (countingDepth)
{
    // Only the outermost counter starts from zero. A nested one goes on with the same total: after
    // 3 allocations outside and 2 inside, both answer 5.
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

// Lets a test find out beforehand whether failure can be forced: in a sanitizer build the
// replacements are compiled out and nothing reads the failing flag.
bool AllocationFailure::canFail() noexcept
{
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}

AllocationFailure::AllocationFailure()
{
    failing = true;
}
AllocationFailure::~AllocationFailure()
{
    failing = false;
}
} // namespace t618test
