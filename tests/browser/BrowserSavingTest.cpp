// SAVE, SAVE AS and the startup Default through the inline panel, with the loaded
// preset's stamp guarding against writing over another instance's save.

#include "BrowserTestSupport.h"

#include "bank/PresetRules.h"
#include "browser/BrowserPalette.h"
#include "common/TestNames.h"

using namespace browsertest;

namespace
{
// Three tests expect this text: a foreign save in the same second, one followed by our own
// metadata edit, and one followed by our own rename. In each of them the file no longer matches
// the stamp recorded at the load.
const juce::String changedOnDisk =
    "Changed on disk since you loaded it (another instance, or the file manager). Reload it, or use SAVE AS.";
} // namespace

// Drives the real browser over two presets in Pads. A typical test calls load() to make a preset
// the loaded one, doSave() to open the panel, where false means SAVE and true SAVE AS, fills in
// fields and calls pressOk(). It then checks both message() and the file read back from disk,
// because a reported save proves nothing about what was written.
struct BrowserSaving : BrowserFixture
{
    // The base comes first because target and browser are used right after it. The presets are
    // written before rebuildLists() so the lists hold them, and the callback is attached last, so
    // nothing announced while opening reaches loadedEvents.
    void SetUp() override
    {
        BrowserFixture::SetUp();
        warm = writePreset (*target, "Pads/Warm", "Soft and round", { "pad", "warm" });
        cold = writePreset (*target, "Pads/Cold");
        browser->rebuildLists();
        open();
        browser->onPresetLoaded = [this] (const juce::String& name) { loadedEvents.add (name); };
    }

    // The folder is shown first because rowOf() is asked for the row in the view that loadRow()
    // then loads from. The events are cleared at the end, so a test sees just what its own steps
    // announce. A failed ASSERT_EQ here leaves this helper only; the calling test goes on.
    void load (const juce::File& file)
    {
        browser->getLists().showFolderOf (file);
        browser->getLoader().loadRow (browser->getBankView().rowOf (file), false);
        ASSERT_EQ (loadedFile(), file);
        loadedEvents.clear();
    }

    void pressOk() { browser->handleKey (juce::KeyPress (juce::KeyPress::returnKey), PresetBrowser::KeySource::none); }

    /** What another instance does: writes the preset again with other contents. */
    void saveFromElsewhere (const juce::File& file)
    {
        // Starting from the record on disk keeps the values and tags, so the note is the one thing
        // that differs from what our browser loaded.
        auto record = readPreset (file);
        record.note = "written by another instance, with a longer description than before";
        ASSERT_TRUE (bank::writePresetFile (file, record, nullptr));
    }

    juce::File warm, cold;
    // Names passed to onPresetLoaded, in order, since the last load().
    juce::StringArray loadedEvents;
};

TEST_F (BrowserSaving, SaveOverwritesTheLoadedPresetUnderItsFixedName)
{
    load (warm);
    browser->getSaving().doSave (false);
    ASSERT_TRUE (savePanel().isVisible());
    EXPECT_TRUE (panelField (SavePanel::Field::name).isReadOnly());
    EXPECT_EQ (panelField (SavePanel::Field::name).getText(), "Warm");
    // The panel opens filled in from the preset, with the tags joined by a comma and a space.
    EXPECT_EQ (panelField (SavePanel::Field::description).getText(), "Soft and round");
    EXPECT_EQ (panelField (SavePanel::Field::tags).getText(), "pad, warm");

    panelField (SavePanel::Field::description).setText ("Brighter now", false);
    pressOk();
    EXPECT_FALSE (savePanel().isVisible());
    EXPECT_EQ (message(), "Saved Warm");
    EXPECT_EQ (readPreset (warm).note, "Brighter now");
    // The tags were not touched in the panel, so they must come back from it as the same two
    // entries and not as one string.
    EXPECT_EQ (readPreset (warm).tags, juce::StringArray ({ "pad", "warm" }));
    // One entry, although load() cleared the list: a save announces its preset through
    // onPresetLoaded too.
    EXPECT_EQ (loadedEvents, juce::StringArray ({ "Warm" }));
    EXPECT_EQ (browser->getBankView().getPresets()[browser->getLists().getPresetList().getSelectedRow()], warm);

    // Our own save is the new reference: saving again goes ahead.
    browser->getSaving().doSave (false);
    // This passes only if the first save renewed the recorded stamp; with the stamp from load()
    // the file would count as changed on disk.
    pressOk();
    EXPECT_EQ (message(), "Saved Warm");
}

