#pragma once

// The plain loops of the colour stages and the buffer helpers, which the compiler
// widens on its own, are cloned by it instead: for AVX-512 and AVX2 beside the
// baseline, the clone chosen when the library loads. On a processor with AVX-512
// that clone runs the drive and saturator stages a quarter to a third faster than
// the AVX2 one, which a choice between the two levels below would give away. The
// DSP sources are compiled without FMA contraction, so every clone rounds alike. A
// ThreadSanitizer build keeps the baseline only: the load-time resolvers would run
// before the sanitizer has set itself up.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && ! defined(__SANITIZE_THREAD__)
#define T618_VECTOR_CLONES __attribute__ ((target_clones ("avx512f", "avx2", "default")))
#else
#define T618_VECTOR_CLONES
#endif

namespace t618::dsp::simd
{
/** The vector instruction sets the fast paths are built for. Each such path is one
    template over an xsimd architecture, instantiated for SSE2 (every x86-64 has it)
    and, in a file of its own compiled for AVX2 and FMA (named *Avx2.cpp, including
    no framework header), for AVX2; which of the two runs is chosen here, once. Both
    take the same steps in each lane and no step is fused, so they give the same
    results bit for bit. */
enum class Level
{
    sse2,
    avx2
};

/** The widest level this processor and its system run, asked once. */
Level detected() noexcept;

/** The level the fast paths take: detected(), or what a test chose. */
Level current() noexcept;

/** Lets a test run each path on a processor that has both: a level no wider than
    detected() holds from now on; the widest is taken back by forceForTests (detected()). */
void forceForTests (Level level) noexcept;

/** The one of two instantiations of a kernel (or a table of them) for current(). */
template <typename Kernel>
const Kernel& choose (const Kernel& sse2, const Kernel& avx2) noexcept
{
    return current() == Level::avx2 ? avx2 : sse2;
}
} // namespace t618::dsp::simd
