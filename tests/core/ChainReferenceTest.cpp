// The sound as it stands, kept as reference data: every setting of the chain's
// fingerprint (tools/chainprint), at 44.1, 48, 96 and 192 kHz, must null against
// the stored output to a peak difference of -100 dBFS or less, and the measured EQ
// curve of each must stay within 0.01 dB of the stored magnitudes. A rework that
// only makes the chain cheaper passes both; one that changes what is heard fails
// and names the setting, the rate and by how much.
//
// The data in data/chain-reference comes from
//   t618_chainprint --write-reference tests/core/data/chain-reference
// and is written again only when the sound is meant to change.

#include <gtest/gtest.h>

#include "StoredFloats.h"

#include "tools/chainprint/ChainRender.h"

#include <cmath>
#include <string>
#include <vector>

using namespace t618;
using namespace t618::chainprint;

using t618test::kNullLimitDbfs;
using t618test::toDb;

namespace
{
constexpr double kCurveLimitDb = 0.01;
// Below this the curve is far outside any range the display shows, and the
// single-precision transform's own noise would dominate a comparison in dB.
constexpr double kCurveFloorDb = -60.0;

std::vector<float> read (const std::string& name, std::string& problem)
{
    return t618test::readStoredFloats ("chain-reference", name, "--write-reference", problem);
}

struct ReferenceCase
{
    size_t setting;
    size_t run;
};

void PrintTo (const ReferenceCase& c, std::ostream* os)
{
    *os << referenceName (settings()[c.setting], runs[c.run].rate);
}

std::vector<ReferenceCase> allCases()
{
    std::vector<ReferenceCase> cases;
    for (size_t s = 0; s < settings().size(); ++s)
        for (size_t r = 0; r < runs.size(); ++r)
            cases.push_back ({ s, r });
    return cases;
}

std::string caseName (const ::testing::TestParamInfo<ReferenceCase>& info)
{
    std::string name;
    for (const char c : referenceName (settings()[info.param.setting], runs[info.param.run].rate))
        name += c == '+' ? std::string ("plus") : std::string (1, std::isalnum ((unsigned char) c) ? c : '_');
    return name;
}

class ChainReference : public ::testing::TestWithParam<ReferenceCase>
{
protected:
    const Setting& setting() const { return settings()[GetParam().setting]; }
    const RateAndBlock& rateAndBlock() const { return runs[GetParam().run]; }
    std::string name() const { return referenceName (setting(), rateAndBlock().rate); }
};
} // namespace

TEST_P (ChainReference, OutputNullsAgainstTheStoredOutput)
{
    std::string problem;
    const auto reference = read (name(), problem);
    ASSERT_TRUE (problem.empty()) << problem;
    const auto frames = referenceFrames (rateAndBlock());
    ASSERT_EQ (reference.size(), 2 * frames.size()) << name() << ": the stored frames do not match the render";

    const auto out = render (setting(), rateAndBlock());
    double peak = 0.0;
    int peakFrame = 0, peakChannel = 0;
    for (size_t k = 0; k < frames.size(); ++k)
        for (int ch = 0; ch < 2; ++ch)
        {
            const double d = std::abs (out[(size_t) ch][(size_t) frames[k]] - (double) reference[2 * k + (size_t) ch]);
            if (! (d <= peak)) // NaN counts as the largest difference
            {
                peak = d;
                peakFrame = frames[k];
                peakChannel = ch;
            }
        }
    EXPECT_LE (toDb (peak), kNullLimitDbfs)
        << name() << ": peak difference " << toDb (peak) << " dBFS at sample " << peakFrame << " of channel "
        << peakChannel << " (" << setting().name << " at " << rateAndBlock().rate << " Hz)";
}

TEST_P (ChainReference, MeasuredCurveMatchesTheStoredMagnitudes)
{
    std::string problem;
    const auto reference = read ("curve-" + name(), problem);
    ASSERT_TRUE (problem.empty()) << problem;
    const auto curve = measureCurve (setting(), rateAndBlock());
    ASSERT_EQ (curve.size(), reference.size()) << name();

    double worst = 0.0;
    size_t worstBin = 0;
    for (size_t k = 0; k < curve.size(); ++k)
    {
        if (toDb ((double) reference[k]) < kCurveFloorDb)
            continue;
        const double d = std::abs (toDb (curve[k]) - toDb ((double) reference[k]));
        if (! (d <= worst))
        {
            worst = d;
            worstBin = k;
        }
    }
    EXPECT_LE (worst, kCurveLimitDb) << name() << ": the curve moved by " << worst << " dB at "
                                     << (double) worstBin * rateAndBlock().rate / (2.0 * (double) curve.size())
                                     << " Hz";
}

INSTANTIATE_TEST_SUITE_P (SettingsAndRates, ChainReference, ::testing::ValuesIn (allCases()), caseName);
