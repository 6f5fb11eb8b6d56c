// The host's audio thread enters here: sanitise, slice to the prepared block
// size, meter and tap each slice around the "main" chain, and silence any block
// whose output is not finite.
//
// The host's wrapper holds the callback lock (getCallbackLock()) around every call
// here, as the framework's AudioProcessor contract says; the oversampling switches
// and a new preparation take that same lock on the message thread, so neither
// overlaps a block. The block takes no lock of its own.

#include "core/PluginProcessor.h"

#include "core/AudioSanitise.h"
#include "core/SignalChains.h"
#include "dsp/InstructionsSse2.h"
#include "dsp/VectorLoops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace t618::core
{
namespace
{
/** Flushes denormals to zero for the block, as juce::ScopedNoDenormals does, inline. */
class FlushDenormals
{
public:
    FlushDenormals() noexcept : saved (Sse2::controlWord()) { Sse2::setControlWord (saved | Sse2::flushBits); }
    ~FlushDenormals() { Sse2::setControlWord (saved); }

private:
    using Sse2 = dsp::instructions::Sse2;
    const unsigned int saved;

    JUCE_DECLARE_NON_COPYABLE (FlushDenormals)
};

/** Every sample of both channels is zero (of either sign). */
bool isDigitalSilence (const float* left, const float* right, int n) noexcept
{
    juce::uint32 bits = 0;
    for (int i = 0; i < n; ++i)
    {
        juce::uint32 l, r;
        std::memcpy (&l, left + i, sizeof (l));
        std::memcpy (&r, right + i, sizeof (r));
        bits |= l | r;
    }
    return (bits & 0x7fffffffu) == 0;
}
} // namespace

void PluginProcessor::stampBlockTime (int numSamples)
{
    // The duration follows the block size and the rate, which seldom change; a new
    // one is stamped at once.
    const double rate = getSampleRate();
    if (numSamples != stampedSamples || ! (rate == stampedRate)) [[unlikely]]
    {
        stampedSamples = numSamples;
        stampedRate = rate;
        stampedDurationMs = rate > 0.0 ? (juce::uint32) std::ceil ((double) numSamples * 1000.0 / rate) : 0u;
        stampEverySamples = rate > 0.0 ? (int) std::min (rate * stampEveryMs / 1000.0, 1.0e6) : 0;
        samplesSinceStamp = stampEverySamples;
    }
    // Short blocks share a reading of the clock: the stamp is at most stampEveryMs of
    // audio older than the block.
    if (samplesSinceStamp < stampEverySamples)
    {
        samplesSinceStamp += numSamples;
        return;
    }
    samplesSinceStamp = numSamples;
    blockStamp.stamp (juce::Time::getMillisecondCounter(), stampedDurationMs);
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    FlushDenormals flushDenormals;
    const int n = buffer.getNumSamples();
    stampBlockTime (n);

    // The usual block, prepared, stereo or mono and no longer than the prepared size,
    // goes straight to the chain; processBlockSafely would do the same with it.
    const int channels = buffer.getNumChannels();
    if (n > 0 && n <= preparation.getBlockSize() && takesOwnEdges (channels) && preparation.isPrepared())
    {
        if (doubleScratch.getNumChannels() != channels || doubleScratch.getNumSamples() != n) [[unlikely]]
            resizeScratch (channels, n);
        if (! (channels == 2 ? processStereoSlice (buffer) : processMonoSlice (buffer))) [[unlikely]]
            failBlock (buffer);
        return;
    }
    processBlockSafely (buffer);
}

void PluginProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    FlushDenormals flushDenormals;
    stampBlockTime (buffer.getNumSamples());
    processBlockSafely (buffer);
}

template <typename Sample>
void PluginProcessor::failBlock (juce::AudioBuffer<Sample>& buffer)
{
    buffer.clear();
    repairs.noteFailedBlock();
}

