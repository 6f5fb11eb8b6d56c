#pragma once

#include "bank/BankIndex.h"
#include "bank/BankScan.h"
#include "bank/BankSurvey.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace t618::bank
{
/** Where the rows of the next index come from. */
struct IndexSources
{
    /** The index whose rows stay where they are unless the survey found their folder
        changed, gone, or with presets waiting for a read; null: every row is made again. */
    const BankIndex* kept = nullptr;
    /** The index whose rows are taken over for files unchanged since (stillHolds);
        null: every row made again is read. */
    const BankIndex* reuse = nullptr;
};

/** The index of the bank as the survey saw it in its last look (outcome): the rows
    of the folders made again are taken over (IndexSources::reuse), or read while the
    budget lasts, in the walk's order, or else listed by name and folder only; they
    are sorted and set among the kept rows, which keep their order, so the rows stand
    as a whole new sort would put them. Marks in the survey which folders still have
    presets waiting for a read. Null when thread was told to stop. */
std::shared_ptr<BankIndex> updateBankIndex (BankSurvey& survey, const BankSurvey::Outcome& outcome,
                                            const IndexSources& sources, const juce::Thread* thread, int budget,
                                            const PresetReadFunction& read = {});
} // namespace t618::bank
