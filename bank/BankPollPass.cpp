/*
 * Runs one pass as sweep, look and update, ending in a snapshot or, when stopped, in nothing.
 * BankPollMemory pairs the survey with the snapshot built from it; an exit without a new or
 * confirmed snapshot forgets both, so the next pass starts afresh. The memory has no lock: one
 * pass at a time may use it.
 */
#include "bank/BankPollPass.h"

#include "bank/BankIndexUpdate.h"
#include "bank/StaleTemporaries.h"

namespace t618::bank
{
namespace
{
// Joins two looks of one pass: the later one decides whether the root is there, while changes from
// both are kept.
void addLook (BankSurvey::Outcome& outcome, BankSurvey::Outcome later)
{
    outcome.rootIsFolder = later.rootIsFolder;
    outcome.stopped = outcome.stopped || later.stopped;
    outcome.changed.merge (later.changed);
    outcome.gone.merge (later.gone);
}
} // namespace

bool BankPollMemory::built (const BankIndex* previous) const
{
    // Compares addresses only. The older snapshot is held weakly, so it is not kept alive just for
    // this.
    return previous != nullptr && (previous == last.get() || previous == before.lock().get());
}

void BankPollMemory::remember (std::shared_ptr<const BankIndex> index)
{
    before = last;
    last = std::move (index);
}

void BankPollMemory::forget()
{
    survey.forget();
    last.reset();
    before.reset();
}

std::optional<BankPollResult> runBankPollPass (const juce::File& root, std::shared_ptr<const BankIndex> previous,
                                               juce::uint32 generation, const juce::Thread* thread,
                                               const PresetReadFunction& read, BankPollMemory* memory)
{
    // Without a caller's memory, this empty one matches no snapshot and the pass starts afresh.
    BankPollMemory scratch;
    auto& kept = memory != nullptr ? *memory : scratch;
    const auto goesOn = kept.built (previous.get()) && kept.survey.getRoot() == root;
    if (! goesOn)
        kept.forget();

    const auto now = juce::Time::getCurrentTime();
    // A pass that starts afresh sweeps first, so the snapshot and its fingerprint
    // show the bank as the sweep left it.
    auto sweep = goesOn ? TemporarySweep {} : sweepStaleTemporaries (root, thread, now);
    auto outcome = kept.survey.look (root, thread);

    if (goesOn && outcome.rootIsFolder && ! outcome.stopped)
        if (const auto folders = kept.survey.foldersWithTemporaries(); ! folders.isEmpty())
        {
            sweep = sweepStaleTemporariesIn (root, folders, thread, now);
            // Looks again only if the sweep altered the bank, so the snapshot includes its
            // effects.
            if (sweep.removed > 0 || ! sweep.recovered.empty())
                addLook (outcome, kept.survey.look (root, thread));
        }

    if (outcome.stopped || (thread != nullptr && thread->threadShouldExit()))
    {
        // The survey may already be ahead of the last snapshot; going on from it could miss
        // changes.
        kept.forget();
        return std::nullopt;
    }

    BankPollResult result;
    result.generation = generation;
    result.message = describeRecoveredPresets (sweep.recovered);
    if (! outcome.rootIsFolder)
    {
        kept.forget();
        return result;
    }

    if (goesOn && ! outcome.foundChanges() && ! kept.survey.hasRowsPending())
    {
        // The browser may have passed in the older snapshot; this gives it the latest.
        result.index = kept.getLast();
        result.fingerprint = result.index->fingerprint;
        return result;
    }

    IndexSources sources;
    sources.kept = goesOn ? kept.getLast().get() : nullptr;
    sources.reuse = goesOn ? kept.getLast().get() : previous.get();
    auto index = updateBankIndex (kept.survey, outcome, sources, thread, kBankReadBudget, read);
    if (index == nullptr)
    {
        kept.forget();
        return std::nullopt;
    }

    // Shares index before it is moved into the result below.
    kept.remember (index);
    result.fingerprint = index->fingerprint;
    result.index = std::move (index);
    return result;
}
} // namespace t618::bank
