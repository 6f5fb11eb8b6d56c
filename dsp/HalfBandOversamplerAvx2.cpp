// The half-band oversampler's kernels in AVX2 registers: four lanes in one, the
// pairs in the build's pair register (dsp/InstructionsAvx2.h).

#include "dsp/HalfBandLanes.h"
#include "dsp/InstructionsAvx2.h"

namespace t618::dsp
{
namespace
{
struct Avx2Lanes
{
    using Two = instructions::Avx2::Pair;
    using Four = instructions::Avx2::Wide;
};
} // namespace

namespace halfband
{
/** The halves of a register joined and split in place: xsimd has no operation for
    it, and through memory the way down costs 18 instructions a sample more. */
template <>
struct Halves<Avx2Lanes::Four, Avx2Lanes::Two>
{
    static Avx2Lanes::Four of (const Avx2Lanes::Two& low, const Avx2Lanes::Two& high) noexcept
    {
        return instructions::Avx2::join (low, high);
    }
    static void split (const Avx2Lanes::Four& x, Avx2Lanes::Two& low, Avx2Lanes::Two& high) noexcept
    {
        low = instructions::Avx2::lowHalf (x);
        high = instructions::Avx2::highHalf (x);
    }
};
} // namespace halfband

extern const HalfBandKernels halfBandKernelsAvx2 = halfband::kernelsFor<Avx2Lanes>();
} // namespace t618::dsp

#include "dsp/SimdAvx2Unit.h"