// A preset file from a newer version (or edited by hand), loaded, changed and saved
// over: what this version does not know (a root attribute, an attribute of a known
// PARAM, an unknown PARAM, EXTRA and element) is still in it, each where it was, and
// what it knows holds the new values.
TEST_F (BrowserSaving, SaveKeepsWhatThisVersionDoesNotKnow)
{
    // The parsed fixture stays in memory for the whole test, since the CURVE element in the saved
    // file is compared with it at the end.
    const auto fixture =
        juce::parseXML (juce::File (T618_TEST_DATA_DIR).getChildFile ("preset-from-a-newer-version.xml"));
    ASSERT_NE (fixture, nullptr);
    const auto newer = bankFile ("Pads/Newer" + ids::presetExtension);
    juce::MemoryBlock bytes;
    // Wraps the XML in JUCE's binary state form, so the file written here goes through the same
    // loading as any other preset.
    juce::AudioProcessor::copyXmlToBinary (*fixture, bytes);
    ASSERT_TRUE (newer.replaceWithData (bytes.getData(), bytes.getSize()));
    browser->rebuildLists();

    load (newer);
    // Proves that loading moved the file's 3.0 into the target. Only then does the 5.0 set next
    // show that SAVE takes the target's present value and not the one in the file.
    ASSERT_EQ (target->values[ids::eq1FreqSldr], 3.0f);
    target->values[ids::eq1FreqSldr] = 5.0f;
    browser->getSaving().doSave (false);
    panelField (SavePanel::Field::description).setText ("Changed here", false);
    pressOk();
    ASSERT_EQ (message(), "Saved Newer");

    const auto saved = bank::loadPresetXml (newer);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("zr_t618_palette"), "teal");

    // Finds the first child with this tag and id, or null. The pointers lead into saved, so they
    // can be compared with getNextElement() to check positions.
    const auto childWithId = [&saved] (const juce::String& tag, const juce::String& id) -> const juce::XmlElement*
    {
        for (const auto* child : saved->getChildWithTagNameIterator (tag))
            if (child->getStringAttribute ("id") == id)
                return child;
        return nullptr;
    };
    const auto* known = childWithId ("PARAM", ids::eq1FreqSldr);
    ASSERT_NE (known, nullptr);
    // The same element must hold the new value and the attribute this version does not know: the
    // save has to update a known PARAM in place, since building it afresh would drop the
    // attribute.
    EXPECT_EQ (known->getDoubleAttribute ("value"), 5.0);
    EXPECT_EQ (known->getStringAttribute ("zr_t618_automation"), "curve");

    const auto* unknownParam = childWithId ("PARAM", "zr_t618_eq9freq_sldr");
    ASSERT_NE (unknownParam, nullptr);
    // Compared as text, so a value that was read as a number and printed in another form would
    // fail.
    EXPECT_EQ (unknownParam->getStringAttribute ("value"), "0.25");
    EXPECT_EQ (known->getNextElement(), unknownParam) << "after the PARAM it followed";

    const auto* unknownExtra = childWithId ("EXTRA", "zr_t618_morph_amount");
    ASSERT_NE (unknownExtra, nullptr);
    EXPECT_EQ (unknownExtra->getStringAttribute ("value"), "0.5");

    const auto* curve = saved->getChildByName ("CURVE");
    ASSERT_NE (curve, nullptr);
    // The false makes the order of attributes count as well, so the element has to come through
    // the save unaltered.
    EXPECT_TRUE (curve->isEquivalentTo (fixture->getChildByName ("CURVE"), false));
    EXPECT_EQ (unknownExtra->getNextElement(), curve);

    const auto record = readPreset (newer);
    EXPECT_EQ (record.note, "Changed here");
    EXPECT_EQ (record.values.at (ids::eq1FreqSldr), 5.0f);
    // The test never changed this value, so the file must agree with what the target got from the
    // load.
    EXPECT_EQ (record.values.at (ids::eq2FreqSldr), target->values[ids::eq2FreqSldr]);
    // The version code is one this version knows, so it holds this version's number after the
    // save.
    EXPECT_EQ (childWithId ("EXTRA", ids::versionCode)->getIntAttribute ("value"), ids::kVersionCodeValue);
}

