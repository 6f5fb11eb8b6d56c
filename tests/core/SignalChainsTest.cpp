// The one face the window has of the chains hands each request to both chains
// where both play it: a solo reaches "main" (heard) and "iir" (measured for the
// curve) alike, and the curve request goes to the processor's refresh.

#include <gtest/gtest.h>

#include "core/SignalChains.h"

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
