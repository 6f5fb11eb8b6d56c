#pragma once

#include <vector>

namespace t618::gui
{
/** The meter ballistics of every bin of a spectrum: a bin jumps up at once to a
    louder frame, otherwise it sinks in a straight line to the floor over a fixed
    number of steps. Each field of the bins lies in an array of its own, so a frame
    moves four bins at a time in vector lanes, each lane with the arithmetic of one
    bin alone. Message thread only; allocates only when the count or the rate
    changes. */
class BinFalls
{
public:
    /** One bin: where it stands, where it is heading and how fast. */
    struct Fall
    {
        float level = 0.0f, target = 0.0f;
        int stepsLeft = 0;
        float slope = 0.0f;
    };

    /** Moves every bin by one frame of levels (dB, one a bin) and writes back the
        level each bin shows. A frame moves a sinking bin on by `advance` steps and
        one more; a fall from anywhere to the floor takes `length` steps. A new count
        or rate starts every bin afresh, standing at the floor. */
    void apply (float* levels, int count, int rate, int advance, int length, float floor);

    int size() const noexcept { return (int) level.size(); }
    Fall operator[] (int bin) const noexcept;

private:
    std::vector<float> level, target, slope;
    std::vector<int> stepsLeft;
    int stateRate = 0;

    struct Frame
    {
        int advance, length;
        float floor;
    };
    void moveBin (int bin, float& in, const Frame& frame) noexcept;
    /** Bins [bin, bin + 4) at once; returns false where the processor cannot. */
    bool moveFourBins (int bin, float* in, const Frame& frame) noexcept;
};
} // namespace t618::gui
