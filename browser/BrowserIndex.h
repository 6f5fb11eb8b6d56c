#pragma once

#include "bank/BankIndex.h"
#include "bank/BankPollThread.h"

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

namespace t618::gui
{
/** The browser's background bank index: the poll thread that rebuilds it, the last
    index installed, the bank's fingerprint, and what this browser itself changed in
    the bank since the index was built: the stale marks that hide its own removals
    and moves, and the rows of what it renamed or moved, under their new paths, which
    stand in for the index's old rows until an index built after the change arrives.
    Message thread only; the poll thread hands its results back through the
    completion given at construction. */
class BrowserIndex
{
public:
    static constexpr int pollStopWaitMs = 4000;

    explicit BrowserIndex (bank::BankPollThread::Completion onPassFinished);

    /** The last index installed; empty until the first pass returns. */
    const std::shared_ptr<const bank::BankIndex>& get() const { return index; }

    /** What installing a pass's index did. */
    enum class Install
    {
        none,      // a failed pass: nothing to install
        unchanged, // the pass found the bank as the installed index has it
        installed
    };
    /** Installs a pass's index. The browser's own marks go when no own change came
        after the pass started. */
    Install install (std::shared_ptr<const bank::BankIndex> fresh, juce::uint32 passGeneration);
    /** Forgets the installed index: the state before the first pass returns. */
    void forget() { index.reset(); }

    /** Calls visit for every row as this browser knows the bank now, in index order:
        the installed index's rows, less those under its own removals and moves, and
        the rows of what it renamed or moved, where their new paths put them. */
    void visitCurrentRows (const std::function<void (const bank::BankIndex::Entry&)>& visit) const;

    /** Whether a preset lies under an own removal or move made since the index was built. */
    bool isStale (const juce::File& preset) const;
    /** Records an own removal, rename or move of a preset or a folder. */
    void noteStaleFile (const juce::File& preset);
    void noteStaleFolder (const juce::File& folder);
    /** Records an own rename or move of a preset whose description and tags are now
        those of record (readOk: the file holds them). */
    void noteMovedPreset (const juce::File& from, const juce::File& to, const PresetData& record, bool readOk);
    /** Records an own move of a preset as the installed index knows it. */
    void noteMovedPreset (const juce::File& from, const juce::File& to);
    /** Records an own rename or move of a folder, with every preset in it. */
    void noteMovedFolder (const juce::File& from, const juce::File& to);
    bool hasStaleMarks() const { return ! staleFiles.empty() || ! staleFolders.empty() || ! movedRows.empty(); }
    /** How many own changes this browser made to the bank. */
    juce::uint32 getGeneration() const { return generation; }

    /** The bank's fingerprint as the lists show it: that of the first pass started
        after they were last read, or of the last pass that found the bank changed. */
    juce::uint64 getFingerprint() const { return fingerprint; }
    void setFingerprint (juce::uint64 newFingerprint) { fingerprint = newFingerprint; }
    /** The lists were just read: the next pass to start takes the fingerprint that goes
        with them. Walking a big bank for it takes long, so the message thread never does. */
    void awaitFingerprint();
    /** The fingerprint a finished pass is to be compared with the stored one by: its
        own; or, while one is awaited, the stored one (nothing to compare), which the
        first pass started after the lists were read replaces with its own first. */
    juce::uint64 fingerprintToCompare (juce::uint32 pass, juce::uint64 passFingerprint);

    /** Starts a poll pass unless one runs. */
    void startPass();
    bool isPassRunning() const { return ! pollThread.isIdle(); }
    /** Waits at most timeoutMs (-1: for ever) for a running pass; true when none runs after. */
    bool waitUntilIdle (int timeoutMs) { return pollThread.waitUntilIdle (timeoutMs); }
    /** Asks a running pass to end, waits a while for it, then stops the thread. */
    void stopPolling();

private:
    /** Puts a row of what this browser moved, replacing one of the same path. */
    void addMovedRow (bank::BankIndex::Entry row);
    /** Drops the moved rows at a path, or under a folder path ending in "/". */
    void dropMovedRows (const juce::String& path, bool under);

    std::shared_ptr<const bank::BankIndex> index;
    std::unordered_set<juce::String> staleFiles;
    std::vector<juce::String> staleFolders;
    std::vector<bank::BankIndex::Entry> movedRows; // in index order
    std::unordered_set<juce::String> movedPaths;   // their full paths
    juce::uint32 generation = 0;
    juce::uint64 fingerprint = 0;
    bool fingerprintAwaited = false;
    juce::uint32 passesBeforeLists = 0; // passes started before the lists were last read
    bank::BankPollThread pollThread;

    JUCE_DECLARE_NON_COPYABLE (BrowserIndex)
};
} // namespace t618::gui
