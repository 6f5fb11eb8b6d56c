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
    // No initialisers: a block fills every field it reads, and this is made every block.
    double pad, cellGain;
    float cubic[2]; // the driven cubic's drive by channel, 0 on both where it passes
    float fold[2];  // the driven fold's drive by channel
    double trackerCoef[2], trackerState[2];
    double branchGain;
    float staged[2][2]; // [channel][unit] of the first stagedUnits staged units, those that shape
    int stagedUnits;
    double restore, giveBack;
};

/** The longest block the pass takes (the units' chunk). */
constexpr int kHeldParallelLength = 256;
} // namespace t618::dsp::saturation
