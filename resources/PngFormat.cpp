/*
 * Walks the chunks of a PNG held in memory and converts rows between their plain and filtered
 * forms. unfilterRow rebuilds a row in place, in one loop per filter, while filterRow asks predict
 * for one byte at a time; both share paethPredictor, so the two directions agree. No state is kept
 * between calls: the caller passes the plain row above each time, and so has to decode rows from
 * top to bottom.
 */
#include "resources/PngFormat.h"

#include <cstdlib>
#include <cstring>

namespace t618::resources::png
{
namespace
{
// Picks the neighbour closest to left + above - aboveLeft. With 10, 20 and 15 the estimate is 15,
// the distances are 5, 5 and 0, and aboveLeft wins. Ties go to left, then above, an order the PNG
// format fixes.
std::uint8_t paethPredictor (int left, int above, int aboveLeft)
{
    const int p = left + above - aboveLeft;
    const int pa = std::abs (p - left), pb = std::abs (p - above), pc = std::abs (p - aboveLeft);
    if (pa <= pb && pa <= pc)
        return (std::uint8_t) left;
    return (std::uint8_t) (pb <= pc ? above : aboveLeft);
}

/** The prediction of byte i from the decoded row so far and the row above. */
std::uint8_t predict (Filter filter, const std::uint8_t* decoded, const std::uint8_t* previous, std::size_t i,
                      int pixelBytes)
{
    // Left means the same channel one pixel back, so the first pixelBytes bytes of a row have no
    // left neighbour and read zero.
    const int left = i >= (std::size_t) pixelBytes ? decoded[i - (std::size_t) pixelBytes] : 0;
    const int above = previous != nullptr ? previous[i] : 0;
    const int aboveLeft =
        previous != nullptr && i >= (std::size_t) pixelBytes ? previous[i - (std::size_t) pixelBytes] : 0;
    switch (filter)
    {
        case Filter::sub: return (std::uint8_t) left;
        case Filter::up: return (std::uint8_t) above;
        // The sum is an int: 200 and 100 average to 150, where a byte sum would have wrapped.
        case Filter::average: return (std::uint8_t) ((left + above) / 2);
        case Filter::paeth: return paethPredictor (left, above, aboveLeft);
        case Filter::none: break;
    }
    return 0;
}
} // namespace

std::uint32_t readBigEndian (const std::uint8_t* bytes)
{
    return ((std::uint32_t) bytes[0] << 24) | ((std::uint32_t) bytes[1] << 16) | ((std::uint32_t) bytes[2] << 8)
           | bytes[3];
}

// True also when visit ended the walk early, so a caller that stops on bad content has to remember
// that itself.
bool forEachChunk (const std::uint8_t* file, std::size_t size,
                   const std::function<bool (const char* type, const std::uint8_t* data, std::size_t length)>& visit)
{
    if (file == nullptr || size < signature.size() || std::memcmp (file, signature.data(), signature.size()) != 0)
        return false;
    constexpr std::size_t overhead = 12; // length, type and CRC
    for (std::size_t at = signature.size(); at + overhead <= size;)
    {
        const std::size_t length = readBigEndian (file + at);
        // The loop condition keeps size - at at 12 or more, so this subtraction cannot wrap. In a
        // file of 100 bytes, a chunk at 8 may hold at most 80 bytes of data.
        if (length > size - at - overhead)
            return false;
        const auto* type = reinterpret_cast<const char*> (file + at + 4);
        if (std::memcmp (type, "IEND", 4) == 0 || ! visit (type, file + at + 8, length))
            break;
        at += length + overhead;
    }
    return true;
}

bool isEightBitRgba (const std::uint8_t* header, std::size_t length)
{
    constexpr std::uint8_t bitDepth = 8, rgba = 6;
    // The length is tested first, which keeps the reads up to header[12] inside the chunk.
    return length == 13 && header[8] == bitDepth && header[9] == rgba && header[10] == 0 && header[11] == 0
           && header[12] == 0;
}

bool unfilterRow (std::uint8_t filterType, std::uint8_t* row, const std::uint8_t* previous, std::size_t length,
                  int pixelBytes)
{
    // One loop per filter: this runs for every row an image decodes.
    const auto bpp = (std::size_t) pixelBytes;
    switch (filterType)
    {
        case (std::uint8_t) Filter::none: return true;
        case (std::uint8_t) Filter::sub:
            // Runs upwards because row[i - bpp] must already be decoded; the first pixel has no
            // left neighbour and stays as stored.
            for (std::size_t i = bpp; i < length; ++i)
                row[i] = (std::uint8_t) (row[i] + row[i - bpp]);
            return true;
        case (std::uint8_t) Filter::up:
            if (previous != nullptr)
                for (std::size_t i = 0; i < length; ++i)
                    row[i] = (std::uint8_t) (row[i] + previous[i]);
            return true;
        case (std::uint8_t) Filter::average:
            for (std::size_t i = 0; i < length; ++i)
            {
                const int left = i >= bpp ? row[i - bpp] : 0, above = previous != nullptr ? previous[i] : 0;
                row[i] = (std::uint8_t) (row[i] + (left + above) / 2);
            }
            return true;
        case (std::uint8_t) Filter::paeth:
            // With zeros above, the Paeth estimate equals left, so the filter comes down to sub.
            if (previous == nullptr)
                return unfilterRow ((std::uint8_t) Filter::sub, row, previous, length, pixelBytes);
            // In the first pixel left and aboveLeft are zero, so the predictor would pick above.
            for (std::size_t i = 0; i < bpp && i < length; ++i)
                row[i] = (std::uint8_t) (row[i] + previous[i]);
            for (std::size_t i = bpp; i < length; ++i)
                row[i] = (std::uint8_t) (row[i] + paethPredictor (row[i - bpp], previous[i], previous[i - bpp]));
            return true;
        default: return false;
    }
}

void filterRow (Filter filter, const std::uint8_t* row, const std::uint8_t* previous, std::size_t length,
                int pixelBytes, std::uint8_t* out)
{
    // Predictions come from the plain row, so out must be a separate buffer. Differences wrap
    // modulo 256: 5 predicted as 10 is stored as 251, and 251 + 10 wraps back to 5.
    for (std::size_t i = 0; i < length; ++i)
        out[i] = (std::uint8_t) (row[i] - predict (filter, row, previous, i, pixelBytes));
}
} // namespace t618::resources::png
