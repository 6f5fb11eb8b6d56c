// Preparation, reset and oversampling selection of a chain.

#include "dsp/SubProcessor.h"

#include "dsp/BufferOps.h"
#include "dsp/DspCommon.h"
#include "dsp/SoundConstants.h"
#include "model/StepTables.h"

#include <cmath>

namespace t618::dsp
{
namespace
{
// Length of the polarity, high-pass and low-shelf fades: 960 samples at 48000.
constexpr double crossfadeSeconds = 0.02;
constexpr double voicingEngageSeconds = 0.03;
constexpr double outputGainSeconds = 0.05;
constexpr float voicingSmootherHz = 25.0f;
constexpr float highRateLowPassQ = 0.728f;

// The rate is cut to a whole number before it is compared, so 96000.4 counts as 96000.
// prepareBands asks only above 48000: 88200 gives 41751.66 and 192000 gives 47251.367.
double highRateLowPassHz (double sampleRate)
{
    const int r = (int) sampleRate;
    if (r == 96000)
        return 44874.35;
    if (r > 96000)
        return 47251.367;
    return 41751.66; // 88200 and any other rate above 48000
}
} // namespace

// Picks the oversampler by the rate in spec, which must be set before. With the switch on, 44100
// and 48000 give 2, 88200 and 96000 give 1, and 192000 gives 0, which runs at the base rate.
int SubProcessor::oversamplingIndexFor (float switchValue) const noexcept
{
    if (switchValue == 0.0f) // NaN counts as on
        return 0;
    if (spec.sampleRate < 88200.0)
        return 2;
    if (spec.sampleRate <= 96000.0)
        return 1;
    return 0;
}

void SubProcessor::selectOversamplingIndex()
{
    // A newly selected oversampler starts from rest and is primed from the histories.
    const int index = oversamplingIndexFor (stored (param::oversampling));
    // An unchanged choice returns here, so running oversamplers keep their state.
    if (index == oversamplingIndex)
        return;
    oversamplingIndex = index;
    for (auto& s : sections)
    {
        s.resetOversamplers (index);
        // The priming itself waits for primeAndFeed in a later block; index 0 has nothing to
        // prime.
        s.primingPending = index != 0;
    }
}

// Sets every stage up for a new rate and block size. Stored parameters are applied first, then
// spec is filled in, because the helpers called below read the rate from it. Ramps start at their
// present targets, so nothing fades in merely because playback starts.
void SubProcessor::prepare (int blockSize, int numChannels, double sampleRate)
{
    const double fs = sampleRate;

    if (smoother.isActive())
    {
        smoother.prepare (fs);
        // Drops a preset ramp asked for earlier, so the first block does not glide for it.
        controls.rampRequest = 0;
    }
    // spec still holds the earlier rate here; prepareDelaysAndOversampling chooses the oversampler
    // again once the new one is in place.
    applyChangedParameters (true);

    // Clamped before the cast, since -1 would turn into 4294967295 as an unsigned count.
    spec = { fs, (juce::uint32) std::max (0, blockSize), (juce::uint32) std::max (0, numChannels) };
    drift.restartTremorClock();

    // The measurement chain takes new settings at once, without smoothing.
    if (isIir())
    {
        rampTremorTargets = false;
        for (auto& band : bands)
        {
            band->getBandEngine().setSmoothingEnabled (false);
            band->getDipEngine().setSmoothingEnabled (false);
        }
        highRateLowPass.setSmoothingEnabled (false);
        subsonicFilter.setSmoothingEnabled (false);
        voicingStage.getCell().gainRamped = false;
    }

    const int c = std::max (0, numChannels);
    const int b = std::max (0, blockSize);
    // The fades and the dry path copy whole blocks into these, so they are sized for the largest
    // block announced.
    for (auto* buf : { &workBuffer, &dryBuffer, &stageDryBuffer })
        sizeScratch (*buf, c, b);

    // At least one sample, so that a very low rate cannot give a ramp of length zero.
    const int fade = std::max (1, (int) std::floor (crossfadeSeconds * fs));
    listenFilter.prepare (fs);

    prepareBands();

    voicingStage.prepare (spec, voicingMin);
    voicingStage.setStagedDrive (sound::kVoicingStagedDriveFloor);
    voicingStage.setSmootherCutoff (voicingSmootherHz);
    parallelStage.prepare (spec, voicingMin);
    parallelStage.setStagedDrive (sound::kParallelStagedDrive);
    parallelStage.setSmootherCutoff (voicingSmootherHz);

    lowPass.prepare (spec);
    // Set again after prepare, whether or not the step's flag was raised above.
    lowPass.setStep (stored (param::lpStep));
    highPass.prepare (spec);
    highPass.setStep (stored (param::hpStep));

    // The voicing was applied above, before the glides that follow it were set up:
    // they stand at it at once, or a stored voicing would be lost until it moves.
    const float voicing = currentValueOf (smooth::voicing, param::voicing);

    // The transformer type starts at 0.
    controls.stored (param::transformerType).exchange (0.0f);
    hammer.prepare (spec, stored (param::hammer) != 0.0f, main, voicing);
    opAmp.prepare (fs, voicing);

    voicingEngageRamp.reset (fs, voicingEngageSeconds);
    voicingEngageRamp.setCurrentAndTargetValue (controls.isEngaged (ChainControls::engageVoicing) ? 1.0 : 0.0);

    mainOutGain.reset (fs, outputGainSeconds);
    mainOutGain.setCurrentAndTargetValue (storedGain (param::mainOut));
    trimOutGain.reset (fs, outputGainSeconds);
    trimOutGain.setCurrentAndTargetValue (storedGain (param::trimOut));

    bypass.prepare (spec, bypassTargetOn(), delayedLatency());
    polarityRamp.reset (fade, stored (param::polarity) != 0.0f ? 1.0 : 0.0);
    // Step 0 is the high-pass switched off, so it starts faded out even with hpOn set.
    hpfEngageRamp.reset (fade, stored (param::hpOn) != 0.0f && stored (param::hpStep) != 0.0f
                                       && controls.isEngaged (ChainControls::engageHighPass)
                                   ? 1.0
                                   : 0.0);
    // Fully in, as the position applied below is the requested one and no move is pending.
    hpfPositionRamp.reset (fade, 1.0);
    lowShelfRamp.reset (fade, stored (param::lowShelfOn) != 0.0f
                                      && controls.isEngaged (ChainControls::engageLowShelfFreq)
                                      && controls.isEngaged (ChainControls::engageLowShelfGain)
                                  ? 1.0
                                  : 0.0);

    // An unusable value falls back to 1, the place after the Hammer. Storing the request directly
    // skips the fade that updateHighPassPosition would otherwise run.
    appliedHpfPosition = truncOr (stored (param::hpfPosition), 1);

    outputSection.prepare (spec, voicing);

    lowShelf.setMode (DriftingSvf::lowShelf);
    highShelf.setMode (DriftingSvf::highShelf);
    lowShelf.setHoldsSilentInput (main);
    highShelf.setHoldsSilentInput (main);
    lowShelf.prepare (spec);
    highShelf.prepare (spec);
    if (main)
    {
        lowShelf.setGainRampEnabled (true);
        highShelf.setGainRampEnabled (true);
    }

    prepareDelaysAndOversampling();

    // The measurement chain never runs its mix, so a fixed size does there, whatever the host's
    // block.
    if (isIir())
        mixStage.prepare ({ fs, 8192, 1 });
    else
        mixStage.prepare (spec);

    // The reset is only requested: the next process call carries it out, and that block also jumps
    // its ramps.
    resetRequested.exchange (true);
}

void SubProcessor::prepareBands()
{
    tremor.prepare (spec);

    // Tremor targets from the Tremor Gain, without jitter, and jumping.
    rampTremorTargets = false;
    ChainDrift::setTremorTargets (tremor, stored (param::tremorGain), 0.0f, false);
    // From here on new targets glide in the main chain and jump in the measurement chain.
    rampTremorTargets = main;

    for (auto& band : bands)
        band->prepare (spec);

    highRateLowPass.prepare (spec);
    highRateLowPass.setQ (highRateLowPassQ);
    // At 48000 and below processChain skips this filter, so its frequency is left alone.
    if (spec.sampleRate > 48000.0)
        highRateLowPass.setFrequency ((float) highRateLowPassHz (spec.sampleRate));

    subsonicFilter.prepare (spec);
    subsonicFilter.setQ ((float) ChainDrift::subsonicQ);
    subsonicFilter.setFrequency ((float) ChainDrift::subsonicBaseHz);
}

// Adds up the sections' latency for the order the rate selects, whatever the switch says, the same
// sum updateOversampling sets on the input line.
int SubProcessor::delayedLatency() const noexcept
{
    int total = 0;
    for (const auto& s : sections)
        total += s.getLatency (delayOrder());
    return total;
}

void SubProcessor::prepareDelaysAndOversampling()
{
    // Each line holds no more than it can be asked for at this rate (updateOversampling),
    // and only the oversamplers the switch can select at this rate are sized.
    for (auto& s : sections)
        s.prepare (spec, delayOrder(), oversamplingIndexFor (1.0f));
    // Must be set before the call, which otherwise returns before it sets any delay.
    latencyEnabled = true;
    updateOversampling();
}

void SubProcessor::updateOversampling()
{
    int total = 0;
    {
        const juce::ScopedLock lock (*oversamplingLock);

        selectOversamplingIndex();

        // Until a preparation has enabled the latency, only the oversampler is chosen; the delays
        // and the reported latency stay as they are.
        if (! latencyEnabled)
            return;

        // The delays stand in for the latency of the order the rate selects, so the
        // latency never changes with the switch; order 0 has none.
        for (auto& s : sections)
        {
            const int lat = s.getLatency (delayOrder());
            s.getDelayLine().setDelaySamples (-1, lat);
            total += lat;
        }
        // The dry input waits for all sections together: latencies of 20, 20 and 12 samples would
        // give 52, so it lines up with the processed signal.
        inputDelay().setDelaySamples (-1, total);
    }
    // Written only on a change, and after the lock is released.
    if (latencySamples.load() != total)
        latencySamples.store (total);
}

// Run by process at the start of a block that finds a reset requested. Voicing glides settle at
// once, the filters clear, and the drifting filters jump to their gains. The restarted tremor
// clock makes new targets due in that same block, before its tremor ramps are snapped.
void SubProcessor::reset()
{
    outputSection.settleVoicing();
    opAmp.settleVoicing();
    hammer.settleVoicing();
    drift.restartTremorClock();

    for (auto& band : bands)
    {
        band->getBandEngine().reset();
        band->getDipEngine().reset();
    }
    highRateLowPass.reset();
    subsonicFilter.reset();

    for (auto* f : driftingFilters())
        f->jumpToDriftedGain();

    mixStage.reset();
}
} // namespace t618::dsp
