#pragma once

#include <atomic>

namespace t618::dsp::simd
{
/** The vector instruction sets the fast paths are built for, narrowest first. Each
    such path is one template over an xsimd architecture (or a plain loop the
    compiler widens), instantiated for SSE2 (every x86-64 has it) and, in files of
    their own that include no framework header, for AVX2 and FMA (named *Avx2.cpp)
    and for AVX-512 (*Avx512.cpp). What xsimd has no operation for is named in one
    file per set (dsp/InstructionsSse2.h, InstructionsAvx2.h, InstructionsAvx512.h),
    and a shared loop takes its set as a template argument. Every build takes the
    same steps in each lane and no step is fused, so they give the same results bit
    for bit.

    Which build runs is picked in one way, PerLevel below, from one level that a
    test can narrow. xsimd 8.1's own dispatch is not used for it: its dispatcher
    fixes the level from its CPU probe when it is made, so no test could force a
    narrower one, and that probe reads SSE2 from the wrong register and never asks
    the system whether it saves the AVX registers. */
enum class Level
{
    sse2,
    avx2,
    avx512
};

/** The widest level this processor and its system run, asked once. */
Level detected() noexcept;

namespace detail
{
/** SSE2 until the library's initialisers have run (every level gives the same
    bits), then detected() or what a test chose. */
extern std::atomic<Level> levelInUse;
} // namespace detail

/** The level the fast paths take: detected(), or what a test chose. */
inline Level current() noexcept
{
    return detail::levelInUse.load (std::memory_order_relaxed);
}

/** Lets a test run each path on a processor that has both: a level no wider than
    detected() holds from now on; the widest is taken back by forceForTests (detected()). */
void forceForTests (Level level) noexcept;

/** One kernel (a function, or a pointer to a table of named ones) built for each
    level, and the one current() picks. A kernel with no wider build names the
    narrower one in the wider places; a null one means there is no fast path at
    that level. Callers pick at each call, or once when an object is made, so a
    forced level reaches every kernel the same way. */
template <typename Kernel>
struct PerLevel
{
    Kernel byLevel[3]; // SSE2, AVX2, AVX-512, in Level's order

    constexpr Kernel forLevel (Level level) const noexcept { return byLevel[(int) level]; }

    Kernel chosen() const noexcept { return forLevel (current()); }
};
} // namespace t618::dsp::simd
