/*
 * Builds the shared per-sample loop table with the SSE2 instruction set.
 */
#include "dsp/VectorLoops.h"

#include "dsp/InstructionsSse2.h"
#include "dsp/VectorLoopsTable.h"

namespace t618::dsp
{
extern const VectorLoops vectorLoopsSse2 = vectorLoopsTable<instructions::Sse2>();
} // namespace t618::dsp
