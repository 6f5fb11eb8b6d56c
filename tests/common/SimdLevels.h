#pragma once

// The instruction sets the fast paths run in (dsp/SimdDispatch.h), for tests that
// hold each of them to its reference on a processor that has both.

#include "dsp/SimdDispatch.h"

#include <vector>

namespace t618test
{
/** SSE2, and AVX2 where this processor runs it. */
inline std::vector<t618::dsp::simd::Level> simdLevels()
{
    using t618::dsp::simd::Level;
    if (t618::dsp::simd::detected() == Level::avx2)
        return { Level::sse2, Level::avx2 };
    return { Level::sse2 };
}

inline const char* nameOf (t618::dsp::simd::Level level)
{
    return level == t618::dsp::simd::Level::avx2 ? "AVX2" : "SSE2";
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