template <typename Sample>
void PluginProcessor::processBlockSafely (juce::AudioBuffer<Sample>& buffer)
{
    // Nothing prepared yet (or the last preparation failed): pass the input through.
    if (! preparation.isPrepared())
    {
        sanitiseBuffer (buffer);
        return;
    }

    // A stereo or mono float block is sanitised and checked slice by slice on its way
    // into and out of the chain, in the passes that meter it.
    const bool checkedAtEdges = std::is_same_v<Sample, float> && takesOwnEdges (buffer.getNumChannels());
    if (! checkedAtEdges)
        sanitiseBuffer (buffer);
    edgesFinite = true;

    processInChunks (buffer);

    if (checkedAtEdges ? ! edgesFinite : ! isBufferFinite (buffer))
        failBlock (buffer);
}

template <typename Sample>
void PluginProcessor::processInChunks (juce::AudioBuffer<Sample>& buffer)
{
    const int m = preparation.getBlockSize();
    const int n = buffer.getNumSamples();
    if (m <= 0 || n <= m)
    {
        processChain (buffer);
        return;
    }

    for (int pos = 0; pos < n; pos += m)
    {
        const int len = juce::jmin (m, n - pos);
        // A view of the caller's channels (no copy, no allocation up to 32 channels).
        juce::AudioBuffer<Sample> slice (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), pos, len);
        processChain (slice);
    }
}

bool PluginProcessor::takesStereoEdges (int numChannels) const
{
    return numChannels == 2 && getMainBusNumInputChannels() == 2;
}

bool PluginProcessor::takesOwnEdges (int numChannels) const
{
    return (numChannels == 2 || numChannels == 1) && getMainBusNumInputChannels() == numChannels;
}

// Meters and taps see the slice as it enters the chain and as it leaves it.
void PluginProcessor::processChain (juce::AudioBuffer<double>& slice)
{
    if (slice.getNumSamples() == 0)
    {
        instanceLevels.getLevelMeters().setAllIdle();
        return;
    }

    if (takesStereoEdges (slice.getNumChannels()) && ! slice.hasBeenCleared())
    {
        handOverEdge (slice, LevelMeters::input, measureStereo (slice));
        chains->getMain().process (slice);
        handOverEdge (slice, LevelMeters::output, measureStereo (slice));
        return;
    }
    processChainMetered (slice);
}

void PluginProcessor::processChainMetered (juce::AudioBuffer<double>& slice)
{
    const int inputs = getMainBusNumInputChannels();
    instanceLevels.getLevelMeters().updateInputMeters (slice, inputs);
    pushAnalyserBlock (slice, instanceLevels.getFeed().analyserIn);
    chains->getMain().process (slice);
    pushAnalyserBlock (slice, instanceLevels.getFeed().analyserOut);
    instanceLevels.getLevelMeters().updateOutputMeters (slice, inputs);
}

dsp::StereoLevels PluginProcessor::measureStereo (const juce::AudioBuffer<double>& block) noexcept
{
    dsp::StereoLevels levels;
    dsp::VectorLoops::chosen().measureStereo (block.getReadPointer (0), block.getReadPointer (1), block.getNumSamples(),
                                              levels);
    return levels;
}

// One copy for both edges of a slice.
void PluginProcessor::handOverEdge (const juce::AudioBuffer<double>& block, LevelMeters::Direction direction,
                                    const dsp::StereoLevels& levels) noexcept
{
    // The order of the general path: input meters before the tap, output meters after.
    auto& tap =
        direction == LevelMeters::input ? instanceLevels.getFeed().analyserIn : instanceLevels.getFeed().analyserOut;
    if (direction == LevelMeters::input)
        instanceLevels.getLevelMeters().updateStereoMeters (direction, levels, block);
    instanceLevels.getFeed().pushStereo (block.getReadPointer (0), block.getReadPointer (1), block.getNumSamples(), tap,
                                         analyserSilent());
    if (direction == LevelMeters::output)
        instanceLevels.getLevelMeters().updateStereoMeters (direction, levels, block);
}

