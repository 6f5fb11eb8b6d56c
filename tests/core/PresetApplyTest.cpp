// Presets in and out of the live state: capture, apply with its gestures and
// crossfade, the startup Default and the A/B compare slots of a real processor.

#include <gtest/gtest.h>

#include "bank/BankPaths.h"
#include "bank/PresetFile.h"
#include "common/GestureCounter.h"
#include "common/ProcessorValues.h"
#include "common/TestNames.h"
#include "core/PluginProcessor.h"
#include "core/SignalChains.h"
#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"

#include <cmath>
#include <vector>

using namespace t618;
using namespace t618test;
using namespace t618::core;
using namespace t618::dsp;
using namespace t618::bank;

namespace
{
// Puts a record where a new processor looks for its startup Default. Call it before constructing
// the PluginProcessor, which reads the file while it is being built.
void writeDefault (const PresetData& record)
{
    ASSERT_TRUE (writePresetFile (getDefaultPresetFile(), record, nullptr));
}
} // namespace

//==============================================================================
TEST (PresetCapture, HoldsEveryParameterButDumpInfoAndTheExtras)
{
    // Dump info and bypass are both switched on so that their absence from a record is a matter of
    // what is captured, not of their being at zero.
    PluginProcessor p;
    setPlain (p, ids::infoDumpBtn, 1.0f);
    setPlain (p, ids::bypassBtn, 1.0f);
    setPlain (p, ids::eq2GainSldr, -3.5f);
    p.getWindow().getSessionWindowState().setEntry (ids::plotterBtn, 2);
    p.getWindow().getSessionWindowState().setEntry (ids::wHeight, ""); // an empty extra is not captured

    const auto record = p.getPresets().capturePresetData (juce::String::fromUTF8 ("Bass \xe2\x80\x94 MID"), "Warm.");
    // One less than the whole table: every parameter but dump info, bypass included.
    EXPECT_EQ (record.values.size(), (size_t) param::count - 1);
    EXPECT_EQ (record.values.count (ids::infoDumpBtn), 0u);
    EXPECT_FLOAT_EQ (record.values.at (ids::bypassBtn), 1.0f);
    EXPECT_FLOAT_EQ (record.values.at (ids::eq2GainSldr), -3.5f);
    EXPECT_EQ (record.extras.at (ids::plotterBtn), "2");
    EXPECT_EQ (record.extras.count (ids::wHeight), 0u);
    EXPECT_EQ (record.name, "Bass") << "a channel-role suffix is stripped";
    EXPECT_EQ (record.fmt, 1);

    // A compare slot holds less than a preset: no bypass, no extras and no name. Switching between
    // A and B can therefore leave those alone.
    const auto slot = p.getLiveValues().captureSlotState();
    EXPECT_EQ (slot.values.count (ids::bypassBtn), 0u);
    EXPECT_TRUE (slot.extras.empty());
    EXPECT_TRUE (slot.name.isEmpty());
}

