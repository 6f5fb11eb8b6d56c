#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include "core/PluginProcessor.h"
#include "display/BandBubble.h"
#include "display/BandResponse.h"
#include "display/DisplayChip.h"
#include "display/FrameComposer.h"
#include "display/ParameterGestures.h"
#include "display/SpectAnalyserComponent.h"
#include "look/AlphaFader.h"
#include "look/InlineMenuHost.h"
#include "model/Bands.h"
#include "model/StepTables.h"

#include <array>
#include <functional>
#include <vector>

namespace t618::gui
{
/** The equaliser display of the wide layout: the measured response of the chain,
    one curve and one draggable dot per band, the band card and a row of header
    chips, over the spectrum analyser. Its name is "kPlot".

    Bands: 0 LB, 1 LMB, 2 HMB, 3 HB, 4 high-pass, 5 low-pass, 6 low shelf, 7 high
    shelf. Geometry is in design units of a 689-unit-high display, scaled by the
    height. Every edit goes to the host inside a change gesture; display settings
    other than Freeze are shared by every display of the process. Message thread.
*/
class IRGraph : public juce::Component, public juce::MultiTimer, public juce::ChangeListener, private juce::AsyncUpdater
{
public:
    using ResponseSource = std::function<std::vector<double>()>;
    using Chip = DisplayChip;

    static constexpr int numBands = band::count;
    static constexpr int numPeakingBands = band::numPeaking;
    enum Band
    {
        highPassBand = band::highPass,
        lowPassBand = band::lowPass,
        lowShelfBand = band::lowShelf,
        highShelfBand = band::highShelf
    };
    enum TimerId
    {
        settingsTimer = 0,
        curveTimer = 6,
        cardHoldTimer = 100,
        cardFadeTimer = 101,
        noteTimer = 102,
        colourSaveTimer = 103,
        hintTimer = 104
    };
    enum ChipIndex
    {
        inChip = 0,
        outChip,
        rangeChip,
        analyserChip,
        keysChip,
        numChips
    };
    enum Axis
    {
        noAxis = 0,
        horizontalAxis = 1,
        verticalAxis = 2
    };

    static constexpr float designHeight = 689.0f;
    /** The frame timer (curveTimer) ticks the analyser, syncs the shared settings,
        polls the curve and shows what changed, all at the analyser's rate; the
        settings timer syncs the settings alone while the frame timer stands. */
    static constexpr int settingsPeriodMs = 40, curvePeriodMs = 1000 / SpectAnalyserComponent::tickHz;
    static constexpr int cardHoldMs = 1400, cardFadeMs = 25, noteMs = 2500, colourSaveMs = 400, hintMs = 2500;
    static constexpr float cardFadeStep = 0.12f;

    struct Dot
    {
        float x = 0.0f, y = 0.0f;
        float frequency = 100.0f, gain = 0.0f;
        bool active = true;
    };

    /** A transparent layer over the whole display that paints the part that follows
        the pointer: the readout. */
    class Overlay : public juce::Component
    {
    public:
        explicit Overlay (IRGraph& owner);
        void paint (juce::Graphics& g) override;

    private:
        IRGraph& graph;
    };

    IRGraph (core::PluginProcessor& processor, ResponseSource responseSource);
    ~IRGraph() override;

    //==============================================================================
    // Frame (geometry, timers, curve, dots, shared settings).
    void resized() override;
    void timerCallback (int timerId) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void focusLost (FocusChangeType cause) override;

    float frequencyToX (float hz) const;
    float xToFrequency (float x) const;
    float gainToY (float db) const;
    float yToGain (float y) const;
    /** A frequency or a level moved by a distance in pixels along its axis, without
        the axis' ends: a drag moves a band from its value wherever its dot is drawn. */
    float frequencyMovedBy (float hz, float dx) const;
    float gainMovedBy (float db, float dy) const;

    void setSampleRate (float rate);
    void setPaused (bool shouldPause);
    void setPlotShown (bool shouldShow);
    juce::String getHelpParameterId() const;

    void refreshCurve();
    BandResponse::Snapshot readBandParams (const core::ControlSnapshot& controls) const;
    bool updateDots (const core::ControlSnapshot& controls);
    float responseDbAt (float hz) const;
    void syncSharedSettings();
    juce::Rectangle<int> getRangeWheelArea() const;
    void showHint (const juce::String& text);
    juce::Colour getBandColour (int band) const;

