#pragma once

#include "bank/FileStamp.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace t618::bank
{
/** Whether bytes read from the file system (an entry's name, a resolved path, an
    environment variable) are UTF-8 that the framework's String holds unchanged:
    well formed (juce::CharPointer_UTF8::isValidString), no overlong form, no
    surrogate. The framework's String sizes its buffer from the decoded text and then
    copies the raw bytes, so any other bytes overrun it; they are never made into a
    String. */
bool isValidUtf8Name (const char* bytes);

/** The text of such bytes, or empty text when they fail isValidUtf8Name. */
juce::String textFromFileSystem (const char* bytes);

/** One entry of a folder as the file system lists it, described by the link itself
    (a symbolic link is not followed), except leadsToFolder. Its times and stamp are
    known only when the listing asked for them (EntryDetail::stamps). */
struct FolderEntry
{
    juce::String name;
    juce::File file;
    bool isFolder = false;
    bool isLink = false;
    bool leadsToFolder = false;       // a folder, or a link that resolves to one
    juce::int64 modificationTime = 0; // ms since the epoch, whole seconds times 1000
    FileStamp stamp;                  // of the entry itself, a link not followed
};

enum class HiddenEntries
{
    leaveOut, // names beginning with "."
    include
};

/** What a listing learns of each entry. */
enum class EntryDetail
{
    stamps, // a status call per entry: its times and stamp
    kinds   // its name and kind only: a status call only for a link (where it leads) or
            // an entry whose kind the listing does not give
};

/** Whether the file system let a folder's entries be listed and looked at. */
enum class FolderAccess
{
    granted,
    refused // its permissions keep this user out: it cannot be listed, or its entries cannot be looked at
};

/** The entries of a folder, in the order the file system lists them, not recursive;
    entries whose names are not valid UTF-8 and entries that vanish while being listed
    are left out. Empty for a folder that cannot be listed; access (when given) says
    whether permissions kept the listing out. With stamps, one status call per entry
    (two for a link); with kinds, the kinds the listing itself gives, so a folder of
    100,000 presets costs no status call per preset. Every listing of a bank folder
    goes through here, never through the framework's directory iterator, which makes
    text of any name it meets. When thread (if given) is told to stop, the listing
    ends within one entry and is incomplete: the caller drops it. */
std::vector<FolderEntry> listFolderEntries (const juce::File& folder, HiddenEntries hidden,
                                            FolderAccess* access = nullptr, EntryDetail detail = EntryDetail::stamps,
                                            const juce::Thread* thread = nullptr);

/** listFolderEntries without the names beginning with ".". */
std::vector<FolderEntry> listVisibleEntries (const juce::File& folder, EntryDetail detail = EntryDetail::stamps);

/** The names of a folder's entries, hidden ones included, with no status call; names
    that are not valid UTF-8 are left out. */
juce::StringArray listEntryNames (const juce::File& folder);

enum class LinkHandling
{
    asEntries, // a link is one entry and is never followed
    follow     // a link to a folder is entered, each real folder at most once
};

/** Calls visit for every entry below folder at any depth, hidden entries and
    everything inside hidden folders left out, in no fixed order. Whatever links
    point to, the walk ends: with asEntries nothing is followed, with follow a folder
    reached a second time (a link cycle, two links to one place) is not entered again.
    The entries carry their kinds only (EntryDetail::kinds). */
void visitEntriesBelow (const juce::File& folder, LinkHandling links,
                        const std::function<void (const FolderEntry&)>& visit);
} // namespace t618::bank
