// A two-state parameter holds only the state a value means, and notes once that the
// host sent a value between the states, so that the host can be told the state.

#include <gtest/gtest.h>

#include "common/TestNames.h"
#include "core/PluginProcessor.h"
#include "core/SwitchParameter.h"
#include "model/Identifiers.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

using namespace t618;
using namespace t618::core;

namespace
{
/** A normalised value the host sends, the state it means, and whether it lies between. */
struct SentValue
{
    float sent;
    float held;
    bool between;
};

void PrintTo (const SentValue& c, std::ostream* os)
{
    *os << "sent " << c.sent;
}

const SentValue sentValues[] = {
    { 0.0f, 0.0f, false }, { 1.0f, 1.0f, false }, { 0.2f, 0.0f, true },
    { 0.49f, 0.0f, true }, { 0.5f, 1.0f, true },  { 0.74f, 1.0f, true },
};

SwitchParameter makeSwitch()
{
    return { juce::ParameterID { "sw", 1 }, "Switch", false,
             juce::AudioParameterBoolAttributes()
                 .withStringFromValueFunction ([] (bool v, int) { return v ? "IN" : "OUT"; })
                 .withValueFromStringFunction ([] (const juce::String& t) { return t == "IN"; }) };
}

class SwitchParameterValues : public ::testing::TestWithParam<SentValue>
{
};

TEST_P (SwitchParameterValues, HoldsTheStateTheValueMeansAndNotesABetweenValueOnce)
{
    const auto& c = GetParam();
    auto toggle = makeSwitch();
    toggle.setValue (c.sent);

    EXPECT_EQ (toggle.getValue(), c.held);
    EXPECT_EQ (toggle.get(), c.held == 1.0f);
    EXPECT_EQ (toggle.takeSentBetween(), c.between);
    EXPECT_FALSE (toggle.takeSentBetween()) << "noted once";
}

INSTANTIATE_TEST_SUITE_P (Host, SwitchParameterValues, ::testing::ValuesIn (sentValues), t618test::PrintedName());

TEST (SwitchParameter, KeepsANonFiniteValueForTheRepairAndReadsItsTexts)
{
    auto toggle = makeSwitch();
    toggle.setValue (std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (std::isnan (toggle.getValue()));
    EXPECT_FALSE (toggle.takeSentBetween());

    EXPECT_EQ (toggle.getText (0.74f, 10), "IN");
    EXPECT_EQ (toggle.getText (0.2f, 10), "OUT");
    EXPECT_EQ (toggle.getValueForText ("IN"), 1.0f);
    EXPECT_EQ (toggle.getValueForText ("OUT"), 0.0f);
    EXPECT_EQ (toggle.getNumSteps(), 2);
    EXPECT_TRUE (toggle.isBoolean());
}

/** Records what the host would hear of. */
struct HostListener : juce::AudioProcessorListener
{
    std::vector<std::pair<int, float>> changes;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.emplace_back (index, value);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

// The host keeps the value it sent; a save tells it the state once, and a switch the
// host set to a state is not sent again.
TEST (SwitchParameter, ASaveTellsTheHostTheStateOfASwitchItSetBetweenOnce)
{
    PluginProcessor p;
    auto* polarity = p.getValueTreeState().getParameter (ids::polBtn);
    auto* bypass = p.getValueTreeState().getParameter (ids::bypassBtn);
    ASSERT_NE (polarity, nullptr);
    ASSERT_NE (bypass, nullptr);
    polarity->setValue (0.74f);
    bypass->setValue (1.0f);

    HostListener host;
    p.addListener (&host);
    juce::MemoryBlock first, second;
    p.getStateInformation (first);
    const auto toldAtFirst = host.changes;
    host.changes.clear();
    p.getStateInformation (second);
    p.removeListener (&host);

    ASSERT_EQ (toldAtFirst.size(), 1u);
    EXPECT_EQ (toldAtFirst[0].first, polarity->getParameterIndex());
    EXPECT_EQ (toldAtFirst[0].second, 1.0f);
    EXPECT_TRUE (host.changes.empty());
    EXPECT_EQ (first, second);
}
} // namespace
