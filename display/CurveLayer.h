#pragma once

#include <juce_graphics/juce_graphics.h>

#include "display/DisplayView.h"
#include "model/Bands.h"

#include <array>

namespace t618::gui
{
/** The curves over the analyser, drawn into a cached image of the plot at the
    pixel scale: one filled curve per band in its colour (dashed while the band is
    off; the hovered, dragged or carded band stronger, the others faded while one
    is soloed) and the measured response in white. The unfocused bands are kept
    in a picture of their own, so a drag draws only its band and the measured curve
    again. Message thread. */
class CurveLayer
{
public:
    void invalidate() noexcept { dirty = true; }
    bool isDirty() const noexcept { return dirty; }

    /** Draws the layer over the plot (drawn again first when it is dirty or at
        another pixel scale). */
    void paint (juce::Graphics& g, const DisplayView& view, float pixelScale);

private:
    juce::Image image, bandsImage;
    float scale = 1.0f;
    bool dirty = true;
    juce::Rectangle<float> bandsContent;
    juce::Rectangle<int> content; // pixels of image that hold anything

    /** What the picture of the unfocused bands was drawn from. */
    struct BandsKey
    {
        float pixelScale = 0.0f;
        juce::Rectangle<int> plot;
        int height = 0;
        float sampleRate = 0.0f, range = 0.0f;
        int tableVersion = -1;
        int hovered = -1, drag = -1, card = -1, solo = -1;
        std::array<int, band::count> rowVersions {};
        std::array<juce::uint32, band::count> colours {};
        std::array<bool, band::count> active {};

        bool operator== (const BandsKey& other) const;
    } bandsKey;

    void draw (const DisplayView& view, float pixelScale);
    static BandsKey makeBandsKey (const DisplayView& view, float pixelScale);
    void drawBands (const DisplayView& view, float pixelScale, int w, int h);
    /** Draws one band's curve; answers the area it drew in (plot-local units). */
    static juce::Rectangle<float> paintBand (juce::Graphics& g, const DisplayView& view, int band);
    /** Where a band's curve can draw (plot-local units), empty for a flat row. */
    static juce::Rectangle<float> bandBounds (const DisplayView& view, int band);
};
} // namespace t618::gui
