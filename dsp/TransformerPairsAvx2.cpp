// The transformer stages' recursions built for AVX2: the pairs take the 128-bit half
// of the same instruction set, instantiated for SSE4.2 so that no copy of them can
// stand in for the SSE2 build's.

#include "dsp/TransformerPairs.h"

namespace t618::dsp
{
extern const transformer::PairKernels transformerPairKernelsAvx2 =
    transformer::pairKernelsFor<xsimd::batch<double, xsimd::sse4_2>>();
} // namespace t618::dsp

#include "dsp/SimdAvx2Unit.h"
