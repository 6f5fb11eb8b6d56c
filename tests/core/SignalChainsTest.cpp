// The one face the window has of the chains hands each request to both chains
// where both play it: a solo reaches "main" (heard) and "iir" (measured for the
// curve) alike, and the curve request goes to the processor's refresh; a section
// switched out leaves only the chain named.

#include <gtest/gtest.h>

#include "core/SignalChains.h"
#include "dsp/ChainControls.h"
#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"

using namespace t618;
using namespace t618::core;

namespace
{
struct SoloCase
{
    int band;
    bool alone;
};

class SignalChainsSolo : public ::testing::TestWithParam<SoloCase>
{
};
} // namespace

TEST_P (SignalChainsSolo, ReachesTheHeardAndTheMeasuredChainAlike)
{
    int refreshes = 0;
    SignalChains chains ([&refreshes] { ++refreshes; });
    WindowChains& face = chains;

    face.setSolo (GetParam().band, GetParam().alone);
    for (auto* chain : { &chains.getMain(), &chains.getIir() })
    {
        EXPECT_EQ (chain->controls.soloBand.load(), GetParam().band);
        EXPECT_EQ (chain->controls.soloAlone.load(), GetParam().alone ? 1 : 0);
    }

    face.setSolo (-1, false); // solo released
    for (auto* chain : { &chains.getMain(), &chains.getIir() })
    {
        EXPECT_EQ (chain->controls.soloBand.load(), -1);
        EXPECT_EQ (chain->controls.soloAlone.load(), 0);
    }

    face.requestCurveRefresh();
    EXPECT_EQ (refreshes, 1);
}

INSTANTIATE_TEST_SUITE_P (Bands, SignalChainsSolo,
                          ::testing::Values (SoloCase { 0, false }, SoloCase { 2, true }, SoloCase { 5, true }),
                          [] (const auto& tested) {
                              return "Band" + std::to_string (tested.param.band)
                                     + (tested.param.alone ? "Alone" : "WithTheRest");
                          });

namespace
{
class SignalChainsSections : public ::testing::TestWithParam<int>
{
};

struct EngageCase
{
    const char* name;
    juce::String (*hold)(); // how the window holds the high-pass section's id
};

class SignalChainsEngage : public ::testing::TestWithParam<EngageCase>
{
};

struct UnsectionedCase
{
    const char* name;
    juce::String (*id)();
};

class SignalChainsWithoutASection : public ::testing::TestWithParam<UnsectionedCase>
{
};
} // namespace

// The section switch-out: a control's section leaves the one chain named, and an
// id without a section changes no flag and reads as engaged.
TEST_P (SignalChainsSections, AControlSwitchesItsSectionInTheNamedChainOnly)
{
    SignalChains chains ([] {});
    WindowChains& face = chains;
    const auto flag = (size_t) GetParam();
    const auto& id = *dsp::ChainControls::engageFlagIds()[flag];

    for (const int named : { (int) WindowChains::mainChain, (int) WindowChains::iirChain })
    {
        const int other = named == WindowChains::mainChain ? WindowChains::iirChain : WindowChains::mainChain;
        face.setSectionEngaged (named, id, 0);
        EXPECT_EQ (chains.getChain (named).engageFlags[flag].load(), 0) << id;
        EXPECT_EQ (face.getEngageFlag (named, id), 0) << id;
        EXPECT_EQ (chains.getChain (other).engageFlags[flag].load(), 1) << id;
        for (size_t f = 0; f < dsp::ChainControls::numEngageFlags; ++f)
            if (f != flag)
            {
                EXPECT_EQ (chains.getChain (named).engageFlags[f].load(), 1) << id;
            }
        face.setSectionEngaged (named, id, 1);
        EXPECT_EQ (face.getEngageFlag (named, id), 1) << id;
    }
}

INSTANTIATE_TEST_SUITE_P (Flags, SignalChainsSections, ::testing::Range (0, dsp::ChainControls::numEngageFlags),
                          [] (const auto& tested) { return "Flag" + std::to_string (tested.param); });

// The window names a section by the id itself, by a control's name copied from
// it (the same text) or by letters of its own: each finds the same flag.
TEST_P (SignalChainsEngage, FindsTheSectionHoweverItsIdIsHeld)
{
    SignalChains chains ({});
    WindowChains& face = chains;
    const auto id = GetParam().hold();

    for (const int chain : { WindowChains::mainChain, WindowChains::iirChain })
        EXPECT_EQ (face.getEngageFlag (chain, id), 1);
    face.setSectionEngaged (WindowChains::mainChain, id, 0);
    EXPECT_EQ (face.getEngageFlag (WindowChains::mainChain, id), 0);
    EXPECT_EQ (face.getEngageFlag (WindowChains::mainChain, ids::hpfSldr), 0);
    EXPECT_EQ (face.getEngageFlag (WindowChains::iirChain, id), 1);
    EXPECT_EQ (face.getEngageFlag (WindowChains::mainChain, ids::mixSldr), 1);

    face.setSectionEngaged (WindowChains::mainChain, id, 1);
    EXPECT_EQ (face.getEngageFlag (WindowChains::mainChain, ids::hpfSldr), 1);
}

INSTANTIATE_TEST_SUITE_P (Ids, SignalChainsEngage,
                          ::testing::Values (EngageCase { "ACopyOfTheId", [] { return ids::hpfSldr; } },
                                             EngageCase { "ItsLettersAnew",
                                                          [] { return juce::String (ids::hpfSldr.toStdString()); } }),
                          [] (const auto& tested) { return std::string (tested.param.name); });

// A control without a section, or a name of no control at all, changes no flag
// in either chain and reads as engaged.
TEST_P (SignalChainsWithoutASection, ChangesNoFlagAndReadsAsEngaged)
{
    SignalChains chains ([] {});
    WindowChains& face = chains;
    const auto id = GetParam().id();

    for (const int named : { (int) WindowChains::mainChain, (int) WindowChains::iirChain })
    {
        face.setSectionEngaged (named, id, 0);
        EXPECT_EQ (face.getEngageFlag (named, id), 1);
        for (auto* chain : { &chains.getMain(), &chains.getIir() })
            for (const auto& flag : chain->engageFlags)
                EXPECT_EQ (flag.load(), 1);
        for (const auto* engaged : dsp::ChainControls::engageFlagIds())
            EXPECT_EQ (face.getEngageFlag (named, *engaged), 1) << *engaged;
    }
}

INSTANTIATE_TEST_SUITE_P (Ids, SignalChainsWithoutASection,
                          ::testing::Values (UnsectionedCase { "TheOutputGain", [] { return ids::outGainSldr; } },
                                             UnsectionedCase { "NoControlAtAll",
                                                               [] { return juce::String ("noSuchControl"); } }),
                          [] (const auto& tested) { return std::string (tested.param.name); });
