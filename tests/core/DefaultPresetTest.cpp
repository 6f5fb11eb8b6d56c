/*
 * Constructs processors against a Default preset file in different states, and passes session
 * state in and out of them. The first three tests share one path on disk, so each brings it to the
 * state it needs (absent, edited, or a folder) before it constructs the processor, whose
 * constructor does the work under test. The session tests set a gain through the host-facing
 * parameter, then read the raw value after a restore or a refused chunk.
 */
#include <gtest/gtest.h>

#include "bank/BankPaths.h"
#include "bank/PresetFile.h"
#include "core/PluginProcessor.h"
#include "core/SignalChains.h"
#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"

using namespace t618;
using namespace t618::core;
using namespace t618::dsp;
using namespace t618::bank;

TEST (FactoryDefault, FirstInstanceWritesEveryParameterDefault)
{
    const auto file = getDefaultPresetFile();
    file.deleteRecursively(); // the bank root lives for the whole process
    PluginProcessor p;
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (p.getLoadedPreset().getPendingNotice().isEmpty());

    PresetData record;
    ASSERT_TRUE (readPresetFile (file, record));
    EXPECT_EQ (record.name, "Default");
    EXPECT_TRUE (record.note.startsWith ("Loaded on every new instance of T618 Solenne."));
    EXPECT_EQ (record.values.size(), 41u) << "every parameter but Dump Info";
    EXPECT_EQ (record.values.count (ids::infoDumpBtn), 0u);
    // Values are kept in the parameters' own units, not normalised to 0 to 1; toggles are 0 or 1.
    EXPECT_FLOAT_EQ (record.values.at (ids::eq3FreqSldr), 2500.0f);
    EXPECT_FLOAT_EQ (record.values.at (ids::lpfSldr), 8.0f);
    EXPECT_FLOAT_EQ (record.values.at (ids::bypassBtn), 0.0f);
    EXPECT_FLOAT_EQ (record.values.at (ids::hpfPosBtn), 1.0f);
}

TEST (FactoryDefault, AnExistingDefaultIsNeverOverwritten)
{
    const auto file = getDefaultPresetFile();
    PresetData edited;
    edited.name = "Default";
    edited.note = "mine";
    edited.values[ids::eq1GainSldr] = 4.5f;
    ASSERT_TRUE (writePresetFile (file, edited, nullptr));
    // Comparing the raw bytes also catches a rewrite that keeps the same values but changes the
    // note or the layout.
    juce::MemoryBlock before, after;
    ASSERT_TRUE (file.loadFileAsData (before));

    PluginProcessor p;
    ASSERT_TRUE (file.loadFileAsData (after));
    EXPECT_EQ (after, before);
}

TEST (FactoryDefault, AFolderInTheWayLeavesAMessageForTheEditor)
{
    const auto file = getDefaultPresetFile();
    // An earlier test can leave a regular file at this path, and createDirectory would fail on it.
    file.deleteRecursively();
    ASSERT_TRUE (file.createDirectory());
    PluginProcessor p;
    EXPECT_EQ (p.getLoadedPreset().getPendingNotice(), "The Default is a folder. Remove it.");
    EXPECT_TRUE (file.isDirectory());
    // Clears the path again, so that a processor constructed later in this process doesn't meet
    // the folder.
    file.deleteRecursively();
}

TEST (SessionState, SavesAndRestoresParameterValues)
{
    PluginProcessor a;
    auto* gain = a.getValueTreeState().getParameter (ids::eq2GainSldr);
    // setValueNotifyingHost takes a normalised value, so the -4.5 dB is converted first.
    gain->setValueNotifyingHost (gain->convertTo0to1 (-4.5f));
    juce::MemoryBlock state;
    a.getStateInformation (state);

    PluginProcessor b;
    b.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FLOAT_EQ (b.getValueTreeState().getRawParameterValue (ids::eq2GainSldr)->load(), -4.5f);
    // The restored gain has to reach the main chain too, not just the parameter tree; eq2 is band
    // index 1.
    EXPECT_FLOAT_EQ (b.getChains().getMain().controls.get (param::bandGain (1)), -4.5f);
}

TEST (SessionState, RefusesHostileChunksAndKeepsTheCurrentState)
{
    PluginProcessor p;
    auto* gain = p.getValueTreeState().getParameter (ids::eq2GainSldr);
    gain->setValueNotifyingHost (gain->convertTo0to1 (3.0f));

    // Frames a text as a marker, its length in UTF-8 bytes, the text itself and a closing zero, so
    // the cases below differ only in their text.
    auto wrap = [] (const juce::String& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        out.writeByte (0);
        // Trims the block to the bytes written. Left to the stream's destructor, that would happen
        // only after the return value is formed.
        out.flush();
        return block;
    };

    juce::String deep;
    for (int i = 0; i < 5000; ++i)
        deep << "<_a>";
    const juce::String entity = "<!DOCTYPE T618 [<!ENTITY a \"aaaaaaaaaaaaaaaa\">]><T618><PARAM "
                                "id=\"zr_t618_eq2gain_sldr\" value=\"&a;\"/></T618>";

    // In turn: 5000 nested elements that are never closed, a value supplied through an entity the
    // text declares itself, and a tag cut off before its end. One processor takes them all, so the
    // 3 dB has to survive each.
    for (const auto& text : { "<T618>" + deep, entity, juce::String ("<T618><PARAM id=\"zr_t618_eq2gain_sldr\"") })
    {
        const auto chunk = wrap (text);
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_FLOAT_EQ (p.getValueTreeState().getRawParameterValue (ids::eq2GainSldr)->load(), 3.0f);
    }

    // 70000 zero bytes without the framing that wrap adds.
    juce::MemoryBlock huge (70000, true);
    p.setStateInformation (huge.getData(), (int) huge.getSize());
    EXPECT_FLOAT_EQ (p.getValueTreeState().getRawParameterValue (ids::eq2GainSldr)->load(), 3.0f);
}
