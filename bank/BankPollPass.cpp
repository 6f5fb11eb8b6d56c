#include "bank/BankPollPass.h"

#include "bank/StaleTemporaries.h"

namespace t618::bank
{
std::optional<BankPollResult> runBankPollPass (const juce::File& root, std::shared_ptr<const BankIndex> previous,
                                               juce::uint32 generation, const juce::Thread* thread,
                                               const PresetReadFunction& read)
{
    // First, so the snapshot and its fingerprint show the bank as the sweep left it.
    const auto sweep = sweepStaleTemporaries (root, thread, juce::Time::getCurrentTime());

    auto index = std::make_shared<BankIndex>();
    const bool built = buildBankIndex (root, thread, *index, previous.get(), kBankReadBudget, read);

    if (thread != nullptr && thread->threadShouldExit())
        return std::nullopt;

    BankPollResult result;
    result.generation = generation;
    result.message = describeRecoveredPresets (sweep.recovered);

    if (built)
    {
        result.fingerprint = index->fingerprint;
        result.index = std::move (index);
    }

    return result;
}
} // namespace t618::bank
