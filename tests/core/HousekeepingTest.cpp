// The housekeeping timer: non-finite parameter values repaired with the host told,
// latency reported from the start, unknown timers ignored; and the instance's timers
// while a window on screen runs their ticks from its vertical blank.

#include <gtest/gtest.h>

#include "core/PluginProcessor.h"
#include "core/SignalChains.h"
#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"
#include "tests/common/MessagePump.h"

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

/** A window open on an instance that runs the meter and housekeeping ticks from its
    vertical blank, at the window's periods, until it leaves the screen; then it
    closes, as the window tells the instance. */
class WindowOnScreen : private juce::MultiTimer
{
public:
    explicit WindowOnScreen (Housekeeping& h) : housekeeping (h)
    {
        housekeeping.windowOpened();
        startTimer (meterBlank, WindowTicks::meterPeriodMs);
        startTimer (housekeepingBlank, WindowTicks::housekeepingPeriodMs);
        // Its first frame runs both.
        timerCallback (meterBlank);
        timerCallback (housekeepingBlank);
    }
    ~WindowOnScreen() override { close(); }

    void leaveScreen()
    {
        if (! onScreen)
            return;
        stopTimer (meterBlank);
        stopTimer (housekeepingBlank);
        onScreen = false;
        housekeeping.windowTicksEnded();
    }

    void close()
    {
        if (! open)
            return;
        leaveScreen();
        open = false;
        housekeeping.windowClosed();
    }

private:
    enum Blanks
    {
        meterBlank,
        housekeepingBlank
    };
    Housekeeping& housekeeping;
    bool onScreen = true, open = true;

    void timerCallback (int id) override
    {
        if (id == meterBlank)
            housekeeping.tickMetersFromWindow();
        else
            housekeeping.tickHousekeepingFromWindow();
    }
};

/** An instance prepared at 48 kHz with a window on screen. */
struct PreparedWithWindow
{
    PreparedWithWindow()
    {
        p.setRateAndBufferSizeDetails (48000.0, 512);
        p.prepareToPlay (48000.0, 512);
    }

    PluginProcessor p;
    Housekeeping& housekeeping = p.getHousekeeping();
    WindowOnScreen window { p.getHousekeeping() };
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
    ASSERT_FLOAT_EQ (p.getChains().getMain().controls.get (param::mix), 40.0f);

    // The host automates NaN on the audio thread, as the VST 3 client passes it on:
    // the value is stored as it comes and the listeners are told.
    std::thread audio (
        [mix]
        {
            mix->setValue (std::numeric_limits<float>::quiet_NaN());
            mix->sendValueChangedMessageToListeners (std::numeric_limits<float>::quiet_NaN());
        });
    audio.join();
    EXPECT_FLOAT_EQ (p.getChains().getMain().controls.get (param::mix), 40.0f) << "the chain keeps its previous value";

    HostListener host;
    p.addListener (&host);

    p.getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    ASSERT_EQ (host.changes.size(), 1u);
    EXPECT_EQ (host.changes[0].first, mix->getParameterIndex());
    EXPECT_FLOAT_EQ (host.changes[0].second, mix->getDefaultValue());
    EXPECT_FLOAT_EQ (mix->getValue(), mix->getDefaultValue());
    EXPECT_FLOAT_EQ (p.getChains().getMain().controls.get (param::mix), mix->convertFrom0to1 (mix->getDefaultValue()));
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
    EXPECT_EQ (p.getLatencySamples(), p.getChains().getMain().getLatencySamples());
    EXPECT_GT (p.getLatencySamples(), 0);
}

