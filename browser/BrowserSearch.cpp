// Search over the installed bank index: every keystroke runs the whole query on
// the message thread; at most 500 rows are listed, every match is counted.

#include "browser/ZRBankBrowser.h"

#include "bank/BankPaths.h"
#include "bank/SearchFold.h"

namespace t618::gui
{
// Every word has to match for an entry to be listed, and results keep the order of the index.
void ZRBankBrowser::runSearch()
{
    const auto words = bank::splitSearchWords (searchBox.getText());
    if (words.isEmpty())
    {
        clearSearch();
        return;
    }

    view = searchView;
    // clearQuick keeps the allocated storage for the next keystroke to reuse.
    files.clearQuick();
    matchCount = 0;

    // Without an index the result is empty, and getStatusText says that the bank is still being
    // read.
    if (index != nullptr)
    {
        for (const auto& entry : index->entries)
        {
            // The index can be older than the disk, so files marked stale are left out.
            if (isStale (entry.file))
                continue;

            if (starFilter)
            {
                // Favourites are looked up by bank-relative path, ignoring case; an entry without
                // such a path cannot be starred.
                const auto relative = bank::getBankRelativePath (entry.file);
                if (relative.isEmpty() || ! favourites.contains (relative, true))
                    continue;
            }

            bool all = true;
            for (const auto& word : words)
                if (! bank::matchesSearchWord (word, entry.searchText, entry.foldedTags))
                {
                    all = false;
                    break;
                }
            if (! all)
                continue;

            // Counted before the row limit applies: 620 matches list 500 rows and show "500 /
            // 620".
            ++matchCount;
            if (files.size() < maxSearchRows)
                files.add (entry.file);
        }
    }

    countLabel.setText (juce::String (files.size()) + " / " + juce::String (matchCount), juce::dontSendNotification);

    fileList.updateContent();
    // Row numbers now stand for other files, so an old selection would point at the wrong preset.
    fileList.deselectAllRows();
    selectedPresetLine.clear();
    fileList.repaint();
    catList.repaint();
    repaint();
}

void ZRBankBrowser::clearSearch()
{
    // Set without a notification, so that emptying the box does not start another search.
    searchBox.setText ({}, juce::dontSendNotification);
    matchCount = 0;
    countLabel.setText ({}, juce::dontSendNotification);

    // Searching leaves folderIndex alone, so that folder is shown again, whichever view was open
    // before the search.
    if (view == searchView)
    {
        view = folderView;
        showFolder (folderIndex);
        selectCatRow (folderIndex + CatModel::firstFolderRow);
    }
    catList.repaint();
    repaint();
}

juce::String ZRBankBrowser::getStatusText() const
{
    if (view != searchView)
        return "hover a preset to read what it does. Click loads; double-click loads and closes.";

    const auto query = "\"" + searchBox.getText().trim() + "\"";
    if (index == nullptr)
        return "still reading the bank - " + query + " will be answered as soon as the first pass finishes.";

    const auto unread = index->unreadCount;
    const auto total = (int) index->entries.size();

    // While files are unread, zero matches is not final, so this case has to come before the plain
    // "nothing matches".
    if (matchCount == 0 && unread > 0)
        return "no match yet for " + query + " - still reading " + juce::String (unread) + " of " + juce::String (total)
               + " presets.";

    if (matchCount == 0)
    {
        juce::String text =
            "nothing matches " + query + ". Descriptions and tags are searched too; type #tag to search tags only.";
        if (starFilter)
            text << " The star is lit, so only favorites were considered.";
        return text;
    }

    if (matchCount > maxSearchRows)
        return "showing the first " + juce::String (maxSearchRows) + " of " + juce::String (matchCount)
               + " matches - type another word.";

    juce::String text = juce::String (matchCount) + (matchCount == 1 ? " match" : " matches") + " for " + query
                        + " - the folder each one lives in is on the right.";
    if (unread > 0)
        text << " Still reading " << unread << " presets.";
    return text;
}
} // namespace t618::gui
