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
    t.measureStereo = &loops::measureStereo;
    t.enterStereo = &loops::enterStereo;
    t.leaveStereo = &loops::leaveStereo;
    t.enterMono = &loops::enterMono;
    t.leaveMono = &loops::leaveMono;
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
    t.parallelHeld = &loops::parallelHeld;
    t.parallelHeldMono = &loops::parallelHeldMono;
    t.soundBits = &loops::soundBits;
    t.controlAndWeight = &loops::controlAndWeight;
    t.tremorResidue = &loops::tremorResidue;
    t.driveResidue = &loops::driveResidue;
    t.bellCoefficients = &loops::bellCoefficients;
    t.tremorPassing = &loops::tremorPassing;
    return t;
}
} // namespace
} // namespace t618::dsp
