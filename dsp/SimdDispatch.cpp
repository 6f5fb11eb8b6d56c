#include "dsp/SimdDispatch.h"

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
    // so it changes no result), so both are asked for.
    static const Level level =
        __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma") ? Level::avx2 : Level::sse2;
    return level;
}

Level current() noexcept
{
    return chosen().load (std::memory_order_relaxed);
}

void forceForTests (Level level) noexcept
{
    chosen().store (level == Level::avx2 ? detected() : Level::sse2, std::memory_order_relaxed);
}
} // namespace t618::dsp::simd
