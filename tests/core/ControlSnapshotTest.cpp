// The window's read model: every parameter by its index, the band gains as the
// chain applies them through frequency hunting, the chains' solo, engage flags and
// op-amp drive, and the one answer the chain plays where a value allows more than one.

#include <gtest/gtest.h>

#include "common/AllocationCounter.h"
#include "common/ProcessorValues.h"
#include "common/TestNames.h"
#include "core/PluginProcessor.h"
#include "core/SignalChains.h"
#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"

#include <cmath>
#include <limits>

using namespace t618;
using namespace t618::core;
using namespace t618test;

namespace
{
// gtest builds a new fixture for each test, so a value stored or a band hunted in one test can't
// reach the next. The processor is prepared before the test body runs.
struct ControlSnapshotTest : ::testing::Test
{
    PluginProcessor p;
    void SetUp() override
    {
        p.setRateAndBufferSizeDetails (48000.0, 512);
        p.prepareToPlay (48000.0, 512);
    }
    // Writes straight into the atomic the parameter tree exposes. This skips the range conversion,
    // so a NaN, an infinity or 7.0 arrives unaltered, and it tells no listener: a test that needs
    // the chain to hear the value has to pass it on itself.
    void storeRaw (int index, float value)
    {
        p.getValueTreeState().getRawParameterValue (*parameterSpec (index).id)->store (value);
    }
};

struct ShapeCase
{
    const char* name;
    float value;
};

// gtest finds this by argument-dependent lookup and prints the case's name in a failure instead of
// its raw bytes.
void PrintTo (const ShapeCase& c, std::ostream* os)
{
    *os << c.name;
}

// The base fixture already is a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
struct ControlSnapshotShape : ControlSnapshotTest, ::testing::WithParamInterface<ShapeCase>
{
};
} // namespace

TEST_F (ControlSnapshotTest, EveryParameterIsReadByItsIndex)
{
    for (int i = 0; i < param::count; ++i)
    {
        const auto& spec = parameterSpec (i);
        // A toggle gets the opposite of its default, any other parameter the point a quarter up
        // its range: from -12 to 12 that would be -12 + 0.25 * 24 = -6. The check below compares
        // with what the processor reads back, not with this number, so a value snapped to a step
        // still matches.
        setPlain (p, *spec.id, spec.isToggle() ? 1.0f - spec.defaultValue : spec.min + 0.25f * (spec.max - spec.min));
    }
    const auto snapshot = p.getView().getControlSnapshot();
    for (int i = 0; i < param::count; ++i)
        EXPECT_EQ (snapshot.value (i), plainValue (p, *parameterSpec (i).id)) << *parameterSpec (i).id;
}

TEST_F (ControlSnapshotTest, TakingOneAllocatesNothing)
{
    AllocationCounter counter;
    const auto snapshot = p.getView().getControlSnapshot();
    EXPECT_EQ (counter.count(), 0);
    EXPECT_TRUE (std::isfinite (snapshot.value (param::mix)));
}

TEST_P (ControlSnapshotShape, IsTheShapeTheChainPlays)
{
    auto& chain = p.getChains().getMain();
    for (int b = 0; b < param::numBands; ++b)
    {
        // The snapshot's side and the chain's side are fed separately, because the raw store
        // notifies nobody. Both get the same unconverted value, so each has to settle it for
        // itself.
        storeRaw (param::bandShape (b), GetParam().value);
        chain.setParameter (param::bandShape (b), GetParam().value);
    }
    chain.applyChangedParameters (true);

    const auto snapshot = p.getView().getControlSnapshot();
    // The expected shape is asked of the band, not listed in the cases. For 1.6 the test doesn't
    // say which shape is right, only that the window and the chain agree on it.
    for (int b = 0; b < param::numBands; ++b)
        EXPECT_EQ (snapshot.bandShape (b), chain.getBand (b).getShape()) << "band " << b;
}

// Three exact choices come first, then values that name no choice: not finite, between two
// choices, and outside 0 to 2 on either side. gtest needs a different name for each instance.
INSTANTIATE_TEST_SUITE_P (ControlSnapshot, ControlSnapshotShape,
                          ::testing::Values (ShapeCase { "contour", 0.0f }, ShapeCase { "contourX2", 1.0f },
                                             ShapeCase { "bell", 2.0f },
                                             ShapeCase { "notANumber", std::numeric_limits<float>::quiet_NaN() },
                                             ShapeCase { "plusInfinity", std::numeric_limits<float>::infinity() },
                                             ShapeCase { "minusInfinity", -std::numeric_limits<float>::infinity() },
                                             ShapeCase { "between", 1.6f }, ShapeCase { "justBelowZero", -0.5f },
                                             ShapeCase { "below", -3.0f }, ShapeCase { "above", 7.0f }),
                          [] (const auto& param) { return testNameOf (param.param.name); });

