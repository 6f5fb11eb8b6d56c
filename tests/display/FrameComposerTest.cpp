// The display's frame: one opaque picture composed from the background, the traces and
// the overlay, pixel for pixel what drawing the three in turn gives.

#include <gtest/gtest.h>

#include "display/FrameComposer.h"

#include <vector>

using t618::gui::FrameComposer;

namespace
{
// The seed makes the noise repeatable. cover is the chance that a pixel is set at all, the others
// staying clear; it has no effect on RGB images, where each pixel is set and opaque.
juce::Image noiseImage (juce::Image::PixelFormat format, int w, int h, int seed, float cover)
{
    juce::Image image (format, w, h, true);
    juce::Random random (seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (format == juce::Image::RGB || random.nextFloat() < cover)
                image.setPixelAt (
                    x, y,
                    juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                  (juce::uint8) random.nextInt (256),
                                  (juce::uint8) (format == juce::Image::RGB ? 255 : random.nextInt (256))));
    return image;
}

// The traces are smaller than the frame: with their origin at (20, 15) they cover columns 20 to 69
// and rows 15 to 44, so a composed frame also has a border without traces.
struct Layers
{
    static constexpr int w = 90, h = 60;
    juce::Image background = noiseImage (juce::Image::RGB, w, h, 1, 1.0f);
    juce::Image traces = noiseImage (juce::Image::ARGB, 50, 30, 2, 0.7f);
    juce::Image overlay = noiseImage (juce::Image::ARGB, w, h, 3, 0.3f);
    juce::Point<int> origin { 20, 15 };

    /** The three drawn in turn by the framework. */
    juce::Image drawnInTurn() const
    {
        juce::Image image (juce::Image::RGB, w, h, true);
        juce::Graphics g (image);
        g.drawImageAt (background, 0, 0);
        g.drawImageAt (traces, origin.x, origin.y);
        g.drawImageAt (overlay, 0, 0);
        return image;
    }
};

// The first differing pixel ends the comparison and is reported with its position.
void expectSame (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ASSERT_EQ (a.getPixelAt (x, y).getARGB(), b.getPixelAt (x, y).getARGB()) << x << ", " << y;
}

TEST (FrameComposer, AComposedAreaIsTheThreeLayersDrawnInTurn)
{
    Layers layers;
    juce::Image frame (juce::Image::RGB, Layers::w, Layers::h, true);
    FrameComposer (frame, layers.background, layers.traces, layers.origin, layers.overlay).compose (frame.getBounds());
    expectSame (frame, layers.drawnInTurn(), frame.getBounds());
}

TEST (FrameComposer, ComposedColumnsTouchOnlyTheirRows)
{
    Layers layers;
    juce::Image frame (juce::Image::RGB, Layers::w, Layers::h, true);
    // A uniform red marks the pixels that composeColumns leaves alone.
    frame.clear (frame.getBounds(), juce::Colours::red);
    struct Rows
    {
        int first, end;
    };
    // One entry for each column of the traces, counted from their own left edge. end is exclusive,
    // so { 0, 0 } is an empty column and { 2, 9 } covers rows 2 to 8.
    std::vector<Rows> rows (50, Rows { 0, 0 });
    rows[3] = { 2, 9 };
    rows[4] = { 5, 30 };
    rows[40] = { 0, 1 };
    FrameComposer (frame, layers.background, layers.traces, layers.origin, layers.overlay)
        .composeColumns (rows, { 0, 0, 50, 30 });

    const auto expected = layers.drawnInTurn();
    for (int c = 0; c < 50; ++c)
        for (int r = 0; r < 30; ++r)
        {
            // Rows and columns are relative to the traces: column 3, row 2 is the frame's pixel
            // (23, 17).
            const int x = layers.origin.x + c, y = layers.origin.y + r;
            const bool inside = r >= rows[(size_t) c].first && r < rows[(size_t) c].end;
            // Inside its rows a column must show all three layers blended; everywhere else the red
            // has to survive, including in columns next to composed ones.
            ASSERT_EQ (frame.getPixelAt (x, y).getARGB(),
                       inside ? expected.getPixelAt (x, y).getARGB() : juce::Colours::red.getARGB())
                << c << ", " << r;
        }
}
} // namespace
