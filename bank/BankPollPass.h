#pragma once

#include "bank/BankIndex.h"
#include "bank/BankScan.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace t618::bank
{
/** What one poll pass hands to the browser: the new snapshot (empty when the bank root
    was missing, and then fingerprint 0) and the browser's change counter at the start. */
struct BankPollResult
{
    juce::uint64 fingerprint = 0;
    std::shared_ptr<const BankIndex> index;
    juce::uint32 generation = 0;
};

/** One pass of the bank poll thread: removes the temporary files that writes cut
    short left in the bank (removeStaleTemporaries), then builds a new snapshot of the
    bank at root, reusing the unchanged rows of previous and reading at most
    kBankReadBudget presets. Nothing when thread was told to stop (the partial
    snapshot is dropped). */
std::optional<BankPollResult> runBankPollPass (const juce::File& root, std::shared_ptr<const BankIndex> previous,
                                               juce::uint32 generation, const juce::Thread* thread,
                                               const PresetReadFunction& read = {});
} // namespace t618::bank
