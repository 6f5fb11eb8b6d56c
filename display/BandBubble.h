/*
 * Declares a component whose data goes in and out by separate routes: a complete State comes in
 * through setState, and the callbacks for buttons and typed text carry the band index back out
 * with the action. The onHover, onLeave and onEditing callbacks carry no band; BandCardControl
 * uses them to stop and restart the time the card stays open. Layout rests in one table of
 * rectangles indexed by Area, while Hover numbers the buttons on a scale of its own.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace t618::gui
{
/** The band card: a small floating panel beside a band's dot with the band's name,
    power, solo, for the peaking bands the staircase toggle and the three shapes,
    and the editable frequency and gain. It knows no parameters: every action goes
    out through a callback, and the owner sets what it shows. */
class BandBubble : public juce::Component
{
public:
    struct State
    {
        // -1 stands for no band; BandCardControl::makeState returns such a default State for an
        // index out of range.
        int band = -1;
        juce::String name;
        juce::uint32 colour = 0;
        bool active = true;
        bool hasGain = true;
        bool isBand = false;
        bool showPower = true;
        bool solo = false;
        // Qualifies solo: makeState sets it only for the soloed band.
        bool soloAlone = false;
        bool staircase = false;
        int shape = 2;
        juce::String frequencyText;
        juce::String gainText;

        bool operator== (const State& other) const;
        // Built on operator==, so a new field has to be compared there to count as a change.
        bool operator!= (const State& other) const { return ! (*this == other); }
    };

    enum Hover
    {
        none = 0,
        power = 1,
        solo = 2,
        staircase = 3,
        // Shapes are numbered on from here, so this entry stays last: with numShapes at 3 they
        // take 4, 5 and 6.
        firstShape = 4
    };

    // Not interchangeable with Hover, which keeps 0 for no button: the staircase is 3 there and 2
    // here.
    enum Area
    {
        powerArea = 0,
        soloArea,
        staircaseArea,
        shape0Area,
        shape1Area,
        shape2Area,
        frequencyArea,
        gainArea,
        headerArea,
        // Sizes the areas array, so new entries go before it.
        numAreas
    };

    static constexpr int numShapes = 3;
    static constexpr float minimumScale = 0.4f;

    BandBubble();
    ~BandBubble() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void setState (const State& newState);
    const State& getState() const noexcept { return state; }
    void setScale (float s);
    float getScale() const noexcept { return scale; }
    juce::Point<int> getPreferredSize() const;
    bool isEditing() const;
    void showFrequencyEditor();

    /** The button under a point: one of Hover. */
    int buttonAt (juce::Point<int> p) const;
    // The index is not checked: it must lie from 0 to numAreas - 1.
    juce::Rectangle<int> getArea (int area) const { return areas[(size_t) area]; }
    int getHover() const noexcept { return hover; }
    juce::Label& getFrequencyLabel() noexcept { return frequencyLabel; }
    juce::Label& getGainLabel() noexcept { return gainLabel; }

    std::function<void (int)> onPower;
    std::function<void (int, bool)> onSolo;
    std::function<void (int)> onStaircase;
    std::function<void (int, int)> onShape;
    std::function<void (int, const juce::String&)> onFrequencyText;
    std::function<void (int, const juce::String&)> onGainText;
    std::function<void()> onHover;
    std::function<void()> onLeave;
    // True when editing begins, false when it ends.
    std::function<void (bool)> onEditing;

private:
    State state;
    float scale = 1.0f;
    int hover = none;
    juce::Label frequencyLabel, gainLabel;
    std::array<juce::Rectangle<int>, numAreas> areas;
    std::array<juce::Image, numShapes> shapeIcons, tintedIcons;
    std::array<juce::uint32, numShapes> iconTints {};

    void styleLabel (juce::Label& label);
    void loadShapeIcons();
    static juce::Image iconMask (const juce::Image& cell);
    void labelTextChanged (juce::Label& label);
    void showStateTexts();
    const juce::Image& tintedIcon (int shape, juce::Colour tint);
    void fillButton (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour fill) const;
    void paintPower (juce::Graphics& g, juce::Colour c);
    void paintSolo (juce::Graphics& g, juce::Colour c);
    void paintStaircase (juce::Graphics& g, juce::Colour c);
    void paintShapes (juce::Graphics& g, juce::Colour c);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandBubble)
};
} // namespace t618::gui
