#include "dsp/VectorLoops.h"

#include "dsp/VectorLoopsTable.h"

namespace t618::dsp
{
extern const VectorLoops vectorLoopsSse2 = vectorLoopsTable();

// Set before any audio runs; nothing calls the loops from a static initialiser.
const VectorLoops* VectorLoops::widest = &VectorLoops::forLevel (simd::detected());

const VectorLoops& VectorLoops::forLevel (simd::Level level) noexcept
{
    return simd::chooseFor (level, vectorLoopsSse2, vectorLoopsAvx2, vectorLoopsAvx512);
}
} // namespace t618::dsp