    //==============================================================================
    // Painting.
    void paint (juce::Graphics& g) override;
    /** Draws the overlay's cached content: curves, labels, span, hint strip, note
        marks, dots and the hint box (everything above the analyser but the readout). */
    void paintOverlay (juce::Graphics& g);
    void renderBackground (float pixelScale);
    /** Brings the layers and the composed frame up to date at a pixel scale. */
    void prepareFrame (float pixelScale);
    /** What the frame timer shows: the traces' changed areas composed and repainted. */
    void presentTraces();
    /** Something drawn in the overlay changed: it is drawn again soon (or at the next
        paint), and the frame composed and repainted where its pixels changed. */
    void overlayChanged();
    /** Draws a changed overlay now rather than soon (for pictures and benchmarks). */
    void updateOverlayNow() { handleUpdateNowIfNeeded(); }
    void renderCurveImage (float pixelScale);
    std::pair<float, float> bandSpan (int band) const;
    juce::Rectangle<float> pianoKeyGeometry (int note) const;
    static juce::String noteName (int note);
    static int nearestNote (float hz);
    static float noteFrequency (float note);
    int lowestPianoNote() const;
    int highestPianoNote() const;

    //==============================================================================
    // Pointer, wheel and keys.
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;

    int hitTestDot (juce::Point<float> p) const;
    juce::Rectangle<int> getReadoutArea (juce::Point<float> p) const;
    /** Where the readout's box can lie for a pointer position, and the column where
        the crosshair and the mark of the peak it names lie. */
    juce::Rectangle<int> getReadoutBoxArea (juce::Point<float> p) const;
    juce::Rectangle<int> getReadoutColumnArea (juce::Point<float> p) const;

    //==============================================================================
    // Band edits.
    void nudgeBand (int band, int freqSteps, int gainSteps, bool fine);
    void deleteBand (int band);
    void addBandAt (float hz, float db);
    void clearSelection();
    bool hasSelection() const;
    int getFocusedBand() const;
    void restartBubbleHold();
    void setBandFrequency (int band, float hz);
    void setBandGain (int band, float db);
    void setParameter (const juce::String& id, float plainValue) { gestures.setParameter (id, plainValue); }
    void beginGesture (const juce::String& id) { gestures.beginGesture (id); }
    void endGestures() { gestures.endGestures(); }
    float getRawValue (const juce::String& id) const { return gestures.getRawValue (id); }
    bool isBandActive (int band) const;
    float getBandGainDb (int band) const;
    static float nearestStepIndex (const juce::Array<float>& table, int first, int last, int* index, float value);
    void setSolo (int band, bool alone);

    static juce::String formatFrequency (float hz);
    static juce::String formatGain (float db);
    static float parseValue (const juce::String& text);

    //==============================================================================
    // Band card.
    BandBubble::State makeBubbleState (int band) const;
    void showBubbleFor (int band);
    void positionBubble();
    void closeBubble();

    //==============================================================================
    // Chips, menus and colours.
    void showRangeMenu();
    void setRange (float db);
    void applyRange (float db);
    void showAnalyserMenu();
    void setFrozen (bool frozen);
    void showColourMenu (int band);
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** The analyser menu's pages, as showAnalyserMenu shows them. */
    std::vector<InlineMenu::Page> makeAnalyserMenuPages() const;
    InlineMenu::Page makeRangeMenuPage() const;
    void handleAnalyserMenuResult (int id);
    void handleColourMenuResult (int band, int id, juce::Rectangle<int> target);
    void toggleInputTrace();
    void toggleOutputTrace();
    void togglePiano();

    static const char* bandName (int band);

