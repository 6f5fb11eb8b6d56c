/*
 * Blends the traces and the overlay over the background and stores the result in the frame. The
 * constructor locks the images and works out where they overlap; compose then fills a whole
 * rectangle, while composeRun redoes a run of trace pixels in one row. Both start from the
 * background and not from the frame's old content, so composing an area again gives the same
 * pixels.
 */
#include "display/FrameComposer.h"

#include <cstring>

namespace t618::gui
{
namespace
{
// Stands in for invalid traces, so that the bitmap lock has an image to hold. tracesArea is empty
// in that case, so its pixel is not read.
const juce::Image& blank()
{
    static const juce::Image image (juce::Image::ARGB, 1, 1, true);
    return image;
}
} // namespace

FrameComposer::FrameComposer (juce::Image& frame, const juce::Image& background, const juce::Image& traces,
                              juce::Point<int> tracesOrigin, const juce::Image& overlay)
    : to (frame, juce::Image::BitmapData::writeOnly),
      from (background, juce::Image::BitmapData::readOnly),
      above (overlay, juce::Image::BitmapData::readOnly),
      middle (traces.isValid() ? traces : blank(), juce::Image::BitmapData::readOnly),
      frameArea (frame.getBounds().getIntersection (background.getBounds()).getIntersection (overlay.getBounds())),
      tracesArea (traces.isValid() ? (traces.getBounds() + tracesOrigin).getIntersection (frameArea)
                                   : juce::Rectangle<int>()),
      origin (tracesOrigin)
{
    // The pixel loops step through memory as packed PixelRGB and PixelARGB, so other formats would
    // be misread.
    jassert (frame.getFormat() == juce::Image::RGB && background.getFormat() == juce::Image::RGB);
    jassert (overlay.getFormat() == juce::Image::ARGB);
}

void FrameComposer::compose (juce::Rectangle<int> area)
{
    area = area.getIntersection (frameArea);
    if (area.isEmpty())
        return;
    // In the frame's pixels; when the traces miss the area this is empty, and no row passes the
    // test below.
    const auto traced = tracesArea.getIntersection (area);
    const int x0 = area.getX(), width = area.getWidth();
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        auto* out = reinterpret_cast<juce::PixelRGB*> (to.getPixelPointer (x0, y));
        std::memcpy (out, from.getPixelPointer (x0, y), (size_t) width * sizeof (juce::PixelRGB));

        if (y >= traced.getY() && y < traced.getBottom())
        {
            // Subtracting the origin turns frame positions into the traces' own: with an origin of
            // 40, frame column 50 reads trace column 10.
            const auto* trace = reinterpret_cast<const juce::PixelARGB*> (
                middle.getPixelPointer (traced.getX() - origin.x, y - origin.y));
            auto* dest = out + (traced.getX() - x0);
            for (int i = 0; i < traced.getWidth(); ++i)
                if (trace[i].getAlpha() != 0)
                    dest[i].blend (trace[i]);
        }

        const auto* top = reinterpret_cast<const juce::PixelARGB*> (above.getPixelPointer (x0, y));
        for (int i = 0; i < width; ++i)
            if (top[i].getAlpha() != 0)
                out[i].blend (top[i]);
    }
}

void FrameComposer::composeRun (int first, int end, int row)
{
    const int y = origin.y + row;
    if (y < tracesArea.getY() || y >= tracesArea.getBottom())
        return;
    // Clipping to tracesArea, which already lies within the frame, keeps the reads and writes
    // below inside all four images. With an origin of 40, columns 10 to 20 become 50 to 60.
    const int x0 = std::max (origin.x + first, tracesArea.getX()),
              x1 = std::min (origin.x + end, tracesArea.getRight());
    if (x0 >= x1)
        return;
    auto* out = reinterpret_cast<juce::PixelRGB*> (to.getPixelPointer (x0, y));
    const auto* back = reinterpret_cast<const juce::PixelRGB*> (from.getPixelPointer (x0, y));
    const auto* trace = reinterpret_cast<const juce::PixelARGB*> (middle.getPixelPointer (x0 - origin.x, row));
    const auto* top = reinterpret_cast<const juce::PixelARGB*> (above.getPixelPointer (x0, y));
    for (int i = 0; i < x1 - x0; ++i)
    {
        // Blended in a local copy and stored once, so the frame never holds a half-composed pixel.
        auto pixel = back[i];
        if (trace[i].getAlpha() != 0)
            pixel.blend (trace[i]);
        if (top[i].getAlpha() != 0)
            pixel.blend (top[i]);
        out[i] = pixel;
    }
}
} // namespace t618::gui