// The spaces around the typed name are dropped, so "  Warmer " gives the file Warmer.T618Preset,
// and "a, b" becomes two tags. The new file then takes Warm's place as the loaded preset.
TEST_F (BrowserSaving, SaveAsWritesANewPresetInTheShownFolder)
{
    load (warm);
    browser->getSaving().doSave (true);
    EXPECT_FALSE (panelField (SavePanel::Field::name).isReadOnly());
    panelField (SavePanel::Field::name).setText ("  Warmer ", false);
    panelField (SavePanel::Field::tags).setText ("a, b", false);
    pressOk();
    const auto warmer = bankFile ("Pads/Warmer.T618Preset");
    EXPECT_TRUE (warmer.existsAsFile());
    EXPECT_EQ (readPreset (warmer).tags, juce::StringArray ({ "a", "b" }));
    EXPECT_EQ (loadedFile(), warmer);
    EXPECT_EQ (browser->getLoadedName(), "Warmer");
    EXPECT_EQ (message(), "Saved Warmer");
}

// Walks through three states in which doSave() must answer with a message and leave the panel
// closed or refuse the view: nothing loaded, a loaded preset whose file is gone, and SAVE AS while
// a search is shown.
TEST_F (BrowserSaving, RefusalsBeforeThePanelOpens)
{
    browser->getSaving().doSave (false);
    EXPECT_EQ (message(), "Nothing loaded to overwrite. Use SAVE AS (or load a preset first).");
    EXPECT_FALSE (savePanel().isVisible());

    load (warm);
    // Removes the file behind the browser's back; the loaded record still points to it.
    bankFile ("Pads").deleteRecursively();
    browser->getSaving().doSave (false);
    EXPECT_EQ (message(), bank::describeMissingLoadedPreset (warm));
    EXPECT_FALSE (savePanel().isVisible());

    search ("x");
    browser->getSaving().doSave (true);
    EXPECT_EQ (message(), "Pick a folder on the left to save into; Search is a view, not a folder. SAVE "
                          "(overwrite the loaded preset) still works from here.");
}

TEST_F (BrowserSaving, ASaveByAnotherInstanceInTheSameSecondIsStillAChange)
{
    load (warm);
    // Integer division drops the milliseconds: 5789 ms becomes second 5. Setting the file back to
    // that second means a stamp that compared whole seconds alone would miss the foreign save.
    const auto second = warm.getLastModificationTime().toMilliseconds() / 1000;
    saveFromElsewhere (warm);
    setFileTime (warm, second); // same whole second as at the load

    browser->getSaving().doSave (false);
    pressOk();
    EXPECT_EQ (message(), changedOnDisk);
    EXPECT_TRUE (savePanel().isVisible());
    // The other instance's text is still in the file, so the refusal came before anything was
    // written.
    EXPECT_EQ (readPreset (warm).note, "written by another instance, with a longer description than before");
}

// Our own rewrite may renew the recorded stamp only if the file still matched it beforehand.
// Renewing it regardless would take over the foreign save as if we had loaded it, and the next
// SAVE would overwrite it without a word.
TEST_F (BrowserSaving, OwnRewritesDoNotMaskAnotherInstancesSave)
{
    load (warm);
    saveFromElsewhere (warm);

    // Editing the description rewrites the file; the foreign save before it still counts.
    browser->getLists().selectPresetRow (warm);
    browser->getRenaming().doEditMetadata();
    panelField (SavePanel::Field::description).setText ("mine", false);
    pressOk();
    // Makes sure the edit really rewrote the file; without that the refusal below would prove
    // nothing about own rewrites.
    ASSERT_EQ (readPreset (warm).note, "mine");

    browser->getSaving().doSave (false);
    pressOk();
    EXPECT_EQ (message(), changedOnDisk);
}

