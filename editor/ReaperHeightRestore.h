#pragma once

#include <functional>
#include <optional>

namespace t618::gui
{
/** REAPER at a host scale above 1 may open a window at another height than the one
    stored; this sets the stored height again once the size has settled: for at most
    30 steps of 100 ms and 3 resizes, and never against a resize made by someone
    else. Message thread only. */
class ReaperHeightRestore
{
public:
    /** Set up at the opening, when the window opened taller than the stored height
        (above 1); otherwise nothing happens. */
    void start (int storedHeight, int openedHeight);

    /** The height to restore; 0 once the restore has ended (or never began). */
    int getTargetHeight() const noexcept { return targetHeight; }
    bool isRunning() const noexcept { return targetHeight > 0; }

    /** One step, every 100 ms while it runs: the height to set now, if any. height:
        the window's now; scale: the host's; held: a mouse button is down or the
        window is paused; maximumHeight: the tallest the display allows (asked only
        when needed). */
    std::optional<int> step (int height, float scale, const std::function<bool()>& held,
                             const std::function<int()>& maximumHeight);

private:
    int targetHeight = 0, referenceHeight = 0, ticksLeft = 0, stableCount = 0, applyCount = 0;
};
} // namespace t618::gui
