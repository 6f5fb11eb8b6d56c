#pragma once

#include <juce_graphics/juce_graphics.h>

#include <limits>
#include <vector>

namespace t618::gui
{
/** Puts the display's picture together in one opaque image that a repaint only
    copies: the background, the analyser's traces over the plot and the cached
    overlay above them, blended as the framework blends images, so the picture
    is the one the three layers drawn in turn would give.

    Every image is in physical pixels: frame and background RGB of one size, the
    overlay ARGB of that size, the traces ARGB placed at an offset (or invalid).
    The images stay locked while a composer exists. */
class FrameComposer
{
public:
    FrameComposer (juce::Image& frame, const juce::Image& background, const juce::Image& traces,
                   juce::Point<int> tracesOrigin, const juce::Image& overlay);

    /** Composes one area of the frame (clipped to it). */
    void compose (juce::Rectangle<int> area);

    /** Composes rows of pixel columns of the traces' image within an area of it: for
        column c the rows [first, end) given, in the traces' pixels. */
    template <typename Rows>
    void composeColumns (const std::vector<Rows>& rows, juce::Rectangle<int> area)
    {
        area = area.getIntersection ({ 0, 0, (int) rows.size(), std::numeric_limits<int>::max() });
        // Row by row, as memory lies: each row takes the columns whose rows hold it.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int c = area.getX(); c < area.getRight();)
            {
                if (y < rows[(size_t) c].first || y >= rows[(size_t) c].end)
                {
                    ++c;
                    continue;
                }
                int end = c + 1;
                while (end < area.getRight() && y >= rows[(size_t) end].first && y < rows[(size_t) end].end)
                    ++end;
                composeRun (c, end, y);
                c = end;
            }
    }

private:
    juce::Image::BitmapData to, from, above, middle;
    juce::Rectangle<int> frameArea, tracesArea;
    juce::Point<int> origin;

    /** Composes the columns [first, end) of one row, in the traces' pixels. */
    void composeRun (int first, int end, int row);
    static juce::Image::BitmapData readTraces (const juce::Image& traces);
};
} // namespace t618::gui
