#include <gtest/gtest.h>

#include "common/SimdLevels.h"
#include "dsp/EqBand.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace t618;
using namespace t618::dsp;

// Two bands in a row over one channel through EqBand::processPair must give what
// the first band's process() then the second's give, bit for bit, whatever spans
// each lays out: the same grid, grids out of step, glides starting between grid
// points, bands switched off and on, drift on and off, memories flushed in silence.

namespace
{
struct PairCase
{
    const char* name;
    int firstKind, firstShape;
    int secondKind, secondShape;
    bool dualMono;
    bool drift;
    int lead;                 // samples the first band runs alone first, putting the grids out of step
    int maxBlock;             // block lengths run from 1 up to maxBlock
    double level = 1.0;       // of the noise: near the flush threshold, flushes clear memories often
    bool slowerFirst = false; // the first band's drift the slower: the second's plan reaches further
};

inline std::ostream& operator<< (std::ostream& o, const PairCase& c)
{
    return o << c.name;
}

struct Pair
{
    std::unique_ptr<EqBand> first, second;
};

Pair makePair (const PairCase& c)
{
    Pair p { std::make_unique<EqBand> (c.firstKind, "A"), std::make_unique<EqBand> (c.secondKind, "B") };
    const juce::dsp::ProcessSpec spec { 48000.0, 64, 1 };
    int i = 0;
    for (auto* band : { p.first.get(), p.second.get() })
    {
        band->setShape (i == 0 ? c.firstShape : c.secondShape);
        band->setFrequency (i == 0 ? 180.0f : 1500.0f);
        band->setGainDb (i == 0 ? 6.0f : -4.5f);
        band->setDualMono (c.dualMono);
        band->setDriftEnabled (c.drift);
        const int order = c.slowerFirst ? 1 - i : i;
        band->setDriftTiming (0.3f * (float) (order + 1), 2.0f + (float) order);
        band->setFrequencyDrift (0.004f, -0.003f);
        band->setQDrift (-0.01f, 0.02f);
        band->setGainDrift (0.01f, 0.0f);
        band->prepare (spec);
        ++i;
    }
    return p;
}

// What changes before the block of that number: gains and frequencies that glide,
// drift that moves, a band switched off and on.
void change (Pair& p, int block)
{
    switch (block % 23)
    {
        case 3: p.first->setGainDb (-9.0f); break;
        case 5: p.second->setFrequency (2600.0f); break;
        case 8: p.second->setGainDrift (-0.02f, 0.01f); break;
        case 11: p.first->setBandOff (true); break;
        case 13: p.first->setFrequency (90.0f); break;
        case 16: p.first->setBandOff (false); break;
        case 17: p.second->setGainDb (7.5f); break;
        case 19: p.first->setGainDrift (0.015f, 0.0f); break;
        case 21: p.second->setBandOff ((block / 23) % 2 == 0); break;
        default: break;
    }
}

void fillNoise (std::vector<double>& x, juce::Random& random, double level)
{
    for (auto& v : x)
        v = (random.nextDouble() * 2.0 - 1.0) * level;
}

class BandPair : public ::testing::TestWithParam<PairCase>
{
};
} // namespace

