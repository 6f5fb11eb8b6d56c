#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t618::gui::LAFs
{
/** Draws a rotary slider as one frame of a compiled-in filmstrip chosen by the
    slider's position, and runs the slider's value label: a small box under the
    knob that fades in while the pointer is over the knob and out after it
    leaves. The long gain and filter strips come lit and dark. One instance
    serves one slider and attaches itself at the first paint after
    setImageBounds or setValueTextShown. */
class SliderLAF : public juce::Component,
                  public juce::LookAndFeel_V4,
                  public juce::MultiTimer,
                  public juce::Label::Listener,
                  public juce::KeyListener,
                  public juce::Slider::Listener
{
public:
    // Timer ids and periods of the value label's fade.
    static constexpr int fadeInTimer = 0;
    static constexpr int fadeOutTimer = 1;
    static constexpr int leaveCheckTimer = 2;
    static constexpr int fadeInPeriodMs = 25;
    static constexpr int fadeOutPeriodMs = 50;
    static constexpr int leaveCheckPeriodMs = 50;
    static constexpr float fadeInStep = 0.2f;
    static constexpr float fadeOutStep = 0.1f;

    static constexpr float defaultValueFontHeight = 17.0f;

    explicit SliderLAF (int type);
    ~SliderLAF() override;

    void setImageBounds (float width, float height, float drawWidth, float drawHeight, float centreX, float centreY);
    void setValueTextShown (bool shown);
    /** Picks the lit or the dark strip of the types that have both, and repaints. */
    void setLit (bool lit);
    void loadImage();

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider& slider) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;
    juce::Label* createSliderTextBox (juce::Slider& slider) override;
    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}
    void timerCallback (int timerID) override;
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;

    void labelTextChanged (juce::Label*) override {}
    void sliderValueChanged (juce::Slider*) override {}

    int getType() const { return type; }
    bool isLit() const { return lit; }
    bool isValueTextShown() const { return valueTextShown; }
    int getFrameCount() const { return frameCount; }
    /** The frame drawn at a position: roundf ((frames - 1) x position). */
    int frameIndexFor (float position) const;
    juce::Rectangle<float> getImageArea() const { return imageArea; }
    juce::Label* getLabel() const { return label.getComponent(); }
    const juce::Font& getValueFont() const { return valueFont; }

private:
    void attachTo (juce::Slider& s);
    void applyTextBox (juce::Slider& s);
    void startFadeIn (const juce::MouseEvent& e);
    bool pointerIsEngaged() const;
    /** The height (P) and width (Q) the value box is sized against. */
    juce::Point<int> referenceSize (const juce::Slider& s) const;

    const int type;
    bool lit = true;
    bool valueTextShown = true;
    int frameCount = 100;
    juce::Array<juce::Image> frames;
    juce::Point<float> imageSize { 90.0f, 90.0f }, drawSize, centre;
    juce::Rectangle<float> imageArea;
    bool attachPending = true;
    juce::Component::SafePointer<juce::Slider> slider;
    juce::Component::SafePointer<juce::Label> label;
    juce::Font valueFont;
    juce::Point<int> pointer, pressPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLAF)
};
} // namespace t618::gui::LAFs