TEST (PresetApply, MissingValuesTakeTheirDefaultsExceptBypassAndDumpInfo)
{
    PluginProcessor p;
    // Each of these values is moved off its default first, so that a reset and a value left alone
    // can be told apart afterwards.
    setPlain (p, ids::bypassBtn, 1.0f);
    setPlain (p, ids::infoDumpBtn, 1.0f);
    setPlain (p, ids::mixSldr, 40.0f);
    setPlain (p, ids::hpfSldr, 5.0f);
    setPlain (p, ids::lsfGainSldr, 0.5f);

    // The record names just the four band gains; every other parameter is missing from it.
    PresetData record;
    const float gains[] = { 3.0f, -2.0f, 6.5f, -9.0f };
    for (int b = 0; b < 4; ++b)
        record.values[*parameterSpec (param::bandGain (b)).id] = gains[b];
    p.getPresets().applyPresetData (record, "Gains");

    for (int b = 0; b < 4; ++b)
        EXPECT_FLOAT_EQ (plainValue (p, *parameterSpec (param::bandGain (b)).id), gains[b]);
    for (const auto* id : { &ids::mixSldr, &ids::hpfSldr, &ids::lsfGainSldr })
        EXPECT_FLOAT_EQ (plainValue (p, *id), defaultOf (*id)) << *id;
    // Bypass and dump info are missing from the record too, yet they keep their live value of 1
    // where the others fall back to defaults.
    EXPECT_FLOAT_EQ (plainValue (p, ids::bypassBtn), 1.0f);
    EXPECT_FLOAT_EQ (plainValue (p, ids::infoDumpBtn), 1.0f);
    // Applying a preset fills both compare slots, so A and B start out from the same sound.
    EXPECT_EQ (p.getCompareSlots().getABSlots().getSlotName (0), "Gains");
    EXPECT_EQ (p.getCompareSlots().getABSlots().getSlotName (1), "Gains");
}

// A gesture is what a host records as a user's edit, so applying a preset should make one for a
// changed value and none for a value that stays as it was.
TEST (PresetApply, TheLiveValuesCauseNoGestureButReseedBothSlots)
{
    PluginProcessor p;
    setPlain (p, ids::eq1GainSldr, 2.0f);
    // Made after the first setPlain, so that the set-up is not counted.
    GestureCounter counter (p);
    p.getPresets().applyPresetData (p.getPresets().capturePresetData ({}, {}), "Same");
    EXPECT_EQ (counter.totalBegins, 0);

    // Starts from the live values and alters two of them, so exactly two parameters differ when
    // the record is applied.
    auto changed = p.getPresets().capturePresetData ({}, {});
    changed.values[ids::eq1GainSldr] = 4.0f;
    changed.values[ids::mixSldr] = 20.0f;
    p.getPresets().applyPresetData (changed, "Two");
    EXPECT_EQ (counter.totalBegins, 2) << "one gesture for each value that changes";
    EXPECT_EQ (counter.totalEnds, 2);
    EXPECT_EQ (p.getCompareSlots().getABSlots().getSlotName (1), "Two");
    EXPECT_FLOAT_EQ (p.getCompareSlots().getABSlots().getSlotRecord (1).values.at (ids::eq1GainSldr), 4.0f);
    // The baseline takes over the values of the preset just applied.
    EXPECT_FLOAT_EQ (p.getLoadedPreset().getBaseline().at (ids::mixSldr), 20.0f);
}

TEST (PresetApply, OnlyThePlotterAndMeterModeExtrasAreApplied)
{
    PluginProcessor p;
    PresetData record;
    record.extras[ids::plotterBtn] = "2";
    record.extras[ids::ioMeterModeBtn] = "1";
    record.extras[ids::wHeight] = "1378";
    // Stashed before the apply, while the state from before the load is still there to keep.
    p.getPresets().stashPreLoadState();
    p.getPresets().applyPresetData (record, "Extras");
    EXPECT_EQ (p.getWindow().getSessionWindowState().getEntryText (ids::plotterBtn), "2");
    EXPECT_EQ (p.getWindow().getSessionWindowState().getEntryText (ids::ioMeterModeBtn), "1");
    EXPECT_EQ (p.getWindow().getSessionWindowState().getEntryText (ids::wHeight), "-1") << "window size is not applied";
    // The stash lists the same two extras and leaves out the window height, in step with what is
    // applied.
    EXPECT_EQ (p.getLoadedPreset().getStash().extraIds.joinIntoString (","),
               ids::plotterBtn + "," + ids::ioMeterModeBtn);
}

