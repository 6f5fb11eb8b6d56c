// The embedded images decode only what is drawn: a window's first paint shows one
// frame of each strip, so only such pieces are decoded, and the decoded pixels of
// all the images together stay under 80 MB however much of them is drawn; what is
// decoded is exactly what the framework's PNG decoder makes of the same bytes.
//
// The decoder maps and gives back pages itself. Built with AddressSanitizer this
// shows it reads and writes only its own memory. CI does not run that build (it
// compiles the framework a second time); by hand:
//
//   cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DT618_BUILD_BENCHMARKS=OFF
//         -DCMAKE_CXX_FLAGS="-fsanitize=address -fno-omit-frame-pointer"
//         -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address
//   cmake --build build-asan --target t618_tests_look -j3
//   build-asan/tests/t618_tests_look --gtest_shuffle
//
// (Such a build leaves out the tests' allocation hook, as the ThreadSanitizer one does.)

#include "resources/ImageLoading.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
namespace res = t618::resources;

struct Embedded
{
    const char* name;
    const char* data;
    const int& size;
    const char* file;
};

#define T618_EMBEDDED(constant, file) Embedded { #constant, res::constant, res::constant##Size, file },
const Embedded images[] = { T618_IMAGE_RESOURCES (T618_EMBEDDED) };
#undef T618_EMBEDDED

constexpr std::size_t megabyte = 1024 * 1024;
constexpr std::size_t decodedLimit = 80 * megabyte;

void draw (const juce::Image& image)
{
    juce::Image target (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    juce::Graphics g (target);
    g.drawImageAt (image, 0, 0);
}

/** A frame-sized piece of a strip (frames are about as high as the strip is wide),
    or the whole of an image that is not a strip. */
juce::Rectangle<int> pieceOf (const juce::Image& image, int index)
{
    const int w = image.getWidth(), h = image.getHeight();
    if (h < 3 * w)
        return image.getBounds();
    const int pieces = h / w;
    return { 0, (index % pieces) * w, w, w };
}

/** The rows of an area of two images compared byte for byte. */
bool samePixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData pa (a, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    const juce::Image::BitmapData pb (b, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    if (pa.pixelFormat != pb.pixelFormat)
        return false;
    for (int y = 0; y < area.getHeight(); ++y)
        if (std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), (size_t) (area.getWidth() * pa.pixelStride))
            != 0)
            return false;
    return true;
}

TEST (ImageDecoding, AFirstPaintDecodesOnlyWhatItShows)
{
    // One frame-sized piece of every strip and every other image whole, as a first paint.
    for (const auto& e : images)
    {
        const auto image = res::cachedImage (e.data, e.size);
        ASSERT_TRUE (image.isValid()) << e.name;
        draw (image.getClippedImage (pieceOf (image, image.getHeight() / juce::jmax (1, image.getWidth()) / 2)));
    }
    EXPECT_LT (res::decodedImageBytes(), decodedLimit) << res::decodedImageBytes() / megabyte << " MB";
}

TEST (ImageDecoding, DrawingEveryFrameKeepsTheDecodedPixelsWithinTheLimit)
{
    std::size_t most = 0;
    for (const auto& e : images)
    {
        const auto image = res::cachedImage (e.data, e.size);
        const int pieces = juce::jmax (1, image.getHeight() / juce::jmax (1, image.getWidth()));
        for (int i = 0; i < pieces; ++i)
        {
            draw (image.getClippedImage (pieceOf (image, i)));
            most = juce::jmax (most, res::decodedImageBytes());
        }
    }
    EXPECT_LT (most, decodedLimit) << most / megabyte << " MB";
}

class EmbeddedPixels : public ::testing::TestWithParam<Embedded>
{
};

// Decoded in pieces, in any order, and again after other images pushed them out.
TEST_P (EmbeddedPixels, AreWhatTheFrameworksDecoderMakesOfThem)
{
    const auto& e = GetParam();
    const auto reference = juce::ImageFileFormat::loadFrom (e.data, (size_t) e.size);
    const auto image = res::cachedImage (e.data, e.size);
    ASSERT_TRUE (reference.isValid() && image.isValid()) << e.name;
    ASSERT_EQ (image.getBounds(), reference.getBounds()) << e.name;
    ASSERT_EQ (image.getFormat(), reference.getFormat()) << e.name;

    const int pieces = juce::jmax (1, image.getHeight() / juce::jmax (1, image.getWidth()));
    for (const int i : { pieces - 1, pieces / 2, 0 })
        EXPECT_TRUE (samePixels (image, reference, pieceOf (image, i))) << e.name << ", piece " << i;
    EXPECT_TRUE (samePixels (image, reference, image.getBounds())) << e.name;
}

// Laid out in blocks for embedding, the pixels stay the artwork's own.
TEST_P (EmbeddedPixels, AreTheArtworksPixels)
{
    const auto& e = GetParam();
    const auto drawn = juce::ImageFileFormat::loadFrom (juce::File (T618_ARTWORK_DIR).getChildFile (e.file));
    const auto embedded = juce::ImageFileFormat::loadFrom (e.data, (size_t) e.size);
    ASSERT_TRUE (drawn.isValid() && embedded.isValid()) << e.file;
    ASSERT_EQ (embedded.getBounds(), drawn.getBounds()) << e.file;
    EXPECT_TRUE (samePixels (embedded, drawn, drawn.getBounds())) << e.file;
}

INSTANTIATE_TEST_SUITE_P (AllImages, EmbeddedPixels, ::testing::ValuesIn (images),
                          [] (const auto& test)
                          { return juce::String (test.param.name).trimCharactersAtStart ("_").toStdString(); });
} // namespace
