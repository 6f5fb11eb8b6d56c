#include "resources/BlockDecodedImage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <new>

namespace t618::resources
{
/** The process's account of decoded blocks: how many bytes, and which blocks were
    read least recently. One lock for all images, so one image's decode may give
    back another's blocks. */
struct BlockDecodedImage::Ledger
{
    std::recursive_mutex lock;
    std::list<std::pair<BlockDecodedImage*, int>> recent; // most recently read first
    std::size_t bytes = 0;
};

namespace
{
std::shared_ptr<BlockDecodedImage::Ledger> theLedger()
{
    // Each image keeps it alive, so it outlives the last image whatever the order
    // of destruction at the end of the process.
    static const auto ledger = std::make_shared<BlockDecodedImage::Ledger>();
    return ledger;
}

std::size_t pageSize()
{
    static const auto size = (std::size_t) sysconf (_SC_PAGESIZE);
    return size;
}
} // namespace

BlockDecodedImage::BlockDecodedImage (BlockedPng layout)
    : juce::ImagePixelData (juce::Image::ARGB, layout.width, layout.height),
      png (std::move (layout)),
      ledger (theLedger()),
      lineStride (png.width * BlockedPng::pixelBytes),
      mappedBytes ((std::size_t) lineStride * (std::size_t) png.height),
      decoded ((size_t) png.blockCount(), false),
      recentPlace ((size_t) png.blockCount())
{
    // Address space for the whole image; a page takes memory only once a block is
    // decoded into it, and gives it back when the block is forgotten.
    auto* mapped =
        mmap (nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    pixels = static_cast<std::uint8_t*> (mapped);
}

BlockDecodedImage::~BlockDecodedImage()
{
    {
        const std::lock_guard<std::recursive_mutex> hold (ledger->lock);
        for (int b = 0; b < png.blockCount(); ++b)
            if (decoded[(size_t) b])
                forget (b);
    }
    munmap (pixels, mappedBytes);
}

std::size_t BlockDecodedImage::decodedBytes()
{
    const auto ledger = theLedger();
    const std::lock_guard<std::recursive_mutex> hold (ledger->lock);
    return ledger->bytes;
}

std::size_t BlockDecodedImage::bytesOf (int block) const noexcept
{
    return (std::size_t) png.rowsIn (block) * (std::size_t) lineStride;
}

void BlockDecodedImage::initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                                              juce::Image::BitmapData::ReadWriteMode mode)
{
    {
        const std::lock_guard<std::recursive_mutex> hold (ledger->lock);
        if (mode != juce::Image::BitmapData::readOnly)
            keepWhole();
        else
            decodeRows (y, juce::jmax (1, bitmap.height));
    }

    const auto offset = (std::size_t) x * BlockedPng::pixelBytes + (std::size_t) y * (std::size_t) lineStride;
    bitmap.data = pixels + offset;
    bitmap.size = mappedBytes - offset;
    bitmap.pixelFormat = pixelFormat;
    bitmap.lineStride = lineStride;
    bitmap.pixelStride = BlockedPng::pixelBytes;

    if (mode != juce::Image::BitmapData::readOnly)
        sendDataChangeMessage();
}

std::unique_ptr<juce::LowLevelGraphicsContext> BlockDecodedImage::createLowLevelContext()
{
    {
        const std::lock_guard<std::recursive_mutex> hold (ledger->lock);
        keepWhole();
    }
    sendDataChangeMessage();
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (this));
}

