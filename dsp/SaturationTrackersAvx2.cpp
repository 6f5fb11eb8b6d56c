// The fold trackers built for AVX2: the pair takes the 128-bit half of the same
// instruction set, instantiated for SSE4.2 so that no copy of it can stand in for
// the SSE2 build's.

#include "dsp/SaturationTrackers.h"

namespace t618::dsp
{
extern const saturation::TrackerPairKernel trackerPairAvx2 =
    &saturation::trackPair<xsimd::batch<double, xsimd::sse4_2>>;
} // namespace t618::dsp

#include "dsp/SimdAvx2Unit.h"
