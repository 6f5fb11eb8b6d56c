// The transformer stages' recursions built for AVX2, in the build's pair register
// (dsp/InstructionsAvx2.h).

#include "dsp/InstructionsAvx2.h"
#include "dsp/TransformerPairs.h"

namespace t618::dsp
{
extern const transformer::PairKernels transformerPairKernelsAvx2 =
    transformer::pairKernelsFor<instructions::Avx2::Pair>();
} // namespace t618::dsp

#include "dsp/SimdAvx2Unit.h"