TEST_F (ControlSnapshotTest, FiltersOfAStepThatIsNotFiniteAreOff)
{
    // Converting a NaN to an int is undefined in C++, so the step has to be settled before any
    // such conversion. Both filters must then read as off.
    const float notFinite = std::numeric_limits<float>::quiet_NaN();
    storeRaw (param::hpStep, notFinite);
    storeRaw (param::lpStep, notFinite);
    const auto snapshot = p.getView().getControlSnapshot();
    EXPECT_EQ (snapshot.highPassStep(), kHpfOffIndex);
    EXPECT_EQ (snapshot.lowPassStep(), kLpfOffIndex);
}

TEST_F (ControlSnapshotTest, TheAppliedGainsFollowFrequencyHunting)
{
    // The ids count bands from one and the indices from zero: eq3 is band 2 here. With no hunting,
    // the applied gain is the parameter's own 4 dB.
    setPlain (p, ids::eq3GainSldr, 4.0f);
    auto& chains = p.getChains();
    EXPECT_FLOAT_EQ (p.getView().getControlSnapshot().appliedGain[2], 4.0f);

    // As the panel forces a band: the band and mode, then its gain again.
    chains.setHuntBand (WindowChains::mainChain, 2);
    chains.exchangeHuntMode (WindowChains::mainChain, WindowChains::huntBoost);
    // The value sent is the unchanged 4 dB, yet the gain applied becomes 12 dB, because the hunt
    // band and mode are already set when it arrives.
    chains.setParameter (WindowChains::mainChain, param::bandGain (2), 4.0f);
    auto snapshot = p.getView().getControlSnapshot();
    EXPECT_FLOAT_EQ (snapshot.appliedGain[2], 12.0f);
    EXPECT_FLOAT_EQ (snapshot.value (param::bandGain (2)), 4.0f) << "the parameter keeps its value";
    EXPECT_EQ (snapshot.huntedBand, 2);
    EXPECT_TRUE (snapshot.isHunted (2));
    EXPECT_FALSE (snapshot.isHunted (1));

    // Letting go takes the same order: band, mode, then the gain again, which brings the applied
    // gain back from 12 to 4 dB.
    chains.setHuntBand (WindowChains::mainChain, WindowChains::noBand);
    chains.exchangeHuntMode (WindowChains::mainChain, WindowChains::huntOff);
    chains.setParameter (WindowChains::mainChain, param::bandGain (2), 4.0f);
    snapshot = p.getView().getControlSnapshot();
    EXPECT_FLOAT_EQ (snapshot.appliedGain[2], 4.0f);
    EXPECT_FALSE (snapshot.isHunted (2));
}

TEST_F (ControlSnapshotTest, SoloEngageFlagsAndOpAmpDriveAreTheMainChains)
{
    auto& chains = p.getChains();
    chains.setSolo (band::lowShelf, true);
    chains.setSectionEngaged (WindowChains::mainChain, ids::mixSldr, 0);
    // No audio runs in this test, so the peak is put into the main chain's controls by hand.
    p.getChains().getMain().controls.opAmpPeakDb.store (3.0f);

    const auto snapshot = p.getView().getControlSnapshot();
    EXPECT_EQ (snapshot.soloBand, (int) band::lowShelf);
    EXPECT_TRUE (snapshot.soloAlone);
    EXPECT_FALSE (snapshot.isEngaged (ids::mixSldr));
    EXPECT_TRUE (snapshot.isEngaged (ids::eq1GainSldr));
    EXPECT_TRUE (snapshot.isEngaged ("kMenu")) << "a control without a section";
    EXPECT_FLOAT_EQ (snapshot.opAmpPeakDb, 3.0f);
    // Has to come after the snapshot: if taking the snapshot had cleared the peak, the 3 dB would
    // be gone here.
    EXPECT_FLOAT_EQ (chains.takeOpAmpPeak(), 3.0f) << "reading the snapshot takes nothing";
}

TEST_F (ControlSnapshotTest, TheWindowCountsTheHuntedBandFromZero)
{
    auto& chains = p.getChains();
    for (int b = 0; b < param::numBands; ++b)
    {
        // Each band must come back under the number it was set with, so any offset the chain keeps
        // inside has to be undone by the getter.
        chains.setHuntBand (WindowChains::iirChain, b);
        EXPECT_EQ (chains.getHuntBand (WindowChains::iirChain), b);
    }
    chains.setHuntBand (WindowChains::iirChain, WindowChains::noBand);
    EXPECT_EQ (chains.getHuntBand (WindowChains::iirChain), WindowChains::noBand);
}
