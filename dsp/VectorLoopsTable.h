#pragma once

// The loops' table as each instruction set's file builds it from the same bodies,
// each entry set by its name.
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
/** The table built with the instruction set Set (dsp/Instructions*.h). */
template <typename Set>
constexpr VectorLoops vectorLoopsTable() noexcept
{
    VectorLoops t {};
    t.scaleSamples = &loops::scaleSamples;
    t.copyScaled = &loops::copyScaled;
    t.addScaledTwice = &loops::addScaledTwice;
    t.blendTowards = &loops::blendTowards;
    t.widenSamples = &loops::widenSamples;
    t.narrowSamples = &loops::narrowSamples;
    t.monoMix = &loops::monoMix;
    t.measureStereo = &loops::measureStereo<Set>;
    t.enterStereo = &loops::enterStereo<Set>;
    t.leaveStereo = &loops::leaveStereo<Set>;
    t.enterMono = &loops::enterMono<Set>;
    t.leaveMono = &loops::leaveMono<Set>;
    t.driveChannel = &loops::driveChannel;
    t.anyBeyond = &loops::anyBeyond;
    t.anyBeyondHeld = &loops::anyBeyondHeld;
    t.scaleThrice = &loops::scaleThrice;
    t.addBranchDifference = &loops::addBranchDifference;
    t.cubicBlend = &loops::cubicBlend;
    t.cubicBlendHeld = &loops::cubicBlendHeld;
    t.foldBlend = &loops::foldBlend;
    t.foldShape = &loops::foldShape;
    t.foldBlendHeld = &loops::foldBlendHeld;
    t.foldShapeHeld = &loops::foldShapeHeld;
    t.parallelHeld = &loops::parallelHeld<Set>;
    t.parallelHeldMono = &loops::parallelHeldMono<Set>;
    t.soundBits = &loops::soundBits;
    t.controlAndWeight = &loops::controlAndWeight;
    t.tremorResidue = &loops::tremorResidue<Set>;
    t.driveResidue = &loops::driveResidue<Set>;
    t.bellCoefficients = &loops::bellCoefficients;
    t.tremorPassing = &loops::tremorPassing<Set>;
    return t;
}
} // namespace
} // namespace t618::dsp
