// A closed instance with nothing to do stands by: its meter and housekeeping timers
// and its parameter tree's timer stop and it joins the process-wide standby watch. What wakes it, and how soon:
// events of the message thread at once, what the audio thread leaves within one
// round of the watch. Every duty of the timers still runs. The timers and the
// watch are driven by calling their callbacks in steps of virtual time.

#include <gtest/gtest.h>

#include "common/MessagePump.h"
#include "common/MutexLocks.h"
#include "common/ProcessorValues.h"
#include "common/TestNames.h"
#include "core/MessageThreadNudge.h"
#include "core/ParameterTreeFlush.h"
#include "core/PluginProcessor.h"
#include "core/SignalChains.h"
#include "core/StandbyWatch.h"
#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"

#include <functional>
#include <limits>
#include <map>
#include <thread>

using namespace t618;
using namespace t618::core;

namespace
{
/** Runs a processor's timers and the standby watch as the message loop would, in
    steps of virtual time: each running timer's callback is called when its period
    has passed since it started or last fired. */
class TimerSteps
{
public:
    static constexpr int stepMs = 10;

    explicit TimerSteps (PluginProcessor& p) : processor (p) {}

    /** Called at every step before the timers (a host's audio, for one). */
    std::function<void()> everyStep;

    void run (int ms)
    {
        for (int t = 0; t < ms; t += stepMs)
            step();
    }

    /** Steps until done() holds; answers the virtual milliseconds that took, or -1
        when it still did not hold after maxMs. */
    int runUntil (const std::function<bool()>& done, int maxMs)
    {
        for (int t = 0; t <= maxMs; t += stepMs)
        {
            if (done())
                return t;
            step();
        }
        return -1;
    }

private:
    struct Countdown
    {
        bool armed = false;
        int left = 0;
    };

    static void advance (Countdown& c, const std::function<int()>& interval, const std::function<void()>& fire)
    {
        const int period = interval();
        if (period <= 0)
        {
            c.armed = false;
            return;
        }
        if (! c.armed)
            c = { true, period };
        c.left -= stepMs;
        if (c.left > 0)
            return;
        fire();
        c.armed = false;
    }

    void step()
    {
        // The loop turns between steps: nudges are answered first.
        MessageThreadNudge::runPending();
        if (everyStep)
            everyStep();
        for (const int id : { Housekeeping::meterTimer, Housekeeping::leftReleaseTimer, Housekeeping::rightReleaseTimer,
                              Housekeeping::housekeepingTimer, Housekeeping::curveFollowUpTimer })
            advance (
                timers[id], [this, id] { return processor.getHousekeeping().getTimerInterval (id); },
                [this, id] { processor.getHousekeeping().timerCallback (id); });
        advance (
            treeTimer, [this] { return treeFlush.getTimerInterval(); }, [this] { treeFlush.flushAndRun(); });
        advance (
            watch, [] { return StandbyWatch::isRunning() ? StandbyWatch::roundMs : 0; },
            [] { StandbyWatch::runRound(); });
    }

    PluginProcessor& processor;
    ParameterTreeFlush treeFlush { processor.getValueTreeState() };
    std::map<int, Countdown> timers;
    Countdown treeTimer, watch;
};

/** Neither of the two timers that tick for ever runs. */
bool ownTimersStill (PluginProcessor& p)
{
    return ! p.getHousekeeping().isTimerRunning (Housekeeping::meterTimer)
           && ! p.getHousekeeping().isTimerRunning (Housekeeping::housekeepingTimer);
}

bool treeTimerRuns (PluginProcessor& p)
{
    return ParameterTreeFlush (p.getValueTreeState()).isTimerRunning();
}

/** Long enough for anything an instance does after an event to end: the curve's
    follow-ups (1 s), a hold (1 s) and the held peak's fall (2 s). */
constexpr int settleMs = 30000;

struct PreparedInstance
{
    PreparedInstance()
    {
        p.setRateAndBufferSizeDetails (48000.0, 512);
        p.prepareToPlay (48000.0, 512);
    }

