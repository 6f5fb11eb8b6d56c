/*
 * Supplies the painting primitives for the artwork: blank images, frame strips, text, knobs,
 * scales, lamps, keys, glows and screws. drawStrip runs a callback once per frame with the origin
 * and clip set to that frame, and the other helpers paint in those local coordinates. Text drawn
 * through drawText is also logged in a shared list, tagged with the current image and frame. That
 * tag is file-level state, so startImage has to be called before an image is painted, and images
 * have to be painted one after another.
 */
#include "tools/artwork/Drawing.h"

#include "tools/artwork/Style.h"

#include <cmath>

namespace t618::artwork
{
namespace
{
// Written by startImage and read by drawText to label its records. It is plain shared state
// without a lock, so painting has to stay on one thread.
juce::String currentImage;
// Keeps the last index after a strip is finished, so a single image painted next without
// startImage would log its text under that old frame.
int currentFrame = 0;
} // namespace

// Angles are in radians, clockwise from straight up, the same sense as addCentredArc. With y
// growing downwards, angle 0 gives the point above the centre and a quarter turn gives the point
// to its right.
juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

juce::Image newImage (int width, int height)
{
    // The true clears the pixels to transparent, which the strips rely on wherever a painter
    // leaves a gap. The software image type is used in place of the platform's native one.
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

// Stacks the frames from top to bottom. The callback gets the frame index and its position from 0
// to 1: four frames give 0, 1/3, 2/3 and 1, and a lone frame gives 0, which avoids a division by
// zero.
juce::Image drawStrip (int frameWidth, int frameHeight, int frames,
                       const std::function<void (juce::Graphics&, int, float)>& draw)
{
    auto strip = newImage (frameWidth, frameHeight * frames);
    juce::Graphics g (strip);
    for (int i = 0; i < frames; ++i)
    {
        currentFrame = i;
        // Restores origin and clip at the end of each pass. setOrigin is relative to the current
        // origin, so without this the offsets would add up from frame to frame.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (0, i * frameHeight);
        // Keeps glows and shadows from spilling into the neighbouring frame. It has to follow
        // setOrigin, as the rectangle is in frame coordinates.
        g.reduceClipRegion (0, 0, frameWidth, frameHeight);
        draw (g, i, frames > 1 ? (float) i / (float) (frames - 1) : 0.0f);
    }
    return strip;
}

std::vector<DrawnText>& drawnTexts()
{
    // Created on first use and returned by reference. drawText only appends, so the records of
    // successive images pile up in the order they were drawn.
    static std::vector<DrawnText> texts;
    return texts;
}

void startImage (const juce::String& fileName)
{
    currentImage = fileName;
    currentFrame = 0;
}

namespace
{
/** The line as the framework's drawText lays it out: curtailed to the width, then justified. */
juce::GlyphArrangement layOut (const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
                               juce::Justification justification)
{
    juce::GlyphArrangement line;
    // Glyphs that do not fit the width are dropped without an ellipsis. The line is built at 0, 0
    // and then moved into the area by justifyGlyphs.
    line.addCurtailedLineOfText (font, text, 0.0f, 0.0f, area.getWidth(), false);
    line.justifyGlyphs (0, line.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                        justification);
    return line;
}

// Measures the glyph outlines and not the font's line box, so the result hugs the visible shapes.
// Text without outlines, such as spaces, gives an empty rectangle.
juce::Rectangle<float> inkOf (const juce::GlyphArrangement& line)
{
    juce::Path ink;
    line.createPath (ink);
    return ink.getBounds();
}
} // namespace

// Uses the same layout as drawText, so it tells where the ink would fall without painting or
// logging anything.
juce::Rectangle<float> textInk (const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
                                juce::Justification justification)
{
    return inkOf (layOut (text, font, area, justification));
}

void drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
               juce::Justification justification, juce::Colour colour, juce::Rectangle<float> cell)
{
    const auto line = layOut (text, font, area, justification);
    juce::GlyphArrangement full;
    // The same text laid out with no width limit. If the curtailed line has fewer glyphs, the text
    // was cut, and the record's last field becomes false.
    full.addLineOfText (font, text, 0.0f, 0.0f);
    // The bounds are in frame coordinates, since the strip offset lives in g and not in area.
    drawnTexts().push_back ({ currentImage, currentFrame, text, font.getHeight(), inkOf (line),
                              cell.isEmpty() ? area : cell, line.getNumGlyphs() == full.getNumGlyphs() });
    g.setFont (font);
    g.setColour (colour);
    // Paints the very arrangement that was measured, so the logged bounds match the text on the
    // image.
    line.draw (g);
}

void drawLegend (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
                 juce::Justification justification, juce::Colour colour, juce::Rectangle<float> cell)
{
    g.setFont (font);
    g.setColour (Style::legendShadow);
    // The shadow uses g.drawText, so it stays out of the log and a legend is recorded once.
    g.drawText (text, area.translated (0.0f, 1.2f), justification, false);
    drawText (g, text, font, area, justification, colour, cell);
}

// Paints from back to front: value ring, shadow, skirt, cap, then slot or pointer. All sizes scale
// with r, except a few thin outlines. Grips, slot and pointer follow the angle, while the lighting
// stays fixed.
void drawKnob (juce::Graphics& g, juce::Point<float> centre, float r, float position, const KnobLook& look)
{
    const float angle = rotaryAngle (position);
    const auto disc = [centre] (float radius)
    { return juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre); };

