#pragma once

#include "bank/BankIndex.h"
#include "bank/BankPollThread.h"

#include <memory>
#include <unordered_set>
#include <vector>

namespace t618::gui
{
/** The browser's background bank index: the poll thread that rebuilds it, the last
    index installed, the bank's fingerprint, and the stale marks that hide this
    browser's own removals and moves until an index built after them arrives.
    Message thread only; the poll thread hands its results back through the
    completion given at construction. */
class BrowserIndex
{
public:
    static constexpr int pollStopWaitMs = 4000;

    explicit BrowserIndex (bank::BankPollThread::Completion onPassFinished);

    /** The last index installed; empty until the first pass returns. */
    const std::shared_ptr<const bank::BankIndex>& get() const { return index; }
    /** Installs a pass's index (a failed pass, none, is not installed: false). The
        stale marks go when no own change came after the pass started. */
    bool install (std::shared_ptr<const bank::BankIndex> fresh, juce::uint32 passGeneration);
    /** Forgets the installed index: the state before the first pass returns. */
    void forget() { index.reset(); }

    /** Whether a preset lies under an own removal or move made since the index was built. */
    bool isStale (const juce::File& preset) const;
    /** Records an own removal, rename or move of a preset or a folder. */
    void noteStaleFile (const juce::File& preset);
    void noteStaleFolder (const juce::File& folder);
    bool hasStaleMarks() const { return ! staleFiles.empty() || ! staleFolders.empty(); }
    /** How many own changes this browser made to the bank. */
    juce::uint32 getGeneration() const { return generation; }

    /** The bank's fingerprint at the last reading of the lists or accepted pass. */
    juce::uint64 getFingerprint() const { return fingerprint; }
    void setFingerprint (juce::uint64 newFingerprint) { fingerprint = newFingerprint; }
    /** Measures the bank's fingerprint now (0 without a bank root). */
    void measureFingerprint();

    /** Starts a poll pass unless one runs. */
    void startPass();
    bool isPassRunning() const { return ! pollThread.isIdle(); }
    /** Waits at most timeoutMs (-1: for ever) for a running pass; true when none runs after. */
    bool waitUntilIdle (int timeoutMs) { return pollThread.waitUntilIdle (timeoutMs); }
    /** Asks a running pass to end, waits a while for it, then stops the thread. */
    void stopPolling();

private:
    std::shared_ptr<const bank::BankIndex> index;
    std::unordered_set<juce::String> staleFiles;
    std::vector<juce::String> staleFolders;
    juce::uint32 generation = 0;
    juce::uint64 fingerprint = 0;
    bank::BankPollThread pollThread;

    JUCE_DECLARE_NON_COPYABLE (BrowserIndex)
};
} // namespace t618::gui
