// The session state hosts keep in their projects: hand-written chunks of every
// kind restore as the format says, a save restores bit for bit, refused chunks
// change nothing, and the loaded-preset record follows only paths inside the bank.
//
// The restores off the message thread and the slot seeding they leave behind run
// race-free under ThreadSanitizer; CI does not run that build, by hand (see
// MeterThreadsTest.cpp for why setarch -R):
//
//   cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DT618_BUILD_BENCHMARKS=OFF
//         -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
//   setarch -R cmake --build build-tsan --target t618_tests_core -j3
//   setarch -R build-tsan/tests/t618_tests_core --gtest_filter='SessionState.*'
//
// The entries a newer version saved, kept aside and put back, run clean under
// AddressSanitizer too: the same build with -fsanitize=address (no setarch), and
//   build-asan/tests/t618_tests_core --gtest_filter='*Session*'

#include <gtest/gtest.h>

#include "bank/BankPaths.h"
#include "bank/PresetFile.h"
#include "common/MessagePump.h"
#include "common/ProcessorValues.h"
#include "core/PluginProcessor.h"
#include "core/SessionStateFormat.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

using namespace t618;
using namespace t618test;
using namespace t618::core;
using namespace t618::dsp;
using namespace t618::bank;

namespace
{
juce::File dataFile (const juce::String& name)
{
    return juce::File (T618_TEST_DATA_DIR).getChildFile (name);
}

/** The framework's binary XML wrapper, built from its documented layout: the magic
    number 0x21324356, the length of the text plus its terminating zero, the text. */
juce::MemoryBlock wrapSessionText (const juce::String& xmlText)
{
    // JUCE writes integers little-endian. The text "<a/>" has 4 bytes and its zero makes 5, so the
    // block would hold 4 + 4 + 5 = 13 bytes.
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    const auto utf8 = xmlText.toUTF8();
    const auto length = (int) utf8.sizeInBytes(); // includes the zero
    out.writeInt (length);
    out.write (utf8.getAddress(), (size_t) length);
    // The stream may have grown the block beyond what was written; the flush cuts it to its true
    // size before the block is returned.
    out.flush();
    return block;
}

// The file's text goes into the wrapper unparsed, so a test file can hold markup that a save by
// the plug-in would not give, such as missing values or unknown entries.
juce::MemoryBlock chunkFromFile (const juce::String& name)
{
    return wrapSessionText (dataFile (name).loadFileAsString());
}

juce::MemoryBlock saveState (PluginProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void restore (PluginProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

// The result is null if the block lacks the wrapper's magic number or its text does not parse.
std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

/** A preset file at a bank-relative path. */
juce::File makeBankPreset (const juce::String& relativePath)
{
    const auto file = getBankRoot().getChildFile (relativePath);
    // The file holds a first gain of 1.0, while the session that names this preset restores 3.5
    // with a baseline of 2.0. A restore that took values from the preset file instead of the chunk
    // would therefore show.
    PresetData record;
    record.values[ids::eq1GainSldr] = 1.0f;
    EXPECT_TRUE (writePresetFile (file, record, nullptr));
    return file;
}

/** Counts what the host hears: values and gestures. */
struct HostEars : juce::AudioProcessorListener
{
    int gestures = 0;
    // Once set, this stays set: a later finite value does not clear it, so one look after a
    // restore covers everything heard during it.
    bool heardNonFinite = false;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float v) override
    {
        heardNonFinite = heardNonFinite || ! std::isfinite (v);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
};
} // namespace

//==============================================================================
TEST (SessionState, AHandWrittenCurrentSessionRestoresAsTheFormatSays)
{
    // The preset has to be on disk before the restore, because a path to a file that is not there
    // is recorded as missing and getFile() stays empty.
    const auto presetFile = makeBankPreset ("Pads/Warm Pad.T618Preset");
    PluginProcessor p;
    setPlain (p, ids::eq4GainSldr, 5.0f); // no PARAM child: keeps its value
    restore (p, chunkFromFile ("session-current.xml"));

    EXPECT_FLOAT_EQ (plainValue (p, ids::eq1GainSldr), 3.5f);
    EXPECT_FLOAT_EQ (plainValue (p, ids::eq2FreqSldr), 400.0f);
    EXPECT_FLOAT_EQ (plainValue (p, ids::lbTypeSldr), 1.0f);
    EXPECT_FLOAT_EQ (plainValue (p, ids::hpfSldr), 4.0f);
    EXPECT_FLOAT_EQ (plainValue (p, ids::mixSldr), 25.0f);
    EXPECT_FLOAT_EQ (plainValue (p, ids::hammerActvBtn), 1.0f);
    EXPECT_FLOAT_EQ (plainValue (p, ids::voicingSldr), -20.0f);
    EXPECT_FLOAT_EQ (plainValue (p, ids::eq4GainSldr), 5.0f);

    EXPECT_EQ (p.getLoadedPreset().getName(), "Warm Pad");
    EXPECT_EQ (p.getLoadedPreset().getFile(), presetFile);
    EXPECT_EQ (p.getLoadedPreset().getModificationTime(), 1764000000000);
    EXPECT_EQ (p.getWindow().getSessionWindowState().getStoredText (ids::wWidth), "1092");
    EXPECT_EQ (p.getWindow().getSessionWindowState().getEntryText (ids::plotterBtn), "2");

    // The baseline is the restored values, except where a "V" differed; an unknown id is dropped.
    EXPECT_FLOAT_EQ (p.getLoadedPreset().getBaseline().at (ids::eq1GainSldr), 2.0f);
    // The V of the mix repeats the live 25 and so makes no difference, whereas the first gain is
    // 3.5 live against a baseline of 2.0.
    EXPECT_FLOAT_EQ (p.getLoadedPreset().getBaseline().at (ids::mixSldr), 25.0f);
    EXPECT_FLOAT_EQ (p.getLoadedPreset().getBaseline().at (ids::eq2FreqSldr), 400.0f);
    EXPECT_EQ (p.getLoadedPreset().getBaseline().count ("zr_t618_no_such_param"), 0u);
    // The baseline has one entry for each parameter: those without a V are filled from the live
    // values, and the unknown id adds none.
    EXPECT_EQ (p.getLoadedPreset().getBaseline().size(), (size_t) param::count);

    // Both slots carry the loaded name and the restored baseline.
    EXPECT_EQ (p.getCompareSlots().getABSlots().getSlotName (0), "Warm Pad");
    EXPECT_EQ (p.getCompareSlots().getABSlots().getSlotName (1), "Warm Pad");
    EXPECT_FLOAT_EQ (p.getCompareSlots().getABSlots().getSlotBaseline (1).at (ids::eq1GainSldr), 2.0f);
}

TEST (SessionState, AnOlderVersionRestoresLikeACurrentOne)
{
    makeBankPreset ("Pads/Warm Pad.T618Preset");
    PluginProcessor older, current;
    restore (older, chunkFromFile ("session-older-version.xml"));
    restore (current, chunkFromFile ("session-current.xml"));
    // The two sessions are compared with each other, so both test files must describe the same
    // settings. The baseline of 2.0 below differs from the live gain and shows that the older V
    // entries are read as well.
    for (const auto* id : { &ids::eq1GainSldr, &ids::eq2FreqSldr, &ids::mixSldr })
        EXPECT_FLOAT_EQ (plainValue (older, *id), plainValue (current, *id)) << *id;
    EXPECT_EQ (older.getLoadedPreset().getName(), "Warm Pad");
    EXPECT_FLOAT_EQ (older.getLoadedPreset().getBaseline().at (ids::eq1GainSldr), 2.0f);
}

TEST (SessionState, SaveRestoreSaveGivesIdenticalBytes)
{
    makeBankPreset ("Pads/Warm Pad.T618Preset");
    // The hand-written file itself is not the reference, since it may lack parameters or spell
    // values differently. The first save settles the form, and from there a restore into a new
    // processor must give the same bytes again.
    for (const auto* name : { "session-current.xml", "session-missing-preset.xml", "session-param-missing.xml" })
    {
        PluginProcessor a;
        restore (a, chunkFromFile (name));
        const auto first = saveState (a);

        PluginProcessor b;
        restore (b, first);
        EXPECT_EQ (saveState (b), first) << name;
        // getStateInformation must not change anything that the next save writes, so two calls in
        // a row have to agree.
        EXPECT_EQ (saveState (b), saveState (b)) << "saving twice without changes";
    }
}

TEST (SessionState, EveryParameterAndTheLoadedPresetSurviveASaveAndRestore)
{
    const auto presetFile = makeBankPreset ("Leads/Bright.T618Preset");
    PluginProcessor a;
    // Toggles are flipped and the others put a quarter of the way up their range, so a range from
    // -12 to 12 would give -6. A parameter left out of the save would come back at its default and
    // show, unless the default lies at that very point. The later comparison uses what processor a
    // reports, because a parameter may snap the value to its steps.
    for (const auto& spec : parameterTable())
        setPlain (a, *spec.id, spec.isToggle() ? 1.0f - spec.defaultValue : spec.min + 0.25f * (spec.max - spec.min));
    // The file was written just now, so this made-up time can only come back from the session and
    // not from a fresh look at the disk.
    a.getLoadedPreset().record (presetFile, "Bright", bank::LoadedFileStamp::fromTime (1234567000));
    const auto saved = saveState (a);

    PluginProcessor b;
    restore (b, saved);
    for (const auto& spec : parameterTable())
        EXPECT_FLOAT_EQ (plainValue (b, *spec.id), plainValue (a, *spec.id)) << *spec.id;
    EXPECT_EQ (b.getLoadedPreset().getName(), "Bright");
    EXPECT_EQ (b.getLoadedPreset().getFile(), presetFile);
    EXPECT_EQ (b.getLoadedPreset().getModificationTime(), 1234567000);
}

TEST (SessionState, OnlyABaselineValueThatDiffersWritesAV)
{
    PluginProcessor p;
    // Starting from a snapshot of the live values, one changed entry makes exactly one difference.
    // The other parameters must leave no child in the baseline element.
    auto values = p.getLiveValues().snapshotParameterValues();
    values[ids::eq1GainSldr] = 0.1f; // the live gain is 0
    p.getLoadedPreset().setBaseline (values);
    auto xml = xmlOf (saveState (p));
    ASSERT_NE (xml, nullptr);
    auto* baseline = xml->getChildByName (ids::presetBaselineType);
    ASSERT_NE (baseline, nullptr);
    ASSERT_EQ (baseline->getNumChildElements(), 1);
    EXPECT_EQ (baseline->getChildElement (0)->getStringAttribute ("id"), ids::eq1GainSldr);
    // The nearest float to 0.1 lies slightly above it. Nine significant digits are enough for any
    // float to read back as the same value, and with nine digits 0.1f is 0.100000001.
    EXPECT_EQ (baseline->getChildElement (0)->getStringAttribute ("v"), "0.100000001");
    EXPECT_EQ (xml->getIntAttribute (ids::versionCode), 196869);
    EXPECT_EQ (xml->getIntAttribute (ids::sessionFmt), 1);
    // The compare slots are not stored. A restore seeds them again from the loaded name, the
    // values and the baseline.
    EXPECT_EQ (xml->getChildByName ("ABSlots"), nullptr);
}

TEST (SessionState, RefusedChunksChangeNothing)
{
    makeBankPreset ("Pads/Warm Pad.T618Preset");
    const auto good = dataFile ("session-current.xml").loadFileAsString();

    // The tags are closed in full and the text is short, so this chunk can only be refused for its
    // depth.
    juce::String deep;
    for (int i = 0; i < 65; ++i)
        deep << "<a>";
    for (int i = 0; i < 65; ++i)
        deep << "</a>";

    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
    };
    juce::MemoryBlock badMagic = wrapSessionText (good);
    // The first byte on disk is the lowest one of the magic number, 0x56, and the flip turns it
    // into 0x03. The length and the text behind it stay intact.
    static_cast<char*> (badMagic.getData())[0] ^= 0x55;
    std::vector<Case> cases;
    cases.push_back ({ "empty", {} });
    cases.push_back ({ "65537 bytes", juce::MemoryBlock (65537, true) });
    cases.push_back ({ "nested 65 deep", wrapSessionText ("<T618>" + deep + "</T618>") });
    cases.push_back ({ "bad magic", badMagic });
    // The replacement is case-sensitive and reaches the closing tag too, so the markup still
    // parses and the root's name is what refuses it.
    cases.push_back ({ "root T619", wrapSessionText (good.replace ("T618", "T619")) });
    cases.push_back ({ "not XML", wrapSessionText ("this is no markup at all") });

    for (const auto& c : cases)
    {
        // Each case begins with a session already restored. A chunk that cleared or half applied
        // something would show in the saved bytes, and one that was accepted without a visible
        // change would show in the generation.
        PluginProcessor p;
        restore (p, chunkFromFile ("session-current.xml"));
        const auto before = saveState (p);
        const int generation = p.getLoadedPreset().getGeneration();
        // The empty case goes in as a null pointer with size 0, which a host may pass when it has
        // nothing stored.
        if (c.data.getSize() == 0)
            p.setStateInformation (nullptr, 0);
        else
            restore (p, c.data);
        EXPECT_EQ (saveState (p), before) << c.what;
        EXPECT_EQ (p.getLoadedPreset().getGeneration(), generation) << c.what;
        EXPECT_EQ (p.getLoadedPreset().getName(), "Warm Pad") << c.what;
    }
}

TEST (SessionState, ARootTagInAnotherCaseIsReadAndSavedAsT618)
{
    PluginProcessor p;
    // 30 differs from the mix's default of 0, so the reading shows that the chunk was taken rather
    // than refused.
    restore (p, wrapSessionText ("<t618><PARAM id=\"zr_t618_mix_sldr\" value=\"30\"/></t618>"));
    EXPECT_FLOAT_EQ (plainValue (p, ids::mixSldr), 30.0f);
    auto xml = xmlOf (saveState (p));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "T618");
}

