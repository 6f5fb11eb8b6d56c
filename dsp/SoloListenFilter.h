#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/SoloTarget.h"

namespace t618::dsp
{
/** The solo-listen filter on the output of the audio chain: while a band or a
    filter is soloed (without "alone"), the output crossfades into a version that
    keeps only the region the soloed control acts on.

    Bands are heard through a band-pass at their frequency; the high-pass filter
    and the low shelf through a 4th-order Butterworth low-pass at theirs; the
    low-pass filter and the high shelf through a 4th-order high-pass. The centre
    glides over 20 ms, and the filtered share fades in and out over 20 ms.
*/
class SoloListenFilter
{
public:
    enum Mode
    {
        inactive = -1,
        bandPass = 0,
        lowPass = 1,
        highPass = 2
    };

    /** The values the listen filter needs from the chain, read as the chain reads
        them for its stages. Band frequencies are the set values, not the steps. */
    struct Sources
    {
        float bandFrequency[param::numBands] { 80.0f, 250.0f, 2500.0f, 9000.0f };
        float bandShape[param::numBands] { 0.0f, 0.0f, 1.0f, 2.0f };
        float highPassStep = 0.0f;
        float lowPassStep = 8.0f;
        float lowShelfFrequency = 100.0f;
        float highShelfFrequency = 10000.0f;
    };

    struct Request
    {
        bool active = false;
        int mode = inactive;
        double frequency = 0.0;
        double bandwidthOctaves = 1.0;
    };

    /** What soloing a target (solo::Target) asks the listen filter to do. */
    static Request requestFor (int band, const Sources& sources) noexcept;

    /** Band-pass width in octaves of a band shape value (Bell 1, Contour X2 2, Contour 1.5). */
    static double bandwidthForShape (float shapeValue) noexcept;

    SoloListenFilter();

    /** Inactive, states cleared, centre at 1000 Hz, 20 ms glides at the new rate. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** The chain's form: only the rate matters. */
    void prepare (double sampleRate);

    /** Inactive, states cleared, centre at 1000 Hz; the rate, the glide length and the
        request stay. */
    void reset() noexcept;

    /** What the next blocks ask for; process() follows it. */
    void setRequest (const Request& newRequest) noexcept { request = newRequest; }

    /** Channels 0 and 1 towards the current request, in place. */
    void process (juce::AudioBuffer<double>& block) noexcept;
    /** The chain's form: the request for a soloed band, then process (block). */
    void process (juce::AudioBuffer<double>& block, int band, const Sources& sources) noexcept;
    void process (juce::AudioBuffer<double>& block, const Request& newRequest) noexcept;
    /** process (block, solo::none, ...): nothing asked; a filter already out returns at once. */
    void processUnsoloed (juce::AudioBuffer<double>& block) noexcept
    {
        request = {};
        if (listenMode == inactive && listenWet.getTargetValue() == 0.0)
            return;
        process (block);
    }

    int getMode() const noexcept { return listenMode; }
    double getBandwidth() const noexcept { return listenBandwidth; }
    double getSampleRate() const noexcept { return sampleRate; }
    double getCentre() const noexcept { return listenCentre.getCurrentValue(); }
    double getCentreTarget() const noexcept { return listenCentre.getTargetValue(); }
    double getWet() const noexcept { return listenWet.getCurrentValue(); }
    bool isFading() const noexcept { return listenWet.isSmoothing(); }
    int getGlideLength() const noexcept { return glideLength; }

    struct Biquad
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double s1[2] { 0.0, 0.0 }, s2[2] { 0.0, 0.0 };

        double process (int channel, double x) noexcept
        {
            const double y = b0 * x + s1[channel];
            s1[channel] = b1 * x - a1 * y + s2[channel];
            s2[channel] = b2 * x - a2 * y;
            return y;
        }

        void clear() noexcept { s1[0] = s1[1] = s2[0] = s2[1] = 0.0; }
    };

    const Biquad& getSection (int index) const noexcept { return sections[index != 0 ? 1 : 0]; }

    /** Coefficients of both sections for a mode, centre and band-pass width. */
    static void design (int mode, double centreHz, double bandwidthOctaves, double sampleRate, Biquad& first,
                        Biquad& second) noexcept;

    static constexpr double glideSeconds = 0.02;
    static constexpr double maxCentreRatio = 0.45;
    static constexpr double minCentreHz = 10.0;
    static constexpr double restCentreHz = 1000.0; // where the centre waits while nothing is soloed

private:
    int listenMode = inactive;
    double listenBandwidth = 1.0;
    double sampleRate = 48000.0;
    int glideLength = 0;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Multiplicative> listenCentre;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> listenWet;
    Biquad sections[2];
    Request request;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoloListenFilter)
};
} // namespace t618::dsp
