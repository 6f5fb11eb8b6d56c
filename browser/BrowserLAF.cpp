#include "browser/BrowserLAF.h"

#include <cmath>
#include <optional>

namespace t618::gui
{
namespace
{
constexpr float buttonFontShare = 0.6f;
constexpr float toggleFontShare = 0.75f;
constexpr float tickShare = 1.1f;
constexpr int toggleTextGap = 10;
constexpr float edgeCorner = 3.0f;
constexpr float pressedDarker = 0.25f;
constexpr float hoverBrighter = 0.12f;
constexpr float hoverAlpha = 0.25f;
constexpr float thinOutline = 1.2f;
constexpr float thickOutline = 1.6f;
constexpr float starOuterShare = 0.36f;
constexpr float starInnerShare = 0.42f;
constexpr int starPoints = 10;
} // namespace

juce::Font BrowserLAF::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return juce::Font (buttonFontShare * (float) buttonHeight);
}

void BrowserLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const auto fontSize = toggleFontShare * (float) button.getHeight();
    const auto tick = tickShare * fontSize;

    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tick) * 0.5f, tick, tick, button.getToggleState(),
                 button.isEnabled(), highlighted, down);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (fontSize);
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    g.drawFittedText (button.getButtonText(),
                      button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tick) + 10).withTrimmedRight (2),
                      juce::Justification::centredLeft, toggleTextGap);
}

void EdgeButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                          bool highlighted, bool down)
{
    const auto fill = button.findColour (juce::TextButton::buttonColourId);
    const auto ink = button.findColour (juce::TextButton::textColourOffId);
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax (0.0f, (float) button.getWidth() - 1.0f),
                                    juce::jmax (0.0f, (float) button.getHeight() - 1.0f));

    std::optional<juce::Colour> body;
    auto thickness = thinOutline;
    if (primary)
    {
        body = down ? fill.darker (pressedDarker) : (highlighted ? fill.brighter (hoverBrighter) : fill);
        thickness = down ? thickOutline : thinOutline;
    }
    else if (down)
    {
        body = fill;
        thickness = thickOutline;
    }
    else if (highlighted)
    {
        body = fill.withAlpha (hoverAlpha);
    }

    if (body.has_value())
    {
        g.setColour (*body);
        g.fillRoundedRectangle (r, edgeCorner);
    }
    g.setColour (fill);
    g.drawRoundedRectangle (r, edgeCorner, thickness);

    if (button.hasKeyboardFocus (false))
    {
        const auto d = juce::jmax (2.0f, 0.125f * r.getHeight());
        const auto ring = r.reduced (juce::jmin (d, r.getWidth() * 0.5f), juce::jmin (d, r.getHeight() * 0.5f));
        g.setColour (ink);
        g.drawRoundedRectangle (ring, 2.0f, juce::jmax (1.0f, 0.0625f * r.getHeight()));
    }
}

juce::Path GlyphFitLAF::makeStar (juce::Rectangle<float> bounds)
{
    const auto centre = bounds.getCentre();
    const auto outer = starOuterShare * juce::jmin (bounds.getWidth(), bounds.getHeight());
    const auto inner = starInnerShare * outer;

    juce::Path star;
    star.startNewSubPath (centre.x, centre.y - outer);
    for (int i = 1; i < starPoints; ++i)
    {
        const auto angle = ((float) i / 5.0f - 0.5f) * juce::MathConstants<float>::pi;
        const auto radius = (i % 2 == 1) ? inner : outer;
        star.lineTo (centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle));
    }
    star.closeSubPath();
    return star;
}

void GlyphFitLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    g.fillPath (makeStar (button.getLocalBounds().toFloat()));
}
} // namespace t618::gui