TEST (SessionState, NonFiniteValuesNeverReachAParameterOrTheHost)
{
    PluginProcessor p;
    // These values lie away from the defaults, so an entry that falls back to its default can be
    // told from one that was merely ignored and left the old value standing.
    setPlain (p, ids::eq1GainSldr, 4.0f);
    setPlain (p, ids::mixSldr, 40.0f);
    setPlain (p, ids::outGainSldr, 3.0f);
    HostEars ears;
    // Added after the three settings above, the listener hears only the restore. It lives on the
    // stack, so it is removed again as soon as the restore is over.
    p.addListener (&ears);
    restore (p, chunkFromFile ("session-non-finite.xml"));
    p.removeListener (&ears);

    EXPECT_FLOAT_EQ (plainValue (p, ids::eq1GainSldr), 0.0f) << "inf takes the default, not +12 dB";
    EXPECT_FLOAT_EQ (plainValue (p, ids::mixSldr), defaultOf (ids::mixSldr));
    EXPECT_FLOAT_EQ (plainValue (p, ids::outGainSldr), defaultOf (ids::outGainSldr));
    EXPECT_FLOAT_EQ (plainValue (p, ids::eq2GainSldr), 5.0f);
    EXPECT_FALSE (ears.heardNonFinite);
    // parameterChanged marks a parameter that receives a non-finite value. An empty mask therefore
    // means that the values were replaced before they were set, not repaired afterwards.
    EXPECT_EQ (p.getRepairs().getBadParameterMask(), 0u) << "nothing left for the housekeeping to repair";
    EXPECT_FLOAT_EQ (p.getLoadedPreset().getBaseline().at (ids::eq2GainSldr), 5.0f) << "a non-finite V is dropped";
}