    //==============================================================================
    // Read-only views for the editor and tests.
    SpectAnalyserComponent& getAnalyser() noexcept { return analyser; }
    BandBubble& getBubble() noexcept { return bubble; }
    BandResponse& getBandResponse() noexcept { return bandResponse; }
    Overlay& getOverlay() noexcept { return overlay; }
    Chip& getChip (int index) noexcept { return *chips[(size_t) index]; }
    const Dot& getDot (int band) const noexcept { return dots[(size_t) band]; }
    const juce::Path& getCurvePath() const noexcept { return curvePath; }
    ParameterGestures& getGestures() noexcept { return gestures; }
    juce::Rectangle<int> getPlotArea() const noexcept { return plotArea; }
    juce::Rectangle<int> getHeaderArea() const noexcept { return headerArea; }
    juce::Rectangle<int> getLabelArea() const noexcept { return labelArea; }
    float getScale() const noexcept { return (float) getHeight() / designHeight; }
    float getSampleRate() const noexcept { return sampleRate; }
    float getDisplayRange() const noexcept { return displayRange; }
    bool isPaused() const noexcept { return paused; }
    bool isPlotShown() const noexcept { return plotShown; }
    bool isPianoOn() const noexcept { return pianoOn; }
    bool isCurveDirty() const noexcept { return curveDirty; }
    bool isBackgroundDirty() const noexcept { return backgroundDirty; }
    int getSoloBand() const noexcept { return soloBand; }
    bool isSoloAlone() const noexcept { return soloAlone; }
    int getHoveredBand() const noexcept { return hoveredBand; }
    int getDragBand() const noexcept { return dragBand; }
    int getBubbleBand() const noexcept { return bubbleBand; }
    int getKeyBand() const noexcept { return keyBand; }
    bool isKeyboardActive() const noexcept { return keyboardActive; }
    bool isSelected (int band) const noexcept { return selected[(size_t) band]; }
    int getLockedAxis() const noexcept { return lockedAxis; }
    int getHighlightedNote() const noexcept { return highlightedNote; }
    const juce::String& getHintText() const noexcept { return hintText; }
    float getWheelRemainder() const noexcept { return wheelRemainder; }
    float getBubbleAlpha() const noexcept { return cardFade.getLevel(); }
    int getColourBand() const noexcept { return colourBand; }
    juce::ColourSelector* getColourSelector() const noexcept { return colourSelector.getComponent(); }

    static const juce::String hintStripText;
    static const juce::String waitingText;
    static const juce::String allBandsInUseHint;

private:
    float rangeLimit = 26.0f;
    core::PluginProcessor& processor;
    ResponseSource responseSource;
    SpectAnalyserComponent analyser;
    Overlay overlay;
    BandBubble bubble;
    BandResponse bandResponse;
    ParameterGestures gestures;

    juce::Rectangle<int> plotArea, headerArea, labelArea;
    float sampleRate = 44100.0f;
    float minFrequency = 10.0f;
    float dbBottom = -26.0f, dbTop = 26.0f;
    float displayRange = 0.0f;
    bool pianoOn = false, plotShown = true, paused = false;
    juce::Image backgroundImage, curveImage;
    float backgroundScale = 1.0f, curveScale = 1.0f;
    bool backgroundDirty = true, curveDirty = true;
    // The overlay's content at the pixel scale, and the one opaque picture a repaint
    // copies: background, traces and overlay composed.
    juce::Image overlayImage, previousOverlay, frameImage;
    float overlayScale = 0.0f, frameScale = 0.0f;
    bool overlayDirty = true;
    bool wholeRepaintAsked = true; // the next paint copies the whole frame
    /** The pixels the last drawing of the overlay changed: per row, its first to last. */
    struct RowSpan
    {
        int row, first, end;
    };
    std::vector<RowSpan> overlaySpans;
    juce::Component::SafePointer<juce::CallOutBox> colourBox;
    juce::Component::SafePointer<juce::ColourSelector> colourSelector;
    int colourBand = -1;
    juce::Path curvePath;
    std::vector<double> magnitudes;

    /** What the cached picture of the unfocused band curves was drawn from: while
        only the focused band changes (a drag), the others are not drawn again. */
    struct BandsKey
    {
        float pixelScale = 0.0f;
        juce::Rectangle<int> plot;
        int height = 0;
        float sampleRate = 0.0f, dbBottom = 0.0f, dbTop = 0.0f;
        int tableVersion = -1;
        int hovered = -1, drag = -1, bubble = -1, solo = -1;
        std::array<int, numBands> rowVersions {};
        std::array<juce::uint32, numBands> colours {};
        std::array<bool, numBands> active {};

        bool operator== (const BandsKey& other) const;
    } bandsKey;
    juce::Image bandsImage;
    juce::Rectangle<float> bandsContent;
    juce::Rectangle<int> curveContent; // pixels of curveImage that hold anything

    juce::GlyphArrangement hintStripGlyphs;
    juce::Rectangle<int> hintStripBox;

    struct CurveKey
    {
        juce::Rectangle<int> plot;
        float sampleRate = -1.0f;
        float dbBottom = 1.0e9f, dbTop = 1.0e9f;
    } curveKey;

    BandResponse::Snapshot bandSnapshot;
    std::array<Dot, numBands> dots;
    std::array<juce::Colour, numBands> bandColours;

