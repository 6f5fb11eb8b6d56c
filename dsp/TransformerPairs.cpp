#include "dsp/TransformerPairs.h"

namespace t618::dsp
{
// SSE2, every x86-64's baseline (the AVX2 build is in TransformerPairsAvx2.cpp).
extern const transformer::PairKernels transformerPairKernelsSse2 =
    transformer::pairKernelsFor<xsimd::batch<double, xsimd::sse2>>();
} // namespace t618::dsp
