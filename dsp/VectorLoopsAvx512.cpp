// The per-sample loops widened by the compiler to AVX-512 registers.

#include "dsp/InstructionsAvx512.h"
#include "dsp/VectorLoopsTable.h"

namespace t618::dsp
{
extern const VectorLoops vectorLoopsAvx512 = vectorLoopsTable<instructions::Avx512>();
} // namespace t618::dsp

#include "dsp/SimdAvx2Unit.h"
