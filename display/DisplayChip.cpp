/*
 * Draws one rounded header chip and reports presses on it. The setters and the mouse enter and
 * exit handlers only store state and ask for a repaint; paint then works out fill and outline from
 * kind, lit state and hover, and hands the inside to one of three helpers. A press changes nothing
 * here: it runs onClick, and the owner answers through setLit, setText or setColour.
 */
#include "display/DisplayChip.h"

#include <utility>

namespace t618::gui
{
namespace
{
const juce::Colour litText (0xfff4f4f4), dimText (0x8cffffff);
const juce::Colour idleFill (0x1effffff), hoverFill (0x33ffffff), idleOutline (0x30ffffff);
const juce::Colour blackKeyLit (0xff383838), blackKeyDim (0xff141418);
constexpr float cornerUnits = 5.0f, fontUnits = 13.0f;
constexpr int whiteKeys = 5;
// White keys, counted from 0, with a black key on their right edge; key 2 has none, which leaves
// the gap of a real keyboard.
constexpr int blackKeyAfter[] { 0, 1, 3 };
} // namespace

DisplayChip::DisplayChip (Kind k, const juce::String& t, juce::Colour c) : kind (k), text (t), colour (c)
{
}

void DisplayChip::setLit (bool shouldBeLit)
{
    // The exchange stores the new value and answers the old one, so setting the same state again
    // costs no repaint.
    if (std::exchange (on, shouldBeLit) != shouldBeLit)
        repaint();
}

void DisplayChip::setText (const juce::String& newText)
{
    if (std::exchange (text, newText) != newText)
        repaint();
}

void DisplayChip::setColour (juce::Colour newColour)
{
    if (std::exchange (colour, newColour) != newColour)
        repaint();
}

void DisplayChip::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void DisplayChip::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void DisplayChip::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void DisplayChip::paint (juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat();
    const float corner = cornerUnits * scale;

    juce::Colour fill = hover ? hoverFill : idleFill, outline = idleOutline;
    bool lit = false;
    // Only these two kinds can look lit: a menu chip keeps the idle fill even after setLit (true).
    if (kind == toggle && on)
    {
        fill = colour.withAlpha (hover ? 0.42f : 0.34f);
        outline = colour.withAlpha (0.9f);
        lit = true;
    }
    else if (kind == keyboard && on)
    {
        fill = hover ? colour.brighter (0.08f) : colour;
        outline = colour.darker (0.35f);
        lit = true;
    }

    g.setColour (fill);
    g.fillRoundedRectangle (r, corner);
    g.setColour (outline);
    // Half a pixel inwards, the one-pixel line falls on whole pixels and stays inside the bounds;
    // the limits keep a tiny chip's size from going negative.
    g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, std::max (r.getWidth() - 1.0f, 0.0f),
                            std::max (r.getHeight() - 1.0f, 0.0f), corner, 1.0f);
    g.setFont (juce::Font (fontUnits * scale, juce::Font::bold));

    if (kind == toggle)
        paintText (g, lit);
    else if (kind == menu)
        paintMenuText (g);
    else
        paintKeyboard (g, lit);
}

void DisplayChip::paintText (juce::Graphics& g, bool lit)
{
    g.setColour (lit ? litText : dimText);
    g.drawFittedText (text, getLocalBounds(), juce::Justification::centred, 1);
}

void DisplayChip::paintMenuText (juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat();
    const int m = juce::roundToInt (8.0f * scale);
    const int w = getWidth();
    g.setColour (litText);
    // The text stops where the mark begins: 78 wide at scale 1, m is 8, the text runs from 8 to 62
    // and the triangle from 62 to 70.
    g.drawFittedText (text, m, 0, std::max (0, std::max (0, w - m) - 2 * m), getHeight(),
                      juce::Justification::centredLeft, 1);

    const float mf = (float) m, cx = r.getX() + r.getWidth() - 1.5f * mf, cy = r.getY() + r.getHeight() / 2.0f;
    juce::Path mark;
    mark.addTriangle (cx - 0.5f * mf, cy - 0.25f * mf, cx + 0.5f * mf, cy - 0.25f * mf, cx, cy + 0.3f * mf);
    g.setColour (colour.withAlpha (hover ? 1.0f : 0.85f));
    g.fillPath (mark);
}

void DisplayChip::paintKeyboard (juce::Graphics& g, bool lit)
{
    const auto r = getLocalBounds().toFloat();
    const float left = r.getX() + 7.0f * scale, top = r.getY() + 6.0f * scale;
    const float ih = std::max (0.0f, r.getHeight() - 12.0f * scale);
    const float kw = std::max (0.0f, r.getWidth() - 14.0f * scale) / (float) whiteKeys;

    g.setColour (lit ? colour.brighter (0.12f) : dimText);
    for (int i = 0; i < whiteKeys; ++i)
        g.fillRect (left + (float) i * kw + 0.5f, top, kw - 1.0f, ih);

    g.setColour (lit ? blackKeyLit : blackKeyDim);
    // Centred on the edge between two white keys: with kw 4 and k 0, it runs from 2.8 to 5.2
    // around the edge at 4.
    for (int k : blackKeyAfter)
        g.fillRect (left + (float) (k + 1) * kw - 0.3f * kw, top, 0.6f * kw, 0.58f * ih);
}
} // namespace t618::gui