TEST (SessionState, AParamWithoutValueTakesItsDefaultAndALegacyNameIsRead)
{
    PluginProcessor p;
    setPlain (p, ids::mixSldr, 60.0f);
    setPlain (p, ids::eq3GainSldr, -3.0f);
    restore (p, chunkFromFile ("session-param-missing.xml"));
    EXPECT_FLOAT_EQ (plainValue (p, ids::eq1GainSldr), 6.0f);
    EXPECT_FLOAT_EQ (plainValue (p, ids::mixSldr), defaultOf (ids::mixSldr));
    EXPECT_FLOAT_EQ (plainValue (p, ids::eq3GainSldr), -3.0f) << "no PARAM child: the value stays";
    // A legacy name carries no usable path, so there is a loaded name without a file, and the
    // slots still take the name.
    EXPECT_EQ (p.getLoadedPreset().getName(), "Warm");
    EXPECT_EQ (p.getLoadedPreset().getFile(), juce::File());
    EXPECT_EQ (p.getCompareSlots().getABSlots().getSlotName (0), "Warm");
}

//==============================================================================
struct LoadedPathCase
{
    const char* what;
    // The name and the path become attributes of the root. The legacy name goes into an EXTRA
    // child instead.
    juce::String nameAttribute, legacyName, path;
    // Both act on the case's path below the bank root: one writes a preset file there, the other
    // makes a directory of that name.
    bool createFile, createFolder;
    // The two file fields are relative to the bank root, and an empty one stands for a default
    // juce::File. The slot name differs from the loaded name in one case only: when the loaded
    // name is empty, the slot reads INIT.
    juce::String expectedName, expectedFile, expectedMissing, expectedSlotName;
};

// GoogleTest finds this overload through the argument's type and uses it in its messages; without
// it the struct would be printed as raw bytes.
inline void PrintTo (const LoadedPathCase& c, std::ostream* os)
{
    *os << c.what;
}

class SessionLoadedPreset : public ::testing::TestWithParam<LoadedPathCase>
{
};

TEST_P (SessionLoadedPreset, FollowsOnlyPresetPathsInsideTheBank)
{
    const auto& c = GetParam();
    const auto root = getBankRoot();
    if (c.createFile)
        makeBankPreset (c.path);
    if (c.createFolder)
        root.getChildFile (c.path).createDirectory();

    juce::XmlElement xml ("T618");
    xml.setAttribute (ids::loadedName, c.nameAttribute);
    xml.setAttribute (ids::loadedPath, c.path);
    xml.setAttribute (ids::loadedMtime, "42000");
    xml.setAttribute (ids::versionCode, 196869);
    // The child is left out altogether when there is no legacy name, as an entry with an empty
    // value would be a different input.
    if (c.legacyName.isNotEmpty())
    {
        auto* extra = xml.createNewChildElement ("EXTRA");
        extra->setAttribute ("id", ids::presetName);
        extra->setAttribute ("value", c.legacyName);
    }

    PluginProcessor p;
    restore (p, wrapSessionText (xml.toString()));
    EXPECT_EQ (p.getLoadedPreset().getName(), c.expectedName);
    EXPECT_EQ (p.getLoadedPreset().getFile(),
               c.expectedFile.isEmpty() ? juce::File() : root.getChildFile (c.expectedFile));
    // A path inside the bank that ends in the preset extension but leads to no preset file is
    // remembered as missing, and a directory of that name counts as such. A path that leaves the
    // bank or has another extension is in neither record.
    EXPECT_EQ (p.getLoadedPreset().getRecord().missingFile,
               c.expectedMissing.isEmpty() ? juce::File() : root.getChildFile (c.expectedMissing));
    EXPECT_EQ (p.getCompareSlots().getABSlots().getSlotName (0), c.expectedSlotName);
    // The stored time belongs to the file: it is kept only when the file was accepted and reads 0
    // otherwise, even though the attribute is there in each case.
    EXPECT_EQ (p.getLoadedPreset().getModificationTime(), c.expectedFile.isEmpty() ? 0 : 42000);
}

// The legacy cases show that both kinds of slash cut off the folder, so "Bass\Deep" gives "Deep",
// and that "-1" counts as no name. The last case puts a control character and a right-to-left mark
// into "Warm", and both are taken out of the name.
INSTANTIATE_TEST_SUITE_P (
    Table, SessionLoadedPreset,
    ::testing::Values (
        LoadedPathCase { "present", "Warm", "", "Keys/Warm.T618Preset", true, false, "Warm", "Keys/Warm.T618Preset", "",
                         "Warm" },
        LoadedPathCase { "missing", "Lost", "", "Gone/Lost.T618Preset", false, false, "Lost", "",
                         "Gone/Lost.T618Preset", "Lost" },
        LoadedPathCase { "escape", "Sneaky", "", "../../etc/passwd.T618Preset", false, false, "Sneaky", "", "",
                         "Sneaky" },
        LoadedPathCase { "absolute", "Abs", "", "/etc/passwd.T618Preset", false, false, "Abs", "", "", "Abs" },
        LoadedPathCase { "home", "Home", "", "~/x.T618Preset", false, false, "Home", "", "", "Home" },
        LoadedPathCase { "not a preset", "Text", "", "Notes/readme.txt", false, false, "Text", "", "", "Text" },
        LoadedPathCase { "a folder", "Dir", "", "Folder.T618Preset", false, true, "Dir", "", "Folder.T618Preset",
                         "Dir" },
        LoadedPathCase { "legacy name", "", "Bass/Warm", "", false, false, "Warm", "", "", "Warm" },
        LoadedPathCase { "legacy backslash", "", "Bass\\Deep", "", false, false, "Deep", "", "", "Deep" },
        LoadedPathCase { "legacy -1", "", "-1", "", false, false, "", "", "", "INIT" },
        LoadedPathCase { "control characters", juce::String::fromUTF8 ("Wa\x01rm\xe2\x80\x8f"), "", "", false, false,
                         "Warm", "", "", "Warm" }),
    [] (const auto& test)
    {
        // GoogleTest accepts only letters, digits and underscores here, and the names must differ
        // from each other. "legacy -1" becomes "legacy_m1".
        auto name = juce::String (test.param.what).replaceCharacter (' ', '_').replaceCharacter ('-', 'm');
        return name.toStdString();
    });

