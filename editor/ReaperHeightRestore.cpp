/*
 * Arms a countdown when the window opened taller than stored, then answers on each step whether to
 * set the height again. start fills the fields that step consumes, and a target height of 0 means
 * the restore has ended.
 */
#include "editor/ReaperHeightRestore.h"

#include "editor/WindowGeometry.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace t618::gui
{
namespace
{
constexpr int restoreTicks = 30;
constexpr int stableTicks = 2;
constexpr int maxResizes = 2;
} // namespace

void ReaperHeightRestore::start (int storedHeight, int openedHeight)
{
    if (storedHeight <= 1 || openedHeight <= storedHeight)
        return;
    ticksLeft = restoreTicks;
    targetHeight = storedHeight;
    referenceHeight = openedHeight;
}

std::optional<int> ReaperHeightRestore::step (int height, float scale, const std::function<bool()>& held,
                                              const std::function<int()>& maximumHeight)
{
    if (--ticksLeft < 0 || applyCount > maxResizes)
    {
        targetHeight = 0;
        return std::nullopt;
    }

    if (scale <= WindowGeometry::scaledDisplayThreshold)
        return std::nullopt;

    if (held())
    {
        stableCount = 0;
        return std::nullopt;
    }

    const int minH =
        (int) (WindowGeometry::reaperMinimumFraction / juce::jmax (1.0f, scale) * WindowGeometry::referenceHeight);
    const int maxH = maximumHeight();
    // At scale 2 the minimum is 0.5 / 2 * 689 = 172; a target of 500 with a display maximum of 450
    // gives 450.
    const int want = targetHeight < minH ? minH : juce::jmin (juce::jmax (maxH, minH), targetHeight);

    if (std::abs (height - want) <= 1)
    {
        stableCount = 0;
        return std::nullopt;
    }
    if (std::abs (height - referenceHeight) > 1)
    {
        targetHeight = 0; // someone else resized the window
        return std::nullopt;
    }
    // Two steps in a row at the opening height only count and the third resizes, so a height still
    // changing is left alone.
    if (++stableCount <= stableTicks)
        return std::nullopt;

    ++applyCount;
    stableCount = 0;
    return want;
}
} // namespace t618::gui
