#pragma once

#include "look/GuiTestSupport.h"
#include "resources/ImageLoading.h"

namespace t618test
{
/** Frame i of a vertical strip of the given frame count. */
inline juce::Image stripFrame (const char* data, int size, int frames, int index)
{
    const auto strip = t618::resources::cachedImage (data, size);
    const int h = strip.getHeight() / frames;
    return strip.getClippedImage ({ 0, index * h, strip.getWidth(), h });
}

/** Whether the picture shows the frame with its top at offsetY, over the rows both cover. */
inline bool showsFrame (const juce::Image& picture, const juce::Image& frame, int offsetY)
{
    int compared = 0;
    for (int y = 0; y < frame.getHeight(); ++y)
    {
        const int py = y + offsetY;
        if (py < 0 || py >= picture.getHeight())
            continue;
        for (int x = 0; x < juce::jmin (frame.getWidth(), picture.getWidth()); ++x)
        {
            if (picture.getPixelAt (x, py).getARGB() != frame.getPixelAt (x, y).getARGB())
                return false;
            ++compared;
        }
    }
    return compared > 0;
}
} // namespace t618test