TEST (SessionState, TheEscapeSessionFileRestoresNoPresetAndRecordsNothingMissing)
{
    PluginProcessor p;
    restore (p, chunkFromFile ("session-escape-path.xml"));
    EXPECT_EQ (p.getLoadedPreset().getName(), "Sneaky");
    EXPECT_EQ (p.getLoadedPreset().getFile(), juce::File());
    EXPECT_EQ (p.getLoadedPreset().getRecord().missingFile, juce::File());
    // A refused path costs the session only its preset link. The parameter values in the same
    // chunk are still applied.
    EXPECT_FLOAT_EQ (plainValue (p, ids::eq4GainSldr), 2.0f);
}

TEST (SessionState, AMissingPresetStaysNamedInTheNextSave)
{
    PluginProcessor p;
    restore (p, chunkFromFile ("session-missing-preset.xml"));
    EXPECT_EQ (p.getLoadedPreset().getFile(), juce::File());
    EXPECT_EQ (p.getLoadedPreset().getRecord().missingName, "Lost Lead");
    EXPECT_EQ (p.getLoadedPreset().getRecord().missingFile, getBankRoot().getChildFile ("Gone/Lost Lead.T618Preset"));
    auto xml = xmlOf (saveState (p));
    // The loaded file is empty here, so the saved path has to come from the missing record,
    // written relative to the bank root again. A session saved while the preset is absent keeps
    // its link that way.
    EXPECT_EQ (xml->getStringAttribute (ids::loadedPath), "Gone/Lost Lead.T618Preset");
}

TEST (SessionState, ARestoreOffTheMessageThreadSeedsTheSlotsLater)
{
    PluginProcessor p;
    const auto chunk = chunkFromFile ("session-param-missing.xml");
    const int before = p.getLoadedPreset().getGeneration();

    // Stands in for a host that restores from a thread of its own. It keeps a copy of the chunk
    // but only a reference to the processor, so the thread has to end before the processor goes.
    struct Restorer : juce::Thread
    {
        Restorer (PluginProcessor& proc, const juce::MemoryBlock& b) : juce::Thread ("host"), p (proc), block (b) {}
        void run() override { p.setStateInformation (block.getData(), (int) block.getSize()); }
        PluginProcessor& p;
        juce::MemoryBlock block;
    } restorer (p, chunk);
    restorer.startThread();
    ASSERT_TRUE (restorer.waitForThreadToExit (10000));

    // The restore raises the generation once, and the slot seeding raises it a second time. No
    // message has been handled since the thread ended, so the seeding is still waiting at this
    // point.
    EXPECT_EQ (p.getLoadedPreset().getGeneration(), before + 1);
    EXPECT_TRUE (p.getCompareSlots().isSeedingPending());
    EXPECT_EQ (p.getLoadedPreset().getLeftSlotName(), "Warm");

    // The seeding waits for the message thread, which is this one, and so it runs only while
    // messages are pumped.
    t618test::pumpMessages (100);
    EXPECT_FALSE (p.getCompareSlots().isSeedingPending());
    EXPECT_EQ (p.getLoadedPreset().getGeneration(), before + 2);
    EXPECT_EQ (p.getCompareSlots().getABSlots().getSlotName (0), "Warm");
    EXPECT_EQ (p.getCompareSlots().getABSlots().getSlotName (1), "Warm");
    EXPECT_FLOAT_EQ (p.getCompareSlots().getABSlots().getSlotRecord (1).values.at (ids::eq1GainSldr), 6.0f);
}

TEST (SessionState, ExtraAccessors)
{
    PluginProcessor p;
    EXPECT_EQ (p.getWindow().getSessionWindowState().getEntryText ("zr_t618_nothing"), "-1");
    EXPECT_EQ (p.getWindow().getSessionWindowState().getStoredText ("zr_t618_nothing"), "");
    EXPECT_TRUE (p.getWindow().getSessionWindowState().isEmpty());

    p.getWindow().getSessionWindowState().setEntry (ids::wHeight, 689);
    // The entry was set under the lower-case id a moment ago, so the reading in capitals must find
    // that same entry and not the "-1" of an absent one.
    EXPECT_EQ (p.getWindow().getSessionWindowState().getEntryText ("ZR_T618_WHEIGHT"), "689") << "ids ignore case";
    p.getWindow().getSessionWindowState().setEntry (ids::version, "3.1.5");
    EXPECT_FALSE (p.getWindow().getSessionWindowState().isEmpty());

    // Two children of one id (only a restored session holds them): both are set.
    restore (p, wrapSessionText ("<T618><EXTRA id=\"zr_t618_wwidth\" value=\"1\"/>"
                                 "<EXTRA id=\"ZR_T618_WWIDTH\" value=\"2\"/></T618>"));
    // setEntry has to write to each child whose id matches without regard to case. If it stopped
    // at the first, the second would keep its old text and the session would hold two different
    // widths.
    p.getWindow().getSessionWindowState().setEntry (ids::wWidth, 744);
    int seen = 0;
    // The loop goes through the children of the tree itself, because the text getters return a
    // single value and would not reveal a second child left behind.
    for (const auto& c : p.getValueTreeState().state)
        if (c.getProperty ("id").toString().equalsIgnoreCase (ids::wWidth))
        {
            EXPECT_EQ (c.getProperty ("value").toString(), "744");
            ++seen;
        }
    EXPECT_EQ (seen, 2);
}

//==============================================================================
// Stored value texts that a double holds but a float does not, or that are no number.

struct StoredValueCase
{
    const char* what;
    const char* text;
    bool readsAsDefault; // else the value reads as the number the text begins with
};

inline void PrintTo (const StoredValueCase& c, std::ostream* os)
{
    *os << c.what;
}

class SessionStoredValue : public ::testing::TestWithParam<StoredValueCase>
{
};

TEST_P (SessionStoredValue, ReachesTheParameterOnlyAsAFiniteFloat)
{
    const auto& c = GetParam();
    juce::XmlElement xml ("T618");
    xml.setAttribute (ids::versionCode, 196869);
    // A toggle, a frequency and two gains get the same text, so each case meets several ranges at
    // once.
    for (const auto* id : { &ids::bypassBtn, &ids::eq1FreqSldr, &ids::eq1GainSldr, &ids::eq2GainSldr })
    {
        auto* param = xml.createNewChildElement (ids::paramType);
        param->setAttribute ("id", *id);
        param->setAttribute ("value", c.text);
    }

    PluginProcessor p;
    // Two of the four parameters start away from their defaults, 300 against 80 and -5 against 0,
    // so falling back to the default is a visible change. The other two start at their defaults
    // and must still be there afterwards.
    setPlain (p, ids::eq1FreqSldr, 300.0f);
    setPlain (p, ids::eq1GainSldr, -5.0f);
    HostEars ears;
    p.addListener (&ears);
    restore (p, wrapSessionText (xml.toString()));
    p.removeListener (&ears);
    EXPECT_FALSE (ears.heardNonFinite);

    if (c.readsAsDefault)
    {
        EXPECT_FLOAT_EQ (plainValue (p, ids::bypassBtn), 0.0f) << "the bypass stays off";
        // A plain conversion of "loud" or an empty text would give 0, which the range would raise
        // to 20. Reading 80 shows that the text was recognised as no number.
        EXPECT_FLOAT_EQ (plainValue (p, ids::eq1FreqSldr), 80.0f) << "LB Freq takes its default";
        EXPECT_FLOAT_EQ (plainValue (p, ids::eq1GainSldr), 0.0f);
        EXPECT_FLOAT_EQ (plainValue (p, ids::eq2GainSldr), 0.0f);
    }
    else
    {
        // getDoubleValue reads the number at the start of the text: "250Hz" gives 250 and "1.5e2"
        // gives 150. " .5e3" gives 500, which the range cuts to 420.
        const float read = (float) juce::String (c.text).getDoubleValue();
        EXPECT_FLOAT_EQ (plainValue (p, ids::eq1FreqSldr), juce::jlimit (20.0f, 420.0f, read));
    }

    // What is saved reads back to the same bytes.
    const auto saved = saveState (p);
    EXPECT_FALSE (saved.toString().contains ("inf")) << saved.toString();
    PluginProcessor again;
    restore (again, saved);
    EXPECT_EQ (saveState (again), saved);
}

