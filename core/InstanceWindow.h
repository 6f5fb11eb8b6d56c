#pragma once

#include "core/ReferenceGeometry.h"
#include "core/SessionWindowState.h"
#include "core/SizingTarget.h"

#include <atomic>

namespace t618::core
{
/** What an instance keeps for its window: the window's entries in the session
    state, what lasts between openings outside it (the open window's layout width,
    the browser's last view), and the flag that tells the host of a change the
    window made.

    The session entries and the flag may be used from any thread; the rest belongs
    to the message thread. A test builds one on a parameter tree of its own. */
class InstanceWindow : public SizingTarget
{
public:
    InstanceWindow (juce::AudioProcessorValueTreeState& parameters, juce::CriticalSection& stateLock);

    SessionWindowState& getSessionWindowState() noexcept override { return session; }
    const SessionWindowState& getSessionWindowState() const noexcept { return session; }

    /** The open window's layout width in reference units (1092 wide, 372 narrow),
        which turns its reference units into pixels. */
    float getLayoutWidth() const noexcept override { return layoutWidth; }
    void setLayoutWidth (float width) noexcept override { layoutWidth = width; }

    /** The preset browser reopens in its Favorites view when the last one closed there. */
    bool reopensBrowserInFavorites() const noexcept { return browserInFavorites; }
    void setReopenBrowserInFavorites (bool favorites) noexcept { browserInFavorites = favorites; }

    /** The window changed something the host must learn of; the panel's timer takes it. */
    void markStateChanged() noexcept { stateChanged.store (true); }
    bool takeStateChanged() noexcept { return stateChanged.exchange (false); }
    bool isStateChangePending() const noexcept { return stateChanged.load(); }

private:
    SessionWindowState session;
    float layoutWidth = ReferenceGeometry::narrowWidth;
    bool browserInFavorites = false;
    std::atomic<bool> stateChanged { false };
};
} // namespace t618::core
