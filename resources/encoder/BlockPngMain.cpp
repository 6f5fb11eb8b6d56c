// Lays the artwork's PNG files out for embedding: the same pixels, in a PNG whose
// rows are compressed in blocks that inflate on their own, with an index of where
// each block starts (the layout of resources/BlockLayout.h), so that the plug-in
// decodes an image a block at a time.
//
//   t618_block_png <artwork folder> <output folder>
//
// Every PNG of the artwork folder is written to the output folder; a file whose
// bytes would not change is left alone, so nothing downstream rebuilds for nothing.
// A PNG that is not 8-bit RGBA without interlace is copied as it is.

#include "resources/BlockLayout.h"
#include "resources/PngFormat.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
namespace png = t618::resources::png;
using Bytes = std::vector<std::uint8_t>;
constexpr int pixelBytes = t618::resources::blocks::pixelBytes;

// About a frame of a knob strip is two or three blocks: the first paint of a
// window inflates little more than what it shows.
constexpr std::size_t blockTargetBytes = 32 * 1024;

void appendBigEndian (Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back ((std::uint8_t) (v >> shift));
}

void appendChunk (Bytes& out, const char* type, const Bytes& body)
{
    appendBigEndian (out, (std::uint32_t) body.size());
    const auto typeStart = out.size();
    out.insert (out.end(), type, type + 4);
    out.insert (out.end(), body.begin(), body.end());
    appendBigEndian (out, (std::uint32_t) crc32 (0, out.data() + typeStart, (uInt) (out.size() - typeStart)));
}

struct Decoded
{
    Bytes header; // the IHDR chunk's data
    int width = 0, height = 0;
    std::vector<Bytes> rows; // unfiltered RGBA
};

/** The pixels of an 8-bit RGBA PNG without interlace, or false for any other file. */
bool decode (const Bytes& file, Decoded& out)
{
    Bytes compressed;
    bool plain = true;
    const bool walked = png::forEachChunk (file.data(), file.size(),
                                           [&] (const char* type, const std::uint8_t* body, std::size_t length)
                                           {
                                               if (std::memcmp (type, "IHDR", 4) == 0)
                                               {
                                                   plain = png::isEightBitRgba (body, length);
                                                   out.header.assign (body, body + length);
                                                   out.width = (int) png::readBigEndian (body);
                                                   out.height = (int) png::readBigEndian (body + 4);
                                               }
                                               else if (std::memcmp (type, "IDAT", 4) == 0)
                                                   compressed.insert (compressed.end(), body, body + length);
                                               return plain;
                                           });
    if (! walked || ! plain || out.header.empty() || out.width <= 0 || out.height <= 0)
        return false;

    const std::size_t rowBytes = (std::size_t) out.width * pixelBytes;
    Bytes scanlines ((rowBytes + 1) * (std::size_t) out.height);
    uLongf size = (uLongf) scanlines.size();
    if (uncompress (scanlines.data(), &size, compressed.data(), (uLong) compressed.size()) != Z_OK
        || size != scanlines.size())
        return false;

    const std::uint8_t* above = nullptr;
    for (int r = 0; r < out.height; ++r)
    {
        const auto* stored = scanlines.data() + (rowBytes + 1) * (std::size_t) r;
        Bytes row (stored + 1, stored + 1 + rowBytes);
        if (! png::unfilterRow (stored[0], row.data(), above, rowBytes, pixelBytes))
            return false;
        out.rows.push_back (std::move (row));
        above = out.rows.back().data();
    }
    return true;
}

/** The filter that leaves the smallest sum of bytes taken as signed (the usual
    choice of PNG encoders); a block's first row may not read the row above. */