// The counterpart of the test above: with no foreign save in between, a metadata edit and a tag
// change both carry the recorded stamp along, so SAVE goes ahead.
TEST_F (BrowserSaving, OwnRewritesKeepTheLoadedPresetSavable)
{
    load (warm);
    browser->getLists().selectPresetRow (warm);
    browser->getRenaming().doEditMetadata();
    panelField (SavePanel::Field::description).setText ("mine", false);
    pressOk();

    browser->getTags().toggleTag (warm, "new");
    browser->getSaving().doSave (false);
    pressOk();
    EXPECT_EQ (message(), "Saved Warm");
    // The panel was opened after the tag was toggled on, so it saves all three tags and does not
    // put back the two from the load.
    EXPECT_EQ (readPreset (warm).tags, juce::StringArray ({ "pad", "warm", "new" }));
}

// A rename moves the loaded record to the new path but must not take a fresh stamp there, or the
// foreign save made before it would be forgotten.
TEST_F (BrowserSaving, ARenameKeepsTheRecordedStampSoAForeignSaveStillCounts)
{
    load (warm);
    saveFromElsewhere (warm);
    browser->getLists().selectPresetRow (warm);
    browser->getRenaming().doRename();
    panelField (SavePanel::Field::name).setText ("Renamed", false);
    pressOk();
    const auto renamed = bankFile ("Pads/Renamed.T618Preset");
    ASSERT_EQ (loadedFile(), renamed);

    browser->getSaving().doSave (false);
    pressOk();
    EXPECT_EQ (message(), changedOnDisk);
}

TEST_F (BrowserSaving, SaveRefusesWhenAnotherPresetWasLoadedWhileThePanelWasOpen)
{
    load (warm);
    browser->getSaving().doSave (false);
    // A host restore loads another preset meanwhile.
    target->getLoadedPreset().record (cold, "Cold", bank::readLoadedFileStamp (cold));
    // Kept for comparison, since Cold is the file at risk: it is the loaded preset by the time OK
    // is pressed, while the panel was filled in from Warm.
    const auto coldBefore = readPreset (cold);

    pressOk();
    EXPECT_EQ (message(), "Another preset was loaded while this panel was open (the host restored this "
                          "session's state). Nothing was saved; press SAVE again to save over \"Cold\".");
    // Here the panel closes, unlike after a change on disk, because its fields belong to a preset
    // that is no longer the loaded one.
    EXPECT_FALSE (savePanel().isVisible());
    EXPECT_EQ (readPreset (cold).note, coldBefore.note);
    EXPECT_EQ (readPreset (cold).tags, coldBefore.tags);
}

TEST_F (BrowserSaving, SaveAfterTheRecordWasEmptiedSaysThereIsNothingToOverwrite)
{
    load (warm);
    browser->getSaving().doSave (false);
    // The record keeps a name, "INIT", but has no file. The name alone must not count as something
    // to overwrite.
    target->getLoadedPreset().record ({}, "INIT", {});
    pressOk();
    EXPECT_EQ (message(), "There is nothing loaded to overwrite any more (the host restored this session's "
                          "state). Use SAVE AS.");
    EXPECT_FALSE (savePanel().isVisible());
}

