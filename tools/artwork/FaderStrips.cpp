// Filmstrips of the faders: a lit and a dark strip each, the handle following the
// hit curve of its control.

#include "tools/artwork/FaderStrips.h"

#include "model/ParameterRange.h"
#include "model/StepTables.h"
#include "tools/artwork/Artwork.h"
#include "tools/artwork/Drawing.h"
#include "tools/artwork/Style.h"

namespace t618::artwork
{
namespace
{
namespace PL = gui::PanelLayout;
namespace HC = gui::HitCurves;

constexpr float straightSlotTop = 0.12f, straightSlotBottom = 0.88f; // of the control's height

// Each dB value goes through to0to1 instead of an even split, because a mark's position must be
// the one the handle has at that value. The first entry spells out the pair type so the list's
// type can be deduced; the others convert to it.
std::vector<FaderControl::Mark> gainMarks()
{
    std::vector<FaderControl::Mark> marks;
    for (const auto& [db, text] : { std::pair<float, const char*> { -12.0f, "-12" },
                                    { -6.0f, "-6" },
                                    { 0.0f, "0" },
                                    { 6.0f, "+6" },
                                    { 12.0f, "+12" } })
        marks.push_back ({ ParameterRange::to0to1 (-12.0f, 12.0f, 0.6f, true, db), text });
    return marks;
}

// Spreads the labels evenly over the travel: five would sit at 0, 0.25, 0.5, 0.75 and 1. An empty
// list gives no marks, but a single label would divide 0 by 0, so a list needs at least two.
std::vector<FaderControl::Mark> stepMarks (const juce::Array<juce::String>& labels)
{
    std::vector<FaderControl::Mark> marks;
    for (int i = 0; i < labels.size(); ++i)
        marks.push_back ({ (float) i / (float) (labels.size() - 1), labels[i] });
    return marks;
}

// The texts are the values times 100: -0.5 reads "-50" and 1.0 reads "100". A change to the range
// must be made in the limits given to to0to1 as well as in the values.
std::vector<FaderControl::Mark> shelfMarks()
{
    std::vector<FaderControl::Mark> marks;
    for (const auto& [v, text] :
         { std::pair<float, const char*> { -0.5f, "-50" }, { 0.0f, "0" }, { 0.5f, "50" }, { 1.0f, "100" } })
        marks.push_back ({ ParameterRange::to0to1 (-0.5f, 1.0f, 0.6f, false, v), text });
    return marks;
}

// Samples 65 points of the handle's travel and joins them with straight lines, in frame pixels.
// Since it goes through handleAt, the painted slot and the handle cannot drift apart.
juce::Path slotPath (const FaderControl& f, float fromPosition, float toPosition)
{
    juce::Path p;
    constexpr int segments = 64;
    for (int i = 0; i <= segments; ++i)
    {
        const float pos = fromPosition + (toPosition - fromPosition) * (float) i / (float) segments;
        const auto pt = f.inFrame (f.handleAt (pos));
        if (i == 0)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
    }
    return p;
}

// Takes the direction from two points 0.01 either side of the position. At the ends the clamp
// makes it one-sided: position 0 uses 0 and 0.01, so the points stay distinct. The angle is
// measured in the control's coordinates but also holds in the frame, because inFrame scales x and
// y alike.
float tangentAngle (const FaderControl& f, float position)
{
    const float d = 0.01f;
    const auto a = f.handleAt (juce::jlimit (0.0f, 1.0f, position - d)),
               b = f.handleAt (juce::jlimit (0.0f, 1.0f, position + d));
    return std::atan2 (b.y - a.y, b.x - a.x);
}

void drawFaderFrame (juce::Graphics& g, const FaderControl& f, float position, bool lit)
{
    // The order builds the groove: a faint light line shifted 1.2 pixels down, the dark slot that
    // covers all but its lower edge, then a narrower, slightly lighter channel in the middle.
    const auto slot = slotPath (f, 0.0f, 1.0f);
    const juce::PathStrokeType wide (9.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.strokePath (slot, wide, juce::AffineTransform::translation (0.0f, 1.2f));
    g.setColour (juce::Colour (0xff070809));
    g.strokePath (slot, wide);
    g.setColour (juce::Colour (0xff15171a));
    g.strokePath (slot, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // At position 0 nothing has been travelled, so there is no trail to draw. With 72 frames the
    // next position is 1/71, about 0.014, so only frame 0 is skipped.
    if (lit && position > 0.002f)
    {
        const auto travelled = slotPath (f, 0.0f, position);
        drawGlow (g, travelled, f.accent, 2.5f);
        g.setColour (f.accent);
        g.strokePath (travelled,
                      juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // The handle: a machined cap across the slot, turned to the curve's normal.
    const auto at = f.inFrame (f.handleAt (position));
    const float along = tangentAngle (f, position);
    const bool horizontal = f.curve == HC::tremorGain;
    // These are the cap's width and height before rotation. On the left-to-right fader the width,
    // 22, is the smaller one despite the names, so the cap still lies across its slot.
    const float capLong = horizontal ? 22.0f : 38.0f, capShort = horizontal ? 34.0f : 20.0f;
    juce::Graphics::ScopedSaveState state (g);
    // A path running straight up has an angle of minus a quarter turn; taking off another quarter
    // makes a half turn, which leaves the 38 pixel side level across the slot. From here on the
    // origin is the handle's centre, so the shapes below are laid out around (0, 0).
    g.addTransform (juce::AffineTransform::rotation (horizontal ? along : along - juce::MathConstants<float>::halfPi)
                        .translated (at.x, at.y));
    const auto cap = juce::Rectangle<float> (capLong, capShort).withCentre ({});
    g.setColour (juce::Colour (0x90000000));
    g.fillRoundedRectangle (cap.translated (1.5f, 2.5f).expanded (1.5f), 5.0f);
    juce::ColourGradient body (juce::Colour (lit ? 0xff6c7178 : 0xff4a4e54), cap.getTopLeft(),
                               juce::Colour (lit ? 0xff1f2226 : 0xff191b1e), cap.getBottomLeft(), false);
    body.addColour (0.48, juce::Colour (lit ? 0xff3c4046 : 0xff303338));
    body.addColour (0.52, juce::Colour (lit ? 0xff2b2e33 : 0xff25282c));
    g.setGradientFill (body);
    g.fillRoundedRectangle (cap, 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.drawRoundedRectangle (cap.reduced (0.5f), 4.0f, 0.8f);
    const auto line = horizontal ? juce::Line<float> (0.0f, -0.36f * capShort, 0.0f, 0.36f * capShort)
                                 : juce::Line<float> (-0.38f * capLong, 0.0f, 0.38f * capLong, 0.0f);
    if (lit)
    {
        juce::Path glowLine;
        glowLine.startNewSubPath (line.getStart());
        glowLine.lineTo (line.getEnd());
        drawGlow (g, glowLine, f.accent, 2.0f);
    }
    g.setColour (lit ? f.accent.brighter (0.3f) : juce::Colour (0xff8a9098));
    g.drawLine (line, 2.2f);
}
} // namespace

// Turns the value round for curves whose parameter runs down the control: position 0.25 becomes
// 0.75. Straight slots don't need it, as handleAt deals with them first.
float FaderControl::curveParameter (float position) const
{
    return curve == HC::tremorGain ? position : 1.0f - position;
}

// The negative index has to be caught before the curve table is read. Curve points are fractions
// of the control's size, so they are scaled by its width and height separately.
juce::Point<float> FaderControl::handleAt (float position) const
{
    const float w = (float) rect.w, h = (float) rect.h;
    if (curve < 0)
        return { 0.5f * w, h * (straightSlotBottom - (straightSlotBottom - straightSlotTop) * position) };
    const auto pt = HC::pointAt (HC::curves[curve], curveParameter (position));
    return { pt.x * w, pt.y * h };
}

// Builds the table anew on each call, with entries in the order of FaderControl's fields. The
// panel background reads the same rectangles, curves and marks for its printed scales, so an edit
// here changes both the strips and the panel.
std::vector<FaderControl> faderControls()
{
    // In inFrame this puts the frame's centre at 0.8 x 0.5 = 0.4 of the control's height instead
    // of 0.5.
    constexpr float tremorCentreFactor = 0.8f; // the other faders' frames are centred: 1
    return {
        { "SL1L.png", "SL1D.png", PL::lowPass, 119, 194, 72, HC::filterFader, 1.0f, Style::amber, "LOW PASS",
          stepMarks (kLpfStepLabels) },
        { "SL2L.png", "SL2D.png", PL::bands[3].gain, 119, 194, 72, HC::bandGain, 1.0f, Style::highBands, "GAIN",
          gainMarks() },
        { "SL3L.png", "SL3D.png", PL::bands[2].gain, 121, 203, 72, HC::bandGain, 1.0f, Style::highBands, "GAIN",
          gainMarks() },
        { "SL4L.png", "SL4D.png", PL::bands[1].gain, 119, 214, 82, HC::bandGain, 1.0f, Style::lowBands, "GAIN",
          gainMarks() },
        { "SL5L.png", "SL5D.png", PL::highPass, 124, 236, 92, HC::filterFader, 1.0f, Style::amber, "HIGH PASS",
          stepMarks (kHpfStepLabels) },
        { "SL6L.png", "SL6D.png", PL::bands[0].gain, 124, 236, 92, HC::bandGain, 1.0f, Style::lowBands, "GAIN",
          gainMarks() },
        { "SL7L.png",
          "SL7D.png",
          PL::tremorGain,
          214,
          109,
          91,
          HC::tremorGain,
          tremorCentreFactor,
          Style::amber,
          "TREMOR GAIN",
          { { 0.0f, "0" }, { 0.25f, ".25" }, { 0.5f, ".5" }, { 0.75f, ".75" }, { 1.0f, "1" } } },
        { "SL8L.png", "SL8D.png", PL::lowShelfGain, 109, 161, 54, -1, 1.0f, Style::lowBands, "GAIN", shelfMarks() },
        { "SL9L.png", "SL9D.png", PL::highShelfGain, 109, 161, 54, -1, 1.0f, Style::highBands, "GAIN", shelfMarks() },
    };
}

// Nine faders give 18 entries, lit before dark. The stored function copies the fader and the flag
// because it can run after the loop and its temporary table are gone; the inner one may use
// references, as it serves only the drawStrip call.
void addFaderStrips (ArtworkList& list)
{
    for (const auto& fader : faderControls())
        for (const bool lit : { true, false })
            list.push_back ({ lit ? fader.litFile : fader.darkFile, [fader, lit]
                              {
                                  return drawStrip (fader.frameWidth, fader.frameHeight, fader.frames,
                                                    [&] (juce::Graphics& g, int, float position)
                                                    { drawFaderFrame (g, fader, position, lit); });
                              } });
}
} // namespace t618::artwork
