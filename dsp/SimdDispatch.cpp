#include "dsp/SimdDispatch.h"

#include <algorithm>

namespace t618::dsp::simd
{
namespace detail
{
// Constant-initialised, so a static initialiser elsewhere that runs first finds
// SSE2 here rather than an unset value.
std::atomic<Level> levelInUse { Level::sse2 };

namespace
{
[[maybe_unused]] const bool levelSet = (levelInUse.store (detected(), std::memory_order_relaxed), true);
} // namespace
} // namespace detail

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

void forceForTests (Level level) noexcept
{
    detail::levelInUse.store (std::min (level, detected()), std::memory_order_relaxed);
}
} // namespace t618::dsp::simd
