// Soloing from the EQ display: "alone" runs only the soloed equaliser section (the
// colour stages keep running), and listening filters the output down to the
// region the soloed control acts on.

#include <gtest/gtest.h>

#include "ChainTestSupport.h"
#include "common/TestNames.h"

using namespace t618;
using namespace t618::dsp;
using namespace t618test;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 64;
// Ten whole blocks, 640 samples, so the solo or the switching out lands on a block boundary. The
// 3000 samples that follow are not a multiple of 64: they run as 46 full blocks and a last one of
// 56.
constexpr long long kBefore = 10 * kBlock;
constexpr long long kAfter = 3000;

// Every equaliser section doing something.
const std::vector<Setting> kAllSections { { &ids::eq1GainSldr, 6.0f },   { &ids::eq2GainSldr, -5.0f },
                                          { &ids::eq3GainSldr, 4.0f },   { &ids::eq4GainSldr, 7.0f },
                                          { &ids::lsFreqSldr, 300.0f },  { &ids::lsfGainSldr, 0.3f },
                                          { &ids::hsFreqSldr, 6000.0f }, { &ids::hsGainSldr, 0.4f },
                                          { &ids::lpfSldr, 3.0f },       { &ids::hpfSldr, 5.0f } };

/** The engage-flag ids of the display's eight sections (0..3 bands, 4 high-pass,
    5 low-pass, 6 low shelf, 7 high shelf). */
std::vector<const juce::String*> sectionControls (int section)
{
    // The case numbers are the same section numbers that soloBand takes. A band lists both its
    // continuous and its stepped frequency control besides its gain, so switching a section out
    // covers each of its ids. Section 7 falls to the default, as would a number out of range.
    switch (section)
    {
        case 0: return { &ids::eq1FreqSldr, &ids::eq1StpFreqSldr, &ids::eq1GainSldr };
        case 1: return { &ids::eq2FreqSldr, &ids::eq2StpFreqSldr, &ids::eq2GainSldr };
        case 2: return { &ids::eq3FreqSldr, &ids::eq3StpFreqSldr, &ids::eq3GainSldr };
        case 3: return { &ids::eq4FreqSldr, &ids::eq4StpFreqSldr, &ids::eq4GainSldr };
        case 4: return { &ids::hpfSldr };
        case 5: return { &ids::lpfSldr };
        case 6: return { &ids::lsFreqSldr, &ids::lsfGainSldr };
        default: return { &ids::hsFreqSldr, &ids::hsGainSldr };
    }
}

constexpr int kNumSections = 8;
// Indexed by section number, so the order must follow sectionControls. The strings become test
// name suffixes, which googletest accepts only if they are unique and made of letters, digits or
// underscores.
const char* const kSectionNames[kNumSections] = { "LB",       "LMB",     "HMB",      "HB",
                                                  "HighPass", "LowPass", "LowShelf", "HighShelf" };

class SoloAlone : public ::testing::TestWithParam<int>
{
};
} // namespace

// Three chains with equal settings, seed, clock and input differ only in what is done to them
// after kBefore samples. The soloed chain must then match the one whose other seven sections were
// disengaged by hand, while the untouched third chain shows that soloing had an effect at all.
TEST_P (SoloAlone, RunsOnlyTheSoloedSectionAsIfEveryOtherWereSwitchedOut)
{
    const int soloed = GetParam();
    TestChain solo ("main", kRate, kBlock, 2, kAllSections);
    TestChain switchedOut ("main", kRate, kBlock, 2, kAllSections);
    TestChain everything ("main", kRate, kBlock, 2, kAllSections);
    for (auto* c : { &solo, &switchedOut, &everything })
        c->run (kBefore, kBlock);

    // Solo is set on a chain that has already been running, not before its first block, so the
    // comparison also takes in the samples right after the change.
    solo.chain.soloBand = soloed;
    solo.chain.soloAlone = 1;
    for (int s = 0; s < kNumSections; ++s)
    {
        if (s == soloed)
            continue;
        // The call's result is asserted, so an id for which it returns false ends the test with
        // that id printed, rather than leaving a section running and showing up later as a sample
        // mismatch.
        for (const auto* id : sectionControls (s))
            ASSERT_TRUE (switchedOut.chain.setSectionEngaged (*id, false)) << *id;
    }

    for (auto* c : { &solo, &switchedOut, &everything })
        c->run (kAfter, kBlock);

    // Largest difference from the chain with every section running. Without it the equality check
    // would also pass if neither soloing nor switching out did anything.
    double soloChangedIt = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (long long i = kBefore; i < kBefore + kAfter; ++i)
        {
            // Equality is exact, with no tolerance: both chains must do the same arithmetic, so
            // even a rounding difference between the two routes fails here.
            ASSERT_EQ (solo.out (ch, i), switchedOut.out (ch, i)) << "channel " << ch << ", sample " << i;
            soloChangedIt = std::max (soloChangedIt, std::abs (solo.out (ch, i) - everything.out (ch, i)));
        }
    EXPECT_GT (soloChangedIt, 1.0e-3);
}

// Range excludes its end, so the parameters are 0 to 7, one for each name.
INSTANTIATE_TEST_SUITE_P (Sections, SoloAlone, ::testing::Range (0, kNumSections),
                          [] (const auto& test) { return std::string (kSectionNames[test.param]); });

