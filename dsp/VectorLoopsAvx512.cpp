// The per-sample loops widened by the compiler to AVX-512 registers.

#include "dsp/VectorLoopsTable.h"

namespace t618::dsp
{
extern const VectorLoops vectorLoopsAvx512 = vectorLoopsTable();
} // namespace t618::dsp

#include "dsp/SimdAvx2Unit.h"
