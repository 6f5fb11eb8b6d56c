#pragma once

namespace t618::dsp::simd
{
/** The vector instruction sets the fast paths are built for, narrowest first. Each
    such path is one template over an xsimd architecture (or a plain loop the
    compiler widens), instantiated for SSE2 (every x86-64 has it) and, in files of
    their own that include no framework header, for AVX2 and FMA (named *Avx2.cpp)
    and for AVX-512 (*Avx512.cpp); which runs is chosen here, once. Every build takes
    the same steps in each lane and no step is fused, so they give the same results
    bit for bit. */
enum class Level
{
    sse2,
    avx2,
    avx512
};

/** The widest level this processor and its system run, asked once. */
Level detected() noexcept;

/** The level the fast paths take: detected(), or what a test chose. */
Level current() noexcept;

/** Lets a test run each path on a processor that has both: a level no wider than
    detected() holds from now on; the widest is taken back by forceForTests (detected()). */
void forceForTests (Level level) noexcept;

/** Whether current() reaches the given level (a wider one runs its code too). */
inline bool runs (Level level) noexcept
{
    return current() >= level;
}

/** The one of two instantiations of a kernel (or a table of them) for current(),
    the AVX2 one serving AVX-512 as well. */
template <typename Kernel>
const Kernel& choose (const Kernel& sse2, const Kernel& avx2) noexcept
{
    return runs (Level::avx2) ? avx2 : sse2;
}

/** The one of three instantiations of a kernel (or a table of them) for a level. */
template <typename Kernel>
const Kernel& chooseFor (Level level, const Kernel& sse2, const Kernel& avx2, const Kernel& avx512) noexcept
{
    return level == Level::avx512 ? avx512 : level == Level::avx2 ? avx2 : sse2;
}
} // namespace t618::dsp::simd
