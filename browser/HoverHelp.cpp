/*
 * Works out which text the message strip shows for the mouse and for the selected preset. update()
 * turns the mouse position into a string through getHoverHelpAt, which tries the preset rows first
 * and the fixed control texts after them. Row details come from the shared index or from a cache
 * filled by direct reads, both checked against the file's modification time. showPresetDetail
 * serves the selection and reads the file itself.
 */
#include "browser/HoverHelp.h"

#include "bank/PresetFile.h"
#include "browser/HelpTextHook.h"
#include "browser/PresetNames.h"

namespace t618::gui
{
namespace
{
const juce::String unreadableDetail = "  (unreadable preset)";
const juce::String detailSeparator = juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  "));
} // namespace

HoverHelp::HoverHelp (const BankView& shownBank, const BrowserIndex& bankIndex, Controls browserControls,
                      MessageStrip& messageStrip, juce::Component& owner)
    : bankView (shownBank), index (bankIndex), controls (browserControls), strip (messageStrip), browser (owner)
{
}

// The result is meant to follow a name directly, so each part brings its own leading gap. Tags
// "bass" and "dark" with the description "Slow" give "  ·  bass, dark  ·  Slow"; with neither,
// only "  (no description)" is left.
juce::String HoverHelp::getRowDetail (const juce::StringArray& tags, const juce::String& description)
{
    juce::String detail;
    if (! tags.isEmpty())
        detail << detailSeparator << tags.joinIntoString (", ");
    if (description.isNotEmpty())
        detail << detailSeparator << description;
    else
        detail << "  (no description)";
    return detail;
}

juce::String HoverHelp::getHoverDetail (const juce::File& file)
{
    const auto path = file.getFullPathName();
    const auto time = file.getLastModificationTime().toMilliseconds();

    if (const auto& installed = index.get(); installed != nullptr)
        if (const auto found = installed->rowByPath.find (path); found != installed->rowByPath.end())
        {
            const auto& entry = installed->entries[(size_t) found->second];
            // An entry whose file has not been read yet, or has changed since, must not be
            // reported as unreadable, so it falls through to the cache and then to the file.
            if (entry.readAttempted && entry.modificationTime == time)
                return entry.readOk ? getRowDetail (entry.tags, entry.description) : unreadableDetail;
        }

    if (const auto cached = detailCache.find (path); cached != detailCache.end() && cached->second.first == time)
        return cached->second.second;

    PresetData record;
    const auto detail =
        bank::readPresetFile (file, record) ? getRowDetail (record.tags, record.note) : unreadableDetail;
    // Failed reads are stored too, so resting the mouse on an unreadable preset does not read it
    // again at each tick. A new modification time misses the lookup above and overwrites the old
    // pair here.
    detailCache[path] = { time, detail };
    return detail;
}

void HoverHelp::update()
{
    // The true counts child components as part of the browser. With the mouse elsewhere the strip
    // gets an empty string.
    strip.setHoverText (browser.isMouseOver (true) ? getHoverHelpAt (browser.getMouseXYRelative()) : juce::String());
}

juce::String HoverHelp::getHoverHelpAt (juce::Point<int> p)
{
    // This block has to stay above the areHelpTextsEnabled test, because row names and details do
    // not depend on that setting.
    auto& fileList = controls.lists.getPresetList();
    if (fileList.isVisible() && fileList.getBounds().contains (p))
    {
        // p is in browser coordinates and the list wants its own: with the list at (200, 40), p =
        // (210, 100) becomes (10, 60).
        const auto local = p - fileList.getPosition();
        const auto row = fileList.getRowContainingPosition (local.x, local.y);
        if (bankView.hasPresetRow (row))
            return presetNameOf (bankView.getPreset (row)) + getHoverDetail (bankView.getPreset (row));
    }

    if (! areHelpTextsEnabled())
        return {};

    // getBounds is relative to a component's parent, so this test suits controls placed directly
    // in the browser. The null check is for callers that pass a pointer, such as the search field
    // below.
    const auto over = [&p] (const juce::Component* c)
    { return c != nullptr && c->isVisible() && c->getBounds().contains (p); };
    using Action = BrowserButtons::Action;
    const auto overButton = [&over, this] (Action action) { return over (&controls.buttons.get (action)); };
    // The rename and remove buttons act on a folder or a preset depending on this, and their texts
    // must name the right one.
    const auto targetIsFolder = controls.lists.isFolderTarget();

    if (over (&controls.lists.getFolderList()))
        return "Click a folder to show its presets. Drag a preset onto a folder to move it. Right-click to add, "
               "rename, or delete.";
    if (over (&fileList))
    {
        if (bankView.getView() == BankView::View::favourites)
            return "Starred presets from across the bank. Click a preset's star to unstar it.";
        if (bankView.getView() == BankView::View::search)
            return "Presets matching every word you typed. Click to load; double-click to load and close.";
        return "Click to load; double-click to load and close. Click the star to add a favorite. Right-click for "
               "more.";
    }
    if (overButton (Action::newFolder))
        return "Creates a folder inside the selected folder.";
    if (overButton (Action::save))
        return "Overwrites the preset you loaded, in its own folder, keeping its name and description. Nothing "
               "loaded? Use SAVE AS.";
    if (overButton (Action::saveAs))
        return "Names a new preset.";
    if (overButton (Action::rename))
        return targetIsFolder ? "Renames the FOLDER highlighted on the left, because that is what you clicked last. "
                                "The presets inside keep their own names untouched."
                              : juce::String ("Renames the selected preset and re-edits its description. ")
                                    + "Click a folder on the left first if you mean to rename the folder.";
    if (overButton (Action::remove))
        return targetIsFolder ? "Moves the selected folder and everything in it to the Trash."
                              : "Moves the selected preset to the Trash.";
    if (overButton (Action::close))
        return "Closes the browser. Nothing is saved or discarded by closing.";
    if (over (controls.search.getField()))
        return "Search names, folders, descriptions, and tags. Start a word with # to search tags only.";
    if (over (&controls.tags.getButton()))
        return "Add or remove tags for this preset. Choose New tag... to create one.";
    if (over (&controls.search.getStarButton()))
        return "While lit, search results are restricted to favorites. It stacks with the search box; nothing else "
               "does.";
    return {};
}

// Reads the file at each call, using neither the index nor detailCache. Unlike a row's detail, the
// line starts without a separator: tags "pad" and "warm" with the note "Soft" give "pad, warm  ·
// Soft".
void HoverHelp::showPresetDetail (int row)
{
    if (! bankView.hasPresetRow (row))
    {
        strip.setDetail ({});
        return;
    }

    PresetData record;
    if (! bank::readPresetFile (bankView.getPreset (row), record))
        strip.setDetail ("(unreadable preset)");
    else if (! record.tags.isEmpty())
        strip.setDetail (record.tags.joinIntoString (", ") + detailSeparator + record.note);
    else
        strip.setDetail (record.note);
}
} // namespace t618::gui