    // Value ring: a dark track with the accent from the start (or the top) to the pointer.
    const float ringR = 1.1f * r, ringW = 0.075f * r;
    {
        juce::Path track;
        track.addCentredArc (centre.x, centre.y, ringR, ringR, 0.0f, rotaryStart, rotaryStart + rotarySweep, true);
        g.setColour (juce::Colour (0xc0000000));
        g.strokePath (track, juce::PathStrokeType (ringW, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        // Angle 0 is straight up, so a bipolar knob fills its ring from the top towards either
        // side.
        const float from = look.bipolar ? 0.0f : rotaryStart;
        // With no distance to cover, the arc is skipped; its rounded caps would otherwise leave a
        // dot at the start.
        if (std::abs (angle - from) > 0.001f)
        {
            juce::Path arc;
            // Left of the top a bipolar angle is below from, so the two are put in ascending
            // order.
            arc.addCentredArc (centre.x, centre.y, ringR, ringR, 0.0f, juce::jmin (from, angle),
                               juce::jmax (from, angle), true);
            g.setColour (look.accent.withAlpha (0.25f));
            g.strokePath (
                arc, juce::PathStrokeType (ringW * 2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.setColour (look.accent);
            g.strokePath (
                arc, juce::PathStrokeType (ringW * 0.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }

    // Shadow under the knob, falling down and right.
    {
        const auto shadowCentre = centre.translated (0.03f * r, 0.08f * r);
        // The radial gradient reaches full transparency at 1.08 r, the radius of the ellipse
        // filled with it, so the shadow has no hard edge.
        juce::ColourGradient shadow (juce::Colour (0x90000000), shadowCentre, juce::Colour (0x00000000),
                                     shadowCentre.translated (1.08f * r, 0.0f), true);
        g.setGradientFill (shadow);
        g.fillEllipse (juce::Rectangle<float> (2.16f * r, 2.16f * r).withCentre (shadowCentre));
    }

    // Skirt: black anodised with a knurled edge that turns with the knob.
    {
        juce::ColourGradient skirt (juce::Colour (0xff3a3e44), centre.translated (-0.6f * r, -0.7f * r),
                                    juce::Colour (0xff0e0f11), centre.translated (0.6f * r, 0.8f * r), false);
        g.setGradientFill (skirt);
        g.fillEllipse (disc (r));
        for (int i = 0; i < look.gripCount; ++i)
        {
            // Starting from the knob's angle makes the grips turn with it. A gripCount of zero
            // skips the loop, and with it the division.
            const float a = angle + juce::MathConstants<float>::twoPi * (float) i / (float) look.gripCount;
            // Goes from 1 at -0.8 radians, the upper left, to 0 on the opposite side. The light
            // edge's alpha thus lies between 0.04 and 0.14.
            const float shade = 0.5f + 0.5f * std::cos (a + 0.8f); // lit from the upper left
            g.setColour (juce::Colour (0xff000000).withAlpha (0.55f));
            g.drawLine (juce::Line<float> (polar (centre, 0.8f * r, a), polar (centre, 0.97f * r, a)), 0.045f * r);
            g.setColour (juce::Colours::white.withAlpha (0.04f + 0.1f * shade));
            // The light edge sits slightly clockwise of its dark groove, which makes each grip
            // look raised.
            const float b = a + 0.045f;
            g.drawLine (juce::Line<float> (polar (centre, 0.8f * r, b), polar (centre, 0.97f * r, b)), 0.025f * r);
        }
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawEllipse (disc (r - 0.5f), 1.0f);
    }

    // Cap: brushed metal, lit from the upper left; the light does not turn.
    const float capR = look.capFraction * r;
    {
        g.setColour (juce::Colour (0xa0000000));
        g.fillEllipse (disc (capR + 0.05f * r).translated (0.0f, 0.04f * r));
        juce::ColourGradient cap (juce::Colour (0xff6f747b), centre.translated (-0.5f * capR, -0.8f * capR),
                                  juce::Colour (0xff24272b), centre.translated (0.5f * capR, 0.9f * capR), false);
        cap.addColour (0.5, juce::Colour (0xff41454b));
        g.setGradientFill (cap);
        g.fillEllipse (disc (capR));
        for (int ring = 1; ring < 8; ++ring)
        {
            g.setColour (juce::Colours::white.withAlpha (ring % 2 == 0 ? 0.035f : 0.015f));
            g.drawEllipse (disc (capR * (float) ring / 8.0f), 0.6f);
        }
        juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.22f), centre.translated (0.0f, -capR),
                                    juce::Colours::white.withAlpha (0.0f), centre, false);
        g.setGradientFill (sheen);
        g.fillEllipse (disc (capR));
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        juce::Path rimLight;
        // Runs from the lower left over the top to just right of it, matching the light from the
        // upper left.
        rimLight.addCentredArc (centre.x, centre.y, capR - 0.5f, capR - 0.5f, 0.0f, -2.2f, 0.6f, true);
        g.strokePath (rimLight, juce::PathStrokeType (1.0f));
    }

    if (look.slotted)
    {
        // The slot crosses the cap through the centre, so both ends look alike; the accent dot on
        // the skirt marks the one that points at the value.
        const auto a = polar (centre, 0.78f * capR, angle),
                   b = polar (centre, 0.78f * capR, angle + juce::MathConstants<float>::pi);
        g.setColour (juce::Colour (0xff0a0a0b));
        g.drawLine (juce::Line<float> (a, b), 0.2f * capR);
        g.setColour (look.accent);
        g.fillEllipse (juce::Rectangle<float> (0.2f * r, 0.2f * r).withCentre (polar (centre, 0.89f * r, angle)));
        // A slotted knob has no pointer line, so the part below is skipped.
        return;
    }

    // Pointer: a white line across skirt and cap, with a dark groove beside it.
    {
        const juce::Line<float> pointer (polar (centre, 0.3f * r, angle), polar (centre, 0.93f * r, angle));
        g.setColour (juce::Colour (0xc0000000));
        // A negative shortening lengthens the line by half a pixel towards the centre. At twice
        // the pointer's width, the groove shows on both sides of it.
        g.drawLine (pointer.withShortenedStart (-0.5f), 0.13f * r);
        g.setColour (juce::Colour (0xfff4f6f8));
        g.drawLine (pointer, 0.065f * r);
        g.setColour (look.accent);
        g.fillEllipse (juce::Rectangle<float> (0.085f * r, 0.085f * r).withCentre (polar (centre, 0.89f * r, angle)));
    }
}

void drawRotaryScale (juce::Graphics& g, juce::Point<float> centre, float innerRadius, float outerRadius, int ticks,
                      juce::Colour colour)
{
    for (int i = 0; i < ticks; ++i)
    {
        // A single tick sits at position 0, which avoids dividing by zero.
        const float p = ticks > 1 ? (float) i / (float) (ticks - 1) : 0.0f;
        const float a = rotaryAngle (p);
        // The end ticks are major, and so is the middle one if there are more than four ticks and
        // an exact middle exists: 11 ticks mark index 5, while 10 ticks mark just the ends.
        const bool major = i == 0 || i == ticks - 1 || (ticks > 4 && i == (ticks - 1) / 2 && (ticks - 1) % 2 == 0);
        const float outer = major ? outerRadius + 0.25f * (outerRadius - innerRadius) : outerRadius;
        g.setColour (Style::legendShadow);
        g.drawLine (
            juce::Line<float> (polar (centre, innerRadius, a), polar (centre, outer, a)).withShortenedStart (0.0f),
            major ? 2.2f : 1.6f);
        g.setColour (colour);
        g.drawLine (juce::Line<float> (polar (centre, innerRadius, a), polar (centre, outer, a)), major ? 1.6f : 1.1f);
    }
}

void drawScaleLabel (juce::Graphics& g, juce::Point<float> centre, float radius, float position,
                     const juce::String& text, const juce::Font& font, juce::Rectangle<float> cell)
{
    const auto at = polar (centre, radius, rotaryAngle (position));
    // The 4 spare pixels keep the curtailing in layOut from dropping a glyph when the measured
    // width is barely enough.
    const float w = font.getStringWidthFloat (text) + 4.0f, h = font.getHeight();
    drawLegend (g, text, font, juce::Rectangle<float> (w, h).withCentre (at), juce::Justification::centred,
                Style::legendDim.brighter (0.3f), cell);
}

void drawLamp (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool lit)
{
    const auto disc = [centre] (float r) { return juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre); };
    g.setColour (juce::Colour (0xff0b0c0d));
    g.fillEllipse (disc (radius + 1.2f));
    if (lit)
    {
        // The halo fades out at 2.6 radii, the size of the disc it fills. It is painted before the
        // lens, so the lens stays crisp.
        juce::ColourGradient halo (colour.withAlpha (0.45f), centre, colour.withAlpha (0.0f),
                                   centre.translated (radius * 2.6f, 0.0f), true);
        g.setGradientFill (halo);
        g.fillEllipse (disc (radius * 2.6f));
        juce::ColourGradient lens (colour.brighter (0.8f), centre.translated (-0.3f * radius, -0.35f * radius),
                                   colour.darker (0.2f), centre.translated (radius, radius), true);
        g.setGradientFill (lens);
    }
    else
    {
        juce::ColourGradient lens (colour.darker (2.2f).withSaturation (0.4f),
                                   centre.translated (-0.3f * radius, -0.35f * radius), juce::Colour (0xff101214),
                                   centre.translated (radius, radius), true);
        g.setGradientFill (lens);
    }
    // Fills with whichever lens gradient the branch above set last, so no other colour or fill may
    // be set in between.
    g.fillEllipse (disc (radius));
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.55f : 0.18f));
    g.fillEllipse (juce::Rectangle<float> (0.7f * radius, 0.5f * radius)
                       .withCentre (centre.translated (-0.25f * radius, -0.4f * radius)));
}

void drawKey (juce::Graphics& g, juce::Rectangle<float> area, bool lit, juce::Colour accent)
{
    // The corner follows the shorter side: a 39 x 32 key gets 5.76.
    const float corner = juce::jmin (area.getWidth(), area.getHeight()) * 0.18f;
    g.setColour (juce::Colour (0xa0000000));
    g.fillRoundedRectangle (area.translated (0.0f, 1.5f), corner);
    juce::ColourGradient body (juce::Colour (lit ? 0xff3a3e44 : 0xff34373c), area.getTopLeft(),
                               juce::Colour (lit ? 0xff202327 : 0xff1d1f22), area.getBottomLeft(), false);
    g.setGradientFill (body);
    g.fillRoundedRectangle (area, corner);
    g.setColour (juce::Colours::white.withAlpha (0.13f));
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
    g.setColour (juce::Colour (0xff0a0b0c));
    // The dark outline lies half a pixel outside the area and the shadow reaches 1.5 below it, so
    // a caller needs a small margin to avoid clipping.
    g.drawRoundedRectangle (area.expanded (0.5f), corner + 0.5f, 1.0f);
    if (lit)
    {
        g.setColour (accent.withAlpha (0.55f));
        g.drawRoundedRectangle (area.reduced (1.5f), corner - 1.0f, 1.2f);
    }
}

juce::Colour symbolColour (bool lit, juce::Colour accent)
{
    return lit ? accent.brighter (0.25f) : juce::Colour (0xff7d848c);
}

void drawGlow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float strokeWidth)
{
    // Paints three wide, faint strokes, widest first: a width of 2 gives 9.5, 7 and 4.5. Where all
    // three overlap the alpha builds up to about 0.25, so the glow fades outwards.
    for (int i = 3; i >= 1; --i)
    {
        g.setColour (colour.withAlpha (0.09f));
        g.strokePath (shape, juce::PathStrokeType (strokeWidth + 2.5f * (float) i, juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));
    }
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    const auto disc = [centre] (float r) { return juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre); };
    g.setColour (juce::Colour (0xc0000000));
    g.fillEllipse (disc (radius + 1.0f));
    juce::ColourGradient head (juce::Colour (0xff7a7f86), centre.translated (-radius, -radius),
                               juce::Colour (0xff2b2e32), centre.translated (radius, radius), false);
    g.setGradientFill (head);
    g.fillEllipse (disc (radius));
    g.setColour (juce::Colour (0xff141517));
    // The slot joins two opposite points on a circle of 0.75 radius, so slotAngle 0 is vertical
    // and adding pi gives the same picture.
    g.drawLine (juce::Line<float> (polar (centre, 0.75f * radius, slotAngle),
                                   polar (centre, 0.75f * radius, slotAngle + juce::MathConstants<float>::pi)),
                0.28f * radius);
}
} // namespace t618::artwork
