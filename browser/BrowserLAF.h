#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t618::gui
{
/** The browser's own look: text-button fonts that follow the button height, and
    toggle buttons whose text grows with them. Its colours come from the browser. */
class BrowserLAF : public juce::LookAndFeel_V4
{
public:
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
};

/** The look of the inline panels' OK and CANCEL: a rounded outline, filled for the
    primary button, and a focus ring. */
class EdgeButtonLAF : public juce::LookAndFeel_V4
{
public:
    explicit EdgeButtonLAF (bool isPrimary = false) : primary (isPrimary) {}

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;

    bool primary = false;
};

/** The star filter's look: no text, a five-pointed star lit in the "on" text colour. */
class GlyphFitLAF : public juce::LookAndFeel_V4
{
public:
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

    /** The star outline centred in bounds. */
    static juce::Path makeStar (juce::Rectangle<float> bounds);
};
} // namespace t618::gui
