#include "dsp/SaturationTrackers.h"

namespace t618::dsp
{
// SSE2, every x86-64's baseline (the AVX2 build is in SaturationTrackersAvx2.cpp).
extern const saturation::TrackerPairKernel trackerPairSse2 = &saturation::trackPair<xsimd::batch<double, xsimd::sse2>>;
} // namespace t618::dsp