    int hoveredBand = -1, dragBand = -1, bubbleBand = -1, colourMenuBand = -1;
    bool dragging = false, readoutShown = false;
    juce::Point<float> pointerPos, dragAnchor;
    float anchorFreq = 0.0f, anchorGain = 0.0f;
    bool shiftAtAnchor = false, ctrlAtAnchor = false;
    int lockedAxis = noAxis, dragAxis = noAxis;
    float wheelRemainder = 0.0f;
    juce::String hintText;
    AlphaFader cardFade { cardFadeStep, cardFadeStep, 1.0f };
    int highlightedNote = -1;
    int soloBand = -1;
    bool soloAlone = false;
    int keyBand = -1;
    bool keyboardActive = false;
    std::array<bool, numBands> selected {}, moving {};
    std::array<float, numBands> startFreq {}, startGain {};

    int appliedSpecRange = 0, appliedSpecRes = -1, appliedSpecSpeed = -1, appliedSpecTilt = -1;

    // A band's parameter ids, from the model's band table (empty where it has none).
    static const juce::String& onId (int b) { return idOf (band::parametersOf (b).on); }
    static const juce::String& freqId (int b) { return idOf (band::parametersOf (b).frequency); }
    static const juce::String& gainId (int b) { return idOf (band::parametersOf (b).gain); }
    static const juce::String& stepId (int b) { return idOf (band::parametersOf (b).stepped); }
    static const juce::String& typeId (int b) { return idOf (band::parametersOf (b).shape); }
    static const juce::String& idOf (int parameterIndex);

    std::array<std::unique_ptr<Chip>, numChips> chips;

    void buildChips();
    /** Shows pages under a chip through the editor's inline menu, when there is an editor. */
    void showChipMenu (int chipIndex, std::vector<InlineMenu::Page> pages, std::function<void (int)> onResult);
    void bindBubble();
    void layoutChips (float s);
    void startPlotTimers();
    void stopPlotTimers();
    void saveColourNow();
    void moveSoloTo (int band);
    void setHoveredFromPointer (const juce::MouseEvent& e);
    juce::Colour dotColour (int band) const;
    int highPassIndex() const { return bandSnapshot.highPassIndex; }
    int lowPassIndex() const { return bandSnapshot.lowPassIndex; }
    bool isFilter (int band) const { return band == highPassBand || band == lowPassBand; }
    static int highPassOffIndex() { return 0; }
    static int lowPassOffIndex() { return kLpfStepFreqs.size() - 1; }
    bool isEmphasised (int band) const { return band == hoveredBand || band == dragBand || band == bubbleBand; }
    /** Whether frequency hunting holds the band, its dot drawn at the forced gain. */
    bool huntingHolds (int band) const { return processor.getControlSnapshot().isHunted (band); }

    void paintGrid (juce::Graphics& g);
    void paintFrequencyLabels (juce::Graphics& g);
    /** The curve's level labels, over the analyser; its own labels, beside the plot. */
    void paintLevelLabels (juce::Graphics& g);
    void paintAnalyserLabels (juce::Graphics& g);
    void paintPianoStrip (juce::Graphics& g);
    /** Draws one band's curve; answers the area it drew in (plot-local units). */
    juce::Rectangle<float> paintBandCurve (juce::Graphics& g, int band);
    /** Where a band's curve can draw (plot-local units), empty for a flat row. */
    juce::Rectangle<float> bandCurveBounds (int band) const;
    BandsKey makeBandsKey (float pixelScale) const;
    void renderBandsImage (float pixelScale, int w, int h);
    /** Draws the overlay again; answers the rectangle whose pixels changed (physical). */
    juce::Rectangle<int> renderOverlayImage (float pixelScale);
    void handleAsyncUpdate() override;
    void repaintPhysical (juce::Rectangle<int> area);
    void composeOverlayChanges();
    juce::Point<int> plotOriginAt (float pixelScale) const;
    /** Composes into the frame, at its scale, from the layers as they stand. */
    FrameComposer composer();
    /** The frame as the traces see it: they draw on into it. */
    TraceColumns::Backdrop backdrop();
    void composeTraceChanges (const SpectAnalyserComponent::TraceChanges& changes);
    void paintBandSpan (juce::Graphics& g);
    void paintHintStrip (juce::Graphics& g);
    void paintNoteMarks (juce::Graphics& g);
    void paintDots (juce::Graphics& g);
    void paintHintBox (juce::Graphics& g);
    void paintReadout (juce::Graphics& g);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IRGraph)
};
} // namespace t618::gui
