#pragma once

#include "bank/BankIndex.h"
#include "bank/BankScan.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace t618::bank
{
/** What one poll pass hands to the browser: the new snapshot (empty when the bank root
    was missing, and then fingerprint 0), the browser's change counter at the start,
    and a sentence for the user about what the pass did to the bank (presets it
    recovered), empty when there is nothing to tell. */
struct BankPollResult
{
    juce::uint64 fingerprint = 0;
    std::shared_ptr<const BankIndex> index;
    juce::uint32 generation = 0;
    juce::String message;
};

/** One pass of the bank poll thread: deals with the temporary files that writes cut
    short left in the bank (sweepStaleTemporaries), then builds a new snapshot of the
    bank at root, reusing the unchanged rows of previous and reading at most
    kBankReadBudget presets. Nothing when thread was told to stop (the partial
    snapshot is dropped, and with it the word of any preset recovered: it is in the
    bank all the same). */
std::optional<BankPollResult> runBankPollPass (const juce::File& root, std::shared_ptr<const BankIndex> previous,
                                               juce::uint32 generation, const juce::Thread* thread,
                                               const PresetReadFunction& read = {});
} // namespace t618::bank
