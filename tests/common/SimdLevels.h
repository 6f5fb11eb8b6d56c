#pragma once

// The instruction sets the fast paths run in (dsp/SimdDispatch.h), for tests that
// hold each of them to its reference on a processor that has them.

#include "dsp/SimdDispatch.h"

#include <vector>

namespace t618test
{
/** SSE2, and each wider level this processor runs. */
inline std::vector<t618::dsp::simd::Level> simdLevels()
{
    using t618::dsp::simd::Level;
    std::vector<Level> levels;
    for (const auto level : { Level::sse2, Level::avx2, Level::avx512 })
        if (level <= t618::dsp::simd::detected())
            levels.push_back (level);
    return levels;
}

inline const char* nameOf (t618::dsp::simd::Level level)
{
    using t618::dsp::simd::Level;
    return level == Level::avx512 ? "AVX512" : level == Level::avx2 ? "AVX2" : "SSE2";
}

/** The fast paths take the given level while this lives, then the widest again. */
class ScopedSimdLevel
{
public:
    explicit ScopedSimdLevel (t618::dsp::simd::Level level) { t618::dsp::simd::forceForTests (level); }
    ~ScopedSimdLevel() { t618::dsp::simd::forceForTests (t618::dsp::simd::detected()); }
    ScopedSimdLevel (const ScopedSimdLevel&) = delete;
    ScopedSimdLevel& operator= (const ScopedSimdLevel&) = delete;
};
} // namespace t618test
