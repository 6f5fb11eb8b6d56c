#pragma once

namespace t618::dsp
{
/** What the meters take of a stereo stretch, gathered in one pass
    (VectorLoops::measureStereo) and carried from one stretch to the next.

    sumSquares[c] adds x * x over channel c's samples in their order, as a plain
    loop does, so it rounds alike whatever the vector width: it is NaN exactly when
    a sample is NaN. peak[c] is the largest |x|, meaningful only while the sum is
    not NaN. */
struct StereoLevels
{
    double sumSquares[2] { 0.0, 0.0 };
    double peak[2] { 0.0, 0.0 };
};
} // namespace t618::dsp
