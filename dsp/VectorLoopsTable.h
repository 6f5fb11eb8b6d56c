#pragma once

// The loops' table as each instruction set's file builds it from the same bodies.
// Those bodies, and everything they call, live in an unnamed namespace or are
// inlined into them (flatten), so no copy built for a wider set can stand in, at
// link time, for the one another file calls.

#include "dsp/BufferLoops.h"
#include "dsp/DriveLoops.h"
#include "dsp/EdgeLoops.h"
#include "dsp/SaturationLoops.h"
#include "dsp/TransformerLoops.h"
#include "dsp/VectorLoops.h"

namespace t618::dsp
{
namespace
{
constexpr VectorLoops vectorLoopsTable() noexcept
{
    return { &loops::scaleSamples,        &loops::copyScaled,       &loops::addScaledTwice,   &loops::blendTowards,
             &loops::widenSamples,        &loops::narrowSamples,    &loops::monoMix,          &loops::measureStereo,
             &loops::enterStereo,         &loops::leaveStereo,      &loops::enterMono,        &loops::leaveMono,
             &loops::driveChannel,        &loops::anyBeyond,        &loops::anyBeyondHeld,    &loops::scaleThrice,
             &loops::addBranchDifference, &loops::cubicBlend,       &loops::cubicBlendHeld,   &loops::foldBlend,
             &loops::foldShape,           &loops::foldBlendHeld,    &loops::foldShapeHeld,    &loops::parallelHeld,
             &loops::parallelHeldMono,    &loops::soundBits,        &loops::controlAndWeight, &loops::tremorResidue,
             &loops::driveResidue,        &loops::bellCoefficients, &loops::tremorPassing };
}
} // namespace
} // namespace t618::dsp
