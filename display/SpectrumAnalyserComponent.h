#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/DisplaySource.h"
#include "display/AnalyserChannel.h"
#include "display/StripMerger.h"
#include "display/TraceColumns.h"

#include <vector>

namespace t618::gui
{
/** The spectrum analyser behind the EQ curve: the signal entering the chain and
    the signal leaving it, each drawn as a filled trace from one of the
    display source's analyser taps, computed in a 25 Hz timer on the message thread.
    Clicks pass through it to the display underneath. */
class SpectrumAnalyserComponent : public juce::Component,
                                  public juce::AudioProcessorParameter::Listener,
                                  public juce::Timer
{
public:
    using Channel = AnalyserChannel;

    /** Analysis and drawing share one rate: the rate the window has always been
        repainted at. */
    static constexpr int tickHz = 25;
    static constexpr int speedCount = 5;
    /** The fall speeds of the menu, in steps per frame at 30 frames a second; a frame
        at tickHz takes them scaled, so a bin falls in the same time. */
    static constexpr float speeds[speedCount] { 100.0f, 250.0f, 500.0f, 1000.0f, 2500.0f };
    static constexpr float speedFrameScale = 30.0f / (float) tickHz;
    static constexpr juce::uint32 idleAfterMs = 250;
    static constexpr juce::uint32 idleBlockFactor = 3;
    static constexpr juce::uint32 inputFill = 0x1affffff, outputFill = 0x2a8fb4d6;
    static constexpr float inputStrokeAlpha = 0.45f, outputStrokeAlpha = 0.55f;
    /** The most rectangles a frame's changes come in. A window pays per rectangle
        (clearing, painting and copying each to the screen): a few larger ones cost
        less than many snug ones, one box round them all more. */
    static constexpr int maxRepaintRectangles = 4;

    explicit SpectrumAnalyserComponent (core::DisplaySource& source);
    ~SpectrumAnalyserComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool) override {}
    void timerCallback() override;

    /** The fall speed menu's choice, an index into speeds (clamped). */
    void setSpeed (int index);
    void setInputHidden (bool hidden) noexcept { inputHidden = hidden; }
    void setOutputHidden (bool hidden) noexcept { outputHidden = hidden; }
    bool isInputHidden() const noexcept { return inputHidden; }
    bool isOutputHidden() const noexcept { return outputHidden; }
    void setFrozen (bool shouldFreeze) noexcept { frozen = shouldFreeze; }
    bool isFrozen() const noexcept { return frozen; }
    /** 0 takes the source's order, which fits the block size audio was prepared for;
        11, 12 or 13 fixes the FFT order. */
    void setOrderSetting (int order) noexcept { orderSetting = order; }
    int getOrderSetting() const noexcept { return orderSetting; }
    void setTilt (float dbPerOctave) noexcept;

    /** Starts or stops the tick (tickHz), keeping the running flag in step. */
    void startTicking();
    void stopTicking();
    bool isTicking() const noexcept { return timerRunning; }

    /** An owner that draws the traces into a picture of its own and calls
        timerCallback from its frame timer: no timer of this component runs then, and
        paint draws nothing; the running flag only says whether the owner ticks it. */
    void setDrivenByOwner (bool driven);

    /** True while no audio reaches the taps (bypassed, or the source saw no block for
        a while): the traces then sink to the floor instead of freezing on the last sound. */
    bool isAudioIdle() const;

    /** For the readout under the pointer: the highest local maximum within tolerance
        pixels of x (plot-relative) that stands clear of its valleys, in the output
        trace, or in the input trace while the output is hidden. */
    bool findPeakNear (float x, float tolerance, float& peakX, float& peakY, float& peakDb) const;

    /** What changed in the traces' image since the owner last asked, in its physical
        pixels: per pixel column the rows written differently, and a few rectangles
        that cover them (strips of columns with the rows they changed in). */
    struct TraceChanges
    {
        bool whole = false; // the whole image: the first traces, a new fill, a new size
        const std::vector<TraceColumns::ColumnRows>* rows = nullptr; // valid until the next call; null: none changed
        juce::Array<juce::Rectangle<int>> areas;
        bool composed = false; // the backdrop's frame holds every change
        bool isEmpty() const noexcept { return ! whole && areas.isEmpty(); }
    };

    /** Draws the traces into their image at a pixel scale if they changed, and answers
        what changed since the last call. With a backdrop, what this draws goes on into
        its frame as well (changes drawn before, by paint, do not). */
    TraceChanges takeTraceChanges (float pixelScale, const TraceColumns::Backdrop* backdrop = nullptr);

    /** The traces' image as last drawn (premultiplied, clear where no trace is),
        brought up to date first: drawing into a backdrop leaves it behind. */
    const juce::Image& getTracesImage();

    Channel& getInputChannel() noexcept { return inputChannel; }
    Channel& getOutputChannel() noexcept { return outputChannel; }
    const Channel& getInputChannel() const noexcept { return inputChannel; }
    const Channel& getOutputChannel() const noexcept { return outputChannel; }

private:
    bool timerRunning = false;
    bool drivenByOwner = false;
    core::DisplaySource& source;
    bool inputHidden = true;
    bool outputHidden = true;
    bool frozen = false;
    int orderSetting = 0;
    Channel inputChannel;
    Channel outputChannel;

    /** What the traces' image was drawn from: it is drawn again only when this changes. */
    struct TracesKey
    {
        juce::uint32 inputVersion = 0, outputVersion = 0;
        bool inputHidden = false, outputHidden = false;
        float pixelScale = 0.0f;
        bool operator== (const TracesKey& other) const noexcept;
    } tracesKey;
    juce::Image tracesImage;
    TraceColumns columns;
    // Per pixel column: the rows changed since the owner last asked, and those handed out.
    std::vector<TraceColumns::ColumnRows> changedRows, takenRows;
    bool changedRowsHeld = false; // whether changedRows holds rows (else it stands for none changed)
    StripMerger stripMerger;
    bool wholeImageChanged = true;

    TracesKey makeTracesKey (float pixelScale) const noexcept;
    bool areTracesDrawn (float pixelScale, int w, int h) const noexcept;
    void drawTraces (float pixelScale, int w, int h, const TraceColumns::Backdrop* backdrop = nullptr);
    bool changesComposed = true; // every change since the last take went on into a backdrop

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyserComponent)
};
} // namespace t618::gui