// The largest float is about 3.4e38, so 3.5e38 and 1e39 are finite as a double but infinite once
// narrowed. The lone sign and the lone point hold no digit and count as no number. Each of the
// last four texts begins with a number, after a blank in one of them.
INSTANTIATE_TEST_SUITE_P (
    Table, SessionStoredValue,
    ::testing::Values (StoredValueCase { "above the float range", "1e39", true },
                       StoredValueCase { "below the float range", "-1e39", true },
                       StoredValueCase { "just above the largest float", "3.5e38", true },
                       StoredValueCase { "empty", "", true }, StoredValueCase { "blank", "   ", true },
                       StoredValueCase { "a word", "loud", true }, StoredValueCase { "a lone sign", "-", true },
                       StoredValueCase { "a lone point", ".", true }, StoredValueCase { "a number", "100", false },
                       StoredValueCase { "a number with an exponent", "1.5e2", false },
                       StoredValueCase { "a number then text", "250Hz", false },
                       StoredValueCase { "a point then digits", " .5e3", false }),
    [] (const auto& test) { return juce::String (test.param.what).replaceCharacter (' ', '_').toStdString(); });

TEST (SessionState, ABaselineValueBeyondTheFloatRangeIsDropped)
{
    makeBankPreset ("Pads/Warm Pad.T618Preset");
    auto text = dataFile ("session-current.xml").loadFileAsString();
    // The replacement needs exactly this text in the test file, so the two must be kept in step: a
    // search that finds nothing leaves the session unchanged.
    text = text.replace ("<V id=\"zr_t618_mix_sldr\" v=\"25\"/>",
                         "<V id=\"zr_t618_mix_sldr\" v=\"3.5e38\"/><V id=\"zr_t618_eq2freq_sldr\" v=\"\"/>"
                         "<V id=\"zr_t618_hpf_sldr\" v=\"none\"/>");

    PluginProcessor p;
    restore (p, wrapSessionText (text));
    for (const auto* id : { &ids::mixSldr, &ids::eq2FreqSldr, &ids::hpfSldr })
    {
        // A dropped V leaves the baseline at the live value, just as if the entry had not been
        // there: 25 for the mix, 400 for the second frequency.
        EXPECT_FLOAT_EQ (p.getLoadedPreset().getBaseline().at (*id), plainValue (p, *id)) << *id;
        // Both slots take their baseline from the same restore, so a bad V must not reach them by
        // another way either.
        for (const int slot : { 0, 1 })
            EXPECT_FLOAT_EQ (p.getCompareSlots().getABSlots().getSlotBaseline (slot).at (*id), plainValue (p, *id))
                << *id;
    }
    EXPECT_FLOAT_EQ (p.getLoadedPreset().getBaseline().at (ids::eq1GainSldr), 2.0f) << "a good V still counts";

    const auto saved = saveState (p);
    EXPECT_FALSE (saved.toString().contains ("inf"));
    PluginProcessor again;
    restore (again, saved);
    EXPECT_EQ (saveState (again), saved);
}

TEST (SessionState, ADuplicateParamKeepsTheValueTheFrameworkAppliedAndIsNotSavedAgain)
{
    PluginProcessor p;
    restore (p, wrapSessionText ("<T618><PARAM id=\"zr_t618_mix_sldr\" value=\"10\"/>"
                                 "<PARAM id=\"zr_t618_eq1gain_sldr\" value=\"2\"/>"
                                 "<PARAM id=\"zr_t618_mix_sldr\" value=\"30\"/></T618>"));
    EXPECT_FLOAT_EQ (plainValue (p, ids::mixSldr), 30.0f) << "the later entry wins, as it always did";

    // The change makes the save write a value that neither entry held. Were the second entry saved
    // again with its old 30, it would come later in the text and win over the 40 at the next
    // restore.
    setPlain (p, ids::mixSldr, 40.0f);
    auto xml = xmlOf (saveState (p));
    ASSERT_NE (xml, nullptr);
    int mixEntries = 0;
    // The entries are counted in the saved markup, since a restored processor would show only the
    // value that won.
    for (auto* c : xml->getChildWithTagNameIterator (ids::paramType))
        if (c->getStringAttribute ("id") == ids::mixSldr)
        {
            ++mixEntries;
            EXPECT_FLOAT_EQ ((float) c->getDoubleAttribute ("value"), 40.0f);
        }
    EXPECT_EQ (mixEntries, 1);

    PluginProcessor again;
    restore (again, saveState (p));
    EXPECT_FLOAT_EQ (plainValue (again, ids::mixSldr), 40.0f);
}

//==============================================================================
// A session a newer version saved: what this version does not know (parameters,
// extras, root attributes, elements) plays no part here and is saved again as it came.

namespace
{
/** A child as "TAG id", to follow the order of a session's children. */
juce::String keyOf (const juce::XmlElement* child)
{
    // A child without an id gives its tag and a trailing blank, which is why the list below has
    // "Snapshots " with a blank at the end. Null stands for the place before the first child.
    return child == nullptr ? juce::String ("(start)") : child->getTagName() + " " + child->getStringAttribute ("id");
}

/** What the newer session holds that this version does not know, by keyOf. */
const juce::StringArray newerUnknownChildren { "PARAM zr_t618_eq5gain_sldr", "PARAM zr_t618_drive_sldr",
                                               "EXTRA zr_t618_theme", "LEARN zr_t618_mix_sldr", "Snapshots " };

// This parse of the file never passes through a processor, so it can serve as the reference for
// what a save gives back.
std::unique_ptr<juce::XmlElement> newerSessionXml()
{
    return juce::parseXML (dataFile ("session-newer-version.xml"));
}
} // namespace

TEST (SessionState, WhatANewerVersionAddedChangesNothingHere)
{
    makeBankPreset ("Pads/Warm Pad.T618Preset");
    PluginProcessor newer, current;
    restore (newer, chunkFromFile ("session-newer-version.xml"));
    restore (current, chunkFromFile ("session-current.xml"));

    // The element that names the mix is no parameter here: it neither sets the mix nor
    // takes the value a later change gives it.
    for (const auto& spec : parameterTable())
        EXPECT_EQ (plainValue (newer, *spec.id), plainValue (current, *spec.id)) << *spec.id;
    EXPECT_EQ (newer.getLoadedPreset().getName(), current.getLoadedPreset().getName());
    EXPECT_EQ (newer.getLoadedPreset().getFile(), current.getLoadedPreset().getFile());
    EXPECT_EQ (newer.getLoadedPreset().getBaseline(), current.getLoadedPreset().getBaseline());
    for (const auto& extra : kExtraSpecs)
        EXPECT_EQ (newer.getWindow().getSessionWindowState().getStoredText (extra.id),
                   current.getWindow().getSessionWindowState().getStoredText (extra.id))
            << extra.id;
    // The unknown PARAM entries must not turn into parameters, so the host's list stays as long as
    // before.
    EXPECT_EQ (newer.getParameters().size(), current.getParameters().size());

    // The LEARN element carries the mix's id as well. After this change and a save, the 60 has to
    // come back from the PARAM entry, whatever stands in the other element.
    setPlain (newer, ids::mixSldr, 60.0f);
    PluginProcessor again;
    restore (again, saveState (newer));
    EXPECT_FLOAT_EQ (plainValue (again, ids::mixSldr), 60.0f);
    EXPECT_FLOAT_EQ (plainValue (again, ids::eq1GainSldr), 3.5f);
}

