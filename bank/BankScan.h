#pragma once

#include "bank/BankIndex.h"
#include "model/PresetData.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace t618::bank
{
/** Preset files a pass reads at most; larger banks become searchable over later passes. */
constexpr int kBankReadBudget = 2000;

/** Reads one preset file into a record (readPresetFile unless a test counts the reads). */
using PresetReadFunction = std::function<bool (const juce::File&, PresetData&)>;

/** Walks folder (below root, or root itself) depth first in the file system's order,
    leaving out symbolic links and names beginning with ".", and answers the
    fingerprint sum of its subtree: for every entry the 64-bit hash of its full path
    plus its modification time, wrapping.

    With an index, every preset file (".T618Preset" in any case, not a temporary file
    of the writer) gets a row: copied from previous when that holds the same path with
    the same time and was read, else read while budget lasts (budget counts down),
    else listed by name and folder only (unreadCount). When thread is told to stop the
    walk answers 0 within one entry or one file read. */
juce::uint64 scanBankFolder (const juce::File& root, const juce::File& folder, const juce::Thread* thread,
                             BankIndex* index, const BankIndex* previous, int& budget,
                             const PresetReadFunction& read = {});

/** Whether a file of that name gets an index row: the preset extension in any case,
    and not a temporary file of the writer. */
bool isIndexedPresetName (const juce::String& fileName);

/** A new index row for a preset file in folderPath (below the root, "/" between
    names, empty for the root): read for its description and tags when readFile is
    true (with read, else readPresetFile), else listed by name and folder only. */
BankIndex::Entry makeIndexRow (const juce::File& file, juce::int64 modificationTime, const juce::String& folderPath,
                               bool readFile, const PresetReadFunction& read = {});

/** The same row for a preset whose record is already known (readOk: it was read). */
BankIndex::Entry makeIndexRow (const juce::File& file, juce::int64 modificationTime, const juce::String& folderPath,
                               const PresetData& record, bool readOk);

/** Whether a row of an earlier index still stands for its file, which now has that
    stamp and time: a row that was read, of the same file unchanged. Rows with a
    stamp compare stamps (a rewrite within the same second shows); rows without one
    compare the time. */
bool stillHolds (const BankIndex::Entry& row, const FileStamp& stamp, juce::int64 modificationTime);

/** Enters every row's full path with its row number into the index's path map. */
void mapIndexRows (BankIndex& index);

/** Fills index afresh from the whole bank (rows in index order, the path map, the
    fingerprint). False when root is not a folder or thread was told to stop. */
bool buildBankIndex (const juce::File& root, const juce::Thread* thread, BankIndex& index, const BankIndex* previous,
                     int budget, const PresetReadFunction& read = {});
} // namespace t618::bank
