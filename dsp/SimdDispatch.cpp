#include "dsp/SimdDispatch.h"

#include <algorithm>
#include <atomic>

namespace t618::dsp::simd
{
namespace
{
std::atomic<Level>& chosen() noexcept
{
    static std::atomic<Level> level { detected() };
    return level;
}
} // namespace

Level detected() noexcept
{
    // The AVX2 files are compiled with FMA enabled as well (never contracted into,
    // so it changes no result), so both are asked for; the AVX-512 files are
    // compiled for all three. The processor may be asked before the runtime has
    // looked at it (from a static initialiser), so it is told to look first.
    static const Level level = []
    {
        __builtin_cpu_init();
        if (! (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma")))
            return Level::sse2;
        return __builtin_cpu_supports ("avx512f") ? Level::avx512 : Level::avx2;
    }();
    return level;
}

Level current() noexcept
{
    return chosen().load (std::memory_order_relaxed);
}

void forceForTests (Level level) noexcept
{
    chosen().store (std::min (level, detected()), std::memory_order_relaxed);
}
} // namespace t618::dsp::simd
