#pragma once

#include "core/PluginProcessor.h"
#include "core/ReferenceGeometry.h"
#include "display/IRGraph.h"
#include "tools/common/PinkNoise.h"

#include <memory>

namespace t618::render
{
/** Moves bands of a typical mix away from their defaults, as the host would. */
void applyTypicalMix (core::PluginProcessor& processor);

/** A prepared processor with the EQ display at the editor's size, a few bands
    moved, the curve measured and the analyser fed with pink noise through the
    real audio callback. For pictures and benchmarks. */
class DisplayScene
{
public:
    static constexpr int width = (int) core::ReferenceGeometry::wideWidth,
                         height = (int) core::ReferenceGeometry::referenceHeight;

    explicit DisplayScene (double sampleRate = 48000.0, int blockSize = 512);
    ~DisplayScene();

    /** Bands of a typical mix moved away from their defaults. */
    void moveSomeBands();
    void setPlain (const juce::String& id, float plain);
    /** Has the processor measure its curve, and the display take it. */
    void measureCurve();
    /** Runs pink noise through the processor for the given time, with one analyser
        tick per thirtieth of a second of audio. */
    void playPinkNoise (double seconds);
    /** One block of pink noise through the processor (both taps get it). */
    void processBlock();

    juce::Image snapshot (float scale = 1.0f);

    core::PluginProcessor& getProcessor() noexcept { return *processor; }
    gui::IRGraph& getGraph() noexcept { return *graph; }
    juce::Component& getHost() noexcept { return host; }

private:
    double rate;
    int block;
    std::unique_ptr<core::PluginProcessor> processor;
    juce::Component host;
    std::unique_ptr<gui::IRGraph> graph;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    t618tools::PinkNoise noise;
};
} // namespace t618::render