namespace
{
struct ListenCase
{
    // The settings go to both chains and band goes to soloBand. The remaining fields describe the
    // listen filter that is expected; when requested is false, mode is not used and the output
    // must stay unfiltered.
    const char* name;
    int band;
    std::vector<Setting> settings;
    bool requested;
    int mode;
    float frequency;
    double octaves;
};

class ListenBand : public ::testing::TestWithParam<ListenCase>
{
};

// LB, HMB and HB have no entry here, so their rows in the table expect the frequencies and widths
// that the chain starts with. The other sections are given values whose frequency the table
// repeats, such as 611 for LMB, while lpfSldr at 3 corresponds to 5972.597.
const std::vector<Setting> kListenSettings { { &ids::lmbStpBtn, 0.0f },    { &ids::eq2FreqSldr, 611.0f },
                                             { &ids::lmbTypeSldr, 2.0f },  { &ids::hpfSldr, 5.0f },
                                             { &ids::lpfSldr, 3.0f },      { &ids::lsFreqSldr, 250.0f },
                                             { &ids::hsFreqSldr, 7000.0f } };

std::vector<Setting> with (std::vector<Setting> base, std::initializer_list<Setting> more)
{
    // The base arrives by value, so the shared list stays as it is. The additions go last, and
    // TestChain applies settings in order: in the off-step case hpfSldr is set to 5 and then to 0.
    base.insert (base.end(), more);
    return base;
}
} // namespace

TEST_P (ListenBand, FiltersTheOutputToTheRegionTheSoloedControlActsOn)
{
    const auto& p = GetParam();
    TestChain listening ("main", kRate, kBlock, 2, p.settings);
    TestChain plain ("main", kRate, kBlock, 2, p.settings);
    // Solo is set before the first sample, so the chain's listen filter and the reference filter
    // below start together and can be compared from sample 0.
    listening.chain.soloBand = p.band;
    listening.chain.soloAlone = 0;
    listening.run (kAfter, kBlock);
    plain.run (kAfter, kBlock);

    // The listen filter is the chain's last stage here: the listening chain's output
    // is the plain chain's output through a listen filter asked for by the rule.
    SoloListenFilter reference;
    reference.prepare (kRate);
    SoloListenFilter::Request r;
    r.active = p.requested;
    // Rows without a request hold a plain 0 as their mode, which is replaced here by the filter's
    // own inactive value.
    r.mode = p.requested ? p.mode : SoloListenFilter::inactive;
    r.frequency = (double) p.frequency;
    r.bandwidthOctaves = p.octaves;
    reference.setRequest (r);

    juce::AudioBuffer<double> block (2, kBlock);
    double listened = 0.0;
    for (long long pos = 0; pos < kAfter; pos += kBlock)
    {
        const int n = (int) std::min<long long> (kBlock, kAfter - pos);
        // The block shrinks to 56 samples at the end without reallocating, so the reference filter
        // gets the same block lengths as the chain did in run.
        block.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                block.setSample (ch, i, plain.out (ch, pos + i));
        reference.process (block);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ (listening.out (ch, pos + i), block.getSample (ch, i))
                    << "channel " << ch << ", sample " << pos + i;
                listened = std::max (listened, std::abs (listening.out (ch, pos + i) - plain.out (ch, pos + i)));
            }
    }
    // A requested filter must change the output by more than 0.01 somewhere, or the comparison
    // would prove little. Without a request the two chains must agree to the last bit.
    if (p.requested)
        EXPECT_GT (listened, 0.01);
    else
        EXPECT_EQ (listened, 0.0);
}

// Bands are heard through a band-pass of the given width. A high-pass or low-pass section is heard
// through the opposite type, since the region it acts on is the one it removes, whereas a shelf is
// heard on its own side. Band 8 is one past the last section and must ask for nothing.
INSTANTIATE_TEST_SUITE_P (
    Table, ListenBand,
    ::testing::Values (
        // A stepped band is heard at its set (nominal) frequency, not at the step it runs at.
        ListenCase { "LBSteppedContour", 0, kListenSettings, true, SoloListenFilter::bandPass, 80.0f, 1.5 },
        ListenCase { "LMBContinuousBell", 1, kListenSettings, true, SoloListenFilter::bandPass, 611.0f, 1.0 },
        ListenCase { "HMBContourX2", 2, kListenSettings, true, SoloListenFilter::bandPass, 2500.0f, 2.0 },
        ListenCase { "HBBell", 3, kListenSettings, true, SoloListenFilter::bandPass, 9000.0f, 1.0 },
        ListenCase { "HighPassThroughLowPass", 4, kListenSettings, true, SoloListenFilter::lowPass, 70.0f, 1.0 },
        ListenCase { "LowPassThroughHighPass", 5, kListenSettings, true, SoloListenFilter::highPass, 5972.597f, 1.0 },
        ListenCase { "LowShelfThroughLowPass", 6, kListenSettings, true, SoloListenFilter::lowPass, 250.0f, 1.0 },
        ListenCase { "HighShelfThroughHighPass", 7, kListenSettings, true, SoloListenFilter::highPass, 7000.0f, 1.0 },
        ListenCase { "HighPassAtItsOffStep", 4, with (kListenSettings, { { &ids::hpfSldr, 0.0f } }), false, 0, 0, 1 },
        ListenCase { "LowPassAtItsOffStep", 5, with (kListenSettings, { { &ids::lpfSldr, 8.0f } }), false, 0, 0, 1 },
        ListenCase { "NoSection", 8, kListenSettings, false, 0, 0, 1 }),
    [] (const auto& test) { return std::string (test.param.name); });