TEST (Housekeeping, ARecoveryRePreparesWithTheLastSizes)
{
    PluginProcessor p;
    p.getRepairs().requestReprepare();
    p.getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    EXPECT_FALSE (p.getPreparation().isPrepared()) << "never prepared: nothing to recover";

    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);
    p.getChains().getMain().controls.store (param::mix, 77.0f); // a value only a re-preparation would restore
    p.getRepairs().requestReprepare();
    p.getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    EXPECT_FALSE (p.getRepairs().isReprepareRequested());
    EXPECT_FLOAT_EQ (p.getChains().getMain().controls.get (param::mix), 0.0f);
    EXPECT_EQ (p.getChains().getPreparedSpec().maximumBlockSize, 256u);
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

TEST (Housekeeping, OnScreenTheWindowRunsTheTicksAndOffScreenItsOwnTimersRunAgain)
{
    PreparedWithWindow s;
    auto& h = s.housekeeping;
    EXPECT_FALSE (h.isTimerRunning (Housekeeping::meterTimer)) << "wakes the window between blanks";
    EXPECT_TRUE (h.isTimerRunning (Housekeeping::housekeepingTimer)) << "stands by for a busy window";
    EXPECT_EQ (h.getTimerInterval (Housekeeping::housekeepingTimer), Housekeeping::housekeepingStandbyMs);

    // The meters still tick, and a preparation meanwhile starts no timer of their own.
    s.p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> loud (2, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            loud.setSample (ch, i, 0.5f);
    juce::MidiBuffer midi;
    s.p.processBlock (loud, midi);
    // A tick that finds the rise starts the level's hold.
    ASSERT_FALSE (h.isTimerRunning (Housekeeping::leftReleaseTimer)) << "no tick yet";
    t618test::pumpMessages (300);
    EXPECT_TRUE (h.isTimerRunning (Housekeeping::leftReleaseTimer));
    EXPECT_FALSE (h.isTimerRunning (Housekeeping::meterTimer));

    s.window.leaveScreen();
    EXPECT_TRUE (h.isTimerRunning (Housekeeping::meterTimer));
    EXPECT_EQ (h.getTimerInterval (Housekeeping::meterTimer), Housekeeping::meterPeriodMs);
    EXPECT_EQ (h.getTimerInterval (Housekeeping::housekeepingTimer), Housekeeping::housekeepingPeriodMs);
}

TEST (Housekeeping, ANonFiniteValueAHostSendsWhileTheWindowIsOnScreenGoesBackToItsDefault)
{
    PreparedWithWindow s;
    ASSERT_EQ (s.housekeeping.getTimerInterval (Housekeeping::housekeepingTimer), Housekeeping::housekeepingStandbyMs);

    auto* mix = dynamic_cast<juce::RangedAudioParameter*> (s.p.getValueTreeState().getParameter (ids::mixSldr));
    ASSERT_NE (mix, nullptr);
    mix->setValueNotifyingHost (mix->convertTo0to1 (40.0f));
    t618test::pumpMessages (100);
    // As the VST 3 client passes host automation on, from the audio thread.
    std::thread audio (
        [mix]
        {
            mix->setValue (std::numeric_limits<float>::quiet_NaN());
            mix->sendValueChangedMessageToListeners (std::numeric_limits<float>::quiet_NaN());
        });
    audio.join();
    t618test::pumpMessages (2 * Housekeeping::housekeepingStandbyMs + 100);
    EXPECT_FLOAT_EQ (mix->getValue(), mix->getDefaultValue());
    EXPECT_EQ (s.p.getRepairs().getBadParameterMask(), 0u);
}

TEST (Housekeeping, AClosingWindowHandsTheTicksBack)
{
    PreparedWithWindow s;
    ASSERT_FALSE (s.housekeeping.isTimerRunning (Housekeeping::meterTimer));
    ASSERT_EQ (s.housekeeping.getTimerInterval (Housekeeping::housekeepingTimer), Housekeeping::housekeepingStandbyMs);
    s.window.close();
    EXPECT_TRUE (s.housekeeping.isTimerRunning (Housekeeping::meterTimer));
    EXPECT_EQ (s.housekeeping.getTimerInterval (Housekeeping::housekeepingTimer), Housekeeping::housekeepingPeriodMs);
}
