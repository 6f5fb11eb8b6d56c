#pragma once

#include "panel/LookTypes.h"
#include "panel/PlacedPicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <map>
#include <utility>

namespace t618::gui::LAFs
{
/** Draws an on/off button from a compiled-in image strip picked by a type
    number (frame 0 off, frame 1 on). One instance serves one button or a group
    of look-alike buttons. It attaches itself to the button it draws at the first
    paint after setImageBounds, as its mouse listener. A momentary instance turns
    its button off shortly after a release. */
class ButtonLAF : public juce::Component,
                  public juce::LookAndFeel_V4,
                  public juce::MultiTimer,
                  public juce::Button::Listener
{
public:
    // Types with a special drawing or behaviour.
    static constexpr int invisible = ButtonLook::invisible;
    static constexpr int stepSwitch = ButtonLook::stepSwitch;
    static constexpr int copyIcon = ButtonLook::abCopy;
    static constexpr int highPassPosition = ButtonLook::highPassPosition;

    static constexpr int releaseTimer = 3;
    static constexpr int defaultReleaseDelayMs = 300;

    // Glow colours of the step switches: the low bands', and the high bands'.
    static constexpr juce::uint32 lowBandTint = 0xff34c4fd;
    static constexpr juce::uint32 highBandTint = 0xff41f2d6;

    ButtonLAF (int type, bool momentary = false);
    ~ButtonLAF() override;

    /** Image size = (width, height); draw size = (drawWidth, drawHeight) when
        drawWidth > 0, else the image size; centre = (centreX, centreY) where
        positive, else the middle. The next paint attaches again. */
    void setImageBounds (float width, float height, float drawWidth, float drawHeight, float centreX, float centreY);
    /** Type 17: shows frames 2/3 (copied) instead of 0/1. The caller repaints. */
    void setCopyIconState (bool showCopied);
    /** Type 26: draws the hold overlay over either state while set. */
    void setHoldShown (bool shown);
    /** Loads the type's strip through the image cache and cuts it into frames. */
    void loadImage (int type);

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button*) override {}

    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}

    int getType() const { return type; }
    bool isMomentary() const { return momentary; }
    int getFrameCount() const { return frameCount; }
    const juce::Image& getOffImage() const { return offImage; }
    juce::Rectangle<float> getImageArea() const { return imageArea; }
    /** The cached glowing image of a tint, or an empty image. */
    juce::Image getTintedImage (juce::Colour tint) const;
    juce::Button* getAttachedButton() const { return button.getComponent(); }

    int releaseDelayMs = defaultReleaseDelayMs;

private:
    struct TintSlot
    {
        juce::Image image;
        juce::Colour colour;
    };

    void cutFrames();
    void attachTo (juce::Button& b);
    void drawGlowingStep (juce::Graphics& g, const juce::Button& b);

    const int type;
    const bool momentary;
    juce::Component::SafePointer<juce::Button> button;
    juce::Array<juce::Component::SafePointer<juce::Button>> attached; // every button this instance listens to
    bool attachPending = true;
    int frameCount = 2;
    juce::Array<juce::Image> frames;
    juce::Image strip, offImage, onImage, holdImage;
    std::array<TintSlot, 2> tinted;
    juce::Point<float> imageSize { 90.0f, 90.0f }, drawSize, centre;
    juce::Rectangle<float> imageArea;
    bool holdShown = false;
    // Each button's picture of each state, as a repaint of a part of it copies it
    // (the level readout repaints over the meter switches). Keyed by the button
    // only, never reached through it.
    std::map<std::pair<const juce::Component*, bool>, PlacedPicture> pictures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonLAF)
};
} // namespace t618::gui::LAFs
