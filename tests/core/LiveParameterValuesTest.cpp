// The live values as records without a processor: the host parameters of the
// table, the window state they keep extras in, and the chains whose preset
// crossfade a change of many values asks for.

#include <gtest/gtest.h>

#include "common/GestureCounter.h"
#include "common/TableParameters.h"
#include "core/LiveParameterValues.h"
#include "core/SignalChains.h"
#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"

using namespace t618;
using namespace t618::core;

namespace
{
struct LiveValues : ::testing::Test
{
    t618test::TableParameters table;
    juce::CriticalSection stateLock;
    SessionWindowState window { table.parameters, stateLock };
    SignalChains chains { [] {} };
    ParameterRows rows { table.parameters };
    LiveParameterValues live { rows, window, chains.getMain() };

    float plain (const juce::String& id) { return table.parameters.getRawParameterValue (id)->load(); }
};
} // namespace

TEST_F (LiveValues, ASlotRecordHoldsEveryValueButBypassAndDumpInfoAndNoExtras)
{
    const auto slot = live.captureSlotState();
    const auto all = live.snapshotParameterValues();
    EXPECT_EQ (all.size(), (size_t) param::count);
    EXPECT_EQ (slot.values.size(), (size_t) param::count - 2);
    EXPECT_EQ (slot.values.count (ids::bypassBtn), 0u);
    EXPECT_EQ (slot.values.count (ids::infoDumpBtn), 0u);
    EXPECT_TRUE (slot.extras.empty());
}

TEST_F (LiveValues, OnlyTheValuesThatDifferMoveEachInAGestureInsideAPresetCrossfade)
{
    auto record = live.captureSlotState();
    record.values[ids::eq1GainSldr] = plain (ids::eq1GainSldr) + 3.0f;
    record.values[ids::infoDumpBtn] = 1.0f; // never applied

    t618test::GestureCounter counter (table.holder);
    live.applyParameterValues (record);

    EXPECT_EQ (counter.totalBegins, 1);
    EXPECT_EQ (counter.beginsOf (ids::eq1GainSldr), 1);
    EXPECT_FLOAT_EQ (plain (ids::eq1GainSldr), record.values.at (ids::eq1GainSldr));
    EXPECT_FLOAT_EQ (plain (ids::infoDumpBtn), 0.0f);
    EXPECT_EQ (chains.getMain().rampRequest.load(), dsp::ChainControls::presetRampRequested);
}

TEST_F (LiveValues, IdsThatAreNoHostParameterChangeNothing)
{
    auto record = live.captureSlotState();
    record.values["no_such_parameter"] = 3.0f;
    record.values[ids::txEmuSldr] = 2.0f; // the chain takes it, the host does not
    const auto before = live.snapshotParameterValues();

    t618test::GestureCounter counter (table.holder);
    live.applyParameterValues (record);

    EXPECT_EQ (counter.totalBegins, 0);
    EXPECT_EQ (live.snapshotParameterValues(), before);
}
