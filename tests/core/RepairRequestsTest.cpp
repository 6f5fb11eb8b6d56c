// The housekeeping's repairs without a processor: a non-finite value's mark wakes
// the owner the listener-safe way, a re-preparation request wakes it at once, a
// failed block wakes nothing, and each is taken once.

#include <gtest/gtest.h>

#include "core/RepairRequests.h"

using namespace t618::core;

namespace
{
struct RepairRig
{
    int soon = 0, now = 0;
    RepairRequests repairs { [this] { ++soon; }, [this] { ++now; } };
};
} // namespace

TEST (RepairRequests, MarksCollectInTheMaskUntilTakenAndIndicesWithoutABitAreLeft)
{
    RepairRig rig;
    for (const int index : { 0, 5, RepairRequests::maskBits - 1, RepairRequests::maskBits, -1 })
        rig.repairs.markBadParameter (index);
    EXPECT_EQ (rig.soon, 5);
    EXPECT_EQ (rig.now, 0);
    const juce::uint64 expected = 1u | (1u << 5) | ((juce::uint64) 1 << (RepairRequests::maskBits - 1));
    EXPECT_EQ (rig.repairs.getBadParameterMask(), expected);
    EXPECT_EQ (rig.repairs.takeBadParameters(), expected);
    EXPECT_FALSE (rig.repairs.anyBadParameter());
}

TEST (RepairRequests, AReprepareIsTakenOnceAndOnlyARequestWakesTheOwner)
{
    RepairRig rig;
    rig.repairs.noteFailedBlock();
    EXPECT_EQ (rig.soon + rig.now, 0) << "the audio thread wakes nothing";
    EXPECT_TRUE (rig.repairs.isReprepareRequested());
    EXPECT_TRUE (rig.repairs.takeReprepare());
    EXPECT_FALSE (rig.repairs.takeReprepare());

    rig.repairs.requestReprepare();
    EXPECT_EQ (rig.now, 1);
    EXPECT_TRUE (rig.repairs.takeReprepare());
}
