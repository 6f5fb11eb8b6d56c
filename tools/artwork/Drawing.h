#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace t618::artwork
{
// A rotary control turns through 270 degrees, from 7:30 to 4:30 on a clock
// face; angles run clockwise from 12 o'clock, in radians.
inline constexpr float rotaryStart = -0.75f * juce::MathConstants<float>::pi;
inline constexpr float rotarySweep = 1.5f * juce::MathConstants<float>::pi;

inline float rotaryAngle (float position)
{
    return rotaryStart + rotarySweep * position;
}

/** The point at distance radius and angle (clockwise from 12 o'clock) from centre. */
juce::Point<float> polar (juce::Point<float> centre, float radius, float angle);

/** A cleared ARGB image. */
juce::Image newImage (int width, int height);

/** A vertical strip of frames: frame i sits at (0, i x frameHeight) and shows
    position i / (frames - 1). draw paints one frame into a frame-sized area. */
juce::Image drawStrip (int frameWidth, int frameHeight, int frames,
                       const std::function<void (juce::Graphics&, int frame, float position)>& draw);

/** A text the generator drew, in the coordinates of its image (of its frame, in a strip). */
struct DrawnText
{
    juce::String image;
    int frame;
    juce::String text;
    float height;                // the font's
    juce::Rectangle<float> ink;  // where its glyphs lie
    juce::Rectangle<float> cell; // what it must stay within: its key, its plate, its band
    bool whole;                  // every glyph fitted the width it was given
};

/** Every text drawn so far, in order. */
std::vector<DrawnText>& drawnTexts();
/** Names the image the next texts belong to. */
void startImage (const juce::String& fileName);

/** Where the glyphs of a line of text laid out in an area land, as drawText lays them out. */
juce::Rectangle<float> textInk (const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
                                juce::Justification justification);

/** One line of text in an area; the cell is where it belongs (the area itself when empty). */
void drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
               juce::Justification justification, juce::Colour colour, juce::Rectangle<float> cell = {});

/** A legend printed on the panel: light text with a soft dark shadow under it. */
void drawLegend (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
                 juce::Justification justification, juce::Colour colour, juce::Rectangle<float> cell = {});

struct KnobLook
{
    juce::Colour accent;
    float capFraction = 0.62f; // metal cap radius over the skirt radius
    int gripCount = 36;        // knurl lines round the skirt
    bool bipolar = false;      // value arc grows from the top instead of the start
    bool slotted = false;      // a screwdriver slot instead of a pointer
};

/** A knob of skirt radius r at centre, turned to the given position (0 .. 1),
    with its value arc just outside the skirt (the knob reaches 1.16 r). */
void drawKnob (juce::Graphics& g, juce::Point<float> centre, float r, float position, const KnobLook& look);

/** Tick marks round a rotary control, on the panel. */
void drawRotaryScale (juce::Graphics& g, juce::Point<float> centre, float innerRadius, float outerRadius, int ticks,
                      juce::Colour colour);

/** A short legend at a position of a rotary scale. */
void drawScaleLabel (juce::Graphics& g, juce::Point<float> centre, float radius, float position,
                     const juce::String& text, const juce::Font& font, juce::Rectangle<float> cell);

/** A round indicator lamp: a dark lens when off, a glowing one when lit. */
void drawLamp (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool lit);

/** A push key with rounded corners; lit keys get a faint coloured rim. */
void drawKey (juce::Graphics& g, juce::Rectangle<float> area, bool lit, juce::Colour accent);

/** The glyph colour of a key's symbol. */
juce::Colour symbolColour (bool lit, juce::Colour accent);

/** Soft light around a shape already drawn in colour: blurred copies at low opacity. */
void drawGlow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float strokeWidth);

/** A countersunk panel screw. */
void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);
} // namespace t618::artwork
