#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace t618::resources
{
/** The image of an embedded PNG, one per file for the whole process, however many
    users ask for it. Its pixels are decoded as they are first read, a block of
    rows at a time, so a strip costs only the frames that are drawn (see
    BlockDecodedImage); a file not laid out in blocks is decoded whole at once. */
juce::Image cachedImage (const char* data, int size);

/** How many bytes of decoded pixels the embedded images hold now. */
std::size_t decodedImageBytes();
} // namespace t618::resources
