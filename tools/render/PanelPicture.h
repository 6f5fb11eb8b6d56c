#pragma once

#include <juce_graphics/juce_graphics.h>

namespace t618::render
{
/** The knob panel as the plug-in shows it, every control at its default, at the
    reference size (372 x 689) and at twice that, side by side. */
juce::Image realPanelPicture();
} // namespace t618::render
