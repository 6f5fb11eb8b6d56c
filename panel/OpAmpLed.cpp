/*
 * Turns drive readings into a light that rises at once, holds, then fades. tick() moves level and
 * copies it to shownLevel when the difference is worth a repaint; paint() draws from shownLevel
 * alone, so a repaint from elsewhere shows the same light.
 */
#include "panel/OpAmpLed.h"

#include <cmath>

namespace t618::gui
{
namespace
{
const juce::Colour amber (0xffffa726);
const juce::Colour unlitBody (0xff3b3024);
constexpr float glowAlpha = 0.6f;
constexpr float bodyFraction = 0.6f;
constexpr float rimAlpha = 0.65f, rimThickness = 1.0f;

// Brightens each channel towards white by amount, keeping alpha.
juce::Colour brightenedBy (juce::Colour c, float amount)
{
    // Shrinks the distance to 255: with amount 0.25, a channel of 155 becomes 255 - 100 / 1.25 =
    // 175.
    const auto up = [amount] (juce::uint8 v)
    { return (juce::uint8) (255.0f - (255.0f - (float) v) / (1.0f + amount)); };
    return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}

juce::Colour darkenedBy (juce::Colour c, float amount)
{
    const auto down = [amount] (juce::uint8 v) { return (juce::uint8) ((float) v / (1.0f + amount)); };
    return juce::Colour (down (c.getRed()), down (c.getGreen()), down (c.getBlue()), c.getAlpha());
}
} // namespace

OpAmpLed::OpAmpLed()
{
    setInterceptsMouseClicks (false, false);
}

OpAmpLed::~OpAmpLed() = default;

float OpAmpLed::levelFor (float driveDb, bool audioRecent)
{
    // Written as a negated comparison so that a NaN reading also counts as no drive.
    if (! audioRecent || ! (driveDb > lowestDriveDb))
        return 0.0f;
    if (driveDb < 0.0f)
        return baseLevel;
    // At 1.5 dB this gives 0.3 + 0.7 * 0.5 = 0.65; above 3 dB it stays at 1.
    return baseLevel + (1.0f - baseLevel) * juce::jmin (driveDb, fullDriveDb) / fullDriveDb;
}

bool OpAmpLed::tick (float driveDb, bool audioRecent)
{
    const float n = levelFor (driveDb, audioRecent);
    // An equal reading counts too, so steady drive keeps refilling the hold.
    if (n >= level)
    {
        level = n;
        holdTicks = holdTickCount;
    }
    else if (holdTicks > 0)
        --holdTicks;
    else
    {
        // From 1 the level goes 0.72, 0.52 and so on; the eleventh step, about 0.027, falls under
        // offLevel and becomes 0, which a pure decay would only approach.
        level *= decay;
        if (level < offLevel)
            level = 0.0f;
    }

    // Compared with the level last drawn, not the last tick's, so small changes add up until they
    // show.
    if (std::abs (level - shownLevel) > repaintThreshold)
    {
        shownLevel = level;
        repaint();
        return true;
    }
    return false;
}

void OpAmpLed::paint (juce::Graphics& g)
{
    const float l = shownLevel;
    const auto bounds = getLocalBounds().toFloat();
    const float side = juce::jmin (bounds.getWidth(), bounds.getHeight()), d = bodyFraction * side;
    const auto c = bounds.getCentre();
    const juce::Rectangle<float> body (c.x - d / 2.0f, c.y - d / 2.0f, d, d);

    if (l > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (amber.withAlpha (glowAlpha * l), c, amber.withAlpha (0.0f),
                                                 { c.x + side / 2.0f, c.y }, true));
        g.fillEllipse (bounds);
    }

    const auto base = unlitBody.interpolatedWith (amber, l);
    g.setGradientFill (juce::ColourGradient (brightenedBy (base, 0.45f * l + 0.05f),
                                             { c.x - 0.15f * d, c.y - 0.2f * d }, darkenedBy (base, 0.3f),
                                             { c.x + d / 2.0f, c.y + d / 2.0f }, true));
    g.fillEllipse (body);

    g.setColour (juce::Colours::black.withAlpha (rimAlpha));
    g.drawEllipse (body, rimThickness);

    const float spot = juce::jmax (0.0f, 0.34f * d);
    g.setColour (juce::Colours::white.withAlpha (0.35f * l + 0.08f));
    g.fillEllipse (body.getX() + 0.23f * d, body.getY() + 0.21f * d, spot, spot);
}
} // namespace t618::gui
