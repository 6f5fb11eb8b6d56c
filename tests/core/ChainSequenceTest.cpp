// The sound under automation, kept as reference data: every sequence of
// tools/chainprint/AutomationRender.h (parameter moves between blocks, the values
// where the chain takes shortcuts, shape round trips, Tremor Gain to and from 0,
// oversampling, Bypass and Hammer toggles, block patterns from 1 to 1024 samples,
// 44.1 to 192 kHz, mono, double precision, host stops, re-preparations and a
// silent gap, and seeded random ones) must null against its stored output to a
// peak difference of -100 dBFS or less. A failure names the first stored frame
// beyond that, its size, and the host event it follows.
//
// The data in data/chain-sequences was written by the build of fbf6629, the sound
// before the chain was made faster, with
//   t618_chainprint --write-sequences tests/core/data/chain-sequences
// and is written again only when the sound is meant to change. Mends made since
// are made in that build too before it writes the data again: a filter section's
// two memories flushed together, and the op-amp drive's glide ending where its
// ramp ends inside a block.

#include <gtest/gtest.h>

#include "StoredFloats.h"

#include "tools/chainprint/AutomationRender.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

using namespace t618;
using namespace t618::chainprint;

using t618test::kNullLimitDbfs;
using t618test::toDb;

namespace
{

std::vector<float> read (const std::string& name, std::string& problem)
{
    return t618test::readStoredFloats ("chain-sequences", name, "--write-sequences", problem);
}

struct SequenceCase
{
    size_t index;
};

const Sequence& sequenceOf (const SequenceCase& c)
{
    return sequences()[c.index];
}

void PrintTo (const SequenceCase& c, std::ostream* os)
{
    *os << sequenceOf (c).name;
}

std::vector<SequenceCase> allCases()
{
    std::vector<SequenceCase> cases;
    for (size_t i = 0; i < sequences().size(); ++i)
        cases.push_back ({ i });
    return cases;
}

std::string caseName (const ::testing::TestParamInfo<SequenceCase>& info)
{
    std::string name;
    for (const char c : sequenceOf (info.param).name)
        name += std::isalnum ((unsigned char) c) ? c : '_';
    return name;
}

/** The last event that took effect at or before a frame, as text. */
std::string eventBefore (const Sequence& s, const SequenceRender& out, int frame)
{
    std::string text = "before any event";
    for (size_t k = 0; k < out.appliedAt.size() && out.appliedAt[k] <= frame; ++k)
        text = "after " + describe (s.events[k]) + " (frame " + std::to_string (out.appliedAt[k]) + ")";
    return text;
}

class ChainSequence : public ::testing::TestWithParam<SequenceCase>
{
protected:
    const Sequence& sequence() const { return sequenceOf (GetParam()); }
};
} // namespace

TEST_P (ChainSequence, OutputNullsAgainstTheStoredOutput)
{
    const auto& s = sequence();
    std::string problem;
    const auto stored = read (s.name, problem);
    ASSERT_TRUE (problem.empty()) << problem;

    const auto out = renderSequence (s);
    const auto frames = sequenceFrames (s, out);
    const size_t channels = (size_t) out.channels;
    ASSERT_EQ (stored.size(), channels * frames.size()) << s.name << ": the stored frames do not match the render";

    const double limit = std::pow (10.0, kNullLimitDbfs / 20.0);
    double peak = 0.0, first = 0.0;
    int peakFrame = 0, firstFrame = -1, firstChannel = 0;
    for (size_t k = 0; k < frames.size(); ++k)
        for (size_t ch = 0; ch < channels; ++ch)
        {
            const double d = std::abs (out.at (frames[k], (int) ch) - (double) stored[channels * k + ch]);
            if (! (d <= peak)) // NaN counts as the largest difference
            {
                peak = d;
                peakFrame = frames[k];
            }
            if (firstFrame < 0 && ! (d <= limit))
            {
                first = d;
                firstFrame = frames[k];
                firstChannel = (int) ch;
            }
        }
    EXPECT_LE (toDb (peak), kNullLimitDbfs)
        << s.name << " (" << describe (s) << "): first beyond " << kNullLimitDbfs << " dBFS at frame " << firstFrame
        << " of channel " << firstChannel << ", " << toDb (first) << " dBFS, " << eventBefore (s, out, firstFrame)
        << "; peak difference " << toDb (peak) << " dBFS at frame " << peakFrame;
}

INSTANTIATE_TEST_SUITE_P (Sequences, ChainSequence, ::testing::ValuesIn (allCases()), caseName);
