/*
 * Runs audio through a bell, a high-pass and a drive, crossfading with the dry input along a ramp
 * when the switch changes. prepare comes first, since it sizes the scratch and sets the ramp's
 * length and the filters' starting row. setType picks later rows, and setVoicing moves a target
 * that scales the drive's mix. processFading and the header's process share the active flag, which
 * tells whether the previous block ran.
 */
#include "dsp/HammerSection.h"

#include "dsp/BufferOps.h"
#include "dsp/DspCommon.h"

#include <cmath>

namespace t618::dsp
{
namespace
{
constexpr double fadeSeconds = 0.02;
constexpr double driveShareSeconds = 0.05;

// The transformer table: each type's key selects a row for both filters.
struct TypeRow
{
    float key;
    double hpHz, hpQ, hpDepth, hpPeriod, trHz, trQ, trGain, trDepth, trPeriod;
};
constexpr TypeRow typeRows[] = { { 1.0f, 13.59, 0.44, 0.5, 60, 23.5, 2.2, 0.984, 0.9, 30 },
                                 { 0.5f, 17.5, 0.4472, 0.5, 60, 23.0, 1.461, 1.082, 1.16, 30 },
                                 { 0.25f, 22.99, 0.575, 0.1, 60, 18.0, 1.41, 1.377, 1.6, 30 } };
} // namespace

HammerSection::HammerSection (bool filtersDrift) : drifts (filtersDrift)
{
}

void HammerSection::prepare (const juce::dsp::ProcessSpec& spec, bool on, bool glides, float voicing)
{
    // The ramp starts at its end, so a stored switch takes effect without a fade; at 48 kHz later
    // fades last 960 samples.
    ramp.reset (std::max (1, (int) std::floor (fadeSeconds * spec.sampleRate)), on ? 1.0 : 0.0);
    active = on;
    sizeScratch (dryBuffer, (int) spec.numChannels, (int) spec.maximumBlockSize);

    bell.setMode (DriftingSvf::bell);
    highPass.setMode (DriftingSvf::highPass);
    bell.prepare (spec);
    highPass.prepare (spec);
    drive.prepare (spec);
    setType (0.0f);
    if (glides)
    {
        bell.setGainRampEnabled (true);
        highPass.setGainRampEnabled (true);
    }

    driveShare.reset (spec.sampleRate, driveShareSeconds);
    // Full share is the fallback that stays when voicing is not finite.
    driveShare.setCurrentAndTargetValue (1.0);
    if (std::isfinite (voicing))
        driveShare.setCurrentAndTargetValue (driveShareFor (voicing));
}

void HammerSection::setType (float type)
{
    if (! std::isfinite (type))
        return;
    const int x = truncOr (type, 0);
    // Types 0, 1 and 2 give 0.25, 0.5 and 1.0. Rounding to whole hundredths first makes the exact
    // comparison hold: type 2 yields about 99.9999 before it.
    const float key = (float) std::round (std::pow ((double) x, 1.58496) * 25.0 + 25.0) / 100.0f;
    for (const auto& r : typeRows)
        if (r.key == key)
        {
            // The measured curve must not wobble: "iir" never drifts.
            highPass.setCutoff (r.hpHz);
            highPass.setQ (r.hpQ);
            highPass.setDriftDepth (drifts ? r.hpDepth : 0.0);
            highPass.setDriftPeriod (r.hpPeriod);
            bell.setCutoff (r.trHz);
            bell.setQ (r.trQ);
            bell.setGain (r.trGain);
            bell.setDriftDepth (drifts ? r.trDepth : 0.0);
            bell.setDriftPeriod (r.trPeriod);
            return;
        }
}

double HammerSection::driveShareFor (float voicing) noexcept
{
    // A voicing of -40 gives 0.6; zero and above give 1.
    return juce::jlimit (0.0, 1.0, 1.0 + (double) voicing / 100.0);
}

void HammerSection::setVoicing (float voicing)
{
    driveShare.setTargetValue (driveShareFor (voicing));
}

int HammerSection::processFading (juce::AudioBuffer<double>& buffer, int n, bool on, double voicingEngage, bool jump,
                                  bool& ran)
{
    ramp.step (on ? 1.0 : 0.0, n, jump);
    const bool fadingOut = ramp.end <= 0.0;
    // The last term keeps the block in which a fade-out ends, as its first samples may still
    // sound.
    const bool runs = ramp.end >= 1.0 || ! ramp.isFinished() || ramp.blockStartValue() > 0.0;
    if (! runs)
    {
        active = false;
        return 0;
    }

    // Fading out, only the samples still inside the fade are shaped.
    const int shaped = fadingOut ? std::max (0, std::min (n, ramp.length - ramp.blockStart - 1)) : n;
    if (! active)
    {
        // Back after being skipped: the filters and the drive start from rest.
        bell.reset();
        highPass.reset();
        drive.reset();
    }
    copyInto (dryBuffer, buffer);
    // A share of 0.6 at half engage gives 0.8 of the default mix.
    drive.setMix (std::max (0.0, (1.0 - (1.0 - driveShare.getCurrentValue()) * voicingEngage) * defaultMix));
    // With a 960-sample fade-out, a 256-sample block starting at 768 shapes 191 samples; from
    // there on the ramp reads 0.
    if (shaped > 0)
    {
        auto head = viewOf (buffer, 0, shaped);
        bell.processBlock (head);
        highPass.processBlock (head);
        drive.process (head);
    }
    blendByRamp (buffer, dryBuffer, ramp);
    active = true;
    ran = true;
    return shaped;
}
} // namespace t618::dsp
