/*
 * Reads the block layout of a PNG held in memory and decodes single blocks of its rows. read()
 * walks the chunks once, gathers the size, the index and the compressed data, and accepts the
 * layout only if these agree. decodeBlock() relies on those checks: it inflates from the block's
 * start, undoes the row filters and writes premultiplied pixels. The layout points into the
 * caller's memory, which must outlive it.
 */
#include "resources/BlockedPng.h"

#include "resources/PngFormat.h"

#include <cstring>

namespace t618::resources
{
std::optional<BlockedPng> BlockedPng::read (const void* data, std::size_t size)
{
    BlockedPng layout;
    layout.file = data;
    layout.fileSize = size;
    bool header = false, index = false;
    // Counted because a block is inflated from one contiguous range; a second chunk would put its
    // header bytes in the middle of the data.
    int idatChunks = 0;
    const auto walked = png::forEachChunk (static_cast<const std::uint8_t*> (data), size,
                                           [&] (const char* type, const std::uint8_t* body, std::size_t length)
                                           {
                                               if (std::memcmp (type, "IHDR", 4) == 0)
                                               {
                                                   if (! png::isEightBitRgba (body, length))
                                                       return false;
                                                   layout.width = (int) png::readBigEndian (body);
                                                   layout.height = (int) png::readBigEndian (body + 4);
                                                   header = layout.width > 0 && layout.height > 0;
                                               }
                                               else if (std::memcmp (type, blocks::indexChunkType, 4) == 0
                                                        && length >= 4 && length % 4 == 0)
                                               {
                                                   // The first word is the row count, the rest are
                                                   // starts: 16 bytes give one count and three blocks.
                                                   layout.rowsPerBlock = (int) png::readBigEndian (body);
                                                   for (std::size_t i = 4; i < length; i += 4)
                                                       layout.blockStarts.push_back (png::readBigEndian (body + i));
                                                   index = true;
                                               }
                                               else if (std::memcmp (type, "IDAT", 4) == 0)
                                               {
                                                   layout.compressed = body;
                                                   layout.compressedSize = length;
                                                   ++idatChunks;
                                               }
                                               return true;
                                           });

    // The block count must equal the height divided by the rows per block, rounded up. With 100
    // rows in blocks of 32 that is 131 / 32 = 4, the last block holding 4 rows.
    if (! walked || ! header || ! index || idatChunks != 1 || layout.rowsPerBlock <= 0
        || layout.blockCount() != (layout.height + layout.rowsPerBlock - 1) / layout.rowsPerBlock)
        return std::nullopt;
    // Keeps the subtraction of start from compressedSize in decodeBlock above zero.
    for (const auto start : layout.blockStarts)
        if (start >= layout.compressedSize)
            return std::nullopt;
    return layout;
}

bool BlockedPng::decodeBlock (int block, std::uint8_t* firstLine, int lineStride) const
{
    if (block < 0 || block >= blockCount())
        return false;

    const auto rowBytes = (std::size_t) width * pixelBytes;
    const auto stored = rowBytes + 1; // the filter type byte first
    const int rows = rowsIn (block);
    std::vector<std::uint8_t> scanlines (stored * (std::size_t) rows);

    // After a full flush the compressed data continues as raw deflate data that
    // refers to nothing before it.
    const auto start = blockStarts[(size_t) block];
    // The range runs on to the end of the data, as the index gives no block lengths; reading stops
    // once this block's rows are filled.
    juce::MemoryInputStream source (compressed + start, compressedSize - start, false);
    juce::GZIPDecompressorInputStream inflater (&source, false, juce::GZIPDecompressorInputStream::deflateFormat);
    if (inflater.read (scanlines.data(), (int) scanlines.size()) != (int) scanlines.size())
        return false;

    // Null for the first row, as the block is decoded without its predecessor.
    const std::uint8_t* above = nullptr;
    for (int r = 0; r < rows; ++r)
    {
        auto* row = scanlines.data() + stored * (std::size_t) r;
        const auto filterType = row[0];
        ++row;
        // The range check comes before the cast to Filter; other values are left to unfilterRow. A
        // failure here may follow rows already written to the destination.
        if ((r == 0 && filterType < png::filterCount && png::readsRowAbove ((png::Filter) filterType))
            || ! png::unfilterRow (filterType, row, above, rowBytes, pixelBytes))
            return false;

        auto* line = reinterpret_cast<juce::PixelARGB*> (firstLine + (std::ptrdiff_t) r * lineStride);
        for (int x = 0; x < width; ++x)
        {
            // PNG stores alpha last while setARGB takes it first.
            const auto* rgba = row + x * pixelBytes;
            line[x].setARGB (rgba[3], rgba[0], rgba[1], rgba[2]);
            line[x].premultiply();
        }
        // The next row's filter needs the unfiltered PNG bytes, not the premultiplied pixels, so
        // this stays in the scanline buffer.
        above = row;
    }
    return true;
}
} // namespace t618::resources