juce::ImagePixelData::Ptr BlockDecodedImage::clone()
{
    juce::Image copy (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    {
        const juce::Image::BitmapData target (copy, juce::Image::BitmapData::writeOnly);
        const std::lock_guard<std::recursive_mutex> hold (ledger->lock);
        decodeRows (0, height);
        for (int row = 0; row < height; ++row)
            std::memcpy (target.getLinePointer (row), pixels + (std::size_t) row * (std::size_t) lineStride,
                         (std::size_t) lineStride);
    }
    return copy.getPixelData();
}

std::unique_ptr<juce::ImageType> BlockDecodedImage::createType() const
{
    return std::make_unique<juce::SoftwareImageType>();
}

//==============================================================================
// Everything below runs under the ledger's lock.

void BlockDecodedImage::decodeRows (int firstRow, int rowCount)
{
    if (whole)
        return;

    const int first = juce::jlimit (0, png.blockCount() - 1, firstRow / png.rowsPerBlock);
    const int last = juce::jlimit (first, png.blockCount() - 1, (firstRow + rowCount - 1) / png.rowsPerBlock);
    auto& recent = ledger->recent;
    for (int b = first; b <= last && ! whole; ++b)
    {
        if (decoded[(size_t) b])
        {
            recent.splice (recent.begin(), recent, recentPlace[(size_t) b]);
            continue;
        }
        decodeBlock (b);
    }

    // Give back the least recently read blocks, never those just asked for (they
    // are the most recent, so the walk stops before them).
    const auto asked = (std::size_t) (last - first + 1);
    while (ledger->bytes > budgetBytes && recent.size() > asked)
    {
        const auto [image, block] = recent.back();
        image->forget (block);
    }
}

void BlockDecodedImage::decodeBlock (int block)
{
    auto* firstLine = pixels + (std::size_t) png.firstRowOf (block) * (std::size_t) lineStride;
    if (! png.decodeBlock (block, firstLine, lineStride))
    {
        // Not laid out as promised: the framework decodes the whole image instead.
        decodeWholeWithTheFramework();
        return;
    }
    decoded[(size_t) block] = true;
    ledger->bytes += bytesOf (block);
    ledger->recent.emplace_front (this, block);
    recentPlace[(size_t) block] = ledger->recent.begin();
}

void BlockDecodedImage::decodeWholeWithTheFramework()
{
    const auto image = juce::ImageFileFormat::loadFrom (png.file, png.fileSize).convertedToFormat (juce::Image::ARGB);
    if (image.getWidth() == width && image.getHeight() == height)
    {
        const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
        for (int row = 0; row < height; ++row)
            std::memcpy (pixels + (std::size_t) row * (std::size_t) lineStride, source.getLinePointer (row),
                         (std::size_t) lineStride);
    }
    // Whatever it made of them, the image stays so: decoded whole and kept.
    for (int b = 0; b < png.blockCount(); ++b)
        if (decoded[(size_t) b])
            ledger->recent.erase (recentPlace[(size_t) b]);
        else
        {
            decoded[(size_t) b] = true;
            ledger->bytes += bytesOf (b);
        }
    whole = true;
}

void BlockDecodedImage::forget (int block)
{
    if (! decoded[(size_t) block])
        return;
    decoded[(size_t) block] = false;
    ledger->bytes -= bytesOf (block);
    if (! whole)
        ledger->recent.erase (recentPlace[(size_t) block]);

    // Only whole pages inside the block: its neighbours may share the edge pages.
    const auto begin = (std::size_t) png.firstRowOf (block) * (std::size_t) lineStride;
    const auto end = begin + bytesOf (block);
    const auto page = pageSize();
    const auto firstPage = (begin + page - 1) / page * page, lastPage = end / page * page;
    if (lastPage > firstPage)
        madvise (pixels + firstPage, lastPage - firstPage, MADV_DONTNEED);
}

void BlockDecodedImage::keepWhole()
{
    if (whole)
        return;
    for (int b = 0; b < png.blockCount() && ! whole; ++b)
        if (! decoded[(size_t) b])
            decodeBlock (b);
    // Kept: out of the recently-read list, so never given back.
    if (whole)
        return;
    for (int b = 0; b < png.blockCount(); ++b)
        ledger->recent.erase (recentPlace[(size_t) b]);
    whole = true;
}
} // namespace t618::resources
