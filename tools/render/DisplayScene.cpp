/*
 * Runs a real processor and its EQ display without a host, an audio device or a running message
 * loop. The constructor prepares the processor and joins the graph to it; after that, callers do
 * by hand what timers and the audio thread would do. Settings go in through the parameters, then
 * the curve is measured, then noise is played, and the snapshot draws whatever the graph has taken
 * up by then.
 */
#include "tools/render/DisplayScene.h"

#include "core/SignalChains.h"
#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"

namespace t618::render
{
namespace
{
// Time stands still for the chains, so nothing they derive from the clock differs between runs.
juce::uint32 stillClock()
{
    return 1000u;
}
} // namespace

DisplayScene::DisplayScene (double sampleRate, int blockSize) : rate (sampleRate), block (blockSize)
{
    processor = std::make_unique<core::PluginProcessor>();
    // The chains' analogue drift drawn the same way every time, so pictures repeat.
    for (auto* chain : { &processor->getChains().getMain(), &processor->getChains().getIir() })
    {
        chain->variation().setSeed (618);
        chain->setClock (&stillClock);
    }
    // prepareToPlay does not store the rate and block size in the JUCE base class; this call does,
    // so it goes first.
    processor->setRateAndBufferSizeDetails (rate, block);
    processor->prepareToPlay (rate, block);
    host.setSize (width, height);
    graph = std::make_unique<gui::IRGraph> (processor->getView(),
                                            [this] { return processor->getCurve().copyMagnitudes(); });
    host.addAndMakeVisible (*graph);
    graph->setBounds (0, 0, width, height);
    graph->setSampleRate ((float) rate);
    buffer.setSize (2, block);
}

DisplayScene::~DisplayScene()
{
    // The graph reads the curve through a lambda that uses the processor, so it goes before the
    // processor is released.
    graph.reset();
    processor->releaseResources();
}

// Takes the value in the parameter's own units and converts it to the 0 to 1 scale that JUCE
// notifies with. An unknown id is ignored.
void DisplayScene::setPlain (const juce::String& id, float plain)
{
    if (auto* p = processor->getValueTreeState().getParameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

void DisplayScene::moveSomeBands()
{
    applyTypicalMix (*processor);
}

void applyTypicalMix (core::PluginProcessor& processor)
{
    struct Setting
    {
        const juce::String& id;
        float value;
    };
    const Setting settings[] {
        { ids::eq1ActBtn, 1.0f },      { ids::lbStpBtn, 0.0f },      { ids::eq1FreqSldr, 90.0f },
        { ids::eq1GainSldr, 4.0f },    { ids::lbTypeSldr, 2.0f },    { ids::eq2ActBtn, 1.0f },
        { ids::lmbStpBtn, 0.0f },      { ids::eq2FreqSldr, 320.0f }, { ids::eq2GainSldr, -3.5f },
        { ids::lmbTypeSldr, 2.0f },    { ids::eq3ActBtn, 1.0f },     { ids::mhbStpBtn, 0.0f },
        { ids::eq3FreqSldr, 2600.0f }, { ids::eq3GainSldr, 5.0f },   { ids::mhbTypeSldr, 2.0f },
        { ids::eq4ActBtn, 0.0f },      { ids::hbStpBtn, 0.0f },      { ids::eq4FreqSldr, 9000.0f },
        { ids::eq4GainSldr, -2.0f },   { ids::hpActvBtn, 1.0f },     { ids::hpfSldr, 3.0f },
        { ids::lpActvBtn, 1.0f },      { ids::lpfSldr, 6.0f },       { ids::hsActvBtn, 1.0f },
        { ids::hsFreqSldr, 7000.0f },  { ids::hsGainSldr, 0.2f },    { ids::lsActvBtn, 0.0f },
    };
    for (const auto& s : settings)
        if (auto* p = processor.getValueTreeState().getParameter (s.id))
            p->setValueNotifyingHost (p->convertTo0to1 (s.value));
}

void DisplayScene::measureCurve()
{
    processor->getCurve().request();
    // The request is carried out by the housekeeping tick, called directly here, and the graph can
    // fetch the result only after that.
    processor->getHousekeeping().timerCallback (core::Housekeeping::housekeepingTimer);
    graph->refreshCurve();
}

void DisplayScene::processBlock()
{
    for (int i = 0; i < block; ++i)
    {
        const float v = noise.next();
        buffer.setSample (0, i, v);
        buffer.setSample (1, i, v);
    }
    processor->processBlock (buffer, midi);
}

void DisplayScene::playPinkNoise (double seconds)
{
    const int samplesPerTick = (int) (rate / gui::SpectrumAnalyserComponent::tickHz);
    int sinceTick = 0;
    for (int done = 0; done < (int) (seconds * rate); done += block)
    {
        processBlock();
        // At 48000 Hz and 30 ticks a second a tick is due after 1600 samples. Four blocks of 512
        // make 2048, so one tick fires and 448 samples carry over; the next then comes after three
        // blocks.
        sinceTick += block;
        if (sinceTick >= samplesPerTick)
        {
            sinceTick -= samplesPerTick;
            graph->getAnalyser().timerCallback();
        }
    }
    graph->timerCallback (gui::IRGraph::settingsTimer);
}

juce::Image DisplayScene::snapshot (float scale)
{
    return graph->createComponentSnapshot (graph->getLocalBounds(), true, scale);
}
} // namespace t618::render
