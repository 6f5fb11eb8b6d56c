#include "browser/BrowserIndex.h"

#include "bank/BankPaths.h"
#include "bank/BankScan.h"

namespace t618::gui
{
BrowserIndex::BrowserIndex (bank::BankPollThread::Completion onPassFinished) : pollThread (std::move (onPassFinished))
{
}

bool BrowserIndex::install (std::shared_ptr<const bank::BankIndex> fresh, juce::uint32 passGeneration)
{
    if (fresh == nullptr)
        return false;

    index = std::move (fresh);
    if (passGeneration == generation)
    {
        staleFiles.clear();
        staleFolders.clear();
    }
    return true;
}

bool BrowserIndex::isStale (const juce::File& preset) const
{
    const auto path = preset.getFullPathName();
    if (staleFiles.count (path) > 0)
        return true;
    for (const auto& folder : staleFolders)
        if (path.startsWith (folder))
            return true;
    return false;
}

void BrowserIndex::noteStaleFile (const juce::File& preset)
{
    staleFiles.insert (preset.getFullPathName());
    ++generation;
}

void BrowserIndex::noteStaleFolder (const juce::File& folder)
{
    staleFolders.push_back (folder.getFullPathName() + "/");
    ++generation;
}

void BrowserIndex::measureFingerprint()
{
    const auto root = bank::getBankRoot();
    int budget = 0;
    fingerprint = root.isDirectory() ? bank::scanBankFolder (root, root, nullptr, nullptr, nullptr, budget) : 0;
}

void BrowserIndex::startPass()
{
    pollThread.startPass (index, generation);
}

void BrowserIndex::stopPolling()
{
    pollThread.requestStop();
    pollThread.waitUntilIdle (pollStopWaitMs);
    pollThread.stop();
}
} // namespace t618::gui
