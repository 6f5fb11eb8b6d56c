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
/** A record holding every row's extra, each with its own stored code. */
template <typename Table>
PresetData recordWithEveryExtra (const Table& table)
{
    PresetData record;
    int code = 3;
    for (const auto& spec : table)
        record.extras[spec.id] = juce::String (code++);
    return record;
}

template <typename Table>
void expectRestoredExactlyAsFlagged (const SessionWindowState& state, const Table& table, const PresetData& record,
                                     const juce::StringArray& written)
{
    for (const auto& spec : table)
    {
        const auto expected = spec.appliedOnLoad ? record.extras.at (spec.id) : juce::String ("-1");
        EXPECT_EQ (state.getEntryText (spec.id), expected) << spec.id;
        EXPECT_EQ (written.contains (spec.id), spec.appliedOnLoad) << spec.id;
    }
}

juce::StringArray extraChildrenOf (PluginProcessor& p)
{
    juce::StringArray lines;
    const auto xml = p.getValueTreeState().copyState().createXml();
    const auto format = juce::XmlElement::TextFormat().singleLine().withoutHeader();
    for (auto* c : xml->getChildWithTagNameIterator (ids::extraType))
        lines.add (c->toString (format));
    return lines;
}
} // namespace

TEST (PresetExtras, AreRestoredExactlyWhenTheTableSaysSo)
{
    // The table as it is, and with a row added that loading has to restore.
    std::vector<ExtraSpec> table (kExtraSpecs.begin(), kExtraSpecs.end());
    table.push_back ({ "zr_t618_added_btn", false, true });
    const auto record = recordWithEveryExtra (table);

    PluginProcessor p;
    auto& state = p.getSessionWindowState();
    const auto written = state.applyPresetExtras (record, table.data(), table.data() + table.size());
    expectRestoredExactlyAsFlagged (state, table, record, written);
}

TEST (PresetExtras, APresetLoadRestoresTheRowsTheTableFlags)
{
    const auto record = recordWithEveryExtra (kExtraSpecs);
    PluginProcessor p;
    p.applyPresetData (record, "Flagged");

    for (const auto& spec : kExtraSpecs)
    {
        const auto expected = spec.appliedOnLoad ? record.extras.at (spec.id) : juce::String ("-1");
        EXPECT_EQ (p.getSessionWindowState().getEntryText (spec.id), expected) << spec.id;
    }
}

TEST (SessionWindowState, TypedWritesLeaveTheEntriesAsStoredBefore)
{
    PluginProcessor p;
    auto& state = p.getSessionWindowState();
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
    const auto read = p.getSessionWindowState().read();
    EXPECT_FALSE (read.layout.has_value());
    EXPECT_EQ (read.meterMode, MeterMode::rms);
    EXPECT_EQ (read.width, WindowState::absent);
    EXPECT_EQ (read.height, WindowState::absent);
    EXPECT_EQ (read.aspect, 0.0f);
}
