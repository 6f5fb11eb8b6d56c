// The housekeeping timer: non-finite parameter values repaired with the host told,
// latency reported from the start, unknown timers ignored.

#include <gtest/gtest.h>

#include "core/PluginProcessor.h"
#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"

#include <chrono>
#include <limits>
#include <thread>
#include <vector>

using namespace t618;
using namespace t618::core;

namespace
{
/** Records what the host would hear of. */
struct HostListener : juce::AudioProcessorListener
{
    std::vector<std::pair<int, float>> changes;
    int latencyChanges = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.emplace_back (index, value);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            ++latencyChanges;
    }
};
} // namespace

TEST (Housekeeping, NaNFromHostAutomationIsRepairedAtTheNextTickAndTheHostIsTold)
{
    PluginProcessor p;
    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);
    auto* mix = dynamic_cast<juce::RangedAudioParameter*> (p.getValueTreeState().getParameter (ids::mixSldr));
    ASSERT_NE (mix, nullptr);
    mix->setValueNotifyingHost (mix->convertTo0to1 (40.0f));
    ASSERT_FLOAT_EQ (p.getMainChain().controls.get (param::mix), 40.0f);

    // The host automates NaN on the audio thread, as the VST 3 client passes it on:
    // the value is stored as it comes and the listeners are told.
    std::thread audio (
        [mix]
        {
            mix->setValue (std::numeric_limits<float>::quiet_NaN());
            mix->sendValueChangedMessageToListeners (std::numeric_limits<float>::quiet_NaN());
        });
    audio.join();
    EXPECT_FLOAT_EQ (p.getMainChain().controls.get (param::mix), 40.0f) << "the chain keeps its previous value";

    HostListener host;
    p.addListener (&host);

    p.getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    ASSERT_EQ (host.changes.size(), 1u);
    EXPECT_EQ (host.changes[0].first, mix->getParameterIndex());
    EXPECT_FLOAT_EQ (host.changes[0].second, mix->getDefaultValue());
    EXPECT_FLOAT_EQ (mix->getValue(), mix->getDefaultValue());
    EXPECT_FLOAT_EQ (p.getMainChain().controls.get (param::mix), mix->convertFrom0to1 (mix->getDefaultValue()));
    EXPECT_EQ (p.getRepairs().getBadParameterMask(), 0u);
    p.removeListener (&host);
}

TEST (Housekeeping, WhileAWindowRunsTheTicksTheTimerStandsByAndTakesOverWhenTheyStopComing)
{
    PluginProcessor p;
    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);
    const auto interval = [&p] { return p.getHousekeeping().getTimerInterval (Housekeeping::housekeepingTimer); };

    p.getHousekeeping().tickHousekeepingFromWindow();
    EXPECT_EQ (interval(), Housekeeping::housekeepingStandbyMs);
    p.getRepairs().requestReprepare();
    p.getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    EXPECT_TRUE (p.getRepairs().isReprepareRequested())
        << "the window ran a tick just now: the timer leaves it to the window";
    p.getHousekeeping().tickHousekeepingFromWindow();
    EXPECT_FALSE (p.getRepairs().isReprepareRequested()) << "the window's tick does it";

    // A non-finite value echoing on the message thread: from the loop's next turn the
    // timer at its own period repairs, then stands by again.
    p.getRepairs().markBadParameter (0);
    MessageThreadNudge::runPending();
    EXPECT_EQ (interval(), Housekeeping::housekeepingPeriodMs);
    p.getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    EXPECT_EQ (p.getRepairs().getBadParameterMask(), 0u);
    p.getHousekeeping().tickHousekeepingFromWindow();
    p.getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    EXPECT_EQ (interval(), Housekeeping::housekeepingStandbyMs);

    // A loop kept from its blanks otherwise: the standby timer takes over.
    p.getRepairs().requestReprepare();
    std::this_thread::sleep_for (std::chrono::milliseconds (Housekeeping::housekeepingStandbyMs + 20));
    p.getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    EXPECT_FALSE (p.getRepairs().isReprepareRequested());

    p.getHousekeeping().windowTicksEnded();
    EXPECT_EQ (interval(), Housekeeping::housekeepingPeriodMs);
    p.getRepairs().requestReprepare();
    p.getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    EXPECT_FALSE (p.getRepairs().isReprepareRequested()) << "its own ticks again";
}

TEST (Housekeeping, TheLatencyIsReportedRightAfterConstruction)
{
    PluginProcessor p;
    EXPECT_EQ (p.getLatencySamples(), p.getMainChain().getLatencySamples());
    EXPECT_GT (p.getLatencySamples(), 0);
}

TEST (Housekeeping, ARecoveryRePreparesWithTheLastSizes)
{
    PluginProcessor p;
    p.getRepairs().requestReprepare();
    p.getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    EXPECT_FALSE (p.isPrepared()) << "never prepared: nothing to recover";

    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);
    p.getMainChain().controls.store (param::mix, 77.0f); // a value only a re-preparation would restore
    p.getRepairs().requestReprepare();
    p.getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    EXPECT_FALSE (p.getRepairs().isReprepareRequested());
    EXPECT_FLOAT_EQ (p.getMainChain().controls.get (param::mix), 0.0f);
    EXPECT_EQ (p.getPreparedSpec().maximumBlockSize, 256u);
}

TEST (Housekeeping, TimerIdsOutsideThreeToSevenDoNothing)
{
    PluginProcessor p;
    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);
    p.getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    p.getHousekeeping().stopTimer (Housekeeping::curveFollowUpTimer);
    p.getRepairs().markBadParameter (0);
    p.getCurve().request();
    const auto curve = p.getCurve().copyMagnitudes();
    for (const int id : { -1, 0, 1, 2, 8, 42 })
        p.getHousekeeping().timerCallback (id);
    EXPECT_EQ (p.getRepairs().getBadParameterMask(), 1u);
    EXPECT_TRUE (p.getCurve().isRequested());
    EXPECT_EQ (p.getCurve().copyMagnitudes(), curve);
    for (const int id : { 4, 5, 7 })
        EXPECT_FALSE (p.getHousekeeping().isTimerRunning (id)) << id;
}
