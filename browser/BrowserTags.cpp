// The tag menu of one preset: its own tags ticked, then the bank's most used tags
// with their counts from the installed index; choosing one adds or removes it.

#include "browser/ZRBankBrowser.h"

#include "bank/PresetFile.h"
#include "bank/PresetRules.h"
#include "bank/SearchFold.h"
#include "browser/PresetNames.h"
#include "look/InlineMenuHost.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace t618::gui
{
// Counts each tag by its folded form. If Warm and WARM fold alike, they share one entry with count
// 2, shown in the spelling met first. spellings runs parallel to the returned vector, and both are
// empty without an index.
std::vector<ZRBankBrowser::TagCount> ZRBankBrowser::countBankTags (juce::StringArray& spellings) const
{
    spellings.clear();
    std::vector<TagCount> counts;
    if (index == nullptr)
        return counts;

    std::unordered_map<juce::String, size_t> slotOf;
    std::vector<juce::String> firstSpelling;
    for (const auto& entry : index->entries)
        for (int t = 0; t < entry.tags.size(); ++t)
        {
            const auto& tag = entry.tags[t];
            // The index folds each tag once when it reads the file.
            const auto key = t < entry.foldedTags.size() ? entry.foldedTags[t] : bank::foldForSearch (tag);
            if (key.isEmpty())
                continue;
            // emplace leaves an existing key alone and returns its slot. For a new key,
            // counts.size() is the position the next push_back will fill, so counts and
            // firstSpelling have to grow together right here.
            const auto [it, added] = slotOf.emplace (key, counts.size());
            if (added)
            {
                counts.push_back ({ key, 0 });
                firstSpelling.push_back (tag);
            }
            ++counts[it->second].count;
        }

    // Positions are sorted instead of the counts, so that each count can still be matched with its
    // spelling afterwards.
    std::vector<size_t> order (counts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort (order.begin(), order.end(),
               [&counts] (size_t a, size_t b)
               {
                   // Highest count first; equal counts are ordered alphabetically, ignoring case.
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

// Fills the menu rows and, alongside them, the tags they stand for: offered[i] belongs to the row
// with id tagMenuFirstTagId + i. An unreadable preset gives the header and one disabled row.
void ZRBankBrowser::buildTagMenu (const juce::File& preset, InlineMenu::Page& rows, juce::StringArray& offered) const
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
        // A tag the index does not hold shows 0, for instance before any index is installed.
        const auto count = found != countOf.end() ? found->second : 0;
        rows.push_back (InlineMenu::makeItem (tagMenuFirstTagId + offered.size(),
                                              tag + "  (" + juce::String (count) + ")", true, ticked));
        offered.add (tag);
        listed.insert (folded);
    };

    // The preset's own tags come first, so the row limit cuts the bank's tags before it cuts
    // these.
    for (const auto& tag : record.tags)
        if (offered.size() < maxTagMenuRows)
            addRow (tag, true);

    // Compared in folded form, so a ticked tag is not offered again in another spelling.
    for (size_t i = 0; i < counts.size() && offered.size() < maxTagMenuRows; ++i)
        if (listed.count (counts[i].folded) == 0)
            addRow (spellings[(int) i], false);

    rows.push_back (InlineMenu::makeSeparator());
    rows.push_back (InlineMenu::makeItem (tagMenuEditId, "New tag...", true, false));
    // Shares its id with "New tag...", so both rows lead to the same action. With 60 tags in the
    // bank and 20 offered, it reads "60 in the bank".
    if ((int) counts.size() > offered.size())
        rows.push_back (InlineMenu::makeItem (
            tagMenuEditId, "More tags... (" + juce::String ((int) counts.size()) + " in the bank)", true, false));
}

void ZRBankBrowser::showTagMenu (const juce::File& preset, const juce::MouseEvent& e)
{
    InlineMenu::Page rows;
    juce::StringArray offered;
    buildTagMenu (preset, rows, offered);
    // The menu answers later, when the browser may already be deleted; the SafePointer is then
    // null and the choice is dropped. The offered tags are captured by copy because the local list
    // is gone by then.
    juce::Component::SafePointer<ZRBankBrowser> weak (this);
    showMenu (e, std::move (rows),
              [weak, preset, offered] (int id)
              {
                  if (auto* self = weak.getComponent())
                      self->applyTagMenuResult (preset, offered, id);
              });
}

void ZRBankBrowser::showTagsButtonMenu()
{
    const auto row = fileList.getSelectedRow (0);
    // getSelectedRow gives -1 when nothing is selected, which fails this test too.
    if (! juce::isPositiveAndBelow (row, files.size()))
    {
        showMessage ("Select a preset first; TAGS edits the tags of one preset.");
        return;
    }

    auto* host = InlineMenuHost::findFor (*this);
    if (host == nullptr)
        return;

    const auto preset = files[row];
    InlineMenu::Page rows;
    juce::StringArray offered;
    buildTagMenu (preset, rows, offered);
    juce::Component::SafePointer<ZRBankBrowser> weak (this);
    host->showInlineMenu (tagsButton, { 0, tagsButton.getHeight() }, std::move (rows),
                          [weak, preset, offered] (int id)
                          {
                              if (auto* self = weak.getComponent())
                                  self->applyTagMenuResult (preset, offered, id);
                          });
}

// Reads the tags from the file and not from the index, then writes back the changed list with the
// description as it was.
void ZRBankBrowser::toggleTag (const juce::File& preset, const juce::String& tag)
{
    PresetData record;
    if (! bank::readPresetFile (preset, record))
    {
        showMessage ("Could not read that preset.");
        return;
    }

    auto tags = record.tags;
    // Case is ignored, so choosing "warm" removes an existing "Warm" instead of adding a second
    // one.
    const auto existing = tags.indexOf (tag, true);
    const auto adding = existing < 0;
    if (adding)
    {
        // The tag is checked alone first, then the whole list with it added. Removing needs no
        // check, so a tag that breaks the rules can still be taken off.
        if (! passesRule (bank::validateTag (tag)))
            return;
        tags.add (tag);
        if (! checkTags (bank::joinTags (tags)))
            return;
    }
    else
        tags.remove (existing);

    // Taken before the rewrite changes the file, for the restamp that follows it.
    const auto before = bank::readLoadedFileStamp (preset);
    if (! bank::rewritePresetNoteAndTags (preset, record.note, tags))
    {
        showMessage ("Could not update that preset's tags.");
        return;
    }
    processor.getLoadedPreset().restampAfterOwnRewrite (preset, before);

    // Search results depend on tags, so a list that is not a plain folder may need different rows
    // now.
    if (view != folderView)
        rebuildViewLater();
    showPresetHover (fileList.getSelectedRow (0));

    showMessage (quoted (tag) + (adding ? " added to " : " removed from ") + quoted (presetNameOf (preset)) + ".");
}
} // namespace t618::gui
