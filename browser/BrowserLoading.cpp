// Loading a preset from the list into the processor, and stepping to the previous
// or next preset: inside the list on screen in the Favorites and Search views,
// through the whole bank folder by folder in the folder view, wrapping at both ends.

#include "browser/ZRBankBrowser.h"

#include "bank/BankListings.h"
#include "bank/BankPaths.h"
#include "bank/PresetFile.h"
#include "bank/PresetRules.h"
#include "browser/BankWalk.h"
#include "browser/PresetNames.h"

namespace t618::gui
{
namespace
{
// Cleaned the same way as loadedName is in the step methods, so the two can be compared with ==.
juce::String sanitisedName (const juce::File& file)
{
    return bank::sanitizeDisplayText (presetNameOf (file));
}

/** The position a step lands on from remembered neighbours p (before) and n (after),
    -1 where absent, in a list of count entries. */
int targetFromNeighbours (int p, int n, int delta, int count)
{
    // Forward takes n itself, else the row after p; with both absent p + 1 is -1 + 1 = 0, the
    // first row. Backward takes p, else the row before n, going round to the last row when n is 0.
    int target;
    if (delta > 0)
        target = n >= 0 ? n : p + 1;
    else if (p >= 0)
        target = p;
    else if (n >= 0)
        target = n == 0 ? count - 1 : n - 1;
    else
        target = count - 1;
    // When p is the last row, p + 1 is one too far: with count 5 and p 4, the target 5 becomes 0.
    return target >= count ? 0 : target;
}

// Searches from the end, so if a file were listed twice the later row would win. Gives -1 when the
// file is absent.
int lastIndexOf (const juce::Array<juce::File>& list, const juce::File& file)
{
    for (int i = list.size(); --i >= 0;)
        if (list.getReference (i) == file)
            return i;
    return -1;
}

// With 5 entries, -1 gives 4 and 5 gives 0. Count must be above zero; stepPreset returns early on
// an empty list for that reason.
int wrap (int target, int count)
{
    if (target < 0)
        return count - 1;
    return target >= count ? 0 : target;
}
} // namespace

juce::Array<juce::File> ZRBankBrowser::collectWalkFiles() const
{
    return bank::listPresetsInFolders (folders);
}

// The preset is read completely before the processor is touched, so a bad row or a failed read
// leaves the processor's state, loadedName and the remembered neighbours as they were.
void ZRBankBrowser::loadRow (int row, bool closeAfter)
{
    if (! juce::isPositiveAndBelow (row, files.size()))
        return;

    const auto file = files[row];
    // The stamp is taken before the read, so a save by anything else after this
    // moment still shows as a change.
    const auto stamp = bank::readLoadedFileStamp (file);
    PresetData record;
    if (! bank::readPresetFile (file, record))
    {
        showMessage (file.existsAsFile() ? juce::String ("Could not read that file.")
                                         : juce::String ("Moved or vanished; ") + "nothing loaded" + ".");
        return;
    }

    loadedName = presetNameOf (file);
    // Stashed after the read has succeeded and before applyPresetData, so it is the state from
    // before this load that is kept.
    processor.stashPreLoadState();
    processor.applyPresetData (record, loadedName);
    processor.getLoadedPreset().record (file, loadedName, stamp);

    if (savePanel.isVisible())
        closeSavePanel();

    fileList.selectRow (row, false, true);
    // Notes the neighbours now, so a later step still has a place to start from if this file
    // disappears from the list.
    rememberWalkPosition (row);

    if (onPresetLoaded)
        onPresetLoaded (loadedName);

    if (onMessage && record.note.isNotEmpty())
        onMessage (fitTextToWidth (record.note, textFits));

    if (closeAfter)
        setBrowserVisible (false);
}

// Looks for the loaded preset's row by file, then by cleaned name, then works from the remembered
// neighbours, and last falls back to an end of the list. The folder view hands the whole job to
// stepThroughBank.
void ZRBankBrowser::stepPreset (int delta)
{
    delta = delta > 0 ? 1 : -1;
    if (! isVisible())
    {
        // The panel is hidden, so its lists are reread before the step relies on them. In the
        // folder view the loaded preset's folder is then brought up if the current list lacks that
        // file.
        rereadLists();
        if (view == folderView)
        {
            const auto loaded = processor.getLoadedPreset().getFile();
            if (loaded != juce::File() && loaded.existsAsFile() && ! files.contains (loaded))
                selectFolderOf (loaded);
        }
    }

    if (view == folderView)
    {
        stepThroughBank (delta);
        return;
    }

    const auto count = files.size();
    if (count == 0)
    {
        showMessage (viewName() + " is empty. Pick a folder.");
        return;
    }

    // The name is tried when no file is on record and also when the recorded file is not in this
    // list. The loop runs backwards, so the last row of that name is taken.
    int loadedRow = -1;
    const auto loaded = processor.getLoadedPreset().getFile();
    if (loaded != juce::File())
        loadedRow = lastIndexOf (files, loaded);
    if (loadedRow < 0)
    {
        const auto name = bank::sanitizeDisplayText (loadedName);
        if (name.isNotEmpty())
            for (int r = count; --r >= 0;)
                if (sanitisedName (files[r]) == name)
                {
                    loadedRow = r;
                    break;
                }
    }

    if (loadedRow >= 0)
    {
        // Done before the load as well as inside it: if loadRow cannot read the target, the
        // neighbours still describe the place of the loaded preset.
        rememberWalkPosition (loadedRow);
        loadRow (wrap (loadedRow + delta, count), false);
        return;
    }

    // The neighbours count only if they were noted under the same key, which for Search means the
    // same search text. Otherwise they belong to a different list.
    if (walkKey.isNotEmpty() && walkKey == getViewKey())
    {
        const auto p = walkPrevious == juce::File() ? -1 : lastIndexOf (files, walkPrevious);
        const auto n = walkNext == juce::File() ? -1 : lastIndexOf (files, walkNext);
        loadRow (targetFromNeighbours (p, n, delta, count), false);
        return;
    }

    loadRow (delta > 0 ? 0 : count - 1, false);
}

void ZRBankBrowser::stepThroughBank (int delta)
{
    delta = delta > 0 ? 1 : -1;
    BankWalk walk (folders, &listings);

    // Two presets are enough to tell an empty bank, a single preset and a real walk apart.
    const auto firstTwo = walk.firstPresets (2);
    if (firstTwo.isEmpty())
    {
        showMessage ("The bank has no presets.");
        return;
    }
    if (firstTwo.size() == 1)
    {
        showMessage (firstTwo[0] == bank::getDefaultPresetFile() ? "Only the Default is in the bank."
                                                                 : "No other preset in the bank.");
        return;
    }

    // The loaded preset's place: its file, else a preset of its name beside where it was.
    juce::File current;
    const auto loaded = processor.getLoadedPreset().getFile();
    if (loaded != juce::File() && walk.contains (loaded))
        current = loaded;

    const auto name = bank::sanitizeDisplayText (loadedName);
    if (current == juce::File() && name.isNotEmpty())
    {
        const auto matches = [&name] (const juce::File& f) { return sanitisedName (f) == name; };
        if (loaded != juce::File())
        {
            // The file is on record but no longer in the walk. Just its own folder is searched,
            // and the first match wins, so a preset of the same name in another folder is not
            // mistaken for it.
            const auto folder = folders.indexOf (loaded.getParentDirectory());
            if (folder >= 0)
                for (const auto& f : walk.presetsIn (folder))
                    if (current == juce::File() && matches (f))
                        current = f;
        }
        else
        {
            // The first of that name in the list on screen, else the first anywhere;
            // one pass over the walk, names compared before any list is searched.
            juce::File firstAnywhere;
            for (const auto& f : walk.all())
            {
                if (! matches (f))
                    continue;
                if (files.contains (f))
                {
                    current = f;
                    break;
                }
                if (firstAnywhere == juce::File())
                    firstAnywhere = f;
            }
            if (current == juce::File())
                current = firstAnywhere;
        }
    }

    // With no current preset, the remembered neighbours stand in for it. Forward goes to walkNext
    // itself, since that is what followed the lost preset; if that is gone too, one step on from
    // walkPrevious. Backward mirrors this.
    juce::File target;
    if (current != juce::File())
        target = walk.step (current, delta);
    else if (walkKey.isNotEmpty() && walkKey == getViewKey())
    {
        const auto before = walkPrevious != juce::File() && walk.contains (walkPrevious);
        const auto after = walkNext != juce::File() && walk.contains (walkNext);
        if (delta > 0)
            target = after ? walkNext : (before ? walk.step (walkPrevious, 1) : walk.first());
        else
            target = before ? walkPrevious : (after ? walk.step (walkNext, -1) : walk.last());
    }
    else
        target = delta > 0 ? walk.first() : walk.last();

    // Has to come before the indexOf below, which searches the list on screen: the target may lie
    // in another folder than the one shown.
    if (! selectFolderOf (target))
        return;
    const auto row = files.indexOf (target);
    if (row < 0)
        return;

    // Lends this walk to rememberWalkPosition, which loadRow calls. The pointer refers to a local
    // object, so the former value must be put back before this method returns.
    auto* const former = cachedWalk;
    cachedWalk = &walk;
    loadRow (row, false);
    cachedWalk = former;
}

// Stores the files before and after the row, with a key for the list they came from. A row out of
// range clears all three, so no later step can use them.
void ZRBankBrowser::rememberWalkPosition (int row)
{
    if (! juce::isPositiveAndBelow (row, files.size()))
    {
        walkPrevious = walkNext = juce::File();
        walkKey.clear();
        return;
    }

    if (view == folderView)
    {
        BankWalk own (folders, &listings);
        auto& walk = cachedWalk != nullptr ? *cachedWalk : own;
        const auto file = files[row];
        // In the folder view the neighbours may lie in other folders. A file the walk does not
        // hold drops through to its neighbours in the list on screen.
        if (walk.contains (file))
        {
            walkPrevious = walk.step (file, -1);
            walkNext = walk.step (file, 1);
            walkKey = "walk";
            return;
        }
    }

    const auto c = files.size();
    // Adding c - 1 keeps the left side from going negative: with 5 rows and row 0 the previous is
    // 4 % 5 = 4 and the next is 1. With one row both are the row itself.
    walkPrevious = files[(row + c - 1) % c];
    walkNext = files[(row + 1) % c];
    walkKey = getViewKey();
}

// The search text is part of the key, so neighbours noted for one search are not used for another.
// The folder view's "walk" must stay the same as the literal in rememberWalkPosition.
juce::String ZRBankBrowser::getViewKey() const
{
    if (view == favouritesView)
        return "*";
    if (view == searchView)
        return "?" + searchBox.getText();
    return "walk";
}

// Returns false when the file's parent is not a listed folder. The folder is shown again only if
// another folder or view is up, while its row on the left is selected in either case.
bool ZRBankBrowser::selectFolderOf (const juce::File& file)
{
    const auto i = folders.indexOf (file.getParentDirectory());
    if (i < 0)
        return false;
    if (i != folderIndex || view != folderView)
        showFolder (i);
    selectCatRow (i + CatModel::firstFolderRow);
    return true;
}

// Does nothing if no file is on record or the file is gone. Favorites and Search keep their list,
// so there a preset outside it is simply not selected.
void ZRBankBrowser::selectLoadedPreset()
{
    const auto loaded = processor.getLoadedPreset().getFile();
    if (loaded == juce::File() || ! loaded.existsAsFile())
        return;

    if (view == folderView)
        selectFolderOf (loaded);

    const auto row = files.indexOf (loaded);
    if (row < 0)
        return;
    fileList.selectRow (row, false, true);
    targetIsFolder = false;
    rememberWalkPosition (fileList.getSelectedRow (0));
}
} // namespace t618::gui
