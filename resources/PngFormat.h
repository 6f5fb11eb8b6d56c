#pragma once

// The pieces of the PNG format that the embedded images need: walking the chunks
// of a file and the scanline filters. Free of the framework, so that the build's
// layout tool shares them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace t618::resources::png
{
inline constexpr std::array<std::uint8_t, 8> signature { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

std::uint32_t readBigEndian (const std::uint8_t* bytes);

/** Calls visit with the type (four characters), the data and the length of each
    chunk of a PNG in memory, in order, up to IEND or until visit answers false.
    False when the bytes are not a PNG or a chunk runs past their end. */
bool forEachChunk (const std::uint8_t* file, std::size_t size,
                   const std::function<bool (const char* type, const std::uint8_t* data, std::size_t length)>& visit);

/** Whether an IHDR chunk's data says 8 bits per channel, RGBA, the standard
    compression and filters and no interlace: the only images the block layout takes. */
bool isEightBitRgba (const std::uint8_t* header, std::size_t length);

/** The scanline filters of PNG: each stored row is a filter type byte and then the
    row's bytes, each predicted from the byte to its left, the one above, or both. */
enum class Filter : std::uint8_t
{
    none = 0,
    sub = 1,
    up = 2,
    average = 3,
    paeth = 4
};
inline constexpr int filterCount = 5;

/** Whether rows stored with the filter need the row above to be decoded. */
constexpr bool readsRowAbove (Filter f)
{
    return f == Filter::up || f == Filter::average || f == Filter::paeth;
}

/** Undoes a filter in place on a row of length bytes in pixels of pixelBytes bytes;
    previous is the decoded row above, or null for the first row (read as zeros).
    False for a filter type PNG does not know. */
bool unfilterRow (std::uint8_t filterType, std::uint8_t* row, const std::uint8_t* previous, std::size_t length,
                  int pixelBytes);

/** Applies a filter to a row into out (length bytes); previous as for unfilterRow. */
void filterRow (Filter filter, const std::uint8_t* row, const std::uint8_t* previous, std::size_t length,
                int pixelBytes, std::uint8_t* out);
} // namespace t618::resources::png
