/*
 * Keeps one juce image per data address, letting BlockedPng::read choose between block-wise and
 * whole decoding, and adds up the pixel bytes that both kinds hold.
 */
#include "resources/ImageLoading.h"

#include "resources/BlockDecodedImage.h"

#include <atomic>
#include <map>
#include <mutex>

namespace t618::resources
{
namespace
{
/** Bytes of the images decoded whole (files not laid out in blocks). */
std::atomic<std::size_t> wholeBytes { 0 };
} // namespace

juce::Image cachedImage (const char* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};

    static std::mutex mutex;
    static std::map<const char*, juce::Image> images;
    // Held through the decoding too, so two threads asking for the same file cannot both decode
    // it.
    const std::lock_guard<std::mutex> lock (mutex);
    auto& image = images[data];
    // A file that failed to decode leaves a null image in the map, so the next call tries it
    // again.
    if (image.isNull())
    {
        if (auto layout = BlockedPng::read (data, (std::size_t) size))
            image = juce::Image (juce::ImagePixelData::Ptr (new BlockDecodedImage (std::move (*layout))));
        else if ((image = juce::ImageFileFormat::loadFrom (data, (std::size_t) size)).isValid())
            wholeBytes += (std::size_t) image.getWidth() * (std::size_t) image.getHeight() * 4;
    }
    return image;
}

std::size_t decodedImageBytes()
{
    return BlockDecodedImage::decodedBytes() + wholeBytes.load();
}
} // namespace t618::resources