    /** Runs the timers until it stands by; answers false if it never does. */
    bool standBy()
    {
        return steps.runUntil ([this] { return p.getHousekeeping().isStandingBy(); }, settleMs) >= 0;
    }

    PluginProcessor p;
    TimerSteps steps { p };
};

juce::AudioBuffer<float> constantBlock (float value)
{
    juce::AudioBuffer<float> block (2, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            block.setSample (ch, i, value);
    return block;
}

/** One block as the host's audio thread hands it over, on a thread of its own. */
void processOnAudioThread (PluginProcessor& p, float value)
{
    std::thread audio (
        [&p, value]
        {
            auto block = constantBlock (value);
            juce::MidiBuffer midi;
            const juce::ScopedLock hostLock (p.getCallbackLock());
            p.processBlock (block, midi);
        });
    audio.join();
}

/** Host automation, as the VST 3 client passes it on from the audio thread. */
void automateOnAudioThread (PluginProcessor& p, const juce::String& id, float normalised)
{
    auto* parameter = p.getValueTreeState().getParameter (id);
    std::thread audio (
        [parameter, normalised]
        {
            parameter->setValue (normalised);
            parameter->sendValueChangedMessageToListeners (normalised);
        });
    audio.join();
}
} // namespace

//==============================================================================
TEST (TimerStandby, AClosedInstanceAtRestStopsItsTimersAndJoinsTheOneWatch)
{
    PreparedInstance a, b;
    const int ms = a.steps.runUntil ([&a] { return ownTimersStill (a.p); }, settleMs);
    ASSERT_GE (ms, 0) << "still awake after " << settleMs << " ms";
    // The curve's follow-ups after the preparation run first.
    EXPECT_GE (ms, EqCurveRefresh::followUps * Housekeeping::curveFollowUpPeriodMs);
    EXPECT_TRUE (a.p.getHousekeeping().isStandingBy());
    EXPECT_FALSE (a.p.getHousekeeping().isTimerRunning (Housekeeping::curveFollowUpTimer));
    EXPECT_FALSE (treeTimerRuns (a.p)) << "the parameter tree's timer stands by too, not every "
                                       << ParameterTreeFlush (a.p.getValueTreeState()).getTimerInterval() << " ms";
    EXPECT_EQ (StandbyWatch::countMembers(), 1);
    EXPECT_TRUE (StandbyWatch::isRunning());

    ASSERT_TRUE (b.standBy());
    EXPECT_EQ (StandbyWatch::countMembers(), 2) << "one watch for both";

    // Quiet rounds leave it standing by.
    a.steps.run (10 * StandbyWatch::roundMs);
    EXPECT_TRUE (a.p.getHousekeeping().isStandingBy());
    EXPECT_TRUE (ownTimersStill (a.p));
}

TEST (TimerStandby, AnUnpreparedInstanceStandsByToo)
{
    PluginProcessor p;
    TimerSteps steps (p);
    EXPECT_GE (steps.runUntil ([&p] { return p.getHousekeeping().isStandingBy(); }, settleMs), 0);
    EXPECT_TRUE (ownTimersStill (p));
}

TEST (TimerStandby, TheLastInstanceGoneStopsTheWatch)
{
    {
        PreparedInstance a;
        ASSERT_TRUE (a.standBy());
        EXPECT_TRUE (StandbyWatch::isRunning());
    }
    EXPECT_EQ (StandbyWatch::countMembers(), 0);
    EXPECT_FALSE (StandbyWatch::isRunning());
}

TEST (TimerStandby, NeverWhileAWindowIsOpen)
{
    PreparedInstance s;
    ASSERT_TRUE (s.standBy());
    s.p.getHousekeeping().windowOpened();
    EXPECT_FALSE (s.p.getHousekeeping().isStandingBy()) << "the editor opening wakes it at once";
    EXPECT_TRUE (s.p.getHousekeeping().isTimerRunning (Housekeeping::meterTimer));
    EXPECT_TRUE (s.p.getHousekeeping().isTimerRunning (Housekeeping::housekeepingTimer));
    s.steps.run (settleMs);
    EXPECT_FALSE (s.p.getHousekeeping().isStandingBy());

    s.p.getHousekeeping().windowClosed();
    EXPECT_TRUE (s.standBy());
}

TEST (TimerStandby, NeverWhileAWindowRunsTheTicks)
{
    PreparedInstance s;
    ASSERT_TRUE (s.standBy());
    s.p.getHousekeeping().tickHousekeepingFromWindow();
    s.p.getHousekeeping().tickMetersFromWindow();
    EXPECT_FALSE (s.p.getHousekeeping().isStandingBy());
    EXPECT_EQ (s.p.getHousekeeping().getTimerInterval (Housekeeping::housekeepingTimer),
               Housekeeping::housekeepingStandbyMs);
    EXPECT_FALSE (s.p.getHousekeeping().isTimerRunning (Housekeeping::meterTimer)) << "the window runs the meter ticks";
    s.steps.run (settleMs);
    EXPECT_FALSE (s.p.getHousekeeping().isStandingBy());

    s.p.getHousekeeping().windowTicksEnded();
    EXPECT_TRUE (s.standBy());
}

TEST (TimerStandby, SilentBlocksKeepItStandingBy)
{
    PreparedInstance s;
    auto silence = constantBlock (0.0f);
    juce::MidiBuffer midi;
    s.steps.everyStep = [&]
    {
        silence.clear();
        s.p.processBlock (silence, midi);
    };
    ASSERT_TRUE (s.standBy());
    const int woke =
        s.steps.runUntil ([&s] { return ! s.p.getHousekeeping().isStandingBy(); }, 20 * StandbyWatch::roundMs);
    EXPECT_EQ (woke, -1) << "woken by silence after " << woke << " ms";
}

TEST (TimerStandby, MetersHeldWhileTheHostStoppedFallOnceSilentBlocksCome)
{
    PreparedInstance s;
    s.steps.run (Housekeeping::meterPeriodMs); // the tick after the preparation
    processOnAudioThread (s.p, 0.5f);
    // The hold runs out, with no block after it: nothing moves, so it stands by.
    ASSERT_TRUE (s.standBy());
    EXPECT_NEAR (s.p.getLevels().getMeterLevel (true, 0, false, 0), -6.02f, 0.1f);

    processOnAudioThread (s.p, 0.0f);
    StandbyWatch::runRound();
    EXPECT_FALSE (s.p.getHousekeeping().isStandingBy()) << "the silent block starts the fall";
    ASSERT_TRUE (s.standBy());
    EXPECT_FLOAT_EQ (s.p.getLevels().getMeterLevel (true, 0, false, 0), LevelMeters::idleLevel);
    EXPECT_FLOAT_EQ (s.p.getLevels().getSlowMeterLevel (true, 0, 0), LevelMeters::floorLevel);
}

//==============================================================================
// What wakes a standing instance, how soon, and the duty then done.

namespace
{
enum class Soon
{
    atOnce,   // a message-thread event: its timers run again before the call returns
    nextTurn, // heard under a parameter's lock on the message thread: the loop's next turn
    nextRound // the audio thread's: the watch's next round sees it
};

/** Runs the real message loop until the instance is awake, for at most a second. */
bool dispatchUntilAwake (PluginProcessor& p)
{
    const auto end = juce::Time::getMillisecondCounter() + 1000;
    while (p.getHousekeeping().isStandingBy() && juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    return ! p.getHousekeeping().isStandingBy();
}

struct WakeCase
{
    const char* name;
    Soon soon;
    /** What happens to the standing instance. */
    std::function<void (PluginProcessor&)> event;
    /** Checked once it stands by again: the duty was done. */
    std::function<void (PluginProcessor&, juce::uint32 measurementsBefore)> dutyDone;
};

void PrintTo (const WakeCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<WakeCase> wakeCases()
{
    return {
        { "a parameter change", Soon::nextTurn,
          [] (PluginProcessor& p) { t618test::setPlain (p, ids::eq2GainSldr, 6.0f); },
          [] (PluginProcessor& p, juce::uint32 before)
          {
              EXPECT_FLOAT_EQ (p.getChains().getIir().controls.get (parameterIndex (ids::eq2GainSldr)), 6.0f)
                  << "the measured chain has it";
              EXPECT_GE (p.getCurve().getMeasurementCount() - before, (juce::uint32) EqCurveRefresh::followUps + 1)
                  << "one measurement with the new value, then the follow-ups";
          } },
        { "a curve request", Soon::atOnce, [] (PluginProcessor& p) { p.getCurve().request(); },
          [] (PluginProcessor& p, juce::uint32 before)
          { EXPECT_GE (p.getCurve().getMeasurementCount() - before, 1u); } },
        { "a preparation", Soon::atOnce,
          [] (PluginProcessor& p)
          {
              p.setRateAndBufferSizeDetails (44100.0, 256);
              p.prepareToPlay (44100.0, 256);
          },
          [] (PluginProcessor& p, juce::uint32)
          {
              EXPECT_DOUBLE_EQ (p.getLevels().getLevelMeters().getSampleRate(), 44100.0);
              EXPECT_EQ (p.getLatencySamples(), p.getChains().getMain().getLatencySamples());
          } },
        { "a non-finite value on the message thread", Soon::nextTurn,
          [] (PluginProcessor& p)
          {
              auto* mix = p.getValueTreeState().getParameter (ids::mixSldr);
              mix->setValue (std::numeric_limits<float>::quiet_NaN());
              mix->sendValueChangedMessageToListeners (std::numeric_limits<float>::quiet_NaN());
          },
          [] (PluginProcessor& p, juce::uint32)
          {
              EXPECT_FLOAT_EQ (t618test::plainValue (p, ids::mixSldr), t618test::defaultOf (ids::mixSldr));
              EXPECT_EQ (p.getRepairs().getBadParameterMask(), 0u);
          } },
        { "audio reaching the meters", Soon::nextRound,
          [] (PluginProcessor& p)
          {
              processOnAudioThread (p, 0.5f);
              processOnAudioThread (p, 0.0f);
          },
          [] (PluginProcessor& p, juce::uint32)
          {
              // Risen, held, fallen to rest.
              EXPECT_FLOAT_EQ (p.getLevels().getMeterLevel (true, 0, false, 0), LevelMeters::idleLevel);
              EXPECT_FLOAT_EQ (p.getLevels().getMeterLevel (true, 1, true, 0), LevelMeters::idleLevel);
              EXPECT_FLOAT_EQ (p.getLevels().getSlowMeterLevel (true, 0, 0), LevelMeters::floorLevel);
          } },
        { "host automation", Soon::nextRound,
          [] (PluginProcessor& p)
          {
              auto* gain =
                  dynamic_cast<juce::RangedAudioParameter*> (p.getValueTreeState().getParameter (ids::eq2GainSldr));
              automateOnAudioThread (p, ids::eq2GainSldr, gain->convertTo0to1 (-4.0f));
          },
          [] (PluginProcessor& p, juce::uint32 before)
          {
              EXPECT_FLOAT_EQ (p.getChains().getIir().controls.get (parameterIndex (ids::eq2GainSldr)), -4.0f);
              EXPECT_GE (p.getCurve().getMeasurementCount() - before, (juce::uint32) EqCurveRefresh::followUps + 1);
          } },
        { "a non-finite automation value", Soon::nextRound,
          [] (PluginProcessor& p) { automateOnAudioThread (p, ids::mixSldr, std::numeric_limits<float>::quiet_NaN()); },
          [] (PluginProcessor& p, juce::uint32)
          {
              EXPECT_FLOAT_EQ (t618test::plainValue (p, ids::mixSldr), t618test::defaultOf (ids::mixSldr));
              EXPECT_EQ (p.getRepairs().getBadParameterMask(), 0u);
          } },
        { "a non-finite output", Soon::nextRound,
          [] (PluginProcessor& p)
          {
              p.getChains().getMain().controls.store (param::mix, 77.0f); // only a re-preparation restores it
              std::thread audio ([&p] { p.getRepairs().requestReprepare(); });
              audio.join();
          },
          [] (PluginProcessor& p, juce::uint32)
          {
              EXPECT_FALSE (p.getRepairs().isReprepareRequested());
              EXPECT_FLOAT_EQ (p.getChains().getMain().controls.get (param::mix),
                               t618test::plainValue (p, ids::mixSldr));
          } },
    };
}

class TimerStandbyWakes : public ::testing::TestWithParam<WakeCase>
{
};
} // namespace

TEST_P (TimerStandbyWakes, SoonAndTheDutyIsDone)
{
    const auto& c = GetParam();
    PreparedInstance s;
    // The transport stopped: the host hands over silent blocks.
    auto silence = constantBlock (0.0f);
    juce::MidiBuffer midi;
    s.steps.everyStep = [&]
    {
        silence.clear();
        s.p.processBlock (silence, midi);
    };
    ASSERT_TRUE (s.standBy());
    const auto measurements = s.p.getCurve().getMeasurementCount();

    c.event (s.p);
    if (c.soon == Soon::nextTurn)
    {
        EXPECT_TRUE (s.p.getHousekeeping().isStandingBy()) << "nothing wakes under the parameter's lock";
        EXPECT_TRUE (dispatchUntilAwake (s.p)) << "the message loop's next turn wakes it";
    }
    if (c.soon != Soon::nextRound)
    {
        EXPECT_FALSE (s.p.getHousekeeping().isStandingBy());
        EXPECT_TRUE (s.p.getHousekeeping().isTimerRunning (Housekeeping::housekeepingTimer));
        EXPECT_TRUE (s.p.getHousekeeping().isTimerRunning (Housekeeping::meterTimer));
    }
    else
    {
        EXPECT_TRUE (s.p.getHousekeeping().isStandingBy()) << "the audio thread starts no timer";
        EXPECT_TRUE (ownTimersStill (s.p));
        EXPECT_FALSE (treeTimerRuns (s.p));
        StandbyWatch::runRound();
        EXPECT_FALSE (s.p.getHousekeeping().isStandingBy()) << "seen by the next round";
        EXPECT_TRUE (s.p.getHousekeeping().isTimerRunning (Housekeeping::housekeepingTimer));
        EXPECT_TRUE (s.p.getHousekeeping().isTimerRunning (Housekeeping::meterTimer));
    }
    EXPECT_TRUE (treeTimerRuns (s.p)) << "awake, the parameter tree's timer runs again";

    ASSERT_TRUE (s.standBy()) << "stands by again once done";
    c.dutyDone (s.p, measurements);
}

INSTANTIATE_TEST_SUITE_P (Events, TimerStandbyWakes, ::testing::ValuesIn (wakeCases()), t618test::PrintedName());

//==============================================================================
// The parameter tree of a standing instance: its listeners still hear of every
// change in time, at most the tree's slowest period after it.

namespace
{
/** The framework's tree timer: its slowest period, while values do not change, and
    its quickest after a tick that copied nothing (as the first after waking). */
constexpr int treeSlowestPeriodMs = 500, treeQuickPeriodMs = 50;

struct TreeCase
{
    const char* name;
    /** The tree hears of it within this time. */
    int withinMs;
    /** Sets the second band's gain to -4 dB on the thread the case names. */
    std::function<void (PluginProcessor&)> change;
};

void PrintTo (const TreeCase& c, std::ostream* os)
{
    *os << c.name;
}

/** The last value of one parameter that the tree's listeners heard of. */
class TreeValueListener : private juce::ValueTree::Listener
{
public:
    TreeValueListener (juce::ValueTree stateTree, const juce::String& parameterId)
        : tree (std::move (stateTree)), id (parameterId)
    {
        tree.addListener (this);
    }

    ~TreeValueListener() override { tree.removeListener (this); }

    /** NaN until a change is heard. */
    float heard = std::numeric_limits<float>::quiet_NaN();

private:
    void valueTreePropertyChanged (juce::ValueTree& child, const juce::Identifier& property) override
    {
        if (child.getProperty ("id").toString() == id && property == juce::Identifier ("value"))
            heard = (float) child.getProperty (property);
    }

    juce::ValueTree tree;
    juce::String id;
};

std::vector<TreeCase> treeCases()
{
    return {
        // Waking restarts the tree's timer at its quick pace.
        { "from the message thread", treeQuickPeriodMs,
          [] (PluginProcessor& p) { t618test::setPlain (p, ids::eq2GainSldr, -4.0f); } },
        // The round that wakes it copies it.
        { "from the audio thread", StandbyWatch::roundMs,
          [] (PluginProcessor& p)
          {
              auto* gain =
                  dynamic_cast<juce::RangedAudioParameter*> (p.getValueTreeState().getParameter (ids::eq2GainSldr));
              automateOnAudioThread (p, ids::eq2GainSldr, gain->convertTo0to1 (-4.0f));
          } },
    };
}

class TimerStandbyTree : public ::testing::TestWithParam<TreeCase>
{
};
} // namespace

TEST_P (TimerStandbyTree, AChangeReachesTheTreeListenersInTime)
{
    const auto& c = GetParam();
    PreparedInstance s;
    ASSERT_TRUE (s.standBy());
    TreeValueListener listener (s.p.getValueTreeState().state, ids::eq2GainSldr);

    c.change (s.p);
    const int ms = s.steps.runUntil ([&listener] { return listener.heard == -4.0f; }, 4 * treeSlowestPeriodMs);
    ASSERT_GE (ms, 0) << "the tree never heard of it";
    EXPECT_LE (ms, c.withinMs);
    EXPECT_LE (ms, treeSlowestPeriodMs) << "no later than without standing by";
}

INSTANTIATE_TEST_SUITE_P (Changes, TimerStandbyTree, ::testing::ValuesIn (treeCases()), t618test::PrintedName());

//==============================================================================
// What the audio thread hands a standing instance, as the processor takes it from
// the framework, takes no lock: the next round wakes the instance.

namespace
{
struct AudioThreadCall
{
    const char* name;
    std::function<void (PluginProcessor&)> call;
};

void PrintTo (const AudioThreadCall& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<AudioThreadCall> audioThreadCalls()
{
    return {
        { "a parameter change", [] (PluginProcessor& p) { p.parameterChanged (param::bandGain (1), -4.0f); } },
        { "a non-finite parameter value",
          [] (PluginProcessor& p) { p.parameterChanged (param::mix, std::numeric_limits<float>::quiet_NaN()); } },
        { "a curve request", [] (PluginProcessor& p) { p.getCurve().request(); } },
        { "a re-preparation request", [] (PluginProcessor& p) { p.getRepairs().requestReprepare(); } },
    };
}

class TimerStandbyAudioThread : public ::testing::TestWithParam<AudioThreadCall>
{
};
} // namespace

TEST_P (TimerStandbyAudioThread, TakesNoLock)
{
    if (! t618test::MutexLockCounter::isCounting())
        GTEST_SKIP() << "a sanitizer build keeps its own mutex functions";

    const auto& c = GetParam();
    PreparedInstance s;
    ASSERT_TRUE (s.standBy());

    int locks = -1;
    std::thread audio (
        [&]
        {
            t618test::MutexLockCounter counter;
            c.call (s.p);
            locks = counter.count();
        });
    audio.join();
    EXPECT_EQ (locks, 0);
    EXPECT_TRUE (s.p.getHousekeeping().isStandingBy());
    StandbyWatch::runRound();
    EXPECT_FALSE (s.p.getHousekeeping().isStandingBy()) << "seen by the next round";
}

INSTANTIATE_TEST_SUITE_P (Calls, TimerStandbyAudioThread, ::testing::ValuesIn (audioThreadCalls()),
                          t618test::PrintedName());

//==============================================================================
// A parameter's listener runs under the framework's listener lock; a session restore
// takes the value tree's lock and then that one. So on the message thread too the
// processor's listener takes no lock of its own: what it must start (a standing
// instance's timers and tree flush, the repair of a value the window echoes) is done
// on the message loop's next turn, and never after the instance is gone.

namespace
{
struct ListenerState
{
    const char* name;
    /** Brings the prepared instance into the state in which its listener is called. */
    std::function<bool (PreparedInstance&)> enter;
    float value;
    /** Holds once the message loop has turned. */
    std::function<bool (PluginProcessor&)> doneAfterTurn;
};

void PrintTo (const ListenerState& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<ListenerState> listenerStates()
{
    const auto standing = [] (PreparedInstance& s) { return s.standBy(); };
    const auto awake = [] (PluginProcessor& p) { return ! p.getHousekeeping().isStandingBy(); };
    return {
        { "standing by, a value", standing, 40.0f, awake },
        { "standing by, a non-finite value", standing, std::numeric_limits<float>::quiet_NaN(), awake },
        { "a window running the housekeeping, a non-finite value",
          [] (PreparedInstance& s)
          {
              s.p.getHousekeeping().tickHousekeepingFromWindow();
              return s.p.getHousekeeping().getTimerInterval (Housekeeping::housekeepingTimer)
                     == Housekeeping::housekeepingStandbyMs;
          },
          std::numeric_limits<float>::quiet_NaN(),
          [] (PluginProcessor& p)
          {
              return p.getHousekeeping().getTimerInterval (Housekeeping::housekeepingTimer)
                     == Housekeeping::housekeepingPeriodMs;
          } },
    };
}

class TimerStandbyListener : public ::testing::TestWithParam<ListenerState>
{
};
} // namespace

TEST_P (TimerStandbyListener, OnTheMessageThreadTakesNoLockAndTheLoopDoesTheRest)
{
    if (! t618test::MutexLockCounter::isCounting())
        GTEST_SKIP() << "a sanitizer build keeps its own mutex functions";

    const auto& c = GetParam();
    PreparedInstance s;
    ASSERT_TRUE (c.enter (s));

    int locks = -1;
    {
        t618test::MutexLockCounter counter;
        s.p.parameterChanged (param::mix, c.value);
        locks = counter.count();
    }
    EXPECT_EQ (locks, 0);
    EXPECT_FALSE (c.doneAfterTurn (s.p)) << "nothing started under the listener's lock";

    const auto end = juce::Time::getMillisecondCounter() + 1000;
    while (! c.doneAfterTurn (s.p) && juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    EXPECT_TRUE (c.doneAfterTurn (s.p)) << "done on the message loop's next turn";
}

INSTANTIATE_TEST_SUITE_P (States, TimerStandbyListener, ::testing::ValuesIn (listenerStates()),
                          t618test::PrintedName());

TEST (TimerStandbyListener, ANudgeNeverOutlivesItsInstance)
{
    // Nudged, then gone before the loop turns: the loop calls nothing of it.
    {
        PreparedInstance s;
        ASSERT_TRUE (s.standBy());
        s.p.parameterChanged (param::mix, 40.0f);
        ASSERT_TRUE (s.p.getHousekeeping().isStandingBy());
    }
    PreparedInstance other;
    ASSERT_TRUE (other.standBy());
    t618test::pumpMessages (20);
    MessageThreadNudge::runPending();
    EXPECT_TRUE (other.p.getHousekeeping().isStandingBy()) << "a nudge wakes only the instance it was for";
}
