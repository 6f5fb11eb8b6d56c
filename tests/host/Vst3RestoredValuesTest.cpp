// What a host reads of every parameter once it saves a state and after it restores
// one: the values the plug-in holds, also for a switch the host last set between its
// two states.

#include <gtest/gtest.h>

#include "common/MessagePump.h"
#include "common/TestNames.h"
#include "host/HostTestSupport.h"

#include <cmath>
#include <ostream>
#include <string>

using namespace hosttest;

namespace
{
/** What the host moves between its save and its restore. */
enum class Moved
{
    everyOtherParameter,
    theSwitch
};

/** A switch as the host names it, the value between its two states the host sets,
    and what the host moves before it restores. */
struct SwitchCase
{
    const char* name;
    float between;
    Moved moved;
};

void PrintTo (const SwitchCase& c, std::ostream* os)
{
    *os << c.name << " at " << c.between << (c.moved == Moved::theSwitch ? " moving it" : " moving the others");
}

// Every parameter the host sees with two states.
const char* const switchNames[] = { "Dump Info",   "Bypass",     "Polarity",  "OS",         "LB SW",
                                    "LMB SW",      "HMB SW",     "HB SW",     "LB Step SW", "LMB Step SW",
                                    "HMB Step SW", "HB Step SW", "Hammer SW", "HP SW",      "LP SW",
                                    "LS SW",       "HS SW",      "Dual Mono", "HPF Pos" };
// One below and one above the middle, where the switch reads off and on.
const float betweenValues[] = { 0.2f, 0.7f };

std::vector<SwitchCase> switchCases()
{
    std::vector<SwitchCase> cases;
    for (const auto* name : switchNames)
        for (const auto between : betweenValues)
            for (const auto moved : { Moved::everyOtherParameter, Moved::theSwitch })
                cases.push_back ({ name, between, moved });
    return cases;
}

juce::MemoryBlock stateOf (juce::AudioPluginInstance& p)
{
    juce::MemoryBlock state;
    p.getStateInformation (state);
    return state;
}

void restore (juce::AudioPluginInstance& p, const juce::MemoryBlock& state)
{
    p.setStateInformation (state.getData(), (int) state.getSize());
    // The plug-in may announce changed values through the host's restart call.
    t618test::pumpMessages (20);
}

class Vst3RestoredValues : public ::testing::TestWithParam<SwitchCase>
{
};

TEST (Vst3RestoredValuesTable, NamesEveryTwoStateParameter)
{
    Host host;
    auto p = host.create();
    ASSERT_NE (p, nullptr);

    juce::StringArray seen, listed;
    for (auto* param : p->getParameters())
        if (param->getNumSteps() == 2)
            seen.add (param->getName (100));
    for (const auto* name : switchNames)
        listed.add (name);
    seen.sort (false);
    listed.sort (false);
    EXPECT_EQ (seen.joinIntoString (", "), listed.joinIntoString (", "));
}

// The host sets the switch between its states (a host's automation lane or a
// validator does) and saves: from then on it reads the state the switch took, as a
// validator does before it checks a restore. Then it moves every other parameter, or
// the switch itself to a value between its states on the other side, and restores:
// the switch is back where it was, and every value the host reads is what a fresh
// instance restoring the same state shows.
TEST_P (Vst3RestoredValues, EveryValueTheHostReadsIsThePlugInsOnceItSavesAndAfterItRestores)
{
    const auto& c = GetParam();
    Host host;
    auto p = host.create();
    ASSERT_NE (p, nullptr);
    auto* toggle = findParameter (*p, c.name);
    ASSERT_NE (toggle, nullptr) << c.name;

    toggle->setValue (c.between);
    const auto saved = stateOf (*p);
    const auto held = c.between < 0.5f ? 0.0f : 1.0f;
    EXPECT_EQ (toggle->getValue(), held) << c.name << " reads as the host sent it once the host has saved";

    if (c.moved == Moved::theSwitch)
        toggle->setValue (1.0f - c.between);
    else
        for (auto* param : p->getParameters())
            if (param != toggle)
                param->setValue (param->getValue() < 0.5f ? 0.9f : 0.1f);
    restore (*p, saved);

    auto fresh = host.create();
    ASSERT_NE (fresh, nullptr);
    restore (*fresh, saved);

    EXPECT_EQ (toggle->getValue(), held) << c.name << " reads as the host left it after the restore";
    const auto& params = p->getParameters();
    const auto& freshParams = fresh->getParameters();
    ASSERT_EQ (params.size(), freshParams.size());
    // The announcement is a message: on a slow machine (or under a sanitiser) it
    // may take longer than the restore's own wait to reach the host.
    t618test::pumpMessagesUntil (
        [&]
        {
            for (int i = 0; i < params.size(); ++i)
                if (std::abs (params[i]->getValue() - freshParams[i]->getValue()) > 1.0e-6f)
                    return false;
            return true;
        },
        2000);
    for (int i = 0; i < params.size(); ++i)
        EXPECT_NEAR (params[i]->getValue(), freshParams[i]->getValue(), 1.0e-6f) << params[i]->getName (100);
}

INSTANTIATE_TEST_SUITE_P (Vst3Host, Vst3RestoredValues, ::testing::ValuesIn (switchCases()), t618test::PrintedName());
} // namespace
