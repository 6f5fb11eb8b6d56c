#pragma once

#include "resources/BlockedPng.h"

#include <juce_graphics/juce_graphics.h>

#include <list>
#include <memory>
#include <vector>

namespace t618::resources
{
/** The pixels of an embedded image, decoded a block of rows at a time when first
    read (a window's first paint reads one frame of each strip, not the strip),
    and given back, the least recently read first, while the decoded pixels of all
    such images pass their budget. Read through the framework's bitmap access like
    any image. An image that is drawn into or opened for writing is decoded whole
    and kept. Thread-safe; reads come from the message thread. */
class BlockDecodedImage final : public juce::ImagePixelData
{
public:
    explicit BlockDecodedImage (BlockedPng layout);
    ~BlockDecodedImage() override;

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
    Ptr clone() override;
    std::unique_ptr<juce::ImageType> createType() const override;
    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                               juce::Image::BitmapData::ReadWriteMode mode) override;

    /** Bytes of decoded pixels that all such images hold now. */
    static std::size_t decodedBytes();

    /** What they may hold: an open window shows one frame of each strip and the
        panel's few whole images, about a tenth of this; a knob turned through its
        whole travel decodes its strip, up to 20 MB. */
    static constexpr std::size_t budgetBytes = 48 * 1024 * 1024;

    struct Ledger;

private:
    void decodeRows (int firstRow, int rowCount);
    void decodeBlock (int block);
    void decodeWholeWithTheFramework();
    void forget (int block);
    void keepWhole();
    std::size_t bytesOf (int block) const noexcept;

    const BlockedPng png;
    const std::shared_ptr<Ledger> ledger;
    const int lineStride;
    const std::size_t mappedBytes;
    std::uint8_t* pixels = nullptr;
    std::vector<bool> decoded;
    std::vector<std::list<std::pair<BlockDecodedImage*, int>>::iterator> recentPlace;
    bool whole = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BlockDecodedImage)
};
} // namespace t618::resources
