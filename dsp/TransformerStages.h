#pragma once

#include <juce_dsp/juce_dsp.h>

#include "dsp/TransformerPairState.h"

#include <array>
#include <atomic>
#include <vector>

namespace t618::dsp
{
/** Side-chain band-pass (0 dB peak) and the shared bell geometry of the transformer stages. */
struct TransformerGeometry
{
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double cosW = 1.0, alpha = 0.0;
    double attackCoef = 0.0, releaseCoef = 0.0;
    double threshold = 1.0;
    double dcCoef = 0.0;

    /** f is raised to floorHz and limited to 0.49 fs. */
    void compute (double fs, double f, double floorHz, double q, double attackSeconds, double releaseSeconds,
                  double thresholdDb) noexcept;

private:
    // The inputs the envelope, threshold and DC terms were last worked out from.
    double keptFs = 0.0, keptAttack = 0.0, keptRelease = 0.0, keptThresholdDb = 0.0;
    bool slowTermsKept = false;
};

//==============================================================================
/** The drive inside the output transformer: a bell whose gain follows the
    band-passed envelope, plus the tanh residue with its fundamental removed by
    the tanh's describing function.
*/
class TransformerDrive
{
public:
    static constexpr int tableSize = 513;
    static constexpr double defaultBias = 0.15;

    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Clears every channel's state; the chain calls it when the Hammer comes back. */
    void reset() noexcept;
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    /** Harmonic mix, 0 upwards. */
    void setMix (double newMix) noexcept { mix = newMix; }

    /** The settings every chain's drive keeps; a test may try others. */
    struct Settings
    {
        double centreHz = 180.0;
        double q = 0.7;
        double bellOffsetDb = 0.3;
        double bellRangeDb = 0.55;
        double attackSeconds = 0.2;
        double releaseSeconds = 0.25;
        double thresholdDb = -33.0;
        double drive = 4.0;
        double bias = defaultBias; // its table is built in prepare()
    };

    /** New settings, between blocks: the coefficients follow before the next one. */
    void setSettings (const Settings& newSettings) noexcept
    {
        settings = newSettings;
        stale.store (true);
    }
    const Settings& getSettings() const noexcept { return settings; }
    double getMix() const noexcept { return mix; }

    void buildTable();
    void updateCoefficients() noexcept;

    const std::array<double, tableSize>& getTable() const noexcept { return table; }
    const TransformerGeometry& getGeometry() const noexcept { return geometry; }
    double getAmpCoef() const noexcept { return ampCoef; }
    int getNumChannelStates() const noexcept { return channelsHeld; }

    /** Describing-function gain at an estimated tanh input peak U (table lookup or its 1/U tail). */
    double describingGain (double peak) const noexcept;

    struct ChannelState
    {
        double s1 = 0.0, s2 = 0.0, env = 0.0, z1 = 0.0, z2 = 0.0, prevResidue = 0.0, hp = 0.0, amp = 0.0;

        bool operator== (const ChannelState& o) const noexcept
        {
            return s1 == o.s1 && s2 == o.s2 && env == o.env && z1 == o.z1 && z2 == o.z2 && prevResidue == o.prevResidue
                   && hp == o.hp && amp == o.amp;
        }
    };
    ChannelState getChannelState (int channel) const noexcept;

private:
    Settings settings;
    double sampleRate = 44100.0;
    /** Harmonic mix; the chain rewrites it before every block. */
    double mix = 1.0;
    /** Raised to have the coefficients recomputed before the next block. */
    std::atomic<bool> stale { true };

    std::array<double, tableSize> table {};
    double ampCoef = 0.0;
    TransformerGeometry geometry;
    double tanhBias = 0.0;
    // Channels 2p and 2p + 1 in the lanes of pairs[p], the form the kernels run on.
    std::vector<transformer::PairState> pairs;
    int channelsHeld = 0; // as prepared, 0 before
};

//==============================================================================
/** The input transformer: like TransformerDrive, but its centre and gains are
    ramps the chain steers from the Tremor Gain, and its harmonics are the raw
    tanh residue.
*/
class TremorStage
{
public:
    TremorStage();

    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Channel states cleared, the four ramps at their targets, coefficients for the
        centre they hold. */
    void reset() noexcept;
    void process (juce::AudioBuffer<double>& buffer) noexcept;
    void updateCoefficients() noexcept;

    /** The four values the stage heads for; with glide they ramp over rampSeconds
        (the framework's rule: a target about equal to the present one changes
        nothing), otherwise they jump. */
    struct Targets
    {
        double centreHz, bellGainDb, bellDepthDb, harmonicMix;
    };
    void setTargets (const Targets& targets, bool glide) noexcept;

    /** Ends all four ramps at their targets (the chain's reset block). */
    void snapRamps() noexcept;

    /** How much of the stage runs. With its three gains at 0 (and staying there) the
        bell is flat and the harmonics weigh nothing, so the output is the input plus
        whatever the bell still rings. */
    enum class Activity
    {
        whole,   // every sample as the law has it
        passing, // gains at 0 and the bell's ringing died away: the input passes exactly, while
                 // the side chain, the residue and its DC blocker keep following it (a gain
                 // leaving 0 finds them where the law has them)
        idle     // all of that died away too: a silent input costs nothing
    };
    Activity getActivity() const noexcept { return activity; }
    bool isIdle() const noexcept { return activity == Activity::idle; }

    /** The ramps setTargets steers (tests set and read them directly). */
    juce::SmoothedValue<double> centreHz, bellGainDb, bellDepthDb, harmonicMix;

    /** tanh of the stage's fixed bias, TransformerDrive::defaultBias, to the bit. */
    static constexpr double tanhBias = 0.14888503362331798;

    std::atomic<bool> stale { true };

    const TransformerGeometry& getGeometry() const noexcept { return geometry; }
    double getCentreCache() const noexcept { return centreCache; }
    int getNumChannelStates() const noexcept { return channelsHeld; }

private:
    // The stage's fixed settings.
    static constexpr double rampSeconds = 0.12;
    static constexpr double q = 0.9;
    static constexpr double attackSeconds = 0.2;
    static constexpr double releaseSeconds = 0.25;
    static constexpr double thresholdDb = -33.0;
    static constexpr double drive = 2.5;

    double sampleRate = 44100.0;
    TransformerGeometry geometry;
    transformer::ChunkCoefficients passing {}; // the geometry's, as a passing block's loop reads them
    double centreCache = -1.0;
    // Channels 2p and 2p + 1 in the lanes of pairs[p], the form the kernels run on.
    std::vector<transformer::PairState> pairs;
    int channelsHeld = 0; // as prepared, 0 before
    Activity activity = Activity::whole;

    bool gainsHeldAtZero() const noexcept;
    /** Where the stage stands for this block (gains at 0 or not, what it still holds);
        answers false when an idle stage has nothing to do. */
    bool chooseActivity (const juce::AudioBuffer<double>& buffer, int channels) noexcept;
    /** process() while the bell or the harmonics weigh something. */
    void processWhole (juce::AudioBuffer<double>& buffer, int channels) noexcept;
};
} // namespace t618::dsp