TEST (SessionState, ASaveKeepsWhatANewerVersionAddedAsItCame)
{
    makeBankPreset ("Pads/Warm Pad.T618Preset");
    const auto original = newerSessionXml();
    ASSERT_NE (original, nullptr);

    PluginProcessor p;
    restore (p, chunkFromFile ("session-newer-version.xml"));
    // With the mix changed, a save that merely handed back the restored bytes would not pass, as
    // 60 is expected further down.
    setPlain (p, ids::mixSldr, 60.0f);
    const auto saved = saveState (p);
    const auto xml = xmlOf (saved);
    ASSERT_NE (xml, nullptr);

    // Unknown root attributes keep their values and their order.
    EXPECT_EQ (xml->getStringAttribute ("zr_t618_theme"), "dusk");
    EXPECT_EQ (xml->getStringAttribute ("zr_t618_zoom"), "1.25");
    juce::StringArray attributes;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        attributes.add (xml->getAttributeName (i));
    // Only the order of the two is compared, because known attributes may stand before or between
    // them.
    EXPECT_LT (attributes.indexOf ("zr_t618_theme"), attributes.indexOf ("zr_t618_zoom"));

    // Each unknown child comes back whole (attributes, children, text), right after the
    // child it followed.
    int kept = 0;
    // For each unknown child, the neighbour before it in the file is compared with the neighbour
    // before its match in the save. Two unknown children in a row therefore keep their order too,
    // and one at index 0 would be expected at "(start)".
    for (int i = 0; i < original->getNumChildElements(); ++i)
    {
        const auto* child = original->getChildElement (i);
        if (! newerUnknownChildren.contains (keyOf (child)))
            continue;
        const auto* before = i > 0 ? original->getChildElement (i - 1) : nullptr;
        // The false makes the order of the attributes count as well. The search goes on after a
        // match, so a child saved twice is counted twice.
        for (int j = 0; j < xml->getNumChildElements(); ++j)
            if (xml->getChildElement (j)->isEquivalentTo (child, false))
            {
                ++kept;
                EXPECT_EQ (keyOf (j > 0 ? xml->getChildElement (j - 1) : nullptr), keyOf (before)) << keyOf (child);
            }
    }
    // The sum falls short when a child is lost and is too large when one is doubled.
    EXPECT_EQ (kept, newerUnknownChildren.size());

    // What was saved restores and saves again to the same bytes.
    PluginProcessor again;
    restore (again, saved);
    EXPECT_FLOAT_EQ (plainValue (again, ids::mixSldr), 60.0f);
    EXPECT_EQ (saveState (again), saved);
}

namespace
{
/** The first child of root of that tag and id (empty: the first of the tag). */
const juce::XmlElement* childOf (const juce::XmlElement& root, const juce::String& tag, const juce::String& id)
{
    // An entry that occurs more than once is represented by its first. The pointer leads into
    // root's tree, so that tree must outlive its use.
    for (auto* c : root.getChildWithTagNameIterator (tag))
        if (id.isEmpty() || c->getStringAttribute ("id") == id)
            return c;
    return nullptr;
}

/** A known entry of the newer session that holds more than this version knows. */
struct KeptInsideCase
{
    // This becomes the test's name as it stands, so it may hold only letters, digits and
    // underscores.
    const char* label;
    const char* tag;
    // Left empty for an element that is found by its tag alone, as the preset baseline is.
    const char* id;
};

class SessionKeptInside : public ::testing::TestWithParam<KeptInsideCase>
{
};
} // namespace

// Attributes and elements a newer version put inside an entry this version knows (a
// parameter's, an extra's, the preset baseline with its entries) come back with it,
// in their places, after a change and a save; the live state never holds them.
TEST_P (SessionKeptInside, ASaveAfterAChangeKeepsWhatANewerVersionPutInsideAKnownEntry)
{
    const auto c = GetParam();
    makeBankPreset ("Pads/Warm Pad.T618Preset");
    const auto original = newerSessionXml();
    ASSERT_NE (original, nullptr);

    PluginProcessor p;
    restore (p, chunkFromFile ("session-newer-version.xml"));
    setPlain (p, ids::mixSldr, 60.0f);
    const auto saved = xmlOf (saveState (p));
    ASSERT_NE (saved, nullptr);

    const auto* before = childOf (*original, c.tag, c.id);
    const auto* after = childOf (*saved, c.tag, c.id);
    ASSERT_NE (before, nullptr);
    ASSERT_NE (after, nullptr) << c.tag << " " << c.id;

    // The entry as it came, but for the value this version writes.
    juce::XmlElement expected (*before);
    // The value is taken over from the saved entry, because the same number may be spelled
    // differently there or may have changed. The check for the attribute avoids adding one that
    // the entry never had. PresetBaseline has neither of the two, so it must come back exactly as
    // it was, with its entries.
    for (const auto* known : { "value", "v" })
        if (expected.hasAttribute (known))
            expected.setAttribute (known, after->getStringAttribute (known));
    EXPECT_TRUE (after->isEquivalentTo (&expected, false))
        << after->toString (juce::XmlElement::TextFormat().singleLine()) << "\nagainst\n"
        << expected.toString (juce::XmlElement::TextFormat().singleLine());

    const auto live = p.getValueTreeState().copyState().createXml();
    ASSERT_NE (live, nullptr);
    // The live tree need not have a child for each case; where there is none, nothing from a newer
    // version can have reached it.
    if (const auto* inLive = childOf (*live, c.tag, c.id))
    {
        // Attributes other than these two belong to the newer version. They have to be kept apart
        // from the live state and joined to it again in a save.
        for (int i = 0; i < inLive->getNumAttributes(); ++i)
            EXPECT_TRUE (inLive->getAttributeName (i) == "id" || inLive->getAttributeName (i) == "value")
                << inLive->getAttributeName (i) << " reached the live state";
    }
}

INSTANTIATE_TEST_SUITE_P (Table, SessionKeptInside,
                          ::testing::Values (KeptInsideCase { "ParameterAttributes", "PARAM", "zr_t618_eq1gain_sldr" },
                                             KeptInsideCase { "ParameterElement", "PARAM", "zr_t618_hpf_sldr" },
                                             KeptInsideCase { "ExtraAttribute", "EXTRA", "zr_t618_wwidth" },
                                             KeptInsideCase { "PresetBaseline", "PresetBaseline", "" }),
                          [] (const auto& kept) { return std::string (kept.param.label); });

