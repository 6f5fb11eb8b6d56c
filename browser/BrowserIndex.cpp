// The background bank index: starting poll passes, installing their results, the
// stale marks of this browser's own changes, and the 250 ms timer that drives them.

#include "browser/ZRBankBrowser.h"

#include "bank/Favourites.h"

namespace t618::gui
{
namespace
{
/** Whether millisecond-counter time now lies after deadline, across the counter's wrap. */
bool hasPassed (juce::uint32 now, juce::uint32 deadline)
{
    return (juce::int32) (now - deadline) > 0;
}
} // namespace

bool ZRBankBrowser::isStale (const juce::File& preset) const
{
    const auto path = preset.getFullPathName();
    if (staleFiles.count (path) > 0)
        return true;
    for (const auto& folder : staleFolders)
        if (path.startsWith (folder))
            return true;
    return false;
}

void ZRBankBrowser::noteStaleFile (const juce::File& preset)
{
    staleFiles.insert (preset.getFullPathName());
    ++generation;
}

void ZRBankBrowser::noteStaleFolder (const juce::File& folder)
{
    staleFolders.push_back (folder.getFullPathName() + "/");
    ++generation;
}

void ZRBankBrowser::startPollPass()
{
    pollThread.startPass (index, generation);
}

void ZRBankBrowser::installIndex (juce::uint64 newFingerprint, std::shared_ptr<const bank::BankIndex> newIndex,
                                  juce::uint32 passGeneration)
{
    if (newIndex != nullptr)
    {
        index = std::move (newIndex);
        if (passGeneration == generation)
        {
            staleFiles.clear();
            staleFolders.clear();
        }

        if (! isVisible())
            return;

        if (view == searchView && ! savePanel.isVisible())
        {
            const auto selected = rememberSelectedPreset();
            runSearch();
            fileList.updateContent();
            reselectPreset (selected);
        }
        repaint();
    }

    if (isVisible() && newFingerprint != fingerprint && ! savePanel.isVisible())
    {
        fingerprint = newFingerprint;
        rebuildLists();
        showMessage ("The bank changed on disk; the list has been re-read.");
    }
}

void ZRBankBrowser::timerCallback()
{
    if (savePanel.isVisible())
        updatePanelHelp();
    else
    {
        updateHoverHelp();
        panelMessageExpiry = 0;
        if (savePanel.messageLine.isNotEmpty())
            setPanelMessageLine ({});
    }

    if (messageExpiry != 0 && hasPassed (now(), messageExpiry))
    {
        messageExpiry = 0;
        message.clear();
        repaint();
    }

    if (++tickCount % ticksPerPoll != 0)
        return;

    if (view == favouritesView)
    {
        if (savePanel.isVisible())
            return;
        const auto stored = bank::getFavourites();
        if (stored != favourites)
        {
            favourites = stored;
            const auto selected = rememberSelectedPreset();
            showFavorites();
            fileList.updateContent();
            reselectPreset (selected);
            catList.repaint();
        }
    }

    if (! savePanel.isVisible() && ! isPollRunning())
        startPollPass();
}
} // namespace t618::gui
