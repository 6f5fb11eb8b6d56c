/*
 * Treats the presets of all listed folders as one ring. A file is found by its parent folder's
 * index and then its row there, and a step past either end of a folder moves on to the next folder
 * that has presets. Listings stay in a map for the life of the walk, so later changes on disk show
 * only in a new walk.
 */
#include "browser/BankWalk.h"

#include "bank/BankListings.h"

namespace t618::gui
{
BankWalk::BankWalk (const juce::Array<juce::File>& folderList, bank::BankListingCache* kept)
    : folders (folderList), listings (kept)
{
}

const juce::Array<juce::File>& BankWalk::presetsIn (int folder)
{
    auto found = listed.find (folder);
    if (found == listed.end())
    {
        const auto f = folders[folder];
        found = listed.emplace (folder, listings != nullptr ? listings->presetsIn (f) : bank::listPresetsInFolder (f))
                    .first;
    }
    // A std::map keeps its elements in place as others are added, so step may hold this reference
    // while it lists another folder.
    return found->second;
}

int BankWalk::folderOf (const juce::File& file) const
{
    return folders.indexOf (file.getParentDirectory());
}

bool BankWalk::contains (const juce::File& file)
{
    const auto folder = folderOf (file);
    return folder >= 0 && presetsIn (folder).contains (file);
}

int BankWalk::nextFolderWithPresets (int i, int delta)
{
    const auto n = folders.size();
    // k runs up to n, so folder i itself is tried last.
    for (int k = 1; k <= n; ++k)
    {
        // The second modulo keeps the index positive: with 5 folders, i = 0 and one step back, -1
        // becomes 4.
        const auto candidate = ((i + (delta > 0 ? k : -k)) % n + n) % n;
        if (! presetsIn (candidate).isEmpty())
            return candidate;
    }
    return i;
}

juce::File BankWalk::step (const juce::File& from, int delta)
{
    const auto folder = folderOf (from);
    if (folder < 0)
        return {};
    const auto& presets = presetsIn (folder);
    const auto at = presets.indexOf (from);
    if (at < 0)
        return {};

    const auto target = at + (delta > 0 ? 1 : -1);
    if (juce::isPositiveAndBelow (target, presets.size()))
        return presets[target];

    const auto& next = presetsIn (nextFolderWithPresets (folder, delta));
    // Going back enters the folder at its end, so stepping forward again returns to the same
    // preset.
    return delta > 0 ? next.getFirst() : next.getLast();
}

juce::File BankWalk::first()
{
    for (int i = 0; i < folders.size(); ++i)
        if (! presetsIn (i).isEmpty())
            return presetsIn (i).getFirst();
    return {};
}

juce::File BankWalk::last()
{
    for (int i = folders.size(); --i >= 0;)
        if (! presetsIn (i).isEmpty())
            return presetsIn (i).getLast();
    return {};
}

juce::Array<juce::File> BankWalk::firstPresets (int limit)
{
    juce::Array<juce::File> found;
    for (int i = 0; i < folders.size() && found.size() < limit; ++i)
        for (const auto& f : presetsIn (i))
            if (found.size() < limit)
                found.add (f);
    return found;
}

juce::Array<juce::File> BankWalk::all()
{
    return firstPresets (std::numeric_limits<int>::max());
}
} // namespace t618::gui
