/*
 * Loads a preset row into the target and works out where a previous or next step lands. Both ways
 * of stepping, through the shown list or through the whole bank, end in loadRow, which reads the
 * file, applies it, records it as loaded and selects its row. The neighbours of that row are then
 * remembered in walk with a key for the view, so stepping can go on from the same place after the
 * loaded file has been deleted or renamed. A step through the bank lends its BankWalk to that
 * bookkeeping through cachedWalk.
 */
#include "browser/PresetLoader.h"

#include "bank/BankPaths.h"
#include "bank/PresetFile.h"
#include "bank/PresetRules.h"
#include "browser/BankWalk.h"
#include "browser/PresetNames.h"

namespace t618::gui
{
namespace
{
// Puts a file's name through the same clean-up as the host's loaded name, so the two can be
// compared.
juce::String sanitisedName (const juce::File& file)
{
    return bank::sanitizeDisplayText (presetNameOf (file));
}

/** The position a step lands on from remembered neighbours p (before) and n (after),
    -1 where absent, in a list of count entries. */
int targetFromNeighbours (int p, int n, int delta, int count)
{
    // Example: the preset at 4 of 6 is deleted, leaving its neighbours at p = 3 and n = 4 of 5;
    // forward gives 4, back gives 3. With both absent, forward gives p + 1 = 0 and back gives the
    // last entry.
    int target;
    if (delta > 0)
        target = n >= 0 ? n : p + 1;
    else if (p >= 0)
        target = p;
    else if (n >= 0)
        target = n == 0 ? count - 1 : n - 1;
    else
        target = count - 1;
    // Reached when p is the last entry and n is absent: p + 1 equals count and wraps to the first.
    return target >= count ? 0 : target;
}

int lastIndexOf (const juce::Array<juce::File>& list, const juce::File& file)
{
    for (int i = list.size(); --i >= 0;)
        if (list.getReference (i) == file)
            return i;
    return -1;
}

// Meant for targets one step outside the list: with 5 entries, -1 becomes 4 and 5 becomes 0.
int wrap (int target, int count)
{
    if (target < 0)
        return count - 1;
    return target >= count ? 0 : target;
}
} // namespace

PresetLoader::PresetLoader (core::PresetTarget& p, BankView& shownBank, BrowserLists& browserLists,
                            const PresetSearch& browserSearch, InlinePanels& inlinePanels, BrowserHost& browserHost)
    : presetTarget (p),
      bankView (shownBank),
      lists (browserLists),
      search (browserSearch),
      panels (inlinePanels),
      host (browserHost)
{
}

void PresetLoader::loadRow (int row, bool closeAfter)
{
    if (! bankView.hasPresetRow (row))
        return;

    const auto file = bankView.getPreset (row);
    // The stamp is taken before the read, so a save by anything else after this
    // moment still shows as a change.
    const auto stamp = bank::readLoadedFileStamp (file);
    // Read into a local record first, so a failed read leaves the target, the selection and the
    // remembered neighbours as they were.
    PresetData record;
    if (! bank::readPresetFile (file, record))
    {
        host.showMessage (file.existsAsFile() ? juce::String ("Could not read that file.")
                                              : juce::String ("Moved or vanished; ") + "nothing loaded" + ".");
        return;
    }

    const auto name = presetNameOf (file);
    // Must come before applyPresetData, while the target still holds the state about to be
    // replaced.
    presetTarget.stashPreLoadState();
    presetTarget.applyPresetData (record, name);
    presetTarget.getLoadedPreset().record (file, name, stamp);

    if (panels.isSavePanelOpen())
        panels.closeSavePanel();

    // The row counts in the list now on screen, so the neighbours are taken from that same list
    // before the host hears of the load.
    lists.selectRow (row);
    rememberWalkPosition (row);

    host.presetLoaded (name, record.note);

    if (closeAfter)
        host.closeBrowser();
}

// Favourites and search results stay on screen; a folder view changes when the loaded file still
// exists but isn't in the shown list.
void PresetLoader::showFolderOfLoadedPreset()
{
    if (bankView.getView() != BankView::View::folder)
        return;
    const auto loaded = presetTarget.getLoadedPreset().getFile();
    if (loaded != juce::File() && loaded.existsAsFile() && ! bankView.getPresets().contains (loaded))
        lists.showFolderOf (loaded);
}

void PresetLoader::step (int delta)
{
    // The size of delta is dropped: 5 moves one forward, and 0 or less moves one back.
    delta = delta > 0 ? 1 : -1;

    if (bankView.getView() == BankView::View::folder)
    {
        stepThroughBank (delta);
        return;
    }

    const auto& presets = bankView.getPresets();
    const auto count = presets.size();
    if (count == 0)
    {
        host.showMessage (bankView.getViewName() + " is empty. Pick a folder.");
        return;
    }

    int loadedRow = -1;
    const auto loaded = presetTarget.getLoadedPreset().getFile();
    if (loaded != juce::File())
        loadedRow = lastIndexOf (presets, loaded);
    // The file isn't in this list, so a preset with the loaded name stands in for it; of several,
    // the last one wins.
    if (loadedRow < 0)
    {
        const auto name = bank::sanitizeDisplayText (host.getLoadedName());
        if (name.isNotEmpty())
            for (int r = count; --r >= 0;)
                if (sanitisedName (presets[r]) == name)
                {
                    loadedRow = r;
                    break;
                }
    }

    if (loadedRow >= 0)
    {
        // Remembered before loading because loadRow may fail and return early; the neighbours then
        // still belong to the loaded preset.
        rememberWalkPosition (loadedRow);
        loadRow (wrap (loadedRow + delta, count), false);
        return;
    }

    // The neighbours count just for the view they were taken in. A changed search text changes the
    // key, and the step then starts from an end of the list.
    if (walk.key.isNotEmpty() && walk.key == getViewKey())
    {
        const auto p = walk.previous == juce::File() ? -1 : lastIndexOf (presets, walk.previous);
        const auto n = walk.next == juce::File() ? -1 : lastIndexOf (presets, walk.next);
        loadRow (targetFromNeighbours (p, n, delta, count), false);
        return;
    }

    loadRow (delta > 0 ? 0 : count - 1, false);
}

void PresetLoader::stepThroughBank (int delta)
{
    BankWalk bankWalk (bankView.getFolders(), &bankView.getListings());

    // Two entries are enough to tell an empty bank, a single preset and a bank that can be stepped
    // through.
    const auto firstTwo = bankWalk.firstPresets (2);
    if (firstTwo.isEmpty())
    {
        host.showMessage ("The bank has no presets.");
        return;
    }
    if (firstTwo.size() == 1)
    {
        host.showMessage (firstTwo[0] == bank::getDefaultPresetFile() ? "Only the Default is in the bank."
                                                                      : "No other preset in the bank.");
        return;
    }

    // The loaded preset's place: its file, else a preset of its name beside where it was.
    juce::File current;
    const auto loaded = presetTarget.getLoadedPreset().getFile();
    if (loaded != juce::File() && bankWalk.contains (loaded))
        current = loaded;

    const auto name = bank::sanitizeDisplayText (host.getLoadedName());
    if (current == juce::File() && name.isNotEmpty())
    {
        const auto matches = [&name] (const juce::File& f) { return sanitisedName (f) == name; };
        // With a loaded file on record, the name is looked up in that file's folder alone, so a
        // namesake elsewhere isn't mistaken for it. The first match is kept.
        if (loaded != juce::File())
        {
            const auto folder = bankView.getFolders().indexOf (loaded.getParentDirectory());
            if (folder >= 0)
                for (const auto& f : bankWalk.presetsIn (folder))
                    if (current == juce::File() && matches (f))
                        current = f;
        }
        else
        {
            // The first of that name in the list on screen, else the first anywhere;
            // one pass over the walk, names compared before any list is searched.
            juce::File firstAnywhere;
            for (const auto& f : bankWalk.all())
            {
                if (! matches (f))
                    continue;
                if (bankView.getPresets().contains (f))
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

    juce::File target;
    if (current != juce::File())
        target = bankWalk.step (current, delta);
    else if (walk.key.isNotEmpty() && walk.key == getViewKey())
    {
        // Example: in the order A, B, C, D, B was loaded and is now gone. Forward gives C and back
        // gives A; if C is gone too, forward steps on from A to D.
        const auto before = walk.previous != juce::File() && bankWalk.contains (walk.previous);
        const auto after = walk.next != juce::File() && bankWalk.contains (walk.next);
        if (delta > 0)
            target = after ? walk.next : (before ? bankWalk.step (walk.previous, 1) : bankWalk.first());
        else
            target = before ? walk.previous : (after ? bankWalk.step (walk.next, -1) : bankWalk.last());
    }
    else
        target = delta > 0 ? bankWalk.first() : bankWalk.last();

    // The target may lie in another folder, which has to be shown first because loadRow takes a
    // row of the list on screen.
    if (! lists.showFolderOf (target))
        return;
    const auto row = bankView.rowOf (target);
    if (row < 0)
        return;

    // Lets rememberWalkPosition, called inside loadRow, use this walk. The pointer must be put
    // back before returning, since bankWalk is a local.
    auto* const former = cachedWalk;
    cachedWalk = &bankWalk;
    loadRow (row, false);
    cachedWalk = former;
}

void PresetLoader::rememberWalkPosition (int row)
{
    if (! bankView.hasPresetRow (row))
    {
        // Clears the key too, so step won't use stale neighbours.
        walk = {};
        return;
    }

    const auto& presets = bankView.getPresets();
    if (bankView.getView() == BankView::View::folder)
    {
        BankWalk own (bankView.getFolders(), &bankView.getListings());
        auto& bankWalk = cachedWalk != nullptr ? *cachedWalk : own;
        const auto file = presets[row];
        // Here the neighbours may lie in other folders; a file outside the walk gets its
        // neighbours from the shown list below.
        if (bankWalk.contains (file))
        {
            walk = { bankWalk.step (file, -1), bankWalk.step (file, 1), "walk" };
            return;
        }
    }

    // Wraps at both ends: with c = 5, row 0 has previous 4 and next 1, and row 4 has next 0.
    // Adding c keeps the left operand from going negative. A lone preset is its own neighbour.
    const auto c = presets.size();
    walk = { presets[(row + c - 1) % c], presets[(row + 1) % c], getViewKey() };
}

// Folder views share one key because their steps cross folders. The "?" prefix keeps a search for
// "walk" apart from it.
juce::String PresetLoader::getViewKey() const
{
    if (bankView.getView() == BankView::View::favourites)
        return "*";
    if (bankView.getView() == BankView::View::search)
        return "?" + search.getText();
    return "walk";
}

// Moves the selection to the loaded preset without loading it again, and takes its neighbours
// afresh so the next step starts from there.
void PresetLoader::selectLoadedPreset()
{
    const auto loaded = presetTarget.getLoadedPreset().getFile();
    if (loaded == juce::File() || ! loaded.existsAsFile())
        return;

    if (bankView.getView() == BankView::View::folder)
        lists.showFolderOf (loaded);

    const auto row = bankView.rowOf (loaded);
    if (row < 0)
        return;
    lists.selectRow (row);
    lists.setFolderTarget (false);
    rememberWalkPosition (lists.getSelectedRow());
}
} // namespace t618::gui
