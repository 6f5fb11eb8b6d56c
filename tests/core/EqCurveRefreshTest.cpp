// The EQ curve's refreshes without a processor: a request waits for a preparation,
// the housekeeping's refresh measures once per request, and a parameter change
// hands "iir" the controls once and follows up for one second of ticks.

#include <gtest/gtest.h>

#include "core/EqCurveRefresh.h"
#include "core/Housekeeping.h"
#include "core/SignalChains.h"

using namespace t618;
using namespace t618::core;

namespace
{
// The curve holds on to the chains, so they are declared before it and destroyed after it. The
// counters come first because the wake callback writes to one of them.
struct CurveRig
{
    int wakes = 0, snapshots = 0;
    SignalChains chains { [] {} };
    EqCurveRefresh curve { chains, [this] { ++wakes; } };

    // Counts how often the curve asks for the controls, not how often it refreshes. The function
    // captures the rig, so it must not outlive it.
    std::function<ControlSnapshot()> controls()
    {
        return [this]
        {
            ++snapshots;
            return ControlSnapshot {};
        };
    }
};
} // namespace

TEST (EqCurveRefresh, ARequestBeforeAPreparationWakesTheOwnerButIsDropped)
{
    CurveRig rig;
    rig.curve.request();
    EXPECT_EQ (rig.wakes, 1);
    EXPECT_FALSE (rig.curve.isRequested());
    EXPECT_FALSE (rig.curve.isMeasurable());
    EXPECT_FALSE (rig.curve.hasPendingWork());
    EXPECT_TRUE (rig.curve.copyMagnitudes().empty());
}

TEST (EqCurveRefresh, ARequestIsMeasuredOnceAtTheNextRefresh)
{
    CurveRig rig;
    rig.curve.prepare (48000.0, 256);
    ASSERT_TRUE (rig.curve.isMeasurable());
    // Taken after the preparation, so only what the refresh adds is compared.
    const auto before = rig.curve.getMeasurementCount();

    rig.curve.request();
    EXPECT_TRUE (rig.curve.hasPendingWork());
    rig.curve.refreshIfRequested (rig.controls());
    EXPECT_NE (rig.curve.getMeasurementCount(), before);
    EXPECT_FALSE (rig.curve.isRequested());
    EXPECT_EQ (rig.snapshots, 0) << "no parameter changed: \"iir\" keeps its values";
    EXPECT_FALSE (rig.curve.copyMagnitudes().empty());

    const auto after = rig.curve.getMeasurementCount();
    // The first refresh used up the request, so this one must leave the count as it is.
    rig.curve.refreshIfRequested (rig.controls());
    EXPECT_EQ (rig.curve.getMeasurementCount(), after) << "nothing asked";
}

TEST (EqCurveRefresh, AParameterChangeHandsOverTheControlsOnceAndFollowsUpForOneSecond)
{
    CurveRig rig;
    rig.curve.prepare (48000.0, 256);
    rig.curve.noteParameterChange();
    EXPECT_EQ (rig.wakes, 0) << "the owner wakes itself after a change";
    EXPECT_TRUE (rig.curve.isRequested());
    EXPECT_TRUE (rig.curve.takeFollowUpStart());
    EXPECT_FALSE (rig.curve.takeFollowUpStart()) << "once a change";

    rig.curve.refreshIfRequested (rig.controls());
    // The second call finds the change already handed over and must not ask for the controls
    // again.
    rig.curve.refreshIfRequested (rig.controls());
    EXPECT_EQ (rig.snapshots, 1);

    // Starts at one because the tick that answers false ends the loop uncounted, yet it takes a
    // period too. At 50 ms a tick, 19 true answers and the last false one make 20 ticks, or 1000
    // ms.
    int ticks = 1;
    while (rig.curve.followUpTick())
        ++ticks;
    EXPECT_EQ (ticks * Housekeeping::curveFollowUpPeriodMs, 1000) << "one second of ticks at the owner's period";
}
