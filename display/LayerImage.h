#pragma once

#include <juce_graphics/juce_graphics.h>

namespace t618::gui
{
/** A cached layer's image at the wanted pixel size: reused (cleared) when it has it. */
inline void prepareLayer (juce::Image& image, int w, int h, juce::Image::PixelFormat format = juce::Image::ARGB)
{
    if (image.isValid() && image.getWidth() == w && image.getHeight() == h && image.getFormat() == format)
        image.clear (image.getBounds());
    else
        image = juce::Image (format, w, h, true);
}
} // namespace t618::gui
