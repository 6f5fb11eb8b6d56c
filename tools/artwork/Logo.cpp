// The product logo of the about box: a round badge with a bell curve over the
// model number.

#include "tools/artwork/Artwork.h"
#include "tools/artwork/Drawing.h"
#include "tools/artwork/Style.h"

namespace t618::artwork
{
namespace
{
// Paints from back to front in fixed pixel coordinates, so changing the size alone would not scale
// the badge. The face's radius of 226 over the disc's 244 leaves an 18 pixel ring showing.
juce::Image logo()
{
    constexpr int size = 512;
    auto image = newImage (size, size);
    juce::Graphics g (image);
    const juce::Point<float> c (256.0f, 256.0f);
    const auto disc = [c] (float r) { return juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (c); };

    juce::ColourGradient ring (Style::lowBands, { 40.0f, 40.0f }, Style::highBands, { 470.0f, 470.0f }, false);
    g.setGradientFill (ring);
    g.fillEllipse (disc (244.0f));
    juce::ColourGradient face (juce::Colour (0xff12475a), c.translated (0.0f, -220.0f), juce::Colour (0xff071a22),
                               c.translated (0.0f, 220.0f), false);
    g.setGradientFill (face);
    g.fillEllipse (disc (226.0f));

    // y grows downwards, so the boost is subtracted and the dips are added. The peak reaches y =
    // 130 at u = 0.5; at u = 0.2 and 0.8 the curve sinks to about 268, as the peak's tail still
    // lifts it a little. x runs from 86 to 426, centred on 256.
    juce::Path curve;
    for (int i = 0; i <= 120; ++i)
    {
        const float u = (float) i / 120.0f, d = (u - 0.5f) / 0.13f;
        const float y = 250.0f - 120.0f * std::exp (-0.5f * d * d)
                        + 26.0f * std::exp (-0.5f * ((u - 0.2f) / 0.07f) * ((u - 0.2f) / 0.07f))
                        + 26.0f * std::exp (-0.5f * ((u - 0.8f) / 0.07f) * ((u - 0.8f) / 0.07f));
        const juce::Point<float> pt (86.0f + 340.0f * u, y);
        if (i == 0)
            curve.startNewSubPath (pt);
        else
            curve.lineTo (pt);
    }
    // Six faint strokes, from 52 down to 17 pixels wide, overlap most near the curve, so the light
    // fades outwards.
    for (int i = 6; i >= 1; --i)
    {
        g.setColour (Style::highBands.withAlpha (0.06f));
        g.strokePath (curve, juce::PathStrokeType (10.0f + 7.0f * (float) i, juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));
    }
    // The gradient is fixed to the image, so the curve takes the ring's colours along the same
    // diagonal.
    g.setGradientFill (ring);
    g.strokePath (curve, juce::PathStrokeType (12.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    drawText (g, "T618", Style::Fonts::bold (104.0f), juce::Rectangle<float> (56.0f, 282.0f, 400.0f, 110.0f),
              juce::Justification::centred, juce::Colour (0xfff2f4f6));
    drawText (g, "S O L E N N E", Style::Fonts::medium (34.0f), juce::Rectangle<float> (56.0f, 380.0f, 400.0f, 44.0f),
              juce::Justification::centred, juce::Colour (0xff9aa1a9));
    return image;
}
} // namespace

void addLogo (ArtworkList& list)
{
    list.push_back ({ "logo.png", logo });
}
} // namespace t618::artwork
