// The knob panel's background (plates, legends, scales round every control at
// its design rectangle) and the four band-off overlays.

#include "tools/artwork/Artwork.h"
#include "tools/artwork/Drawing.h"
#include "tools/artwork/FaderStrips.h"
#include "tools/artwork/RotaryControls.h"
#include "tools/artwork/Style.h"

#include <algorithm>

namespace t618::artwork
{
namespace
{
namespace PL = gui::PanelLayout;
using Area = juce::Rectangle<float>;

// Every legend is at least minTextHeight high: 8 pixels at the panel's default size.
constexpr float legendSize = 17.0f, scaleSize = minTextHeight, smallLegendSize = minTextHeight;

Area areaOf (const PL::DesignRect& r)
{
    return { (float) r.x, (float) r.y, (float) r.w, (float) r.h };
}

const Area headerPlate = areaOf (PL::headerBand);
const Area titleBand = areaOf (PL::titleBand);
const Area lowPassPlate = areaOf (PL::lowPassPlate);
const Area drivePlate = areaOf (PL::drivePlate);
const Area highPassPlate = areaOf (PL::highPassPlate);
const Area lowShelfPlate = areaOf (PL::lowShelfPlate);
const Area tremorPlate = areaOf (PL::tremorPlate);
const Area highShelfPlate = areaOf (PL::highShelfPlate);
// The readout's window: a little larger than the readout, which draws the numbers.
const Area readoutWindow = areaOf (PL::levelReadout).expanded (2.0f, 3.0f).withTrimmedBottom (-1.0f);

Area bandPlate (int band)
{
    return areaOf (PL::bandPlates[band]);
}

/** The plate a control sits on: the one under its centre. */
Area plateAround (const PL::DesignRect& control)
{
    const auto* plate = PL::plateOf (control);
    return plate != nullptr ? areaOf (*plate) : titleBand;
}

const char* const bandNames[PL::numBands] = { "LOW", "LO MID", "HI MID", "HIGH" };
const char* const bandUnits[PL::numBands] = { "Hz", "Hz", "kHz", "kHz" };

void legend (juce::Graphics& g, const juce::String& text, Area area, Area cell, float size = legendSize,
             juce::Justification justification = juce::Justification::centred)
{
    drawLegend (g, text, Style::Fonts::bold (size), area, justification, Style::legend, cell);
}

void plate (juce::Graphics& g, Area a, float corner = 10.0f)
{
    g.setColour (Style::plateEdgeDark);
    g.drawRoundedRectangle (a.translated (0.0f, -1.0f), corner, 2.0f);
    juce::ColourGradient fill (Style::plateFill.brighter (0.06f), a.getTopLeft(), Style::plateFill.darker (0.15f),
                               a.getBottomLeft(), false);
    g.setGradientFill (fill);
    g.fillRoundedRectangle (a, corner);
    g.setColour (Style::plateEdgeLight);
    g.drawRoundedRectangle (a.translated (0.0f, 1.0f), corner, 1.0f);
    g.setColour (juce::Colour (0x60000000));
    g.drawRoundedRectangle (a, corner, 1.2f);
}

void brushedMetal (juce::Graphics& g, Area a)
{
    juce::ColourGradient base (Style::panelTop, a.getTopLeft(), Style::panelBottom, a.getBottomLeft(), false);
    g.setGradientFill (base);
    g.fillRect (a);
    juce::Random random (618); // fixed seed: the grain is the same on every build
    for (int i = 0; i < 2600; ++i)
    {
        const float y = a.getY() + random.nextFloat() * a.getHeight();
        const float x = a.getX() + random.nextFloat() * a.getWidth();
        const float length = 40.0f + 260.0f * random.nextFloat();
        const bool light = random.nextBool();
        g.setColour (
            (light ? juce::Colours::white : juce::Colours::black).withAlpha (0.012f + 0.02f * random.nextFloat()));
        g.fillRect (Area (x, y, length, 1.0f));
    }
}

void knobScale (juce::Graphics& g, const RotaryControl& knob)
{
    const auto c = knob.centre();
    const float r = knob.radius();
    drawRotaryScale (g, c, 1.24f * r, 1.24f * r + (r > 20.0f ? 6.0f : 4.0f), knob.ticks, Style::tick);
    const auto font = Style::Fonts::semiBold (scaleSize);
    for (const auto& mark : knob.marks)
    {
        const float w = font.getStringWidthFloat (mark.text);
        // Labels at the sides sit further out, so wide ones clear the ticks.
        const float sideways = std::abs (std::sin (rotaryAngle (mark.position)));
        drawScaleLabel (g, c, 1.24f * r + 12.0f + sideways * 0.45f * w, mark.position, mark.text, font,
                        plateAround (knob.rect));
    }
}

// Switches that sit over a fader's scale; a label under one moves to its left.
const PL::DesignRect labelKeepOut[] = { PL::lowPassSwitch, PL::highPassSwitch };

Area clearOfSwitches (Area label)
{
    for (const auto& r : labelKeepOut)
        if (label.intersects (areaOf (r)))
            label.setX ((float) r.x - 2.0f - label.getWidth());
    return label;
}

void faderScale (juce::Graphics& g, const FaderControl& fader, float side)
{
    const auto origin = juce::Point<float> ((float) fader.rect.x, (float) fader.rect.y);
    const auto font = Style::Fonts::semiBold (scaleSize);
    const bool horizontal = fader.curve == gui::HitCurves::tremorGain;
    const auto justification =
        side < 0.0f && ! horizontal ? juce::Justification::centredRight : juce::Justification::centredLeft;

    // Both ends first: where the fader's path runs flat its marks crowd, and a label
    // that would run into one already printed is left out (its tick stays).
    std::vector<size_t> order;
    if (! fader.marks.empty())
        order = { 0, fader.marks.size() - 1 };
    for (size_t i = 1; i + 1 < fader.marks.size(); ++i)
        order.push_back (i);
    std::vector<Area> printed;

    for (const auto i : order)
    {
        const auto& mark = fader.marks[i];
        const auto at = origin + fader.handleAt (mark.position);
        const float w = font.getStringWidthFloat (mark.text) + 4.0f;
        Area label;
        juce::Line<float> tick;
        if (horizontal)
        {
            tick = { at.translated (0.0f, 11.0f), at.translated (0.0f, 16.0f) };
            label = Area (w, font.getHeight()).withCentre (at.translated (0.0f, 26.0f));
        }
        else
        {
            tick = { at.translated (side * 19.0f, 0.0f), at.translated (side * 24.0f, 0.0f) };
            const float x = at.x + side * 27.0f;
            label = side < 0.0f ? Area (x - w, at.y - 0.5f * font.getHeight(), w, font.getHeight())
                                : Area (x, at.y - 0.5f * font.getHeight(), w, font.getHeight());
        }
        label = clearOfSwitches (label);
        g.setColour (Style::tick);
        g.drawLine (tick, 1.4f);
        const auto ink = textInk (mark.text, font, label, justification);
        if (std::any_of (printed.begin(), printed.end(),
                         [&] (Area other) { return other.expanded (minTextGap).intersects (ink); }))
            continue;
        printed.push_back (ink);
        drawLegend (g, mark.text, font, label, justification, Style::legendDim.brighter (0.3f),
                    plateAround (fader.rect));
    }
}

void socket (juce::Graphics& g, Area around)
{
    const auto c = around.getCentre();
    const float r = 0.45f * around.getWidth();
    g.setColour (juce::Colour (0xd0000000));
    g.fillEllipse (Area (2.0f * r, 2.0f * r).withCentre (c));
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawEllipse (Area (2.0f * r, 2.0f * r).withCentre (c.translated (0.0f, 1.0f)), 1.0f);
}

void header (juce::Graphics& g)
{
    juce::ColourGradient fill (juce::Colour (0xff121315), headerPlate.getTopLeft(), juce::Colour (0xff1b1d20),
                               headerPlate.getBottomLeft(), false);
    g.setGradientFill (fill);
    g.fillRect (headerPlate);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRect (Area (0.0f, headerPlate.getBottom() - 1.0f, 744.0f, 1.0f));

    // The header's right part holds the editor's A/B and menu buttons and its left
    // part the preset bar, so the maker's name goes into the title band, under
    // the product name; the band's left part holds the dual-mono and Hammer switches.
    const auto title = Area (280.0f, 56.0f, 430.0f, 46.0f);
    auto font = Style::Fonts::bold (44.0f);
    drawLegend (g, "T618", font, title, juce::Justification::centredRight, Style::legend, titleBand);
    const float modelWidth = font.getStringWidthFloat ("T618") + 16.0f;
    drawLegend (g, "SOLENNE", Style::Fonts::medium (30.0f), title.withTrimmedRight (modelWidth),
                juce::Justification::centredRight, Style::lowBands, titleBand);
    drawLegend (g, juce::String::fromUTF8 ("NORVALE CIRCUITS  \xc2\xb7  STEREO EQUALISER"),
                Style::Fonts::semiBold (smallLegendSize), Area (280.0f, 100.0f, 430.0f, 18.0f),
                juce::Justification::centredRight, Style::legendDim, titleBand);
    for (const auto& [rect, text] :
         { std::pair<PL::DesignRect, const char*> { PL::dualMono, "DUAL MONO" }, { PL::hammer, "HAMMER" } })
        legend (g, text, Area ((float) (rect.x + rect.w + 6), (float) rect.y, 100.0f, (float) rect.h), titleBand,
                smallLegendSize, juce::Justification::centredLeft);
}

/** The rotary control engraved with a legend. */
RotaryControl rotaryNamed (const juce::String& legendText)
{
    for (const auto& knob : rotaryControls())
        if (knob.legend == legendText)
            return knob;
    jassertfalse;
    return rotaryControls().front();
}

void leftColumn (juce::Graphics& g)
{
    plate (g, lowPassPlate);
    legend (g, "LOW PASS", Area (24.0f, 128.0f, 138.0f, 30.0f), lowPassPlate, legendSize,
            juce::Justification::centredRight);
    legend (g, "PHASE", Area (24.0f, 345.0f, 62.0f, 36.0f), lowPassPlate, smallLegendSize,
            juce::Justification::centredRight);

    plate (g, drivePlate);
    for (const auto& [rect, text] :
         { std::pair<PL::DesignRect, const char*> { PL::voicing, "VOICING" }, { PL::mix, "MIX" } })
        legend (g, text, Area ((float) rect.x, 408.0f, (float) rect.w, 24.0f), drivePlate);
    legend (g, "OP-AMP",
            Area ((float) (PL::opAmpLight.x + PL::opAmpLight.w + 5), (float) PL::opAmpLight.y, 80.0f,
                  (float) PL::opAmpLight.h),
            drivePlate, smallLegendSize, juce::Justification::centredLeft);
    legend (g, "OUTPUT", Area ((float) PL::outputGain.x, 672.0f, (float) PL::outputGain.w, 22.0f), drivePlate);
    // Under the trim's knob, clear of its ticks.
    const auto trimKnob = rotaryNamed ("TRIM");
    legend (g, "TRIM",
            Area (60.0f, 20.0f).withCentre (trimKnob.centre().translated (0.0f, 1.24f * trimKnob.radius() + 16.0f)),
            drivePlate, smallLegendSize);

    // The level readout's window: the numbers are drawn by the readout itself.
    g.setColour (juce::Colour (0xff060607));
    g.fillRoundedRectangle (readoutWindow, 6.0f);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawRoundedRectangle (readoutWindow.translated (0.0f, 1.0f), 6.0f, 1.0f);
    // Under the numbers: which is which, and their unit between them. The switches
    // over the window's top edge show the reading (peak or RMS).
    const float legendTop = readoutWindow.getBottom() - 19.0f;
    g.setColour (juce::Colour (0xff202327));
    g.fillRect (Area (readoutWindow.getCentreX() - 0.5f, readoutWindow.getY() + 22.0f, 1.0f,
                      legendTop - 2.0f - (readoutWindow.getY() + 22.0f)));
    const auto readout = areaOf (PL::levelReadout);
    const auto readoutFont = Style::Fonts::semiBold (smallLegendSize);
    for (const auto& [centreX, text] : { std::pair<float, const char*> { readout.getCentreX(), "dB" },
                                         { readout.getX() + 0.225f * readout.getWidth(), "IN" },
                                         { readout.getX() + 0.775f * readout.getWidth(), "OUT" } })
        drawLegend (g, text, readoutFont, Area (48.0f, 16.0f).withCentre ({ centreX, legendTop + 8.0f }),
                    juce::Justification::centred, Style::legendDim, readoutWindow);

    plate (g, highPassPlate);
    // Beside the editor's high-pass position switch, which sits at the plate's top.
    legend (g, "HIGH", Area (230.0f, 806.0f, 50.0f, 22.0f), highPassPlate, smallLegendSize,
            juce::Justification::centredLeft);
    legend (g, "PASS", Area (230.0f, 826.0f, 50.0f, 22.0f), highPassPlate, smallLegendSize,
            juce::Justification::centredLeft);
}

void bands (juce::Graphics& g)
{
    for (int b = 0; b < PL::numBands; ++b)
    {
        const auto& band = PL::bands[b];
        plate (g, bandPlate (b));
        // The band's name shows through the right part of its on/off switch.
        const auto sw = areaOf (band.onSwitch);
        legend (g, bandNames[b],
                Area (sw.getX() + 0.1f * sw.getWidth() + 0.6f * sw.getHeight(), sw.getY(),
                      0.7f * sw.getWidth() - 0.6f * sw.getHeight(), sw.getHeight()),
                sw, smallLegendSize);
        socket (g, areaOf (band.stepSwitch));
        legend (g, "STEP", areaOf (band.stepSwitch).translated (0.0f, 36.0f).withHeight (18.0f), bandPlate (b),
                smallLegendSize);
    }
}

void bottomRow (juce::Graphics& g)
{
    plate (g, lowShelfPlate);
    plate (g, tremorPlate);
    plate (g, highShelfPlate);
    legend (g, "TREMOR GAIN", Area (tremorPlate.getX(), 1246.0f, tremorPlate.getWidth(), 24.0f), tremorPlate);
}

void scales (juce::Graphics& g)
{
    for (const auto& knob : rotaryControls())
        knobScale (g, knob);
    for (int b = 0; b < PL::numBands; ++b)
    {
        const auto knob = rotaryControls()[(size_t) b];
        drawLegend (g, bandUnits[b], Style::Fonts::semiBold (smallLegendSize),
                    Area (40.0f, 16.0f).withCentre (knob.centre().translated (0.0f, 1.32f * knob.radius())),
                    juce::Justification::centred, Style::legendDim, bandPlate (b));
    }
    for (const auto& fader : faderControls())
    {
        // High-shelf gain reads on its outer side, like its low-shelf twin.
        const bool rightSide = fader.rect.x == PL::highShelfGain.x;
        faderScale (g, fader, rightSide ? 1.0f : -1.0f);
    }
}

juce::Image background()
{
    auto image = newImage (PL::designWidth, PL::designHeight);
    juce::Graphics g (image);
    brushedMetal (g, Area (0.0f, 0.0f, (float) PL::designWidth, (float) PL::designHeight));
    header (g);
    leftColumn (g);
    bands (g);
    bottomRow (g);
    scales (g);
    for (const auto& c : { juce::Point<float> (730.0f, 1336.0f), { 14.0f, 1336.0f }, { 730.0f, 68.0f } })
        drawScrew (g, c, 6.0f, 0.7f);
    return image;
}

/** A band-off overlay: a dark veil over the band's plate, nothing elsewhere. */
juce::Image bandOverlay (int band)
{
    auto image = newImage (PL::designWidth, PL::designHeight);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xb0101113));
    g.fillRoundedRectangle (bandPlate (band), 10.0f);
    return image;
}
} // namespace

void addPanelImages (ArtworkList& list)
{
    list.push_back ({ backgroundFile, background });
    // xOVER1 covers HB, xOVER2 HMB, xOVER3 LMB and xOVER4 LB.
    for (int b = 0; b < PL::numBands; ++b)
        list.push_back ({ "xOVER" + juce::String (PL::numBands - b) + ".png", [b] { return bandOverlay (b); } });
}
} // namespace t618::artwork