TEST_P (BandPair, RunsAsTheBandsOneAfterTheOther)
{
    const auto c = GetParam();
    for (const auto level : t618test::simdLevels())
    {
        SCOPED_TRACE (t618test::nameOf (level));
        const t618test::ScopedSimdLevel scoped (level);
        auto apart = makePair (c);
        auto paired = makePair (c);
        ASSERT_LE (paired.first->getNumSections() + paired.second->getNumSections(), CascadePlan::maxSections);

        juce::Random random (17);
        juce::AudioBuffer<double> a (1, 64), b (1, 64);
        std::vector<double> x;
        if (c.lead > 0)
        {
            x.resize ((size_t) c.lead);
            fillNoise (x, random, c.level);
            for (auto* band : { apart.first.get(), paired.first.get() })
            {
                juce::AudioBuffer<double> lead (1, c.lead);
                std::memcpy (lead.getWritePointer (0), x.data(), x.size() * sizeof (double));
                band->process (lead);
            }
        }

        int length = 1;
        for (int block = 0; block < 600; ++block)
        {
            change (apart, block);
            change (paired, block);
            length = length % c.maxBlock + 1 + (block % 3 == 0 ? 5 : 0);
            length = std::min (length, c.maxBlock);
            x.resize ((size_t) length);
            fillNoise (x, random, c.level);
            // Stretches of silence, where the memories fall far enough to be flushed.
            if ((block / 50) % 4 == 3)
                std::fill (x.begin(), x.end(), 0.0);
            a.setSize (1, length, false, false, true);
            b.setSize (1, length, false, false, true);
            std::memcpy (a.getWritePointer (0), x.data(), x.size() * sizeof (double));
            std::memcpy (b.getWritePointer (0), x.data(), x.size() * sizeof (double));

            apart.first->process (a);
            apart.second->process (a);
            EqBand::processPair (*paired.first, *paired.second, b);

            ASSERT_EQ (0, std::memcmp (a.getReadPointer (0), b.getReadPointer (0), x.size() * sizeof (double)))
                << "block " << block << " of " << length;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    Cases, BandPair,
    ::testing::Values (
        PairCase { "ContourContour", 2, EqBand::contour, 2, EqBand::contourX2, true, true, 0, 64 },
        PairCase { "ContourContourShortBlocks", 2, EqBand::contour, 2, EqBand::contour, true, true, 0, 7 },
        PairCase { "GridsOutOfStep", 2, EqBand::contour, 2, EqBand::contour, true, true, 5, 64 },
        PairCase { "GridsOutOfStepShort", 2, EqBand::contourX2, 2, EqBand::contour, false, true, 9, 5 },
        PairCase { "NoDrift", 2, EqBand::contour, 2, EqBand::contour, true, false, 0, 64 },
        PairCase { "NoDriftOutOfStep", 2, EqBand::contour, 2, EqBand::contourX2, true, false, 3, 33 },
        PairCase { "SingleDualMonoOff", 2, EqBand::contour, 2, EqBand::contour, false, true, 0, 64 },
        PairCase { "BellAndContour", 2, EqBand::bell, 2, EqBand::contour, true, true, 0, 64 },
        PairCase { "ContourAndBell", 2, EqBand::contour, 3, EqBand::bell, true, true, 7, 64 },
        PairCase { "BellAndBell", 3, EqBand::bell, 3, EqBand::bell, true, true, 0, 64 },
        PairCase { "HighBellAndContour", 3, EqBand::bell, 2, EqBand::contour, true, false, 0, 16 },
        // Calls longer than a plan holds.
        PairCase { "LongCalls", 2, EqBand::contour, 2, EqBand::contour, true, true, 0, 1500 },
        PairCase { "LongCallsOutOfStep", 2, EqBand::contourX2, 2, EqBand::contour, true, true, 11, 1100 },
        // Memories hovering about the flush threshold: each band's flushes cleared
        // inside the joined runs.
        PairCase { "QuietNearTheFlush", 2, EqBand::contour, 2, EqBand::contour, true, true, 0, 64, 3.0e-8 },
        PairCase { "QuietLongCalls", 2, EqBand::contour, 2, EqBand::contourX2, true, true, 0, 700, 3.0e-8 },
        PairCase { "LongCallsSlowerFirst", 2, EqBand::contour, 2, EqBand::contour, true, true, 0, 1500, 1.0, true },
        PairCase { "LongCallsSlowerFirstOutOfStep", 2, EqBand::contourX2, 2, EqBand::contour, true, true, 11, 1100, 1.0,
                   true }),
    [] (const ::testing::TestParamInfo<PairCase>& c) { return std::string (c.param.name); });

TEST (BandPairing, PairsWhereTheSectionsFillAPlan)
{
    struct Case
    {
        int firstKind, firstShape, secondKind, secondShape;
        bool pairs;
    };
    for (const auto c :
         { Case { 2, EqBand::contour, 2, EqBand::contourX2, true }, Case { 2, EqBand::bell, 2, EqBand::contour, false },
           Case { 3, EqBand::bell, 3, EqBand::bell, false }, Case { 3, EqBand::contour, 3, EqBand::bell, false } })
    {
        EqBand first (c.firstKind, "A"), second (c.secondKind, "B");
        first.setShape (c.firstShape);
        second.setShape (c.secondShape);
        EXPECT_EQ (c.pairs, EqBand::canPair (first, second))
            << first.getNumSections() << " and " << second.getNumSections() << " sections";
    }
}