// Dividing the two outputs cancels whatever the processors have in common and leaves the gain ramp
// alone. This needs both runs to match in seeds, clock, input and number of blocks.
TEST (PresetApply, TheChainMovesLinearlyOverTheRampSteps)
{
    // Two identical processors; one gets Trim Out at -12 dB through a preset. The
    // trim is the last gain of the chain, so the ratio of the outputs is its ramp.
    constexpr double rate = 44100.0;
    constexpr int block = 512;
    std::unique_ptr<PluginProcessor> runs[2];
    for (auto& p : runs)
    {
        p = std::make_unique<PluginProcessor>();
        p->getChains().getMain().seedRandomSources (7);
        // A clock that stands still keeps real time from making the two runs differ.
        p->getChains().getMain().setClock ([]() -> juce::uint32 { return 5000; });
        p->setRateAndBufferSizeDetails (rate, block);
        p->prepareToPlay (rate, block);
    }

    // Processes one block of a fixed signal and returns the output. The input stays between 0.24
    // and 0.26, clear of zero, because the outputs are divided later, and it starts at the same
    // phase in each block.
    auto feed = [] (PluginProcessor& p)
    {
        juce::AudioBuffer<double> b (2, block);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                b.setSample (ch, i, 0.25 + 0.01 * std::sin (0.01 * i));
        juce::MidiBuffer midi;
        p.processBlock (b, midi);
        return b;
    };
    // 40 blocks of 512 samples are 20480 samples, about 0.46 s at 44.1 kHz.
    for (int i = 0; i < 40; ++i) // settle every start-up glide
        for (auto& p : runs)
            feed (*p);

    // Both get a preset, so both chains run the same sub-blocks; only one changes a value.
    runs[0]->getPresets().applyPresetData (runs[0]->getPresets().capturePresetData ({}, {}), "Same");
    auto record = runs[1]->getPresets().capturePresetData ({}, {});
    record.values[ids::trimOutS] = -12.0f;
    runs[1]->getPresets().applyPresetData (record, "Quiet");

    // The first block after the apply, so sample 0 of the buffer is step 0 of the ramp. Another
    // block in between would carry the ramp past the part that is measured.
    const auto a = feed (*runs[0]);
    const auto b = feed (*runs[1]);
    const int steps = runs[1]->getChains().getMain().getRampSteps();
    // 0.005 times 44100 is 220.5, and the half step is dropped. The block of 512 samples holds the
    // whole ramp and some of the steady gain after it.
    ASSERT_EQ (steps, 220); // 5 ms at 44.1 kHz
    // -12 dB as a gain factor, about 0.251.
    const double target = std::pow (10.0, -12.0 / 20.0);
    // The start, the middle and both sides of the ramp's end at 220, then the steady part up to
    // the last sample of the block.
    for (int i : { 0, 1, 110, 219, 220, 300, 511 })
    {
        // The gain is linear in amplitude, not in dB, and has not moved yet at sample 0. At sample
        // 110 it is halfway, 1 - 0.749 / 2, or about 0.626; from sample 220 on it is the target
        // itself.
        const double expected = i < steps ? 1.0 + (target - 1.0) * (double) i / steps : target;
        EXPECT_NEAR (b.getSample (0, i) / a.getSample (0, i), expected, 1.0e-9) << i;
    }
}

//==============================================================================
TEST (StartupDefault, ASavedBypassNeverBypassesANewInstance)
{
    // The gain is stored beside the bypass to prove that the file was read. Without it, a bypass
    // of 0 could just as well mean that no Default was loaded.
    PresetData record;
    record.values[ids::bypassBtn] = 1.0f;
    record.values[ids::eq3GainSldr] = 7.0f;
    writeDefault (record);

    PluginProcessor p;
    EXPECT_FLOAT_EQ (plainValue (p, ids::bypassBtn), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (p, ids::eq3GainSldr), 7.0f);
    EXPECT_EQ (p.getLoadedPreset().getName(), "Default");
    EXPECT_EQ (p.getCompareSlots().getABSlots().getSlotName (0), "Default");

    // Moves the gain away from the stored 7, so a second load would show by bringing the 7 back.
    setPlain (p, ids::eq3GainSldr, 1.0f);
    p.getPresets().loadStartupDefault(); // a second call does nothing
    EXPECT_FLOAT_EQ (plainValue (p, ids::eq3GainSldr), 1.0f);
}

