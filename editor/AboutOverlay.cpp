/*
 * Takes a picture of the window, blurs it and keeps it as the backdrop of the about box. The box's
 * shown mode carries the state: request and closeOnPress write it, and applyRequest acts when it
 * differs from the mode applied last. The picture is taken before the mode changes, and
 * paintBehind draws it while the mode is not zero.
 */
#include "editor/AboutOverlay.h"

namespace t618::gui
{
namespace
{
constexpr int blurKernelSize = 7;
constexpr float blurRadius = 3.0f;
constexpr float veilOpacity = 0.2f;
} // namespace

AboutOverlay::AboutOverlay (juce::AudioProcessor& owner, const juce::String& format, const juce::String& platform)
    : aboutBox (owner, format, platform)
{
}

void AboutOverlay::request (juce::Component& window)
{
    // A second picture taken while the box shows would contain the box itself.
    const bool takeSnapshot = ! (aboutBox.shownMode != 0 && snapshot.isValid());
    juce::Image picture;
    if (takeSnapshot)
        picture = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
    aboutBox.shownMode = 1;
    if (takeSnapshot && picture.isValid())
    {
        // The blur reads picture while it writes snapshot, so snapshot needs its own pixels;
        // assigning a juce::Image would share them.
        snapshot = picture.createCopy();
        juce::ImageConvolutionKernel kernel (blurKernelSize);
        kernel.createGaussianBlur (blurRadius);
        kernel.applyToImage (snapshot, picture, window.getLocalBounds());
    }
}

bool AboutOverlay::closeOnPress (const juce::Component* pressed)
{
    if (! isShown() || pressed == &aboutBox.link)
        return false;
    aboutBox.shownMode = 0;
    return true;
}

std::optional<bool> AboutOverlay::applyRequest()
{
    if (aboutBox.shownMode == aboutBox.lastShownMode)
        return std::nullopt;
    const bool hidden = aboutBox.shownMode == 0;
    aboutBox.setVisible (! hidden);
    aboutBox.lastShownMode = aboutBox.shownMode;
    return hidden;
}

void AboutOverlay::paintBehind (juce::Graphics& g, juce::Rectangle<float> area) const
{
    if (! isShown())
        return;
    g.drawImage (snapshot, area);
    g.setColour (veilColour.withAlpha (veilOpacity));
    g.fillAll();
}

void AboutOverlay::place (int width, int height)
{
    const float w = (float) width, h = (float) height;
    // A 1000 by 600 window gives 250, 150, 500, 300; a 600 by 1000 one gives 0, 250, 600, 500.
    if (w > h)
        aboutBox.setBounds ((int) (w * 0.25f), (int) (h * 0.25f), (int) (w * 0.5f), (int) (h * 0.5f));
    else
        aboutBox.setBounds (0, (int) (h * 0.25f), width, (int) (h * 0.5f));
}
} // namespace t618::gui
