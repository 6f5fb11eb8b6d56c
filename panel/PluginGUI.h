#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "look/MToggleButton.h"
#include "panel/BandOverlays.h"
#include "panel/ButtonLAF.h"
#include "panel/IOMeter.h"
#include "panel/MSlider.h"
#include "panel/OpAmpLed.h"
#include "panel/PanelChains.h"
#include "panel/PanelLayout.h"
#include "panel/SliderLAF.h"
#include "panel/SliderLinker.h"
#include "panel/SwitchOutSections.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace t618::core
{
class PluginProcessor;
}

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

    static constexpr int numChildren = 61;
    static constexpr int numAttachments = 41;
    static constexpr int numBands = PanelLayout::numBands;
    static constexpr int numShapes = PanelLayout::numShapes;

    /** A band's controls (LB, LMB, HMB, HB), each look before the control it draws. */
    struct Band
    {
        explicit Band (int band);

        const int index;
        const juce::Array<float>& steps; // nominal step frequencies
        LAFs::ButtonLAF onLook;
        MToggleButton onSwitch;
        LAFs::SliderLAF gainLook;
        MSlider gain;
        LAFs::SliderLAF frequencyLook, steppedLook;
        MSlider frequency, stepped;
        LAFs::SliderLAF shapeLook;
        MSlider shape;
        MToggleButton stepSwitch;
        std::array<MToggleButton, PanelLayout::numShapes> zones;

        JUCE_DECLARE_NON_COPYABLE (Band)
    };

    explicit PluginGUI (core::PluginProcessor& processor);
    /** With chains of the caller's (tests stand in recording ones). */
    PluginGUI (core::PluginProcessor& processor, std::unique_ptr<PanelChains> chains);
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
    void timerCallback (int timerID) override;

    //==============================================================================
    /** Stops (or restarts) the readout and the light while the window is hidden. */
    void setMetersPaused (bool paused);
    /** Shows the knobs' value labels while the shared setting is on or Shift is held. */
    void updateLabels();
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

    //==============================================================================
    // Frequency hunting, read by the editor for its blinking help-line text.
    bool huntingActive = false;
    float huntBlinkLevel = 1.0f;
    bool huntBlinkFalling = true;

    // The controls, for the editor and for tests.
    Band& getBand (int band) { return *bands[(size_t) band]; }
    IOMeter& getMeter() { return meter; }
    OpAmpLed& getOpAmpLight() { return opAmpLight; }
    MToggleButton& getMeterButton (bool output) { return output ? meterOut : meterIn; }
    MToggleButton& getInfoDumpButton() { return infoDump; }
    /** A control of a switch-out section by its id, or nullptr. */
    MSlider* getSectionControl (const juce::String& id) const;
    const juce::Image& getBackgroundImage() const { return backgroundImage; }
    PanelChains& getChains() { return *chains; }

protected:
    /** The mouse buttons and keys as they are now (tests stand in their own). */
    virtual juce::ModifierKeys getRealtimeModifiers() const;
    /** The mouse position in the panel's coordinates (tests stand in their own). */
    virtual juce::Point<int> getMousePositionInPanel() const;