TEST (StartupDefault, AnUnreadableDefaultLeavesTheDefaultsWithoutAMessage)
{
    const auto file = getDefaultPresetFile();
    // Clears whatever an earlier test left at this path, be it a file or a folder, before the
    // unreadable text is written.
    file.deleteRecursively();
    ASSERT_TRUE (file.replaceWithText ("this is no preset"));

    PluginProcessor p;
    for (const auto& spec : parameterTable())
        EXPECT_FLOAT_EQ (plainValue (p, *spec.id), spec.defaultValue) << *spec.id;
    // A failed startup load leaves no trace: no preset name, no notice waiting for the user and
    // nothing stored in slot A.
    EXPECT_TRUE (p.getLoadedPreset().getName().isEmpty());
    EXPECT_TRUE (p.getLoadedPreset().getPendingNotice().isEmpty());
    EXPECT_FALSE (p.getCompareSlots().getABSlots().isSlotValid (0));
}

TEST (StashPreLoadState, KeepsTheLiveStateAndTheLoadedRecord)
{
    // An unreadable Default makes the processor start with no preset loaded, which is the case
    // where the stash takes the name INIT.
    const auto file = getDefaultPresetFile();
    file.deleteRecursively();
    ASSERT_TRUE (file.replaceWithText ("unreadable"));
    PluginProcessor p;
    setPlain (p, ids::voicingSldr, 33.0f);
    p.getPresets().stashPreLoadState();
    EXPECT_TRUE (p.getLoadedPreset().getStash().valid);
    EXPECT_EQ (p.getLoadedPreset().getStash().name, "INIT");
    EXPECT_FLOAT_EQ (p.getLoadedPreset().getStash().record.values.at (ids::voicingSldr), 33.0f);
    // The test does not set this extra, so the stash fills in the value in force.
    EXPECT_EQ (p.getLoadedPreset().getStash().record.extras.at (ids::ioMeterModeBtn), "1");
}

//==============================================================================
struct SlotScenario
{
    const char* what;
    bool readableDefault;
    std::vector<int> presses; // slot indices pressed in turn; -1 presses copy
    // What switchToSlot returns for each press: 0 when nothing is switched, 1 when the slot had
    // nothing stored yet, 2 when a stored slot was applied. It needs an entry for a copy as well,
    // to keep the indices in step, but that entry is not compared.
    std::vector<int> results;
    int finalSlot;
};

// GoogleTest finds this by the argument's type and prints the scenario's name; without it a
// failure would show the raw bytes of the struct.
inline void PrintTo (const SlotScenario& s, std::ostream* os)
{
    *os << s.what;
}

// Used by the TEST_P alone. The plain TESTs further down share its name but derive from
// ::testing::Test, and the instantiated cases run under the prefix Table/.
class ABSlots : public ::testing::TestWithParam<SlotScenario>
{
};

// Replays a row of presses on a fresh processor and checks the result of each switch and the slot
// it ends on. The Default has to be written, or spoilt, before the processor is built, since a
// readable one fills both slots at the start.
TEST_P (ABSlots, SwitchAndCopyAsTabled)
{
    const auto& s = GetParam();
    if (s.readableDefault)
    {
        PresetData record;
        record.values[ids::eq1GainSldr] = 3.0f;
        writeDefault (record);
    }
    else
    {
        getDefaultPresetFile().deleteRecursively();
        ASSERT_TRUE (getDefaultPresetFile().replaceWithText ("unreadable"));
    }

    PluginProcessor p;
    for (size_t i = 0; i < s.presses.size(); ++i)
    {
        // Copy is handled before the cast below, which would turn -1 into a huge slot index.
        if (s.presses[i] < 0)
        {
            p.getCompareSlots().getABSlots().copySlotOver();
            continue;
        }
        EXPECT_EQ (p.getCompareSlots().getABSlots().switchToSlot ((unsigned int) s.presses[i]), s.results[i])
            << "press " << i;
    }
    EXPECT_EQ (p.getCompareSlots().getABSlots().getCurrentSlot(), s.finalSlot);
}

