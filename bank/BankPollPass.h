#pragma once

#include "bank/BankIndex.h"
#include "bank/BankScan.h"
#include "bank/BankSurvey.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace t618::bank
{
/** What one poll pass hands to the browser: the new snapshot (empty when the bank root
    was missing, and then fingerprint 0), the browser's change counter at the start,
    and a sentence for the user about what the pass did to the bank (presets it
    recovered), empty when there is nothing to tell; and, from a poll thread, which of
    its passes it was (counting from 1). */
struct BankPollResult
{
    juce::uint64 fingerprint = 0;
    std::shared_ptr<const BankIndex> index;
    juce::uint32 generation = 0;
    juce::String message;
    juce::uint32 pass = 0;
};

/** What the passes of one poll thread carry from one pass to the next: the survey of
    the bank's folders and the snapshot built from it. Poll thread only. */
class BankPollMemory
{
public:
    BankSurvey survey;

    /** Whether previous is a snapshot these passes built: the last one, or the one
        before it (a browser may start a pass before the last result has reached it). */
    bool built (const BankIndex* previous) const;
    void remember (std::shared_ptr<const BankIndex> index);
    const std::shared_ptr<const BankIndex>& getLast() const { return last; }
    /** Forgets the survey and the snapshots: the next pass starts afresh. */
    void forget();

private:
    std::shared_ptr<const BankIndex> last;
    std::weak_ptr<const BankIndex> before;
};

/** One pass of the bank poll thread over the bank at root.

    Given a memory that built previous, the pass goes on from there: it looks at
    every folder with one status call, reads again only the folders that changed
    (BankSurvey), sweeps only the folders that hold temporary files, and makes again
    only the rows of the folders that changed; when nothing changed it hands back
    previous itself, so nothing is built, sorted or installed.

    Otherwise (the first pass, a snapshot from elsewhere) it starts afresh: it deals
    with the temporary files that writes cut short left anywhere in the bank
    (sweepStaleTemporaries) and makes every row, reusing the rows of previous whose
    files are unchanged and reading at most kBankReadBudget presets.

    Nothing when thread was told to stop (the partial work is dropped, and with it
    the word of any preset recovered: it is in the bank all the same). */
std::optional<BankPollResult> runBankPollPass (const juce::File& root, std::shared_ptr<const BankIndex> previous,
                                               juce::uint32 generation, const juce::Thread* thread,
                                               const PresetReadFunction& read = {}, BankPollMemory* memory = nullptr);
} // namespace t618::bank
