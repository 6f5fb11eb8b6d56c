#pragma once

// What a block of the parallel drive (dsp/SaturatorStages.cpp) runs on while every
// unit it steps holds its drives, as its one loop (dsp/SaturationLoops.h) takes it;
// no framework header, so the loops' wider builds can use it.

namespace t618::dsp::saturation
{
/** Two channels through the parallel drive in one pass: the copy padded by pad and
    the cell's held gain, the quad's driven branch (its cubic, its fold with the
    fold's trackers) while its reference branch passes, the quad's gain, the staged
    cell's shaping units, and the copy restored and returned onto the input. */
struct HeldParallel
{
    double pad = 1.0, cellGain = 1.0;
    float cubic[2] {}; // the driven cubic's drive by channel, 0 where it passes
    float fold[2] {};  // the driven fold's drive by channel
    double trackerCoef[2] {}, trackerState[2] {};
    double branchGain = 1.0;
    float staged[2][2] {}; // [channel][unit] of the staged units that shape, in their order
    int stagedUnits = 0;
    double restore = 1.0, giveBack = 1.0;
};

/** The longest block the pass takes (the units' chunk). */
constexpr int kHeldParallelLength = 256;
} // namespace t618::dsp::saturation
