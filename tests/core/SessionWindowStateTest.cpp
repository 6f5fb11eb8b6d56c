// The window state in the session tree: what loading a preset restores of its
// extras, and the entries the typed writes leave, byte for byte.

#include <gtest/gtest.h>

#include "core/PluginProcessor.h"
#include "model/Identifiers.h"
#include "model/PresetData.h"
#include "model/WindowState.h"

#include <vector>

using namespace t618;
using namespace t618::core;

namespace
{
juce::StringArray extraChildrenOf (PluginProcessor& p)
{
    juce::StringArray lines;
    const auto xml = p.getValueTreeState().copyState().createXml();
    const auto format = juce::XmlElement::TextFormat().singleLine().withoutHeader();
    for (auto* c : xml->getChildWithTagNameIterator (ids::extraType))
        lines.add (c->toString (format));
    return lines;
}

/** A preset whose window entries all differ from the instance's below. */
PresetData presetWithWindowEntries()
{
    PresetData record;
    record.extras[ids::wWidth] = "1400";
    record.extras[ids::wHeight] = "880";
    record.extras[ids::version] = "2.0.1";
    record.extras[ids::plotterBtn] = layoutText (WindowLayout::wide);
    record.extras[ids::ioMeterModeBtn] = meterModeText (MeterMode::peak);
    return record;
}
} // namespace

TEST (PresetExtras, ApplyOnlyTheRowsFlaggedAppliedOnLoad)
{
    // A table of the test's own, so the rule is held apart from the product's rows.
    const std::vector<ExtraSpec> table { { "zr_test_applied_btn", false, true },
                                         { "zr_test_window_size", true, false },
                                         { "zr_test_kept_text", false, false } };
    PresetData record;
    record.extras["zr_test_applied_btn"] = "3";
    record.extras["zr_test_window_size"] = "4";
    record.extras["zr_test_kept_text"] = "5";

    PluginProcessor p;
    auto& state = p.getWindow().getSessionWindowState();
    const auto written = state.applyPresetExtras (record, table.data(), table.data() + table.size());
    EXPECT_EQ (written, juce::StringArray ("zr_test_applied_btn"));
    EXPECT_EQ (state.getEntryText ("zr_test_applied_btn"), "3");
    EXPECT_EQ (state.getEntryText ("zr_test_window_size"), "-1");
    EXPECT_EQ (state.getEntryText ("zr_test_kept_text"), "-1");
}

TEST (PresetExtras, APresetLoadKeepsTheWindowSizeAndVersionAndTakesTheViewAndMeter)
{
    PluginProcessor p;
    auto& state = p.getWindow().getSessionWindowState();
    state.stampVersion();
    state.setSizeEntries (900, 900, 560);
    state.setLayout (WindowLayout::narrow);
    state.setMeterMode (MeterMode::rms);

    p.getPresets().applyPresetData (presetWithWindowEntries(), "Window");

    // A preset never moves or resizes the window it is loaded into ...
    const auto read = state.read();
    EXPECT_EQ (read.width, 900);
    EXPECT_EQ (read.height, 560);
    EXPECT_EQ (p.getValueTreeState().state.getProperty (ids::wWidth).toString(), "900");
    EXPECT_EQ (state.getEntryText (ids::version), ids::kVersionText);
    // ... but opens or closes the analyser and sets the meters as it was saved.
    EXPECT_EQ (read.layout, WindowLayout::wide);
    EXPECT_EQ (read.meterMode, MeterMode::peak);
}

TEST (PresetExtras, APresetLoadGivesAnInstanceNoWindowSizeOrVersion)
{
    PluginProcessor p;
    auto& state = p.getWindow().getSessionWindowState();
    p.getPresets().applyPresetData (presetWithWindowEntries(), "Window");

    // The instance still opens its first window at the default size.
    EXPECT_TRUE (state.isEmpty());
    const auto read = state.read();
    EXPECT_EQ (read.width, WindowState::absent);
    EXPECT_EQ (read.height, WindowState::absent);
    EXPECT_EQ (state.getEntryText (ids::version), "-1");
    EXPECT_EQ (read.layout, WindowLayout::wide);
    EXPECT_EQ (read.meterMode, MeterMode::peak);
}

TEST (SessionWindowState, TypedWritesLeaveTheEntriesAsStoredBefore)
{
    PluginProcessor p;
    auto& state = p.getWindow().getSessionWindowState();
    EXPECT_TRUE (state.isEmpty());

    state.stampVersion();
    state.setLayout (WindowLayout::wide);
    state.setMeterMode (MeterMode::peak);
    state.setSizeEntries (1093, 1092, 689);
    state.setLayout (WindowLayout::narrow); // a second write changes the child in place

    const juce::StringArray expected { R"(<EXTRA id="zr_t618_version" value="3.1.5"/>)",
                                       R"(<EXTRA id="zr_t731_plotter_btn" value="1"/>)",
                                       R"(<EXTRA id="zr_t618_iometermode_btn" value="2"/>)",
                                       R"(<EXTRA id="zr_t618_wwidth" value="1092"/>)",
                                       R"(<EXTRA id="zr_t618_wheight" value="689"/>)" };
    EXPECT_EQ (extraChildrenOf (p), expected);
    EXPECT_EQ (p.getValueTreeState().state.getProperty (ids::wWidth).toString(), "1093");
    EXPECT_FALSE (state.isEmpty());

    const auto read = state.read();
    EXPECT_EQ (read.layout, WindowLayout::narrow);
    EXPECT_EQ (read.meterMode, MeterMode::peak);
    EXPECT_EQ (read.width, 1092);
    EXPECT_EQ (read.height, 689);
    EXPECT_FLOAT_EQ (read.aspect, 1092.0f / 689.0f);
}

TEST (SessionWindowState, AbsentEntriesReadAsTheWindowAlwaysHasReadThem)
{
    PluginProcessor p;
    const auto read = p.getWindow().getSessionWindowState().read();
    EXPECT_FALSE (read.layout.has_value());
    EXPECT_EQ (read.meterMode, MeterMode::rms);
    EXPECT_EQ (read.width, WindowState::absent);
    EXPECT_EQ (read.height, WindowState::absent);
    EXPECT_EQ (read.aspect, 0.0f);
}