bool PluginProcessor::analyserSilent() const noexcept
{
    // While bypassed (or with a broken bypass value: NaN is unequal to 0 too) the
    // analyser sees silence.
    return chains->getMain().bypassForAnalyser.get() != 0.0f;
}

void PluginProcessor::pushAnalyserBlock (const juce::AudioBuffer<double>& block, AnalyserTap& tap) noexcept
{
    instanceLevels.getFeed().push (block, tap, analyserSilent());
}

void PluginProcessor::processChain (juce::AudioBuffer<float>& slice)
{
    if (slice.getNumSamples() == 0)
    {
        instanceLevels.getLevelMeters().setAllIdle();
        return;
    }

    const int channels = slice.getNumChannels();
    const int samples = slice.getNumSamples();
    if (doubleScratch.getNumChannels() != channels || doubleScratch.getNumSamples() != samples)
        resizeScratch (channels, samples);

    if (takesOwnEdges (channels))
    {
        const bool finite = channels == 2 ? processStereoSlice (slice) : processMonoSlice (slice);
        edgesFinite = edgesFinite && finite;
        return;
    }
    processChainWidened (slice);
}

// A stereo float slice, the scratch sized to it: one pass over each edge of the
// chain widens or narrows it, measures it for the meters and mixes it for the
// analyser (in the general path's order: input meters before the tap, output
// meters after). Answers whether the slice leaves finite floats.
bool PluginProcessor::processStereoSlice (juce::AudioBuffer<float>& slice) noexcept
{
    const int n = slice.getNumSamples();
    if (silenceGate.isResting()
        && silenceGate.takeRest (isDigitalSilence (slice.getReadPointer (0), slice.getReadPointer (1), n)))
    {
        passRestingSlice (n);
        return true;
    }
    const auto& loops = dsp::VectorLoops::chosen();

    auto& tapIn = instanceLevels.getFeed().analyserIn;
    const bool silentIn = analyserSilent();
    float* const monoIn = instanceLevels.getFeed().mixTarget (tapIn, n, silentIn);
    dsp::StereoLevels in;
    loops.enterStereo (slice.getReadPointer (0), slice.getReadPointer (1), doubleScratch.getArrayOfWritePointers(),
                       monoIn, n, in);
    // Float squares never overflow a double: a sum that is not finite means a
    // sample that is not.
    if (! (std::isfinite (in.sumSquares[0]) && std::isfinite (in.sumSquares[1]))) [[unlikely]]
        in = sanitiseAndEnter (slice, monoIn);
    instanceLevels.getLevelMeters().updateStereoMeters (LevelMeters::input, in, doubleScratch);
    instanceLevels.getFeed().takeMix (tapIn, monoIn, n, silentIn);

    chains->getMain().process (doubleScratch);

    auto& tapOut = instanceLevels.getFeed().analyserOut;
    const bool silentOut = analyserSilent();
    float* const monoOut = instanceLevels.getFeed().mixTarget (tapOut, n, silentOut);
    dsp::StereoLevels out;
    loops.leaveStereo (doubleScratch.getReadPointer (0), doubleScratch.getReadPointer (1),
                       slice.getArrayOfWritePointers(), monoOut, n, out);
    instanceLevels.getFeed().takeMix (tapOut, monoOut, n, silentOut);
    instanceLevels.getLevelMeters().updateStereoMeters (LevelMeters::output, out, doubleScratch);
    silenceGate.noteRun (in.peak[0] == 0.0 && in.peak[1] == 0.0, std::max (out.peak[0], out.peak[1]), n);
    return leavesFiniteFloats (out);
}