// With an unreadable Default, B is empty at the first press, giving 1; leaving A stored its state,
// so going back gives 2. In the third row slot 0 is already current and 2 and 7 do not exist, so
// all three give 0. In the last, the copy stays on A, and B and then A are both stored slots.
INSTANTIATE_TEST_SUITE_P (
    Table, ABSlots,
    ::testing::Values (SlotScenario { "B after Default", true, { 1 }, { 2 }, 1 },
                       SlotScenario { "B with an unreadable Default, then A", false, { 1, 0 }, { 1, 2 }, 0 },
                       SlotScenario { "the current slot and a bad index", true, { 0, 2, 7 }, { 0, 0, 0 }, 0 },
                       SlotScenario { "copy then switch", true, { -1, 1, 0 }, { 0, 2, 2 }, 0 }),
    t618test::PrintedName());

TEST (ABSlots, BAfterDefaultChangesNothingAndCopyKeepsTheCurrentSlot)
{
    PresetData record;
    record.values[ids::eq1GainSldr] = 3.0f;
    writeDefault (record);
    PluginProcessor p;
    // All parameter values are compared, not just the gain from the file, so a switch that
    // disturbs any of them is caught.
    const auto before = p.getLiveValues().snapshotParameterValues();
    EXPECT_EQ (p.getCompareSlots().getABSlots().switchToSlot (1), ABSlotStore::appliedStoredSlot);
    EXPECT_EQ (p.getLiveValues().snapshotParameterValues(), before);

    setPlain (p, ids::mixSldr, 55.0f);               // on B
    p.getCompareSlots().getABSlots().copySlotOver(); // A becomes the changed state
    // The copy goes from the current slot to the other one and does not switch.
    EXPECT_EQ (p.getCompareSlots().getABSlots().getCurrentSlot(), 1);
    EXPECT_FLOAT_EQ (p.getCompareSlots().getABSlots().getSlotRecord (0).values.at (ids::mixSldr), 55.0f);
    // The edit to the mix leaves the name alone, so the copied slot still carries the preset's.
    EXPECT_EQ (p.getCompareSlots().getABSlots().getSlotName (0), "Default");
}

TEST (ABSlots, SwitchingWhileBypassedKeepsTheBypass)
{
    PresetData record;
    record.values[ids::eq1GainSldr] = 3.0f;
    writeDefault (record);
    PluginProcessor p;
    // Edits A away from the Default, while B still holds the file's gain of 3. The two slots now
    // differ, so each switch below can be seen in the gain.
    setPlain (p, ids::eq1GainSldr, -6.0f);
    ASSERT_EQ (p.getCompareSlots().getABSlots().switchToSlot (1), ABSlotStore::appliedStoredSlot);
    EXPECT_FLOAT_EQ (plainValue (p, ids::eq1GainSldr), 3.0f);
    // Switched on while B is current, after A was stored with the bypass off. A slot that did hold
    // the bypass would turn it off again on the way back to A.
    setPlain (p, ids::bypassBtn, 1.0f);
    ASSERT_EQ (p.getCompareSlots().getABSlots().switchToSlot (0), ABSlotStore::appliedStoredSlot);
    // Leaving A stored its edited gain without an explicit copy.
    EXPECT_FLOAT_EQ (plainValue (p, ids::eq1GainSldr), -6.0f);
    EXPECT_FLOAT_EQ (plainValue (p, ids::bypassBtn), 1.0f) << "slots never hold the bypass";
}