Bytes filteredRow (const Bytes& row, const std::uint8_t* above, bool firstOfBlock)
{
    Bytes best, candidate (row.size());
    long bestSum = -1;
    for (int f = 0; f < png::filterCount; ++f)
    {
        const auto filter = (png::Filter) f;
        if (firstOfBlock && png::readsRowAbove (filter))
            continue;
        png::filterRow (filter, row.data(), above, row.size(), pixelBytes, candidate.data());
        long sum = 0;
        for (const auto b : candidate)
            sum += std::abs ((int) (std::int8_t) b);
        if (bestSum < 0 || sum < bestSum)
        {
            bestSum = sum;
            best.assign (1, (std::uint8_t) f);
            best.insert (best.end(), candidate.begin(), candidate.end());
        }
    }
    return best;
}

/** Runs the compressor over input (which may be empty) with a flush mode into out. */
bool deflateInto (z_stream& z, Bytes& out, const Bytes& input, int flush)
{
    z.next_in = const_cast<Bytef*> (input.data());
    z.avail_in = (uInt) input.size();
    std::array<std::uint8_t, 1 << 16> buffer {};
    do
    {
        z.next_out = buffer.data();
        z.avail_out = (uInt) buffer.size();
        const int result = deflate (&z, flush);
        if (result == Z_STREAM_ERROR)
            return false;
        out.insert (out.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
    } while (z.avail_out == 0 || z.avail_in > 0);
    return true;
}

bool encode (const Decoded& image, Bytes& file)
{
    const std::size_t rowBytes = (std::size_t) image.width * pixelBytes;
    const int rowsPerBlock = (int) std::max<std::size_t> (1, blockTargetBytes / rowBytes);

    z_stream z {};
    if (deflateInit2 (&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    Bytes compressed, index;
    appendBigEndian (index, (std::uint32_t) rowsPerBlock);
    bool ok = true;
    for (int r = 0; r < image.height && ok; ++r)
    {
        const bool firstOfBlock = r % rowsPerBlock == 0;
        if (firstOfBlock)
        {
            // A full flush ends the block on a byte boundary and forgets the history:
            // what follows inflates without anything before it.
            if (r > 0)
                ok = deflateInto (z, compressed, {}, Z_FULL_FLUSH);
            // The first block starts after the two bytes of the zlib header.
            appendBigEndian (index, (std::uint32_t) std::max<std::size_t> (2, compressed.size()));
        }
        const auto* above = r > 0 ? image.rows[(size_t) r - 1].data() : nullptr;
        ok = ok && deflateInto (z, compressed, filteredRow (image.rows[(size_t) r], above, firstOfBlock), Z_NO_FLUSH);
    }
    ok = ok && deflateInto (z, compressed, {}, Z_FINISH);
    deflateEnd (&z);
    if (! ok)
        return false;

    file.assign (png::signature.begin(), png::signature.end());
    appendChunk (file, "IHDR", image.header);
    appendChunk (file, t618::resources::blocks::indexChunkType, index);
    appendChunk (file, "IDAT", compressed);
    appendChunk (file, "IEND", {});
    return true;
}

Bytes load (const fs::path& path)
{
    std::ifstream in (path, std::ios::binary);
    return Bytes (std::istreambuf_iterator<char> (in), {});
}

bool writeIfChanged (const fs::path& path, const Bytes& bytes)
{
    if (fs::exists (path) && load (path) == bytes)
        return true;
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());
    return out.good();
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: t618_block_png <artwork folder> <output folder>\n";
        return 2;
    }
    const fs::path from (argv[1]), to (argv[2]);
    std::error_code error;
    fs::create_directories (to, error);
    if (error)
    {
        std::cerr << "cannot create " << to << "\n";
        return 1;
    }

    int failures = 0;
    for (const auto& entry : fs::directory_iterator (from))
    {
        if (entry.path().extension() != ".png")
            continue;
        const auto original = load (entry.path());
        Decoded image;
        Bytes laidOut;
        const bool blocked = decode (original, image) && encode (image, laidOut);
        if (! writeIfChanged (to / entry.path().filename(), blocked ? laidOut : original))
        {
            std::cerr << "cannot write " << (to / entry.path().filename()) << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