void PluginProcessor::passRestingSlice (int numSamples) noexcept
{
    // The scratch is sized to the slice: the meters divide by its length.
    const dsp::StereoLevels silence;
    instanceLevels.getLevelMeters().updateStereoMeters (LevelMeters::input, silence, doubleScratch);
    instanceLevels.getFeed().pushStereo (nullptr, nullptr, numSamples, instanceLevels.getFeed().analyserIn, true);
    instanceLevels.getFeed().pushStereo (nullptr, nullptr, numSamples, instanceLevels.getFeed().analyserOut, true);
    instanceLevels.getLevelMeters().updateStereoMeters (LevelMeters::output, silence, doubleScratch);
}

// A mono float slice, the scratch sized to it: the stereo slice's passes on one
// channel (its meters the left ones, its analyser mix the channel itself).
bool PluginProcessor::processMonoSlice (juce::AudioBuffer<float>& slice) noexcept
{
    const int n = slice.getNumSamples();
    const auto& loops = dsp::VectorLoops::chosen();

    auto& tapIn = instanceLevels.getFeed().analyserIn;
    const bool silentIn = analyserSilent();
    float* const monoIn = instanceLevels.getFeed().mixTarget (tapIn, n, silentIn);
    dsp::StereoLevels in;
    loops.enterMono (slice.getReadPointer (0), doubleScratch.getWritePointer (0), monoIn, n, in);
    if (! std::isfinite (in.sumSquares[0])) [[unlikely]]
        in = sanitiseAndEnter (slice, monoIn);
    instanceLevels.getLevelMeters().updateMonoMeters (LevelMeters::input, in, doubleScratch);
    instanceLevels.getFeed().takeMix (tapIn, monoIn, n, silentIn);

    chains->getMain().process (doubleScratch);

    auto& tapOut = instanceLevels.getFeed().analyserOut;
    const bool silentOut = analyserSilent();
    float* const monoOut = instanceLevels.getFeed().mixTarget (tapOut, n, silentOut);
    dsp::StereoLevels out;
    loops.leaveMono (doubleScratch.getReadPointer (0), slice.getWritePointer (0), monoOut, n, out);
    instanceLevels.getFeed().takeMix (tapOut, monoOut, n, silentOut);
    instanceLevels.getLevelMeters().updateMonoMeters (LevelMeters::output, out, doubleScratch);
    return leavesFiniteFloats (out);
}

void PluginProcessor::processChainWidened (juce::AudioBuffer<float>& slice)
{
    const int channels = slice.getNumChannels();
    const int samples = slice.getNumSamples();
    const auto& loops = dsp::VectorLoops::chosen();
    for (int ch = 0; ch < channels; ++ch)
        loops.widenSamples (slice.getReadPointer (ch), doubleScratch.getWritePointer (ch), samples);
    processChain (doubleScratch);
    for (int ch = 0; ch < channels; ++ch)
        loops.narrowSamples (doubleScratch.getReadPointer (ch), slice.getWritePointer (ch), samples);
}

void PluginProcessor::resizeScratch (int channels, int samples)
{
    // Keeps the existing allocation when it is large enough, so prepared sizes never allocate.
    doubleScratch.setSize (channels, samples, false, false, true);
}

dsp::StereoLevels PluginProcessor::sanitiseAndEnter (juce::AudioBuffer<float>& slice, float* mono)
{
    sanitiseBuffer (slice);
    dsp::StereoLevels levels;
    if (slice.getNumChannels() == 1)
    {
        dsp::VectorLoops::chosen().enterMono (slice.getReadPointer (0), doubleScratch.getWritePointer (0), mono,
                                              slice.getNumSamples(), levels);
        return levels;
    }
    dsp::VectorLoops::chosen().enterStereo (slice.getReadPointer (0), slice.getReadPointer (1),
                                            doubleScratch.getArrayOfWritePointers(), mono, slice.getNumSamples(),
                                            levels);
    return levels;
}

template void PluginProcessor::processBlockSafely (juce::AudioBuffer<float>&);
template void PluginProcessor::processBlockSafely (juce::AudioBuffer<double>&);
} // namespace t618::core
