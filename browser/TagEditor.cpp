/*
 * Offers a menu of tags for one preset and switches the chosen tag on or off in that preset's
 * file. countBankTags tallies the tags in the bank index, buildTagMenu turns the tally into rows,
 * and showMenu sends the picked id to applyMenuResult. That either toggles an offered tag or opens
 * the edit panel through the rename tasks. Tag rows are identified by their position in the
 * offered list, so rows and list must be built together.
 */
#include "browser/TagEditor.h"

#include "bank/PresetFile.h"
#include "bank/PresetRules.h"
#include "bank/SearchFold.h"
#include "browser/BrowserPalette.h"
#include "browser/PresetNames.h"
#include "browser/RuleChecks.h"
#include "look/InlineMenuHost.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace t618::gui
{
TagEditor::TagEditor (core::PresetTarget& p, const BankView& shownBank, BrowserLists& browserLists,
                      const BrowserIndex& bankIndex, RenameTasks& renameTasks, BrowserHost& browserHost,
                      juce::Component& owner)
    : presetTarget (p),
      bankView (shownBank),
      lists (browserLists),
      index (bankIndex),
      renaming (renameTasks),
      host (browserHost),
      browser (owner)
{
    tagsButton.onClick = [this] { showButtonMenu(); };
}

void TagEditor::applyColours()
{
    using namespace browserColours;
    tagsButton.setColour (juce::TextButton::buttonColourId, get (button));
    tagsButton.setColour (juce::TextButton::textColourOffId, get (browserColours::text));
    tagsButton.setColour (juce::TextButton::textColourOnId, get (accent));
}

// Returns one count per folded tag, most used first, with spellings filled in the same order so
// that index i means the same tag in both. Without an installed index both come back empty.
std::vector<TagEditor::TagCount> TagEditor::countBankTags (juce::StringArray& spellings) const
{
    spellings.clear();
    std::vector<TagCount> counts;
    const auto& installed = index.get();
    if (installed == nullptr)
        return counts;

    // Maps a folded tag to its place in counts; firstSpelling grows in step with counts. If "Bass"
    // and then "bass" fold to one key, they share a slot with count 2 and the menu shows "Bass".
    std::unordered_map<juce::String, size_t> slotOf;
    std::vector<juce::String> firstSpelling;
    for (const auto& entry : installed->entries)
        for (int t = 0; t < entry.tags.size(); ++t)
        {
            const auto& tag = entry.tags[t];
            // The index folds each tag once when it reads the file.
            const auto key = t < entry.foldedTags.size() ? entry.foldedTags[t] : bank::foldForSearch (tag);
            if (key.isEmpty())
                continue;
            const auto [it, added] = slotOf.emplace (key, counts.size());
            if (added)
            {
                counts.push_back ({ key, 0 });
                firstSpelling.push_back (tag);
            }
            ++counts[it->second].count;
        }

    // Positions are sorted instead of the counts themselves, so each count can still be matched
    // with its spelling afterwards.
    std::vector<size_t> order (counts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Higher counts come first and ties go by name: pad 5, bass 9, arp 5 gives the order 1, 2, 0,
    // that is bass, arp, pad.
    std::sort (order.begin(), order.end(),
               [&counts] (size_t a, size_t b)
               {
                   if (counts[a].count != counts[b].count)
                       return counts[a].count > counts[b].count;
                   return counts[a].folded.toUpperCase().compare (counts[b].folded.toUpperCase()) < 0;
               });

    std::vector<TagCount> sorted;
    sorted.reserve (counts.size());
    for (auto i : order)
    {
        sorted.push_back (counts[i]);
        spellings.add (firstSpelling[i]);
    }
    return sorted;
}

void TagEditor::buildTagMenu (const juce::File& preset, InlineMenu::Page& rows, juce::StringArray& offered) const
{
    rows.clear();
    offered.clear();

    PresetData record;
    const auto readOk = bank::readPresetFile (preset, record);
    rows.push_back (InlineMenu::makeHeader (presetNameOf (preset) + " - tags"));
    if (! readOk)
    {
        rows.push_back (InlineMenu::makeItem (0, "(could not read that preset)", false, false));
        return;
    }

    juce::StringArray spellings;
    const auto counts = countBankTags (spellings);
    std::unordered_map<juce::String, int> countOf;
    for (const auto& c : counts)
        countOf[c.folded] = c.count;

    std::unordered_set<juce::String> listed;
    const auto addRow = [&] (const juce::String& tag, bool ticked)
    {
        const auto folded = bank::foldForSearch (tag);
        const auto found = countOf.find (folded);
        const auto count = found != countOf.end() ? found->second : 0;
        // The id is taken before the tag is added, so it equals menuFirstTagId plus the tag's
        // index in offered: the third tag row gets menuFirstTagId + 2. Adding first would shift
        // every choice by one.
        rows.push_back (InlineMenu::makeItem (menuFirstTagId + offered.size(), tag + "  (" + juce::String (count) + ")",
                                              true, ticked));
        offered.add (tag);
        listed.insert (folded);
    };

    // The preset's own tags take the first places, so common bank tags cannot push them past the
    // row limit. The second loop fills what is left and skips tags already listed, compared in
    // folded form.
    for (const auto& tag : record.tags)
        if (offered.size() < maxMenuRows)
            addRow (tag, true);

    for (size_t i = 0; i < counts.size() && offered.size() < maxMenuRows; ++i)
        if (listed.count (counts[i].folded) == 0)
            addRow (spellings[(int) i], false);

    rows.push_back (InlineMenu::makeSeparator());
    rows.push_back (InlineMenu::makeItem (menuEditId, "New tag...", true, false));
    // Appears when the bank has more distinct tags than were offered, and leads to the same edit
    // panel as "New tag...".
    if ((int) counts.size() > offered.size())
        rows.push_back (InlineMenu::makeItem (
            menuEditId, "More tags... (" + juce::String ((int) counts.size()) + " in the bank)", true, false));
}

void TagEditor::showMenu (const juce::File& preset, juce::Component& anchor, juce::Point<int> point)
{
    auto* menuHost = InlineMenuHost::findFor (browser);
    if (menuHost == nullptr)
        return;

    InlineMenu::Page rows;
    juce::StringArray offered;
    buildTagMenu (preset, rows, offered);
    juce::Component::SafePointer<juce::Component> alive (&browser);
    // The choice can arrive after the browser is gone, so the callback tests the browser before it
    // touches this object; the editor must therefore live as long as the browser does. Preset and
    // offered tags are copied, so a changed selection cannot redirect the choice.
    menuHost->showInlineMenu (anchor, point, std::move (rows),
                              [this, alive, preset, offered] (int id)
                              {
                                  if (alive != nullptr)
                                      applyMenuResult (preset, offered, id);
                              });
}

void TagEditor::showButtonMenu()
{
    const auto preset = lists.getSelectedFile();
    if (preset == juce::File())
    {
        host.showMessage ("Select a preset first; TAGS edits the tags of one preset.");
        return;
    }

    showMenu (preset, tagsButton, { 0, tagsButton.getHeight() });
}

void TagEditor::applyMenuResult (const juce::File& preset, const juce::StringArray& offered, int id)
{
    if (id == menuEditId)
    {
        // doEditMetadata is not told which preset to edit, so the menu's preset is selected first.
        lists.selectPresetRow (preset);
        renaming.doEditMetadata();
    }
    else if (id >= menuFirstTagId && id < menuFirstTagId + offered.size())
        toggleTag (preset, offered[id - menuFirstTagId]);
}

// Reads the file again and decides from its present tags, not from the tick in the menu. If the
// tag was removed while the menu was open, picking its ticked row adds it back.
void TagEditor::toggleTag (const juce::File& preset, const juce::String& tag)
{
    PresetData record;
    if (! bank::readPresetFile (preset, record))
    {
        host.showMessage ("Could not read that preset.");
        return;
    }

    auto tags = record.tags;
    // Case is ignored, so "pad" finds and removes "Pad" instead of adding a second spelling.
    const auto existing = tags.indexOf (tag, true);
    const auto adding = existing < 0;
    // An added tag must pass by itself and then as part of the whole list. Removing needs neither
    // check.
    if (adding)
    {
        if (! passesRule (bank::validateTag (tag), host))
            return;
        tags.add (tag);
        if (! checkTags (bank::joinTags (tags), host))
            return;
    }
    else
        tags.remove (existing);

    // Taken before the rewrite, which changes the file, so the loaded-preset record can be given
    // the state this edit started from.
    const auto before = bank::readLoadedFileStamp (preset);
    if (! bank::rewritePresetNoteAndTags (preset, record.note, tags))
    {
        host.showMessage ("Could not update that preset's tags.");
        return;
    }
    presetTarget.getLoadedPreset().restampAfterOwnRewrite (preset, before);

    // A folder view keeps its rows, and only the detail below is refreshed; the other views are
    // rebuilt.
    if (bankView.getView() != BankView::View::folder)
        host.rebuildViewLater();
    host.showPresetDetail (lists.getSelectedRow());

    host.showMessage (quoted (tag) + (adding ? " added to " : " removed from ") + quoted (presetNameOf (preset)) + ".");
}
} // namespace t618::gui
