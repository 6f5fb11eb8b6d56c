#include "dsp/VectorLoops.h"

#include "dsp/VectorLoopsTable.h"

namespace t618::dsp
{
extern const VectorLoops vectorLoopsSse2 = vectorLoopsTable();
} // namespace t618::dsp