private:
    // Meter-mode entry values.
    static constexpr int meterModeRms = 1, meterModePeak = 2;

    //==============================================================================
    void addButton (MToggleButton& button, LAFs::ButtonLAF& look);
    void addSlider (MSlider& slider, LAFs::SliderLAF& look);
    void addBand (Band& band, MSlider* addedBeforeZones = nullptr, LAFs::SliderLAF* lookBeforeZones = nullptr);
    void addMeters();
    void createAttachments();
    void prepareSteppedSlider (Band& band);
    void setInitialStep (Band& band);

    void placeButton (const PanelLayout::DesignRect& r, MToggleButton& button, LAFs::ButtonLAF& look);
    void placeSlider (const PanelLayout::DesignRect& r, MSlider& slider, LAFs::SliderLAF& look, bool stepped = false);
    void placeBand (Band& band, MSlider* placedBeforeZones = nullptr, LAFs::SliderLAF* lookBeforeZones = nullptr,
                    const PanelLayout::DesignRect* rectBeforeZones = nullptr);
    juce::Rectangle<int> scaled (const PanelLayout::DesignRect& r) const;

    void tickMain();
    void tickMeters();
    void updateFilterStrips();
    void updateBandGainStrips();
    void runSteppedPass();
    void runSwitchOutPass();
    void engageSection (const SwitchOutSections::Section& section);
    void disengageSectionUnderMouse (const SwitchOutSections::Section& section);
    void setSectionEngagedEverywhere (const SwitchOutSections::Section& section, int value);

    void startHunt (int band, int mode);
    void setBandWheelsEnabled (bool enabled);
    bool isBandControl (const juce::Component* c) const;
    Band* bandOfSteppedSlider (const juce::Component* c) const;
    void forwardMouseEvent (juce::Component& target, int kind);
    void forwardToPartner (const juce::MouseEvent& e, int kind);
    void onMeterButtonClicked (MToggleButton& clicked);
    bool audioIsRecent() const;

    //==============================================================================
    core::PluginProcessor& processor;
    std::unique_ptr<PanelChains> chains;
    juce::Image backgroundImage;

    LAFs::ButtonLAF zoneLook { LAFs::ButtonLAF::invisible };
    LAFs::ButtonLAF stepSwitchLook { LAFs::ButtonLAF::stepSwitch };

    LAFs::SliderLAF mixLook { 9 };
    MSlider mix;
    LAFs::ButtonLAF lowPassSwitchLook { 8 };
    MToggleButton lowPassSwitch;
    LAFs::SliderLAF lowPassLook { 11 };
    MSlider lowPass;
    Band hb { 3 };
    LAFs::SliderLAF voicingLook { 9 };
    MSlider voicing;
    Band hmb { 2 };
    LAFs::SliderLAF outputLook { 13 };
    MSlider outputGain;
    LAFs::SliderLAF trimLook { 19 };
    MSlider trim;
    // After both sliders it links, so it lets go of them before they go.
    SliderLinker gainLink { outputGain, trim, true };
    LAFs::ButtonLAF meterInLook { 24 }, meterOutLook { 25 };
    MToggleButton meterIn, meterOut;
    IOMeter meter;
    OpAmpLed opAmpLight;
    Band lmb { 1 };
    LAFs::ButtonLAF highPassSwitchLook { 9 };
    MToggleButton highPassSwitch;
    LAFs::SliderLAF highPassLook { 10 };
    MSlider highPass;
    Band lb { 0 };
    LAFs::SliderLAF tremorLook { 12 };
    MSlider tremorGain;
    LAFs::ButtonLAF lowShelfSwitchLook { 10 };
    MToggleButton lowShelfSwitch;
    LAFs::SliderLAF lowShelfGainLook { 16 };
    MSlider lowShelfGain;
    LAFs::SliderLAF lowShelfFrequencyLook { 15 };
    MSlider lowShelfFrequency;
    LAFs::SliderLAF highShelfFrequencyLook { 17 };
    MSlider highShelfFrequency;
    LAFs::ButtonLAF highShelfSwitchLook { 11 };
    MToggleButton highShelfSwitch;
    LAFs::SliderLAF highShelfGainLook { 18 };
    MSlider highShelfGain;
    LAFs::ButtonLAF bypassLook { 2 };
    MToggleButton bypass;
    LAFs::ButtonLAF polarityLook { 3 };
    MToggleButton polarity;
    LAFs::ButtonLAF oversamplingLook { 4 };
    MToggleButton oversampling;
    LAFs::ButtonLAF hammerLook { 15 };
    MToggleButton hammer;
    LAFs::ButtonLAF dualMonoLook { 5 };
    MToggleButton dualMono;

    std::array<juce::Image, BandOverlays::numBands> bandOverlayImages;
    std::array<juce::Rectangle<int>, BandOverlays::numBands> bandOverlayBoxes;
    MToggleButton infoDump; // hidden: a click tells the host the state changed

    std::array<Band*, numBands> bands { &lb, &lmb, &hmb, &hb };
    std::map<juce::String, MSlider*> sectionControls;
    float lbStepMemoIndex = -1.0e9f, lbStepMemoFrequency = -1.0e9f;

    // Last, so no attachment outlives its control.
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginGUI)
};
} // namespace t618::gui
