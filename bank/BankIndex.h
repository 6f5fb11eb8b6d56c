#pragma once

#include "bank/FileStamp.h"

#include <juce_core/juce_core.h>

#include <unordered_map>
#include <vector>

namespace t618::bank
{
/** A snapshot of the whole bank, one row per preset file, built by one poll pass and
    never changed after it was handed over (it is shared between the poll thread and
    the browser by shared ownership, without locks). */
struct BankIndex
{
    struct Entry
    {
        juce::File file;                  // its full path is the row's key
        juce::int64 modificationTime = 0; // ms since the epoch, whole seconds times 1000
        juce::String searchText;          // folded name, folder path and, once read, description and tags
        juce::String description;         // as stored; empty until read
        juce::StringArray tags;           // as stored; empty until read
        juce::StringArray foldedTags;     // each tag folded, same order
        bool readAttempted = false;       // the file was read for this row
        bool readOk = false;              // and that read succeeded
        FileStamp stamp;                  // the file's stamp when the row was made; unknown from a plain walk
    };

    std::vector<Entry> entries;                      // in index order
    std::unordered_map<juce::String, int> rowByPath; // full path -> row, case-sensitive
    int unreadCount = 0;                             // rows listed by name only: the read budget was spent
    juce::uint64 fingerprint = 0;                    // of the bank's tree at the time of the pass
};
} // namespace t618::bank