TEST (SessionState, UnknownEntriesThatDoNotFitAreLeftOutFirst)
{
    makeBankPreset ("Pads/Warm Pad.T618Preset");
    // The newer session, filled with unknown elements to just under the reader's limit:
    // the parameters this version adds on the way make the whole too big to save.
    const juce::String filler = "<FUTURE n=\"%05d\" pad=\"" + juce::String::repeatedString ("x", 80) + "\"/>";
    // The number is padded to five digits, so the fillers all have the same length and measuring
    // the first one is enough: 106 bytes.
    const int fillerBytes = (int) juce::String::formatted (filler, 0).getNumBytesAsUTF8();
    auto text = dataFile ("session-newer-version.xml").loadFileAsString();
    // The room is measured on the wrapped text, so the magic number, the length and the closing
    // zero are already counted.
    const int room = SessionStateFormat::maxChunkBytes - (int) wrapSessionText (text).getSize();
    juce::String fill;
    // The division rounds down, so the fillers cannot go over the limit. A room of 1000 bytes
    // would take 9 of them, 954 bytes, and leave 46 free.
    const int fillers = room / fillerBytes;
    for (int i = 0; i < fillers; ++i)
        fill << juce::String::formatted (filler, i);
    // Placed before the closing tag, the fillers become the last children of the root, behind
    // everything else the session holds.
    text = text.replace ("</T618>", fill + "</T618>");
    const auto chunk = wrapSessionText (text);
    ASSERT_LE ((int) chunk.getSize(), SessionStateFormat::maxChunkBytes);

    PluginProcessor p;
    restore (p, chunk);
    setPlain (p, ids::mixSldr, 60.0f);
    const auto saved = saveState (p);
    ASSERT_LE ((int) saved.getSize(), SessionStateFormat::maxChunkBytes);
    EXPECT_GT ((int) saved.getSize() + fillerBytes, SessionStateFormat::maxChunkBytes)
        << "no more left out than needed";

    // Every parameter and what this version knows is kept; of the fillers, some in order.
    PluginProcessor again;
    const int generation = again.getLoadedPreset().getGeneration();
    restore (again, saved);
    ASSERT_EQ (again.getLoadedPreset().getGeneration(), generation + 1) << "what was saved is restored";
    for (const auto& spec : parameterTable())
        EXPECT_EQ (plainValue (again, *spec.id), plainValue (p, *spec.id)) << *spec.id;
    EXPECT_EQ (again.getLoadedPreset().getName(), "Warm Pad");
    EXPECT_EQ (again.getWindow().getSessionWindowState().getStoredText (ids::wWidth), "1092");

    const auto xml = xmlOf (saved);
    int next = 0;
    // The variable is both the count and the number expected next. The fillers must read 0, 1, 2
    // and so on without a gap, so those left out are the ones at the end.
    for (auto* c : xml->getChildWithTagNameIterator ("FUTURE"))
        EXPECT_EQ (c->getIntAttribute ("n"), next++);
    EXPECT_GT (next, 0);
    EXPECT_LT (next, fillers);
    EXPECT_EQ (xml->getStringAttribute ("zr_t618_theme"), "dusk") << "what came before the fillers fits";
    EXPECT_NE (xml->getChildByName ("Snapshots"), nullptr);
}

//==============================================================================
// A restore off the message thread leaves the slot seeding for later; a newer restore
// or preset load on the message thread makes that seeding stale.

namespace
{
// The join comes before the return, so the restore itself is complete and only its slot seeding
// remains. This thread handles no messages meanwhile, so the seeding cannot have run, and a
// restore that waited for the message thread would hang here.
void restoreOnAnotherThread (PluginProcessor& p, const juce::MemoryBlock& chunk)
{
    std::thread host ([&] { restore (p, chunk); });
    host.join();
}

// The baseline lies one above the gain, so the tests can tell the two apart: a gain of 3 comes
// with a V of 4. The name goes into the markup as it is and must hold no quotes or angle brackets.
juce::MemoryBlock namedSession (const juce::String& name, float gain)
{
    return wrapSessionText ("<T618 zr_t618_loadedname=\"" + name + "\"><PARAM id=\"zr_t618_eq1gain_sldr\" value=\""
                            + juce::String (gain) + "\"/><PresetBaseline><V id=\"zr_t618_eq1gain_sldr\" v=\""
                            + juce::String (gain + 1.0f) + "\"/></PresetBaseline></T618>");
}
} // namespace

TEST (SessionState, ANewerRestoreOnTheMessageThreadCancelsAnOlderPendingSeeding)
{
    PluginProcessor p;
    restoreOnAnotherThread (p, namedSession ("Older", 3.0f));
    restore (p, namedSession ("Newer", 5.0f));
    // Noted before any message is pumped. A seeding that ran would raise the generation, so an
    // unchanged number afterwards shows that the older one was dropped.
    const int generation = p.getLoadedPreset().getGeneration();

    t618test::pumpMessages (100);
    for (int slot = 0; slot < 2; ++slot)
    {
        EXPECT_EQ (p.getCompareSlots().getABSlots().getSlotName (slot), "Newer");
        // The newer session has a gain of 5 and a baseline of 6. The older seeding would have left
        // 3 and 4.
        EXPECT_FLOAT_EQ (p.getCompareSlots().getABSlots().getSlotBaseline (slot).at (ids::eq1GainSldr), 6.0f);
        EXPECT_FLOAT_EQ (p.getCompareSlots().getABSlots().getSlotRecord (slot).values.at (ids::eq1GainSldr), 5.0f);
    }
    EXPECT_FLOAT_EQ (p.getLoadedPreset().getBaseline().at (ids::eq1GainSldr), 6.0f);
    EXPECT_EQ (p.getLoadedPreset().getGeneration(), generation) << "no stale seeding ran";
}

TEST (SessionState, APresetLoadCancelsAnOlderPendingSeeding)
{
    PluginProcessor p;
    restoreOnAnotherThread (p, namedSession ("Older", 3.0f));

    PresetData record;
    record.values[ids::eq1GainSldr] = -4.0f;
    // The preset's values become the baseline as well, so both read -4 at the end. A late seeding
    // for the older session would bring back its name and its baseline of 4.
    p.getPresets().applyPresetData (record, "Loaded");

    t618test::pumpMessages (100);
    EXPECT_EQ (p.getCompareSlots().getABSlots().getSlotName (0), "Loaded");
    EXPECT_EQ (p.getCompareSlots().getABSlots().getSlotName (1), "Loaded");
    EXPECT_FLOAT_EQ (p.getCompareSlots().getABSlots().getSlotBaseline (0).at (ids::eq1GainSldr), -4.0f);
    EXPECT_FLOAT_EQ (p.getLoadedPreset().getBaseline().at (ids::eq1GainSldr), -4.0f);
}

TEST (SessionState, ANewerRestoreOffTheMessageThreadStillSeedsTheSlots)
{
    PluginProcessor p;
    // This restore runs on the message thread and seeds the slots at once. If they read "Second"
    // after the pump, the later restore's own seeding must have run.
    restore (p, namedSession ("First", 1.0f));
    restoreOnAnotherThread (p, namedSession ("Second", 2.0f));
    t618test::pumpMessages (100);
    EXPECT_EQ (p.getCompareSlots().getABSlots().getSlotName (0), "Second");
    EXPECT_EQ (p.getCompareSlots().getABSlots().getSlotName (1), "Second");
    EXPECT_FLOAT_EQ (p.getCompareSlots().getABSlots().getSlotBaseline (1).at (ids::eq1GainSldr), 3.0f);
}

//==============================================================================
// What the plug-in saves, it restores: the largest chunks the reader accepts, of
// every kind of content that could grow on the way through a restore and a save.

