// Filmstrips of the rotary controls and the band shape selector.

#include "tools/artwork/Artwork.h"
#include "tools/artwork/Drawing.h"
#include "tools/artwork/RotaryControls.h"
#include "tools/artwork/Style.h"

namespace t618::artwork
{
namespace
{
// The position comes from drawStrip, so the frame count alone sets the step between frames; the
// frame index is not needed.
juce::Image knobStrip (const KnobFrame& frame, int frames, KnobLook look)
{
    return drawStrip (frame.width, frame.height, frames,
                      [=] (juce::Graphics& g, int, float position)
                      { drawKnob (g, frame.knob, frame.radius, position, look); });
}

// Nothing is painted here: the entry holds a function that draws the strip when called. It
// captures by copy, which matters because callers pass temporary frames and go on to change a look
// they have already handed over.
void addKnob (ArtworkList& list, const char* file, const KnobFrame& frame, int frames, KnobLook look)
{
    list.push_back ({ file, [=] { return knobStrip (frame, frames, look); } });
}

/** The response pictogram of a band shape inside a cell: 0 Contour (a boost with
    its paired dips), 1 Contour X2 (the same, steeper), 2 Bell. */
juce::Path shapeIcon (int shape, juce::Rectangle<float> cell)
{
    juce::Path p;
    // The base line lies below the middle to leave room for the peak. In a cell 22 pixels high it
    // is 4.8 below the centre and the peak rises 12.1 from it, ending about 7.3 above the centre.
    const float x0 = cell.getX(), w = cell.getWidth(), base = cell.getCentreY() + 0.22f * cell.getHeight();
    const float peak = 0.55f * cell.getHeight(),
                dip = shape == 2 ? 0.0f : (shape == 0 ? 0.12f : 0.2f) * cell.getHeight();
    const float width = shape == 1 ? 0.1f : (shape == 0 ? 0.14f : 0.17f);
    const int steps = 48;
    for (int i = 0; i <= steps; ++i)
    {
        const float u = (float) i / (float) steps, d = (u - 0.5f) / width;
        // This reaches -1 and 1 at the middle of the two dips, 2.2 widths from the centre. For
        // shape 0 that is 0.5 -/+ 0.308, so the dips lie near u = 0.19 and 0.81; for shape 1 they
        // move in to 0.28 and 0.72.
        const float side = (u - 0.5f) / (2.2f * width);
        float y = peak * std::exp (-0.5f * d * d)
                  - dip * std::exp (-0.5f * (std::abs (side) - 1.0f) * (std::abs (side) - 1.0f) * 6.0f);
        const juce::Point<float> pt (x0 + u * w, base - y);
        if (i == 0)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
    }
    return p;
}

// Uses one frame for each cell, so the frame index is itself the selected shape and the position
// is ignored. The cell count, the frame count and the shapes known to shapeIcon have to change
// together.
juce::Image shapeSelectorStrip()
{
    constexpr int frameWidth = 120, frameHeight = 42, cells = 3;
    return drawStrip (
        frameWidth, frameHeight, cells,
        [] (juce::Graphics& g, int selected, float)
        {
            // The inset keeps the rim, which is drawn 1 pixel outside the plate, within the frame;
            // otherwise it would be cut off or touch the next frame of the strip.
            const auto plate =
                juce::Rectangle<float> (0.0f, 0.0f, (float) frameWidth, (float) frameHeight).reduced (2.0f, 4.0f);
            g.setColour (juce::Colour (0xff0e0f11));
            g.fillRoundedRectangle (plate.expanded (1.0f), 6.0f);
            g.setColour (juce::Colours::white.withAlpha (0.10f));
            g.drawRoundedRectangle (plate.expanded (1.0f).translated (0.0f, 0.7f), 6.0f, 0.8f);
            // The plate is 116 wide, so each cell gets about 38.7 pixels before its own inset of 2
            // on each side.
            const float cellW = plate.getWidth() / (float) cells;
            for (int c = 0; c < cells; ++c)
            {
                auto cell =
                    juce::Rectangle<float> (plate.getX() + cellW * (float) c, plate.getY(), cellW, plate.getHeight())
                        .reduced (2.0f, 2.0f);
                const bool on = c == selected;
                if (on)
                {
                    juce::ColourGradient lit (juce::Colour (0xff3b4046), cell.getTopLeft(), juce::Colour (0xff24272b),
                                              cell.getBottomLeft(), false);
                    g.setGradientFill (lit);
                    g.fillRoundedRectangle (cell, 4.0f);
                }
                const auto icon = shapeIcon (c, cell.reduced (5.0f, 4.0f));
                const auto colour = on ? juce::Colour (0xfff2f5f7) : juce::Colour (0xff5d636a);
                // The glow goes under the icon's line, so it has to be drawn before the stroke.
                if (on)
                    drawGlow (g, icon, juce::Colours::white, 1.6f);
                g.setColour (colour);
                g.strokePath (icon, juce::PathStrokeType (on ? 2.0f : 1.5f, juce::PathStrokeType::curved,
                                                          juce::PathStrokeType::rounded));
            }
        });
}
} // namespace

void addKnobStrips (ArtworkList& list)
{
    // A strip of n frames moves in steps of 1 / (n - 1): 161 frames turn the knob by 270 / 160,
    // about 1.7 degrees, at a time.
    constexpr int bandFrames = 161, smallFrames = 121, shelfFrames = 131, trimFrames = 140;
    const KnobLook high { Style::highBands }, low { Style::lowBands };
    addKnob (list, "KB1.png", bandKnobFrame (129, 129), bandFrames, high);
    addKnob (list, "KB2.png", bandKnobFrame (143, 142), bandFrames, high);
    addKnob (list, "KB3.png", bandKnobFrame (155, 156), bandFrames, low);
    addKnob (list, "KB4.png", bandKnobFrame (177, 178), bandFrames, low);

    KnobLook drive { Style::amber };
    drive.capFraction = 0.58f;
    drive.gripCount = 28;
    addKnob (list, "KS1.png", driveKnobFrame, smallFrames, drive);
    KnobLook output { juce::Colour (0xffeef1f4) };
    output.capFraction = 0.58f;
    output.gripCount = 28;
    // Position 0.5 is angle 0, straight up, so the value arc is empty there and grows to either
    // side.
    output.bipolar = true;
    addKnob (list, "KS2.png", driveKnobFrame, smallFrames, output);

    KnobLook shelf { Style::lowBands };
    shelf.gripCount = 30;
    addKnob (list, "KM1.png", shelfKnobFrame (105), shelfFrames, shelf);
    // Only the accent differs for the second shelf knob. The first keeps its colour because its
    // entry holds its own copy of the look.
    shelf.accent = Style::highBands;
    addKnob (list, "KM2.png", shelfKnobFrame (104), shelfFrames, shelf);

    KnobLook trim { juce::Colour (0xffeef1f4) };
    trim.slotted = true;
    trim.capFraction = 0.8f;
    trim.gripCount = 16;
    trim.bipolar = true;
    addKnob (list, "KNB_SCRW.png", trimKnobFrame, trimFrames, trim);

    list.push_back ({ "PCT_mode.png", shapeSelectorStrip });
}
} // namespace t618::artwork
