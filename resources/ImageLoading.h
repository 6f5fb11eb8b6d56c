#pragma once

#include <juce_graphics/juce_graphics.h>

namespace t618::resources
{
/** The decoded image of an embedded PNG, through the framework's image cache:
    every strip is decoded once per process, however many users ask for it. */
juce::Image cachedImage (const char* data, int size);
} // namespace t618::resources
