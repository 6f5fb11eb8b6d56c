/*
 * Paints the layer behind an open panel in three steps: the snapshot stretched to fill it, a dark
 * veil over that, then the panel's shadow. A picture made by makeBlurredSnapshot is handed to
 * cover, and is held until uncover drops it.
 */
#include "browser/SaveScrim.h"

#include "browser/BrowserPalette.h"

namespace t618::gui
{
namespace
{
constexpr int downscale = 4;
constexpr int blurKernelSize = 5;
constexpr float blurRadius = 2.0f;
constexpr float veilAlpha = 0.45f;
constexpr float shadowAlpha = 0.85f;
} // namespace

SaveScrim::SaveScrim()
{
    setInterceptsMouseClicks (true, false);
    setVisible (false);
}

juce::Image SaveScrim::makeBlurredSnapshot (const juce::Image& picture)
{
    // Integer division gives 0 for a side under 4 pixels, so each side is kept to at least 1: 1000
    // x 3 becomes 250 x 1.
    const auto w = juce::jmax (1, picture.getWidth() / downscale);
    const auto h = juce::jmax (1, picture.getHeight() / downscale);
    const auto small = picture.rescaled (w, h, juce::Graphics::highResamplingQuality);

    juce::Image blurred (juce::Image::ARGB, w, h, true);
    juce::ImageConvolutionKernel kernel (blurKernelSize);
    kernel.createGaussianBlur (blurRadius);
    kernel.applyToImage (blurred, small, blurred.getBounds());
    return blurred;
}

void SaveScrim::cover (juce::Image blurredPicture, juce::Rectangle<int> area, juce::Rectangle<int> panel)
{
    snapshot = std::move (blurredPicture);
    panelArea = panel;
    setBounds (area);
    setVisible (true);
}

void SaveScrim::uncover()
{
    setVisible (false);
    snapshot = {};
}

void SaveScrim::paint (juce::Graphics& g)
{
    const auto black = browserColours::get (browserColours::black);
    if (snapshot.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        g.drawImage (snapshot, getLocalBounds().toFloat());
    }
    g.fillAll (black.withAlpha (veilAlpha));

    if (! panelArea.isEmpty())
    {
        // The radius is a thirtieth of the panel's width but at least 6: a width of 480 gives 16,
        // while 150 would give 5 and gets 6.
        const juce::DropShadow shadow (black.withAlpha (shadowAlpha), juce::jmax (6, panelArea.getWidth() / 30), {});
        shadow.drawForRectangle (g, panelArea);
    }
}
} // namespace t618::gui