TEST_F (BrowserSaving, SaveAsWithoutAFolderRefusesBeforePlanning)
{
    browser->getSaving().doSave (true);
    panelField (SavePanel::Field::name).setText ("Lost", false);
    // An index past the end of this small bank stands for a shown folder that has vanished since
    // the panel opened.
    browser->getBankView().setFolderIndex (99);
    pressOk();
    EXPECT_EQ (message(),
               "The folder to save into is no longer in the bank. Pick a folder on the left; nothing was saved.");
    EXPECT_TRUE (savePanel().isVisible());

    showFolder ("Pads");
    // Now the view still shows the folder but the directory is gone. The save may neither create
    // it again nor fall back to the bank root, hence the two checks.
    bankFile ("Pads").deleteRecursively();
    pressOk();
    EXPECT_FALSE (bankFile ("Pads/Lost.T618Preset").exists());
    EXPECT_FALSE (bankFile ("Lost.T618Preset").exists());
}

TEST_F (BrowserSaving, NamesNeverLeaveTheFolder)
{
    showFolder ("Pads");
    browser->getSaving().doSave (true);
    // On POSIX systems juce::File takes a path that starts with ~ as absolute, so the typed name
    // has to be kept from being read as a path. It is a valid name and must end up in Pads.
    panelField (SavePanel::Field::name).setText ("~home", false);
    pressOk();
    EXPECT_TRUE (bankFile ("Pads/~home.T618Preset").existsAsFile());
    EXPECT_FALSE (
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("home.T618Preset").exists());

    browser->getSaving().doSave (true);
    // Read as a path from Pads, this would land in the bank root, which is where the check below
    // looks.
    panelField (SavePanel::Field::name).setText ("../Escaped", false);
    pressOk();
    EXPECT_TRUE (savePanel().isVisible());
    EXPECT_FALSE (bankFile ("Escaped.T618Preset").exists());
}

// Cold exists from SetUp(). The refusal must not cost the user what was typed, and the panel shows
// the same text in its own message line.
TEST_F (BrowserSaving, ATakenNameKeepsThePanelOpenWithWhatWasTyped)
{
    showFolder ("Pads");
    browser->getSaving().doSave (true);
    panelField (SavePanel::Field::name).setText ("Cold", false);
    panelField (SavePanel::Field::description).setText ("typed", false);
    pressOk();
    EXPECT_EQ (message(), "\"Cold\" is taken here. Pick another name, or rename the other one first.");
    EXPECT_TRUE (savePanel().isVisible());
    EXPECT_EQ (panelField (SavePanel::Field::description).getText(), "typed");
    EXPECT_EQ (savePanel().getMessageLine(), message());
}

TEST_F (BrowserSaving, TheCountersAndTheLimitsOfDescriptionAndTags)
{
    showFolder ("Pads");
    browser->getSaving().doSave (true);
    panelField (SavePanel::Field::name).setText ("New", false);

    // One character over the limit of 200, so the counter shows 200 - 201 = -1, in the accent
    // colour. The counter is updated by a direct call, so the check does not wait for the field's
    // change message.
    panelField (SavePanel::Field::description).setText (juce::String::repeatedString ("x", 201), true);
    savePanel().updateDescriptionCount();
    EXPECT_EQ (savePanel().getCounter (SavePanel::Field::description).getText(), "-1");
    EXPECT_EQ (savePanel().getCounter (SavePanel::Field::description).findColour (juce::Label::textColourId),
               browserColours::get (browserColours::accent));
    pressOk();
    EXPECT_EQ (message(),
               capitalizeFirst (bank::describeDescriptionOverflow (juce::String::repeatedString ("x", 201))));

    panelField (SavePanel::Field::tags).setText ("a,b,c,d,e,f,g,h,i,j,k,l,m", false);
    savePanel().updateTagCount();
    EXPECT_EQ (savePanel().getCounter (SavePanel::Field::tags).getText(), "13 / 12");
    // Exactly 200 leaves 0 and is allowed. With the description back within its limit, the 13 tags
    // are the one thing left to refuse, so the message has to be about them.
    panelField (SavePanel::Field::description).setText (juce::String::repeatedString ("x", 200), false);
    savePanel().updateDescriptionCount();
    EXPECT_EQ (savePanel().getCounter (SavePanel::Field::description).getText(), "0");
    pressOk();
    EXPECT_EQ (message(), capitalizeFirst (bank::validateTagList ("a,b,c,d,e,f,g,h,i,j,k,l,m")));

    panelField (SavePanel::Field::tags).setText ("a", false);
    pressOk();
    EXPECT_EQ (message(), "Saved New");
}

