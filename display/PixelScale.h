#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace t618::gui
{
/** Physical pixels per component unit of a context: cached layers are drawn at
    this scale so they stay sharp on scaled displays. */
inline float pixelScaleOf (juce::Graphics& g)
{
    return std::max (0.5f, g.getInternalContext().getPhysicalPixelScaleFactor());
}
} // namespace t618::gui
