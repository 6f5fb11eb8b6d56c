#pragma once

/** The display's drawing runs parts of its work in AVX2 registers where the processor
    has them, chosen at run time: the plug-in is built for any x86-64 processor. */
namespace t618::gui
{
/** Whether this processor (and its system) runs AVX2 instructions. */
inline bool hasAvx2() noexcept
{
    static const bool available = __builtin_cpu_supports ("avx2");
    return available;
}
} // namespace t618::gui

/** Compiles a function for AVX2 (and nothing beyond it: no FMA, so no step is fused and
    the arithmetic stays that of the other ways). Call it only where hasAvx2() holds. */
#define T618_AVX2 __attribute__ ((target ("avx2")))
