#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/PluginProcessor.h"
#include "display/SpectAnalyserChannel.h"
#include "display/TraceColumns.h"

namespace t618::gui
{
/** The spectrum analyser behind the EQ curve: the signal entering the chain and
    the signal leaving it, each drawn as a filled trace from one of the
    processor's analyser taps, computed in a 30 Hz timer on the message thread.
    Clicks pass through it to the display underneath. */
class SpectAnalyserComponent : public juce::Component,
                               public juce::AudioProcessorParameter::Listener,
                               public juce::Timer
{
public:
    using Channel = SpectAnalyserChannel;

    static constexpr int tickHz = 30;
    static constexpr int speedCount = 5;
    static constexpr float speeds[speedCount] { 100.0f, 250.0f, 500.0f, 1000.0f, 2500.0f };
    static constexpr juce::uint32 idleAfterMs = 250;
    static constexpr juce::uint32 idleBlockFactor = 3;
    static constexpr juce::uint32 inputFill = 0x1affffff, outputFill = 0x2a8fb4d6;
    static constexpr float inputStrokeAlpha = 0.45f, outputStrokeAlpha = 0.55f;

    explicit SpectAnalyserComponent (core::PluginProcessor& processor);
    ~SpectAnalyserComponent() override;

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
    /** 0 follows the processor's block size; 11, 12 or 13 fixes the FFT order. */
    void setOrderSetting (int order) noexcept { orderSetting = order; }
    int getOrderSetting() const noexcept { return orderSetting; }
    void setTilt (float dbPerOctave) noexcept;

    /** Starts or stops the 30 Hz tick, keeping the running flag in step. */
    void startTicking();
    void stopTicking();
    bool isTicking() const noexcept { return timerRunning; }

    /** True while no audio reaches the taps (bypassed, or no block for a while): the
        traces then sink to the floor instead of freezing on the last sound. */
    bool isProcessorIdle() const;

    /** For the readout under the pointer: the highest local maximum within tolerance
        pixels of x (plot-relative) that stands clear of its valleys, in the output
        trace, or in the input trace while the output is hidden. */
    bool findPeakNear (float x, float tolerance, float& peakX, float& peakY, float& peakDb) const;

    /** Draws the changed traces and repaints what changed: in strips of columns, the
        rows where the old or the new edges lie (above them the layer stays clear,
        below them it stays one flat fill). Areas that follow the traces (in this
        component's units) join the same few rectangles. Answers whether anything
        shown changed. */
    bool repaintChangedTraces (const juce::Array<juce::Rectangle<int>>& followers = {});

    Channel& getInputChannel() noexcept { return inputChannel; }
    Channel& getOutputChannel() noexcept { return outputChannel; }

private:
    bool timerRunning = false;
    core::PluginProcessor& processor;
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
    // Per pixel column: the edge rows on screen, and those changed since the last repaint.
    std::vector<TraceColumns::ColumnRows> shownRows, changedRows;

    TracesKey makeTracesKey (float pixelScale) const noexcept;
    bool areTracesDrawn (float pixelScale, int w, int h) const noexcept;
    void drawTraces (float pixelScale, int w, int h);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectAnalyserComponent)
};
} // namespace t618::gui
