// A block in which nothing moved skips the work whose result could not have
// changed (the change flags, the mapping of stored values that read the same).
// Held against a chain that does all of it every block, in short blocks with
// values automated between them, the output must be the same to the last bit.

#include <gtest/gtest.h>

#include "ChainTestSupport.h"
#include "common/TestNames.h"

#include <cstring>
#include <functional>
#include <vector>

using namespace t618;
using namespace t618::dsp;
using namespace t618test;

namespace
{
// Runs two identically built chains through the same scripted parameter writes and requires
// bit-equal output, with idle skipping switched off in one of them. A case pairs the settings used
// at construction with a function of the block number. The test calls that function on both chains
// before running the block, so a value written at k is in place when block k is processed, and it
// compares the outputs after the last block. A separate test covers the hint that reports whether
// a flag was raised since it was last asked.
constexpr double kRate = 48000.0;
constexpr int kBlock = 32;
constexpr int kBlocks = 400; // 0.27 s: glides, crossfades and drift redraws all happen

/** What the automation writes before block k (both chains get the same). */
using Automation = std::function<void (SubProcessor&, int k)>;

struct SkipCase
{
    const char* name;
    std::vector<Setting> settings;
    // Called once per block for each chain, so it must depend on nothing but its arguments: a
    // lambda counting its own calls would give the two chains different values.
    Automation automate;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failure would show the
// parameter as raw bytes.
void PrintTo (const SkipCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<SkipCase> skipCases()
{
    return {
        { "defaults at rest", {}, [] (SubProcessor&, int) {} },
        { "band gains and frequencies every few blocks",
          {},
          [] (SubProcessor& c, int k)
          {
              // Writes fall on k = 0, 3, ... 198, so one moving block is followed by two resting
              // ones while the gain climbs from -6.0 to 3.9. The quiet stretch up to 250 ends in a
              // single jump of another band.
              if (k % 3 == 0 && k < 200)
              {
                  c.setParameter (ids::eq1GainSldr, -6.0f + 0.05f * (float) k);
                  c.setParameter (ids::eq3FreqSldr, 1500.0f + 10.0f * (float) k);
              }
              if (k == 250)
                  c.setParameter (ids::eq4GainSldr, 9.0f);
          } },
        { "output levels every block then held",
          {},
          [] (SubProcessor& c, int k)
          {
              // The gain falls by 0.1 a block to -11.9 at k = 119 while the trim cycles through 0
              // to 0.3. Skipping too early after that would leave a stale level.
              if (k < 120)
              {
                  c.setParameter (ids::outGainSldr, -0.1f * (float) k);
                  c.setParameter (ids::trimOutS, 0.05f * (float) (k % 7));
              }
          } },
        { "levels and tremor stored after a long rest",
          {},
          [] (SubProcessor& c, int k)
          {
              // Values without a change flag: only the stored value tells the chain.
              if (k == 300)
                  c.setParameter (ids::outGainSldr, -6.0f);
              if (k == 330)
                  c.setParameter (ids::trimOutS, 2.0f);
              if (k == 360)
                  c.setParameter (ids::trGainSldr, 0.5f);
          } },
        { "voicing shelves and mix",
          { { &ids::osBtn, 1.0f }, { &ids::hammerActvBtn, 1.0f } },
          [] (SubProcessor& c, int k)
          {
              if (k == 10)
                  c.setParameter (ids::voicingSldr, 60.0f);
              if (k == 40)
                  c.setParameter (ids::lsfGainSldr, 5.0f);
              if (k == 41)
                  c.setParameter (ids::hsGainSldr, -4.0f);
              if (k == 90)
                  c.setParameter (ids::mixSldr, 40.0f);
              if (k == 130)
                  c.setParameter (ids::trGainSldr, 0.6f);
          } },
        { "switches and a preset ramp",
          {},
          [] (SubProcessor& c, int k)
          {
              if (k == 20)
                  c.setParameter (ids::hpfSldr, 5.0f);
              if (k == 30)
                  c.setParameter (ids::lpfSldr, 3.0f);
              if (k == 60)
                  c.setParameter (ids::lbTypeSldr, 1.0f);
              if (k == 70)
                  c.setParameter (ids::dualMonoBtn, 1.0f);
              // Bypass is held for blocks 100 to 159 (1920 samples, 40 ms) with nothing else
              // written meanwhile.
              if (k == 100)
                  c.setParameter (ids::bypassBtn, 1.0f);
              if (k == 160)
                  c.setParameter (ids::bypassBtn, 0.0f);
              if (k == 200)
              {
                  // The request and both values are stored before block 200 runs, so that block
                  // meets them together.
                  c.rampRequest.store (ChainControls::presetRampRequested);
                  c.setParameter (ids::eq2GainSldr, 7.0f);
                  c.setParameter (ids::hsFreqSldr, 6000.0f);
              }
              if (k == 260)
                  c.setParameter (ids::hpfPosBtn, 0.0f);
          } },
    };
}

class ChainIdleSkip : public ::testing::TestWithParam<SkipCase>
{
};

TEST_P (ChainIdleSkip, OutputEqualsTheChainThatSkipsNothing)
{
    const auto& c = GetParam();
    TestChain skipping (ids::chainMain, kRate, kBlock, 2, c.settings);
    TestChain full (ids::chainMain, kRate, kBlock, 2, c.settings);
    full.chain.setIdleSkipping (false);

    for (int k = 0; k < kBlocks; ++k)
    {
        c.automate (skipping.chain, k);
        c.automate (full.chain, k);
        skipping.run (kBlock, kBlock);
        full.run (kBlock, kBlock);
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto& a = skipping.output[(size_t) ch];
        const auto& b = full.output[(size_t) ch];
        // Stops on unequal lengths, because the loop below is bounded by a alone and could read
        // past the end of b.
        ASSERT_EQ (a.size(), b.size());
        // The value a.size() stands for "no difference" and keeps the loop going until a differing
        // sample replaces it.
        size_t firstDifference = a.size();
        // Bytes are compared because == would take 0.0 and -0.0 as equal and two identical NaNs as
        // different.
        for (size_t i = 0; i < a.size() && firstDifference == a.size(); ++i)
            if (std::memcmp (&a[i], &b[i], sizeof (double)) != 0)
                firstDifference = i;
        EXPECT_EQ (firstDifference, a.size()) << "channel " << ch << " first differs at sample " << firstDifference
                                              << ": " << (firstDifference < a.size() ? a[firstDifference] : 0.0)
                                              << " against " << (firstDifference < b.size() ? b[firstDifference] : 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P (Automations, ChainIdleSkip, ::testing::ValuesIn (skipCases()), PrintedName());

TEST (ChainControlsChangeHint, AFlagRaisedAfterTheHintWasTakenRaisesItAgain)
{
    ChainControls controls;
    EXPECT_FALSE (controls.takeAnyFlagRaised());

    controls.raiseFlag (ChainControls::flagMix);
    // Taking the hint clears the hint alone: a second call finds nothing, yet flagMix itself is
    // still there to be taken.
    EXPECT_TRUE (controls.takeAnyFlagRaised());
    EXPECT_FALSE (controls.takeAnyFlagRaised());
    EXPECT_TRUE (controls.takeFlag (ChainControls::flagMix));

    controls.raiseFlag (ChainControls::flagVoicing);
    EXPECT_TRUE (controls.takeAnyFlagRaised());
    EXPECT_TRUE (controls.takeFlag (ChainControls::flagVoicing));
    EXPECT_FALSE (controls.takeFlag (ChainControls::flagVoicing));
}
} // namespace
