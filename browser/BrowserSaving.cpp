// The save panel's tasks SAVE and SAVE AS, saving the startup Default, and the
// panel's common parts: reset, close, rule checks, help line and the scrim.

#include "browser/ZRBankBrowser.h"

#include "bank/BankPaths.h"
#include "bank/Favourites.h"
#include "bank/NoReplaceMove.h"
#include "bank/PresetFile.h"
#include "bank/PresetRules.h"
#include "browser/BankTargets.h"
#include "browser/BrowserPalette.h"
#include "browser/HelpTextHook.h"
#include "browser/PresetNames.h"

namespace t618::gui
{
namespace
{
// Fallback description for the startup Default. saveStartupDefault uses it only when the file
// being overwritten has no description or a blank one.
const juce::String startupNote = "Loaded on every new instance of T618.";

// Shared by both write paths in applySave, so a refused folder is reported in the same words
// whether or not the save also renames.
const juce::String leadsOutOfTheBank =
    "Could not write that file: its folder leads out of the preset bank through a link. Nothing was saved.";

// Passing true counts the component's children as well, such as the viewport inside a
// juce::TextEditor.
bool isMouseOverComponent (juce::Component& c)
{
    return c.isVisible() && c.isMouseOver (true);
}

// A preset save into the bank, refused at once for a target whose folder leads out.
bank::WriteOutcome writeBankPreset (const juce::File& target, const PresetData& record, bank::WriteMode mode)
{
    // Checked before anything is stored, and given its own outcome so that applySave can tell a
    // refused folder from a failed write.
    if (! isBankTarget (target))
        return bank::WriteOutcome::outsideBank;

    return bank::storePresetFile (target, record, nullptr, mode);
}
} // namespace

// Clears what the panel's different tasks share, so that nothing from the last task leaks into the
// next. It also hides the panel, so a task has to call this first, then fill the fields, then call
// openSavePanel.
void ZRBankBrowser::resetSavePanel()
{
    warningPanel.setVisible (false);
    savePanel.setVisible (false);
    renamePresetMode = metadataMode = folderPanelMode = false;
    renameFolderTarget = newFolderParent = juce::File();
    // confirmSave compares this with the loaded file; doSave sets it again for a plain SAVE.
    savePanelFile = juce::File();

    savePanel.nameEditor.setReadOnly (false);
    // Undoes the read-only look that a plain SAVE gives the name. Changing the colour id affects
    // only text inserted later, so text already in the editor has to be recoloured separately.
    savePanel.nameEditor.removeColour (juce::TextEditor::textColourId);
    savePanel.nameEditor.applyColourToAllText (savePanel.nameEditor.findColour (juce::TextEditor::textColourId));
    savePanel.nameLabel.setText ("NAME", juce::dontSendNotification);

    for (auto* c : std::initializer_list<juce::Component*> { &savePanel.descriptionLabel, &savePanel.descriptionEditor,
                                                             &savePanel.descriptionCounter, &savePanel.tagsLabel,
                                                             &savePanel.tagsEditor, &savePanel.tagCounter })
        c->setVisible (true);

    // The false suppresses the change message, so the counter has to be refreshed by hand.
    savePanel.tagsEditor.setText ({}, false);
    savePanel.updateTagCount();
    // Each task installs its own OK handler; clearing it keeps the button from running the
    // previous task.
    savePanel.okButton.onClick = nullptr;
    savePanel.infoText.clear();
}

// Lighter than resetSavePanel: it hides the panel and drops the mode flags, but the field texts,
// savePanelFile and the OK handler stay until the next reset.
void ZRBankBrowser::closeSavePanel()
{
    savePanel.setVisible (false);
    renamePresetMode = metadataMode = folderPanelMode = false;
}

bool ZRBankBrowser::isPanelOpen() const
{
    return savePanel.isVisible() || warningPanel.isVisible();
}

// The panel has to be visible before the field asks for focus, because a JUCE component that is
// not showing cannot take it. toFront gets false so that the panel itself does not claim the
// focus.
void ZRBankBrowser::openSavePanel (juce::Component& field)
{
    savePanel.setVisible (true);
    savePanel.toFront (false);
    field.grabKeyboardFocus();
}

// The rule functions return an empty string for a pass and the problem's text for a failure. A
// failure is shown here, so callers only need to return on false.
bool ZRBankBrowser::passesRule (const juce::String& problem)
{
    if (problem.isNotEmpty())
        showMessage (capitalizeFirst (problem));
    return problem.isEmpty();
}

bool ZRBankBrowser::checkDescription (const juce::String& text)
{
    return passesRule (bank::describeDescriptionOverflow (text));
}

// Judges the whole list as one text, so toggleTag joins its tags before calling this.
bool ZRBankBrowser::checkTags (const juce::String& text)
{
    return passesRule (bank::validateTagList (text));
}

//==============================================================================
void ZRBankBrowser::doSave (bool saveAs)
{
    juce::File loaded;
    if (! saveAs)
    {
        // SAVE resets the panel before its checks, while SAVE AS does so only after its view
        // check. A refused SAVE AS therefore leaves an open panel as it was.
        resetSavePanel();
        loaded = processor.getLoadedPreset().getFile();
        if (loaded == juce::File())
        {
            showMessage ("Nothing loaded to overwrite. Use SAVE AS (or load a preset first).");
            return;
        }
        // The preset may have been deleted or moved since it was loaded, so having a path is not
        // enough.
        if (! loaded.existsAsFile())
        {
            showMessage (bank::describeMissingLoadedPreset (loaded));
            return;
        }
    }
    else
    {
        // SAVE AS writes into the folder at folderIndex, which is the user's visible choice only
        // while the folder view is showing.
        if (view != folderView)
        {
            showMessage ("Pick a folder on the left to save into; " + viewName()
                         + " is a view, not a folder. SAVE (overwrite the loaded preset) still works from here.");
            return;
        }
        resetSavePanel();
    }

    savePanel.descriptionLabel.setVisible (true);
    savePanel.descriptionEditor.setVisible (true);

    juce::String name, description, tags;
    if (! saveAs)
    {
        // Remembers which file the fields are filled from, so confirmSave can notice if another
        // preset is loaded before OK is pressed.
        savePanelFile = loaded;
        savePanel.nameEditor.setReadOnly (true);
        savePanel.nameEditor.setColour (juce::TextEditor::textColourId,
                                        browserColours::get (browserColours::fixedName));
        savePanel.nameLabel.setText ("NAME (fixed - a different name is SAVE AS or RENAME)",
                                     juce::dontSendNotification);
        name = bank::applyRoleToName (presetNameOf (loaded), false, 0);
        PresetData record;
        // If the file cannot be read, the panel still opens, with description and tags empty.
        if (bank::readPresetFile (loaded, record))
        {
            tags = bank::joinTags (record.tags);
            description = bank::applyRoleToNote (record.note, false, 0);
        }
    }
    else
    {
        savePanel.nameEditor.setReadOnly (false);
        savePanel.nameEditor.removeColour (juce::TextEditor::textColourId);
        savePanel.nameLabel.setText ("NAME", juce::dontSendNotification);
    }

    // For SAVE AS all three strings are still empty here, so the fields start blank.
    savePanel.nameEditor.setText (name, false);
    savePanel.nameEditor.applyColourToAllText (savePanel.nameEditor.findColour (juce::TextEditor::textColourId));
    savePanel.descriptionEditor.setText (description, false);
    savePanel.tagsEditor.setText (tags, false);
    // The texts were set without change messages, so both counters are updated by hand.
    savePanel.updateDescriptionCount();
    savePanel.updateTagCount();
    // saveAs is captured by value because the handler runs long after this call has returned.
    savePanel.okButton.onClick = [this, saveAs] { confirmSave (saveAs); };
    // The name is read-only in a plain SAVE, so typing starts in the description there and in the
    // name for SAVE AS.
    openSavePanel (saveAs ? static_cast<juce::Component&> (savePanel.nameEditor) : savePanel.descriptionEditor);
}

// Runs when OK is pressed. A broken rule returns with the panel open so the text can be corrected;
// a loaded preset that has gone or changed closes it.
void ZRBankBrowser::confirmSave (bool saveAs)
{
    juce::String name;
    if (saveAs)
    {
        // Trimmed before the check, so the name that is validated is exactly the one passed on to
        // applySave.
        name = savePanel.nameEditor.getText().trim();
        if (! passesRule (bank::validatePresetName (name)))
            return;
    }
    else
    {
        // Asked for again instead of using savePanelFile, because the host can restore another
        // state while the panel is open.
        const auto loaded = processor.getLoadedPreset().getFile();
        name = presetNameOf (loaded);
        if (name.isEmpty())
        {
            showMessage ("There is nothing loaded to overwrite any more (the host restored this session's state). "
                         "Use SAVE AS.");
            closeSavePanel();
            return;
        }
        // The fields were filled from another preset's file: writing them here would
        // give this preset that one's description and tags.
        if (loaded != savePanelFile)
        {
            showMessage ("Another preset was loaded while this panel was open (the host restored this session's "
                         "state). Nothing was saved; press SAVE again to save over "
                         + quoted (name) + ".");
            closeSavePanel();
            return;
        }
    }

    const auto description = savePanel.descriptionEditor.getText();
    // The description is checked first, and a failure there skips the tags, so only one problem is
    // shown at a time.
    if (! checkDescription (description) || ! checkTags (savePanel.tagsEditor.getText()))
        return;

    applySave (name, description, savePanel.tagsEditor.getText(), saveAs);
}

// Captures the state, plans the target, writes the file, then updates the loaded record and the
// lists. If the plan or the write fails, it returns with the panel still open and the loaded
// record untouched.
void ZRBankBrowser::applySave (const juce::String& name, const juce::String& description, const juce::String& tagText,
                               bool saveAs)
{
    auto record = processor.capturePresetData (name, description);
    record.tags = bank::parseTagList (tagText);
    // From here on the name is the one stored in the record, so the plan, the loaded record and
    // the messages agree with the file's content.
    const auto recordName = record.name;

    // An index of -1 or one past the end gives an empty File; with 3 folders only 0 to 2 pass.
    // SAVE AS also needs the folder to exist still, as it may have been removed while the panel
    // was open.
    const auto folder = juce::isPositiveAndBelow (folderIndex, folders.size()) ? folders[folderIndex] : juce::File();
    if (saveAs && (folder == juce::File() || ! folder.isDirectory()))
    {
        showMessage ("The folder to save into is no longer in the bank. Pick a folder on the left; nothing was "
                     "saved.");
        return;
    }

    const auto stamp = processor.getLoadedPreset().getStamp();
    const auto loaded = processor.getLoadedPreset().getFile();
    // The plan settles the target, whether it is a new file and whether an old file has to be
    // renamed. Its error is checked before anything is written.
    const auto plan = bank::planPresetSave (loaded, stamp, folder, saveAs, recordName);
    if (plan.error.isNotEmpty())
    {
        showMessage (plan.error);
        return;
    }

    juce::String starError;
    // A save that also renames takes two steps. With renameFrom Old and target New, the record is
    // written over Old, then Old is moved to New. If the move fails, the new content is still kept
    // under the old name.
    if (plan.renameFrom != juce::File() && plan.renameFrom != plan.target)
    {
        // Both ends are checked: the target here, and renameFrom inside writeBankPreset.
        const auto written = isBankTarget (plan.target)
                                 ? writeBankPreset (plan.renameFrom, record, bank::WriteMode::replace)
                                 : bank::WriteOutcome::outsideBank;
        if (written != bank::WriteOutcome::written)
        {
            showMessage (written == bank::WriteOutcome::outsideBank
                             ? leadsOutOfTheBank
                             : "Could not write that file. Nothing was changed.");
            return;
        }

        if (! bank::moveWithoutReplacing (plan.renameFrom, plan.target))
        {
            // The content is already saved, only under the old name. The loaded record is pointed
            // at that file with a stamp read after the write, since the earlier stamp describes
            // the file before it was rewritten.
            const auto oldName = presetNameOf (plan.renameFrom);
            processor.getLoadedPreset().record (plan.renameFrom, oldName, bank::readLoadedFileStamp (plan.renameFrom));
            loadedName = oldName;
            savePanel.setVisible (false);
            rebuildLists();
            if (onPresetLoaded)
                onPresetLoaded (loadedName);
            showMessage ("Saved, but could not rename the file to " + quoted (recordName)
                         + " (something took that name, or permissions). The name will follow on the next save.");
            return;
        }

        // The star follows only once the file has moved. A failure here does not undo the save;
        // starError is reported in the closing message.
        bank::retargetFavourites (plan.renameFrom, plan.target, starError);
        // The old path is gone after the move, but the installed index may still list it;
        // runSearch skips files that isStale reports.
        noteStaleFile (plan.renameFrom);
    }
    else
    {
        // A new name is made only while it is still free: another instance may have
        // saved under it since the plan was made.
        const auto written =
            writeBankPreset (plan.target, record, plan.newFile ? bank::WriteMode::createNew : bank::WriteMode::replace);
        if (written != bank::WriteOutcome::written)
        {
            // An outcome other than the two named here gets the general message.
            showMessage (written == bank::WriteOutcome::targetTaken   ? bank::describeTakenTarget (saveAs, recordName)
                         : written == bank::WriteOutcome::outsideBank ? leadsOutOfTheBank
                                                                      : juce::String ("Could not write that file."));
            return;
        }
    }

    // The stamp is read after the write, so it describes the file as it now is on disk.
    processor.getLoadedPreset().record (plan.target, recordName, bank::readLoadedFileStamp (plan.target));
    loadedName = recordName;
    savePanel.setVisible (false);
    // The lists are rebuilt first so that a newly created or renamed file has a row to select.
    rebuildLists();
    selectPresetRow (plan.target);
    if (onPresetLoaded)
        onPresetLoaded (loadedName);

    juce::String text = "Saved " + recordName;
    if (starError.isNotEmpty())
        text << " Its star DID NOT FOLLOW the new name: the favorites list could not be saved.";
    showMessage (text);
}

// Writes the current state straight to the Default file without opening the panel. The preset that
// is loaded stays the loaded one.
void ZRBankBrowser::saveStartupDefault()
{
    auto record = processor.capturePresetData ("Default", startupNote);
    const auto target = bank::getDefaultPresetFile();

    PresetData existing;
    // Overwriting keeps the tags and a non-blank description from the existing file. With no
    // readable file, the record keeps startupNote.
    if (bank::readPresetFile (target, existing))
    {
        record.tags = existing.tags;
        if (existing.note.trim().isNotEmpty())
            record.note = existing.note;
    }

    // Has to be read before the write, which changes the file; restampAfterOwnRewrite needs the
    // earlier stamp.
    const auto before = bank::readLoadedFileStamp (target);
    if (! bank::writePresetFile (target, record, &processor))
    {
        showMessage ("Could not write the startup default.");
        return;
    }
    processor.getLoadedPreset().restampAfterOwnRewrite (target, before);

    rebuildLists();
    // The bank root is folder 0, shown at row firstFolderRow. It has to be showing before the
    // preset's row can be selected in it.
    showFolder (0);
    selectCatRow (CatModel::firstFolderRow);
    selectPresetRow (target);
    showMessage ("Saved as the startup default (in the bank root); every new insert of T618 starts here. Save over "
                 "it again to change it.");
}

//==============================================================================
void ZRBankBrowser::updatePanelHelp()
{
    // A timed message holds the line until it expires, and 0 means that none is pending. The
    // signed 32-bit difference survives a wrap of the millisecond counter: with expiry 0xFFFFFFF0
    // and now 0x00000010 it is 32, so the message has expired.
    if (panelMessageExpiry != 0)
    {
        if ((juce::int32) (now() - panelMessageExpiry) <= 0)
            return;
        panelMessageExpiry = 0;
    }

    // Stays empty when help texts are off or no field is under the mouse, which clears the line
    // below.
    juce::String help;
    if (areHelpTextsEnabled())
    {
        if (isMouseOverComponent (savePanel.nameEditor))
            help = folderPanelMode ? "The folder is created inside whichever folder is selected on the left."
                   : metadataMode  ? "Edit the description and tags here. Use Rename to change the name."
                                   : "The name of the new preset. It is also its file name.";
        else if (isMouseOverComponent (savePanel.descriptionEditor))
            help = "Up to " + juce::String (bank::kDescriptionStripLength)
                   + " characters, read in the browser before loading.";
        else if (isMouseOverComponent (savePanel.tagsEditor))
            help = "Up to " + juce::String (bank::kMaxTagsPerPreset) + " tags, " + juce::String (bank::kMaxTagLength)
                   + " characters each, comma separated. Search #warm to find them.";
    }

    setPanelMessageLine (help);
}

void ZRBankBrowser::setPanelMessageLine (const juce::String& text)
{
    // An unchanged text returns early and saves a repaint.
    if (savePanel.messageLine == text)
        return;
    savePanel.messageLine = text;
    savePanel.repaint();
}

void ZRBankBrowser::updateScrim (bool panelOpen)
{
    // The warning panel takes precedence when both panels are visible.
    juce::Component* covered = warningPanel.isVisible() ? static_cast<juce::Component*> (&warningPanel)
                               : savePanel.isVisible()  ? static_cast<juce::Component*> (&savePanel)
                                                        : nullptr;
    if (covered == nullptr || ! panelOpen)
    {
        scrim.setVisible (false);
        // Drops the picture, so its memory is not held while no panel is open.
        scrim.snapshot = {};
        return;
    }

    // At least one pixel each way, because an image cannot have a zero size. The final true clears
    // it to transparent.
    juce::Image picture (juce::Image::ARGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), true);
    {
        // The inner block ends the Graphics object before the picture is read for blurring.
        juce::Graphics g (picture);
        paint (g);
        for (auto* child : getChildren())
        {
            // The panels would otherwise show up blurred behind themselves, and the scrim would
            // feed its previous snapshot into the new one.
            if (! child->isVisible() || child == &savePanel || child == &warningPanel || child == &scrim)
                continue;
            // setOrigin adds to the current origin. Without restoring it, a child at (10, 100)
            // painted after one at (40, 20) would land at (50, 120).
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (child->getPosition());
            child->paintEntireComponent (g, true);
        }
        paintOverChildren (g);
    }

    scrim.snapshot = SaveScrim::makeBlurredSnapshot (picture);
    scrim.panelArea = covered->getBounds();
    scrim.setBounds (getLocalBounds());
    scrim.setVisible (true);
    // Directly behind the open panel, so the scrim covers the other children but not the panel.
    scrim.toBehind (covered);
}
} // namespace t618::gui
