#pragma once

#include <juce_dsp/juce_dsp.h>

#include "dsp/DriftingSvf.h"
#include "dsp/LinearRamp.h"
#include "dsp/TransformerStages.h"

#include <array>

namespace t618::dsp
{
/** The Hammer: the output transformer, faded in and out over 20 ms with its switch.

    Two filters shape it, a bell (TXTR) and a high-pass (TXHP), set from the row of
    the transformer table that the transformer type selects, then the transformer
    drive adds its harmonics. The drive's share follows the voicing: a negative
    voicing takes it back towards none while the voicing section is engaged.

    The measurement chain builds it without drift and without gain glides.
*/
class HammerSection
{
public:
    /** drifts: the filters' drift depths come from the table ("iir" keeps them at 0). */
    explicit HammerSection (bool drifts);

    /** Filters, drive and ramps for the rate and block size; on: the switch as stored; glides: the
        filters' gain changes glide ("main"); voicing: the drive's share jumps to it. */
    void prepare (const juce::dsp::ProcessSpec& spec, bool on, bool glides, float voicing);

    /** The transformer type (0, 1, 2): the row of the table whose key it selects sets
        both filters; a type without a row changes nothing. */
    void setType (float type);

    /** The drive's share for a voicing (-100..100), reached over 50 ms. */
    void setVoicing (float voicing);
    /** Moves the share's glide n samples on, or ends it (the chain's reset block). */
    void advanceVoicing (int n) noexcept { driveShare.skip (n); }
    void settleVoicing() noexcept { driveShare.setCurrentAndTargetValue (driveShare.getTargetValue()); }

    /** One block of n samples: the fade steps towards the switch (jumping when jump),
        and while the section sounds it shapes the block, scaled into the dry signal by
        the fade; voicingEngage is the voicing section's engage ramp. Answers how many
        samples it shaped, and sets ran when the section ran at all. */
    int process (juce::AudioBuffer<double>& buffer, int n, bool on, double voicingEngage, bool jump, bool& ran)
    {
        // Off and at rest (the usual block): the fade only steps on; nothing runs.
        if (! on && ramp.end == 0.0 && ramp.isFinished())
        {
            ramp.step (0.0, n, jump);
            active = false;
            return 0;
        }
        return processFading (buffer, n, on, voicingEngage, jump, ran);
    }

    const LinearRamp& getRamp() const noexcept { return ramp; }
    const juce::SmoothedValue<double>& getDriveShareRamp() const noexcept { return driveShare; }
    const TransformerDrive& getDrive() const noexcept { return drive; }

    /** The bell and the high-pass, whose gains drift. */
    std::array<DriftingSvf*, 2> filters() noexcept { return { &bell, &highPass }; }
    std::array<const DriftingSvf*, 2> filters() const noexcept { return { &bell, &highPass }; }

private:
    static double driveShareFor (float voicing) noexcept;

    const bool drifts;
    DriftingSvf bell { "TXTR" };
    DriftingSvf highPass { "TXHP" };
    TransformerDrive drive;
    const double defaultMix = drive.getMix();
    LinearRamp ramp;
    bool active = false;

    /** process for every block but an off one at rest. */
    int processFading (juce::AudioBuffer<double>& buffer, int n, bool on, double voicingEngage, bool jump, bool& ran);
    juce::SmoothedValue<double> driveShare { 0.0 };
    juce::AudioBuffer<double> dryBuffer;

    JUCE_DECLARE_NON_COPYABLE (HammerSection)
};
} // namespace t618::dsp
