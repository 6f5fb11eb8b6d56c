// The fold trackers built for AVX2, in the build's pair register (dsp/InstructionsAvx2.h).

#include "dsp/InstructionsAvx2.h"
#include "dsp/SaturationTrackers.h"

namespace t618::dsp
{
extern const saturation::TrackerPairKernel trackerPairAvx2 = &saturation::trackPair<instructions::Avx2::Pair>;
} // namespace t618::dsp

#include "dsp/SimdAvx2Unit.h"