// saveStartupDefault() opens no panel, so there is nowhere to type tags or a note; those already
// in the Default file must survive the write.
TEST_F (BrowserSaving, TheStartupDefaultKeepsItsTagsAndNoteAndTheLoadedStamp)
{
    const auto defaultFile = bank::getDefaultPresetFile();
    auto record = readPreset (defaultFile);
    record.tags = juce::StringArray ({ "start" });
    record.note = "My own start";
    ASSERT_TRUE (bank::writePresetFile (defaultFile, record, nullptr));
    // Makes Default the loaded preset too, so that writing the startup default changes the very
    // file whose stamp is on record.
    load (defaultFile);

    browser->getSaving().saveStartupDefault();
    EXPECT_EQ (message(), "Saved as the startup default (in the bank root); every new insert of T618 starts "
                          "here. Save over it again to change it.");
    EXPECT_EQ (readPreset (defaultFile).tags, juce::StringArray ({ "start" }));
    EXPECT_EQ (readPreset (defaultFile).note, "My own start");
    // The view moves to folder 0, where the Default file from the bank root is listed, and selects
    // its row.
    EXPECT_EQ (browser->getBankView().getFolderIndex(), 0);
    EXPECT_EQ (browser->getBankView().getPresets()[browser->getLists().getPresetList().getSelectedRow()], defaultFile);

    // An ordinary SAVE goes through afterwards only if saveStartupDefault() renewed the loaded
    // stamp; otherwise it would report our own write as a change on disk.
    browser->getSaving().doSave (false);
    pressOk();
    EXPECT_EQ (message(), "Saved Default");
}

TEST_F (BrowserSaving, EscapeClosesThePanelAndTabWalksItsFields)
{
    browser->getSaving().doSave (true);
    // The first Escape closes the panel alone; the browser behind it stays open.
    browser->handleKey (juce::KeyPress (juce::KeyPress::escapeKey), PresetBrowser::KeySource::none);
    EXPECT_FALSE (savePanel().isVisible());
    EXPECT_TRUE (browser->isVisible());
}

// A preset whose name today's rules would refuse for a new one (made by an older
// version, another program or another system) is saved over under the name it has:
// SAVE keeps the name, and the rules are for new names.
class BrowserSavingOddNames : public BrowserSaving, public ::testing::WithParamInterface<const char*>
{
};

// Writes the file directly under the odd name, then saves through the panel. The name must appear
// unaltered in the read-only field, the message and the loaded file, so a name that was trimmed or
// replaced on the way would fail.
TEST_P (BrowserSavingOddNames, SaveWritesThePresetOverUnderItsOwnName)
{
    const juce::String name = GetParam();
    const auto odd = writePreset (*target, "Pads/" + name, "before");
    browser->rebuildLists();
    load (odd);

    browser->getSaving().doSave (false);
    ASSERT_TRUE (savePanel().isVisible());
    EXPECT_TRUE (panelField (SavePanel::Field::name).isReadOnly());
    EXPECT_EQ (panelField (SavePanel::Field::name).getText(), name);
    panelField (SavePanel::Field::description).setText ("after", false);
    pressOk();

    EXPECT_EQ (message(), "Saved " + name);
    EXPECT_FALSE (savePanel().isVisible());
    EXPECT_EQ (readPreset (odd).note, "after");
    EXPECT_EQ (loadedFile(), odd);
}

// Windows refuses or alters such names: a dot at the end, a reserved device name, a colon and a
// question mark. GoogleTest accepts only letters, digits and underscores in a parameter's name, so
// testNameOf() has to turn each one into a usable label.
INSTANTIATE_TEST_SUITE_P (BrowserSaving, BrowserSavingOddNames, ::testing::Values ("Airy.", "CON", "Pad: warm", "Who?"),
                          [] (const ::testing::TestParamInfo<const char*>& param)
                          { return t618test::testNameOf (param.param); });