struct LargestChunkCase
{
    const char* what;
    std::function<juce::String (int)> filler; // markup of about that many bytes, placed in the root
    // Either function may be left empty. An unset std::function tests as false, and largestSession
    // then puts nothing in its place.
    std::function<juce::String (int)> rootAttributes;
};

inline void PrintTo (const LargestChunkCase& c, std::ostream* os)
{
    *os << c.what;
}

class SessionLargestChunk : public ::testing::TestWithParam<LargestChunkCase>
{
};

namespace
{
/** A session of exactly the reader's largest size: only a few parameters (the restore
    adds the others), the rest filled by the case's content. */
juce::MemoryBlock largestSession (const LargestChunkCase& c)
{
    // Builds the text for a given number of filler bytes. It is also called with 0 to measure the
    // fixed part, where the fillers still write their own tags or attribute names but no repeated
    // content.
    const auto build = [&c] (int fill)
    {
        return "<T618 zr_t618_versioncode=\"196869\"" + (c.rootAttributes ? c.rootAttributes (fill) : juce::String())
               + "><PARAM id=\"zr_t618_eq1gain_sldr\" value=\"4\"/>" + (c.filler ? c.filler (fill) : juce::String())
               + "</T618>";
    };
    // A filler's own markup is part of this overhead, and most fillers also take an allowance off
    // the bytes they are given. The session therefore comes out at the limit or below it, never
    // above, and the loop further down makes up the rest.
    const int overhead = (int) wrapSessionText (build (0)).getSize();
    auto block = wrapSessionText (build (SessionStateFormat::maxChunkBytes - overhead));
    // Units of more than one byte may fall short; pad with blanks inside the root.
    auto text = build (SessionStateFormat::maxChunkBytes - overhead);
    while ((int) block.getSize() < SessionStateFormat::maxChunkBytes)
    {
        // One blank is one byte in UTF-8, so the size rises by one each time and lands exactly on
        // the limit.
        text = text.replace ("</T618>", " </T618>");
        block = wrapSessionText (text);
    }
    return block;
}

juce::String repeated (const juce::String& unit, int bytes)
{
    // Only whole units are added: a unit of 2 bytes with 5 to fill gives 2 units, 4 bytes. Zero or
    // a negative number gives an empty text, which the fillers rely on when they are measured. The
    // unit must not be empty, as the loop would then never advance.
    juce::String s;
    const int unitBytes = (int) unit.getNumBytesAsUTF8();
    for (int i = 0; i + unitBytes <= bytes; i += unitBytes)
        s << unit;
    return s;
}
} // namespace

TEST_P (SessionLargestChunk, IsSavedSmallEnoughToRestore)
{
    const auto chunk = largestSession (GetParam());
    ASSERT_EQ ((int) chunk.getSize(), SessionStateFormat::maxChunkBytes);

    PluginProcessor p;
    // A refused chunk leaves the generation as it is and an accepted one on this thread raises it
    // by exactly one, so the difference tells whether the restore took place.
    const int before = p.getLoadedPreset().getGeneration();
    restore (p, chunk);
    ASSERT_EQ (p.getLoadedPreset().getGeneration(), before + 1) << "the chunk is accepted";
    // The parameters that the chunk lacks have to be written too, in a session that is already at
    // the limit. This value and the gain of 4 must survive whatever is left out to make room.
    setPlain (p, ids::mixSldr, 55.0f);

    const auto saved = saveState (p);
    EXPECT_LE ((int) saved.getSize(), SessionStateFormat::maxChunkBytes);

    PluginProcessor again;
    const int generation = again.getLoadedPreset().getGeneration();
    restore (again, saved);
    ASSERT_EQ (again.getLoadedPreset().getGeneration(), generation + 1) << "what was saved is restored";
    EXPECT_FLOAT_EQ (plainValue (again, ids::eq1GainSldr), 4.0f);
    EXPECT_FLOAT_EQ (plainValue (again, ids::mixSldr), 55.0f);
    // What the first save left out stays out, and what it kept must fit again, so the second round
    // may change nothing.
    EXPECT_EQ (saveState (again), saved);
}

// Several cases use characters that JUCE's XML writer replaces in attributes. A quote becomes
// &quot;, six bytes for one, a ">" becomes &gt;, four for one, and the two-byte character in the
// loaded name becomes a numeric reference of six. Content that just fits on the way in can
// therefore be several times too large on the way out.
INSTANTIATE_TEST_SUITE_P (
    Table, SessionLargestChunk,
    ::testing::Values (
        LargestChunkCase {
            "unknown elements", [] (int bytes) { return repeated ("<FUTURE id=\"x\" value=\"1\"/>", bytes); }, {} },
        LargestChunkCase { "an unknown root attribute",
                           {},
                           [] (int bytes) { return " zr_t618_future=\"" + repeated ("a", bytes - 20) + "\""; } },
        LargestChunkCase { "an extra of quotes that the writer escapes",
                           [] (int bytes)
                           { return "<EXTRA id=\"zr_t618_wwidth\" value='" + repeated ("\"", bytes - 40) + "'/>"; },
                           {} },
        LargestChunkCase { "an unknown extra of line breaks",
                           [] (int bytes)
                           { return "<EXTRA id=\"zr_t618_future\" value=\"" + repeated ("\n", bytes - 40) + "\"/>"; },
                           {} },
        LargestChunkCase { "a loaded name the writer escapes",
                           {},
                           [] (int bytes) {
                               return " zr_t618_loadedname=\""
                                      + repeated (juce::String::fromUTF8 ("\xc3\xa9"), bytes - 30) + "\"";
                           } },
        LargestChunkCase { "a legacy preset name the restore copies",
                           [] (int bytes) {
                               // The part behind "Bass/" becomes the loaded name, as in the path
                               // table above, so the long run may be needed in a second place when
                               // the session is saved.
                               return "<EXTRA id=\"zr_t618_presetname\" value=\"Bass/" + repeated (">", bytes - 50)
                                      + "\"/>";
                           },
                           {} },
        LargestChunkCase { "a long parameter value text",
                           [] (int bytes) {
                               // However many zeros follow, the text reads as plain 3, so the
                               // length lies in the spelling and not in the value.
                               return "<PARAM id=\"zr_t618_eq2gain_sldr\" value=\"3." + repeated ("0", bytes - 50)
                                      + "\"/>";
                           },
                           {} },
        LargestChunkCase { "attributes on a parameter",
                           [] (int bytes) {
                               // The parameter is known but its long attribute is not, so the mix
                               // must still be saved with the 55 set by the test.
                               return "<PARAM id=\"zr_t618_mix_sldr\" value=\"3\" note='" + repeated ("\"", bytes - 50)
                                      + "'/>";
                           },
                           {} },
        LargestChunkCase { "the same extra over and over",
                           [] (int bytes)
                           { return repeated ("<EXTRA id=\"zr_t618_wheight\" value=\"&gt;\"/>", bytes); },
                           {} },
        LargestChunkCase { "a long missing preset path",
                           {},
                           [] (int bytes) {
                               // The single quotes around the attribute allow double quotes inside
                               // it. The path keeps the preset extension, without which it would
                               // not be recorded as missing at all.
                               return " zr_t618_loadedname=\"Gone\" zr_t618_loadedpath='" + repeated ("\"", bytes - 80)
                                      + ".T618Preset'";
                           } }),
    [] (const auto& test) { return juce::String (test.param.what).replaceCharacter (' ', '_').toStdString(); });
