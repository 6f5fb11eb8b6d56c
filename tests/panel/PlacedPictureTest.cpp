// A picture stretched over an area, repainted in part (as the level readout repaints
// over the meter switches) shows there the pixels a whole paint of the window shows,
// whatever part is asked for; a whole paint draws it as the framework does.

#include "panel/PlacedPicture.h"
#include "panel/PanelTestSupport.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
namespace res = t618::resources;

/** Draws a picture over an area of itself, through a PlacedPicture. */
struct PictureHolder : juce::Component
{
    juce::Image image;
    juce::Rectangle<float> area;
    t618::gui::PlacedPicture picture;
    void paint (juce::Graphics& g) override { picture.draw (g, *this, image, area); }
};

/** An opaque window of noise with the holder inside it. */
struct Window : juce::Component
{
    juce::Image background;
    PictureHolder holder;
    Window()
    {
        setOpaque (true);
        setSize (300, 220);
        juce::Random random (49);
        background = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), false);
        for (int y = 0; y < getHeight(); ++y)
            for (int x = 0; x < getWidth(); ++x)
                background.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));
        addAndMakeVisible (holder);
    }
    void paint (juce::Graphics& g) override { g.drawImageAt (background, 0, 0); }
};

/** The window painted whole, or over a whole paint again through the clip alone. */
juce::Image paintedWindow (Window& window, const juce::Rectangle<int>* part)
{
    juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    {
        juce::Graphics g (image);
        window.paintEntireComponent (g, false);
    }
    if (part != nullptr)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (*part);
        window.paintEntireComponent (g, false);
    }
    return image;
}

struct Placement
{
    const char* name;
    juce::Rectangle<int> bounds;
    juce::Rectangle<float> area;
};
} // namespace

TEST (PlacedPicture, APartRepaintShowsWhatAWholePaintShows)
{
    const auto frame = t618test::stripFrame (res::BTN_meter_mode_IN_png, res::BTN_meter_mode_IN_pngSize, 2, 0);
    ASSERT_TRUE (frame.isValid());
    // The switch's sizes in the narrow and wide windows and between, at whole and
    // fractional places.
    const Placement placements[] { { "half size", { 84, 104, 35, 27 }, { 0.5f, 0.5f, 34.0f, 26.0f } },
                                   { "three quarters", { 42, 17, 52, 40 }, { 0.0f, 0.0f, 51.0f, 39.0f } },
                                   { "two thirds, at a fraction", { 179, 131, 48, 36 }, { 0.3f, 0.7f, 46.0f, 35.4f } },
                                   { "full size", { 7, 3, 69, 53 }, { 0.0f, 0.0f, 69.0f, 53.0f } },
                                   { "wider than high", { 120, 60, 60, 30 }, { 1.0f, 2.0f, 48.0f, 28.0f } } };
    for (const auto& placement : placements)
    {
        Window window;
        window.holder.image = frame;
        window.holder.setBounds (placement.bounds);
        window.holder.area = placement.area;
        const auto whole = paintedWindow (window, nullptr);
        EXPECT_FALSE (window.holder.picture.holdsCopy()) << placement.name << ": a whole paint draws in place";
        const auto b = placement.bounds;
        // Parts as the readout's numbers ask for: either half, a band across, one
        // reaching out of the picture, a single column.
        const std::vector<juce::Rectangle<int>> parts {
            b.withWidth (b.getWidth() / 2), b.withTrimmedLeft (b.getWidth() / 2), b.reduced (3, b.getHeight() / 3),
            b.translated (b.getWidth() / 3, b.getHeight() / 2), b.withTrimmedLeft (b.getWidth() / 2).withWidth (1)
        };
        for (const auto& part : parts)
        {
            const auto repainted = paintedWindow (window, &part);
            EXPECT_TRUE (window.holder.picture.holdsCopy()) << placement.name;
            int wrong = 0;
            for (int y = 0; y < whole.getHeight(); ++y)
                for (int x = 0; x < whole.getWidth(); ++x)
                    wrong += repainted.getPixelAt (x, y) == whole.getPixelAt (x, y) ? 0 : 1;
            EXPECT_EQ (wrong, 0) << placement.name << ", part " << part.toString();
        }
    }
}

TEST (PlacedPicture, AChangedPictureOrPlaceIsDrawnAgain)
{
    Window window;
    window.holder.image = t618test::stripFrame (res::BTN_meter_mode_IN_png, res::BTN_meter_mode_IN_pngSize, 2, 0);
    window.holder.setBounds (30, 40, 35, 27);
    window.holder.area = { 0.0f, 0.0f, 34.0f, 26.0f };
    const juce::Rectangle<int> part (30, 40, 17, 27);
    paintedWindow (window, &part);
    for (const auto& change : { "picture", "place" })
    {
        if (juce::String (change) == "picture")
            window.holder.image =
                t618test::stripFrame (res::BTN_meter_mode_IN_png, res::BTN_meter_mode_IN_pngSize, 2, 1);
        else
            window.holder.setTopLeftPosition (31, 43);
        const auto moved = window.holder.getBounds().withWidth (17);
        const auto repainted = paintedWindow (window, &moved);
        const auto whole = paintedWindow (window, nullptr);
        int wrong = 0;
        for (int y = moved.getY(); y < moved.getBottom(); ++y)
            for (int x = moved.getX(); x < moved.getRight(); ++x)
                wrong += repainted.getPixelAt (x, y) == whole.getPixelAt (x, y) ? 0 : 1;
        EXPECT_EQ (wrong, 0) << change;
    }
}
