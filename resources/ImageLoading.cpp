#include "resources/ImageLoading.h"

namespace t618::resources
{
juce::Image cachedImage (const char* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageCache::getFromMemory (data, size);
}
} // namespace t618::resources
