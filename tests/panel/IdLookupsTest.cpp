// A parameter travels from the panel's control to the chain by its index: a change
// made on the panel looks up no parameter by its id string.

#include "PluginGUITestSupport.h"
#include "common/IdLookupCount.h"

using namespace t618;
using namespace t618test;

namespace
{
struct PanelIdLookups : ChainsPanelFixture
{
    // Reads what the main chain holds and not the parameter, so a check on it shows that the
    // change travelled the whole way.
    float stored (int index)
    {
        return instance.getWindowChains().getStoredValue (core::WindowChains::mainChain, index);
    }
};
} // namespace

TEST_F (PanelIdLookups, ABandGainGestureLooksUpNoId)
{
    auto& gain = panel->getBand (1).gain;
    const auto lookups = t618test::idLookupsOf (
        [&]
        {
            // The gesture opens and closes within the counted block, so lookups at its begin and
            // end would count too.
            juce::Slider::ScopedDragNotification drag (gain);
            gain.setValue (3.0, juce::sendNotificationSync);
        });
    EXPECT_EQ (lookups, 0u);
    EXPECT_FLOAT_EQ (stored (param::bandGain (1)), 3.0f) << "the change reached the chain";
}

TEST_F (PanelIdLookups, ABandPowerSwitchLooksUpNoId)
{
    auto& power = panel->getBand (2).onSwitch;
    // Taken before the click, which turns it over.
    const bool wasOn = power.getToggleState();
    const auto lookups = t618test::idLookupsOf (
        [&]
        {
            power.triggerClick();
            // triggerClick only posts the click. Without pumping inside the counted block the
            // switch would act after the count, and zero would prove nothing.
            pumpMessages (50);
        });
    EXPECT_EQ (lookups, 0u);
    EXPECT_FLOAT_EQ (stored (param::bandOn (2)), wasOn ? 0.0f : 1.0f) << "the change reached the chain";
}

TEST_F (PanelIdLookups, AFrequencyHuntLooksUpNoId)
{
    auto& gain = panel->getBand (3).gain;
    const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto lookups = t618test::idLookupsOf (
        [&]
        {
            // Press and release are both counted, so the start and the end of the hunt are
            // covered.
            pressOn (gain, rightButton);
            releaseOn (gain, rightButton);
        });
    EXPECT_EQ (lookups, 0u);
}
