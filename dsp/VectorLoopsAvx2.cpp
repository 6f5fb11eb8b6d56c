// The per-sample loops widened by the compiler to AVX2 registers.

#include "dsp/InstructionsAvx2.h"
#include "dsp/VectorLoopsTable.h"

namespace t618::dsp
{
extern const VectorLoops vectorLoopsAvx2 = vectorLoopsTable<instructions::Avx2>();
} // namespace t618::dsp

#include "dsp/SimdAvx2Unit.h"
