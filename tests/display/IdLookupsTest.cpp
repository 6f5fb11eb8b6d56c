// A parameter travels from the display to the host parameter by its index: a dot's
// drag and the band card's edits look up no parameter by its id string (the core's
// tests follow it on from the parameter to the chain).

#include "DisplayTestSupport.h"

#include "common/IdLookupCount.h"

using namespace t618;
using t618test::DisplayFixture;

namespace
{
struct DisplayIdLookups : DisplayFixture
{
    float stored (int index) { return source->rows.value (param::Index (index)); }
};
} // namespace

TEST_F (DisplayIdLookups, ADotsDragLooksUpNoId)
{
    const auto start = dotPos (2);
    graph->mouseDown (at (start));
    const float frequency = stored (param::bandFreq (2));
    const auto lookups =
        t618test::idLookupsOf ([&] { graph->mouseDrag (at (start + juce::Point<float> (40.0f, -30.0f))); });
    graph->mouseUp (at (start + juce::Point<float> (40.0f, -30.0f)));
    EXPECT_EQ (lookups, 0u);
    EXPECT_NE (stored (param::bandFreq (2)), frequency) << "the change reached the parameter";
}

TEST_F (DisplayIdLookups, TheCardsGainAndPowerLookUpNoId)
{
    auto& edits = graph->getEdits();
    EXPECT_EQ (t618test::idLookupsOf ([&] { edits.setBandGain (1, 5.0f); }), 0u);
    EXPECT_FLOAT_EQ (stored (param::bandGain (1)), 5.0f) << "the change reached the parameter";
    const float on = stored (param::bandOn (1));
    EXPECT_EQ (t618test::idLookupsOf ([&] { edits.togglePower (1); }), 0u);
    EXPECT_NE (stored (param::bandOn (1)), on) << "the change reached the parameter";
}
