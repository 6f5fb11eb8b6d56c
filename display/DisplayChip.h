#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace t618::gui
{
/** A header chip of the EQ display: a lit text toggle (IN, OUT), a text with a
    menu mark (range, ANALYZER) or the keyboard icon (KEYS). Its owner sets the
    lit state; a click of any button runs onClick. */
class DisplayChip : public juce::Component
{
public:
    enum Kind
    {
        toggle = 0,
        menu = 1,
        keyboard = 2
    };

    DisplayChip (Kind kind, const juce::String& text, juce::Colour colour);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

    /** Lit: a toggle or the keyboard on. Each setter repaints on a change. */
    void setLit (bool shouldBeLit);
    bool isLit() const noexcept { return on; }
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }
    void setColour (juce::Colour newColour);
    juce::Colour getColour() const noexcept { return colour; }
    void setScale (float newScale) noexcept { scale = newScale; }

    std::function<void()> onClick;

private:
    Kind kind;
    bool hover = false;
    bool on = false;
    float scale = 1.0f;
    juce::String text;
    juce::Colour colour;

    void paintText (juce::Graphics& g, bool lit);
    void paintMenuText (juce::Graphics& g);
    void paintKeyboard (juce::Graphics& g, bool lit);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayChip)
};
} // namespace t618::gui
