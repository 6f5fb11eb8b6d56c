#pragma once

#include "resources/BlockLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace t618::resources
{
/** An embedded image laid out in blocks of rows (BlockLayout.h). Any PNG decoder
    reads it as a plain PNG; this one can decode any block alone, so an image is
    decoded a piece at a time. */
struct BlockedPng
{
    static constexpr int pixelBytes = blocks::pixelBytes;

    const void* file = nullptr; // the whole PNG
    std::size_t fileSize = 0;
    int width = 0, height = 0, rowsPerBlock = 0;
    std::vector<std::uint32_t> blockStarts;
    const std::uint8_t* compressed = nullptr;
    std::size_t compressedSize = 0;

    /** The layout of a PNG in memory, or nothing when it is not laid out so. */
    static std::optional<BlockedPng> read (const void* data, std::size_t size);

    int blockCount() const noexcept { return (int) blockStarts.size(); }
    int firstRowOf (int block) const noexcept { return block * rowsPerBlock; }
    int rowsIn (int block) const noexcept { return juce::jmin (rowsPerBlock, height - firstRowOf (block)); }

    /** Decodes one block into premultiplied ARGB, as the framework's PNG decoder
        would, at rows of lineStride bytes from firstLine; false for damaged data. */
    bool decodeBlock (int block, std::uint8_t* firstLine, int lineStride) const;
};
} // namespace t618::resources
