/*
 * Builds the next bank index from a survey's outcome, making rows again only where it must.
 * Presets of the folders to be remade are visited, and each row is copied from an earlier index,
 * read from its file, or listed unread once the budget is spent. The new rows are sorted and
 * merged with the kept ones, and the path map is made last. Folders left with unread rows are
 * marked in the survey, which brings them back on the next call.
 */
#include "bank/BankIndexUpdate.h"

#include "bank/BankOrder.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace t618::bank
{
namespace
{
/** The rows of a, in order, with each row of b (sorted) set after the rows of a that
    do not come after it. */
std::vector<BankIndex::Entry> mergeRows (std::vector<BankIndex::Entry> a, std::vector<BankIndex::Entry> b)
{
    if (b.empty())
        return a;

    std::vector<BankIndex::Entry> merged;
    merged.reserve (a.size() + b.size());
    auto from = a.begin();
    for (auto& row : b)
    {
        // Equal rows of a stay ahead of the row from b: a = 1, 3, 5 and b = 2, 3 give 1, 2, 3, 3,
        // 5. Searching on from the last position is right only because b is sorted too.
        const auto at = std::upper_bound (from, a.end(), row, comesBeforeInIndex);
        std::move (from, at, std::back_inserter (merged));
        merged.push_back (std::move (row));
        from = at;
    }
    std::move (from, a.end(), std::back_inserter (merged));
    return merged;
}
} // namespace

std::shared_ptr<BankIndex> updateBankIndex (BankSurvey& survey, const BankSurvey::Outcome& outcome,
                                            const IndexSources& sources, const juce::Thread* thread, int budget,
                                            const PresetReadFunction& read)
{
    // Folders still waiting for reads count as changed, so their unread rows get another chance
    // although nothing on disk moved.
    auto remake = outcome.changed;
    for (const auto& folder : survey.foldersWithRowsPending())
        remake.insert (folder);
    // Without kept rows there is nothing to fall back on, so no folder filter is passed.
    const auto* only = sources.kept != nullptr ? &remake : nullptr;

    std::vector<BankIndex::Entry> fresh;
    std::unordered_set<juce::String> pending;
    auto remaining = budget;

    const auto visited = survey.visitPresets (
        only, thread,
        [&] (const BankSurvey::Entry& preset, const BankSurvey::FolderPaths& folder)
        {
            if (sources.reuse != nullptr)
            {
                const auto& rows = sources.reuse->rowByPath;
                if (const auto it = rows.find (preset.file.getFullPathName()); it != rows.end())
                {
                    const auto& old = sources.reuse->entries[(size_t) it->second];
                    // A row taken over costs none of the budget, which leaves it for files that
                    // need a read.
                    if (stillHolds (old, preset.stamp, preset.modificationTime))
                    {
                        fresh.push_back (old);
                        return true;
                    }
                }
            }

            // With a budget of 2 and three presets to read, the first two are read and the third
            // is listed unread, its folder going into pending.
            const auto readIt = remaining > 0;
            if (readIt)
            {
                if (thread != nullptr && thread->threadShouldExit())
                    return false;
                --remaining;
            }

            auto row = makeIndexRow (preset.file, preset.modificationTime, folder.belowRoot, readIt, read);
            row.stamp = preset.stamp;
            if (! readIt)
                pending.insert (folder.full);
            fresh.push_back (std::move (row));
            return true;
        });

    // A stopped pass leaves before the survey's pending marks are touched, since its own pending
    // set may be incomplete.
    if (! visited || (thread != nullptr && thread->threadShouldExit()))
        return nullptr;

    survey.setRowsPending (pending, only);

    auto index = std::make_shared<BankIndex>();
    index->fingerprint = survey.getFingerprint();
    for (const auto& row : fresh)
        if (! row.readAttempted)
            ++index->unreadCount;

    // mergeRows relies on this order.
    sortIndexEntries (fresh);

    if (sources.kept == nullptr)
        index->entries = std::move (fresh);
    else
    {
        std::vector<BankIndex::Entry> staying;
        staying.reserve (sources.kept->entries.size());
        for (const auto& row : sources.kept->entries)
        {
            const auto folder = row.file.getParentDirectory().getFullPathName();
            // Rows of remade folders are already among the fresh ones, so keeping them would list
            // presets twice; rows of gone folders simply drop out.
            if (remake.count (folder) == 0 && outcome.gone.count (folder) == 0)
                staying.push_back (row);
        }
        index->entries = mergeRows (std::move (staying), std::move (fresh));
    }

    // The map holds row positions, so it can be made only once the entries are in their final
    // order.
    mapIndexRows (*index);
    return index;
}
} // namespace t618::bank
