#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/PanelSource.h"
#include "look/AlphaFader.h"
#include "look/SwitchButton.h"
#include "look/VBlankTimers.h"
#include "panel/BandOverlays.h"
#include "panel/ButtonLAF.h"
#include "panel/FrameAttachment.h"
#include "panel/FrequencyHunt.h"
#include "panel/HalvedImage.h"
#include "panel/IOMeter.h"
#include "panel/OpAmpLed.h"
#include "panel/PanelControls.h"
#include "panel/PanelLayout.h"
#include "panel/PanelSlider.h"
#include "panel/SliderLAF.h"
#include "panel/SliderLinker.h"
#include "panel/SwitchOutSections.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace t618::gui
{
/** The knob panel: every control of the equaliser bound to its parameter, drawn
    from image strips on the panel's background and laid out from the design
    table at any size. It dims switched-off bands, keeps the knobs' strips and
    alphas in step with their switches, tells the host of state changes, runs
    the stepped frequencies, the level readout and the op-amp light, and the
    frequency-hunting and section switch-out gestures. */
class PluginGUI : public juce::AudioProcessorEditor,
                  public juce::Button::Listener,
                  public juce::Slider::Listener,
                  public juce::MultiTimer
{
public:
    enum TimerIds
    {
        mainTimer = 0,  // switch upkeep, host notification, stepped sliders, switch-out
        labelTimer = 1, // value labels
        meterTimer = 6  // op-amp light, readout floor, hunting blink
    };
    static constexpr int mainPeriodMs = 100;
    static constexpr int labelPeriodMs = 500;
    static constexpr int meterPeriodMs = 30;
    static constexpr int wheelReturnDelayMs = 200;

    static constexpr int numChildren = PanelControls::numRows;
    static constexpr int numAttachments = 41;
    static constexpr int numBands = PanelLayout::numBands;
    static constexpr int numShapes = PanelLayout::numShapes;

    /** Three buttons of one kind, reached by index. */
    struct ZoneButtons
    {
        SwitchButton& operator[] (size_t i) const { return *buttons[i]; }
        static constexpr size_t size() { return PanelLayout::numShapes; }
        std::array<SwitchButton*, PanelLayout::numShapes> buttons {};
    };

    /** A band's controls (LB, LMB, HMB, HB), as the rows built them. */
    struct Band
    {
        Band (PluginGUI& panel, int band);

        const int index;
        const juce::Array<float>& steps; // nominal step frequencies
        SwitchButton& onSwitch;
        PanelSlider& gain;
        LAFs::SliderLAF& gainLook;
        PanelSlider& frequency;
        LAFs::SliderLAF& frequencyLook;
        PanelSlider& stepped;
        LAFs::SliderLAF& steppedLook;
        PanelSlider& shape;
        SwitchButton& stepSwitch;
        ZoneButtons zones;

        JUCE_DECLARE_NON_COPYABLE (Band)
    };

    explicit PluginGUI (core::PanelSource& source);
    /** With chains of the caller's (tests stand in recording ones). */
    PluginGUI (core::PanelSource& source, core::WindowChains& chains);
    ~PluginGUI() override;

    //==============================================================================
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void timerCallback (int timerID) override;

    //==============================================================================
    /** Stops (or restarts) the readout and the light while the window is hidden. */
    void setMetersPaused (bool paused);
    /** Shows the knobs' value labels while the shared setting is on or Shift is held. */
    void updateLabels();
    /** Shows on the controls what the host changed off the message thread since the
        last call; the window's frame calls it (and every timer, off screen). */
    void applyHostChanges();
    /** Puts every stepped slider on the step nearest its band's frequency. */
    void syncSteppedSliders();

    /** The part of the panel a band's overlay covers; the whole panel for any other index. */
    juce::Rectangle<int> getBandOverlayArea (int band) const;
    void repaintBandOverlay (int band);
    /** Filters and shelves look faded while their switch is off. */
    void updateFilterAlphas();
    /** The step of a band nearest a frequency in whole Hz. */
    float nearestStepIndex (int band, int frequency);

    /** Ends a running hunt in both chains, as a mouse release does. */
    void endHunt();
    /** The hunting text back at full opacity, about to fall. */
    void restartBlink() noexcept
    {
        huntBlink.setLevel (1.0f);
        huntBlink.fadeTo (0.0f);
    }

    //==============================================================================
    // Frequency hunting, read by the editor for its blinking help-line text.
    bool isHunting() const noexcept { return huntingActive; }
    /** The hunting text's opacity: it falls from full to nothing and rises again. */
    const AlphaFader& getHuntBlink() const noexcept { return huntBlink; }

    // The controls, for the editor and for tests.
    Band& getBand (int band) { return *bands[(size_t) band]; }
    IOMeter& getMeter() { return *meter; }
    OpAmpLed& getOpAmpLight() { return *opAmpLight; }
    SwitchButton& getMeterButton (bool output) { return output ? *meterOut : *meterIn; }
    SwitchButton& getInfoDumpButton() { return *infoDump; }
    /** A control of a switch-out section by its id, or nullptr. */
    PanelSlider* getSectionControl (const juce::String& id) const;
    core::WindowChains& getChains() { return chains; }

protected:
    /** The mouse buttons and keys as the X server has them now: a round trip
        (tests stand in their own). */
    virtual juce::ModifierKeys getRealtimeModifiers() const;
    /** The mouse position in the panel's coordinates, as the last real-time ask
        found it (tests stand in their own). */
    virtual juce::Point<int> getMousePositionInPanel() const;
    /** The hunting text's opacity, for tests that stop it partway. */
    AlphaFader& getHuntBlinkForTests() noexcept { return huntBlink; }

private:
    bool huntingActive = false;
    AlphaFader huntBlink { FrequencyHunt::blinkStep, FrequencyHunt::blinkStep, 1.0f };

    //==============================================================================
    /** One child built from its row, with the look it is drawn with (none for the readout and the light). */
    struct Child
    {
        const PanelControls::Row& row;
        juce::Component* component = nullptr;
        juce::LookAndFeel* look = nullptr;
    };

    void buildChildren();
    void addChildren();
    juce::LookAndFeel* lookFor (const PanelControls::Row& row);
    void addButton (SwitchButton& button, LAFs::ButtonLAF& look);
    void addSlider (PanelSlider& slider, LAFs::SliderLAF& look);
    void prepareSteppedSlider (Band& band);
    void setInitialStep (Band& band);
    void setMeterModeFromState();

    /** The child of a row: the first of the name and kind, or the index-th of them. */
    Child& child (const juce::String& id, PanelControls::Kind kind, int index = 0);
    PanelSlider& slider (const juce::String& id, PanelControls::Kind kind = PanelControls::Kind::slider);
    LAFs::SliderLAF& sliderLook (const juce::String& id, PanelControls::Kind kind = PanelControls::Kind::slider);
    SwitchButton& button (const juce::String& id, PanelControls::Kind kind = PanelControls::Kind::button,
                          int index = 0);

    void place (Child& c);
    void placeButton (const PanelLayout::DesignRect& r, SwitchButton& button, LAFs::ButtonLAF& look);
    void placeSlider (const PanelLayout::DesignRect& r, PanelSlider& slider, LAFs::SliderLAF& look,
                      bool stepped = false);
    juce::Rectangle<int> scaled (const PanelLayout::DesignRect& r) const;

    void tickMain();
    void tickMeters();
    void updateFilterStrips();
    void updateBandGainStrips();
    void runSteppedPass();
    void runSwitchOutPass();
    void engageSection (const SwitchOutSections::Section& section);
    void disengageSectionUnderMouse (const SwitchOutSections::Section& section, juce::Point<int> mouse);
    bool anySectionSwitchedOut() const;
    void setSectionEngagedEverywhere (const SwitchOutSections::Section& section, int value);

    void startHunt (int band, int mode);
    void setBandWheelsEnabled (bool enabled);
    bool isBandControl (const juce::Component* c) const;
    Band* bandOfSteppedSlider (const juce::Component* c) const;
    void endOpenDrags();
    void forwardMouseEvent (juce::Component& target, int kind);
    void forwardToPartner (const juce::MouseEvent& e, int kind);
    void onMeterButtonClicked (SwitchButton& clicked);
    bool audioIsRecent() const;

    //==============================================================================
    core::PanelSource& source;
    core::WindowChains& chains;
    HalvedImage background;

    // The looks before the controls they draw, so they outlive them.
    std::vector<std::unique_ptr<juce::LookAndFeel>> looks;
    std::vector<std::unique_ptr<juce::Component>> components;
    std::vector<Child> children; // one per row, in row order

    // Controls the panel's behaviour names, all among the children.
    PanelSlider* mix = nullptr;
    SwitchButton* lowPassSwitch = nullptr;
    PanelSlider* lowPass = nullptr;
    LAFs::SliderLAF* lowPassLook = nullptr;
    PanelSlider* voicing = nullptr;
    PanelSlider* outputGain = nullptr;
    PanelSlider* trim = nullptr;
    SwitchButton* meterIn = nullptr;
    SwitchButton* meterOut = nullptr;
    IOMeter* meter = nullptr;
    OpAmpLed* opAmpLight = nullptr;
    SwitchButton* highPassSwitch = nullptr;
    PanelSlider* highPass = nullptr;
    LAFs::SliderLAF* highPassLook = nullptr;
    SwitchButton* lowShelfSwitch = nullptr;
    PanelSlider* lowShelfGain = nullptr;
    PanelSlider* lowShelfFrequency = nullptr;
    SwitchButton* highShelfSwitch = nullptr;
    PanelSlider* highShelfGain = nullptr;
    PanelSlider* highShelfFrequency = nullptr;
    SwitchButton* bypass = nullptr;
    SwitchButton* infoDump = nullptr;   // hidden: a click tells the host the state changed
    LAFs::SliderLAF* mixLook = nullptr; // its value-text state stands for the panel's

    // While a stepped slider is dragged its band's frequency is touched: one host
    // gesture for the whole drag, however many steps it writes.
    std::array<std::unique_ptr<juce::Slider::ScopedDragNotification>, numBands> steppedGestures;

    std::vector<std::unique_ptr<Band>> bandStore;
    std::array<Band*, numBands> bands {}; // LB, LMB, HMB, HB
    // After the sliders it links, so it lets go of them before they go.
    std::unique_ptr<SliderLinker> gainLink;

    std::array<juce::Image, BandOverlays::numBands> bandOverlayImages;
    std::array<juce::Rectangle<int>, BandOverlays::numBands> bandOverlayBoxes;

    std::map<juce::String, PanelSlider*> sectionControls;
    float lbStepMemoIndex = -1.0e9f, lbStepMemoFrequency = -1.0e9f;

    // What the last asks of the X server found.
    bool ctrlAltLastAsked = false, shiftLastAsked = false;
    mutable std::optional<juce::Point<float>> lastAskedPointer;

    // Last, so no attachment outlives its control.
    std::vector<std::unique_ptr<FrameAttachment>> attachments;

    // The three timers, on the display's vertical blank while the panel is on screen.
    VBlankTimers ticks { *this, *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginGUI)
};
} // namespace t618::gui
