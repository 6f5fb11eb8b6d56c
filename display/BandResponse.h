#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "model/Bands.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace juce::dsp
{
class FFT;
}

namespace t618::gui
{
/** The dB a shelf shows for its gain parameter's raw value (-0.5..1 gives -60..+9.54 dB). */
float shelfGainToDb (float rawGain) noexcept;
/** The shelf gain parameter's raw value for a level in dB. */
float shelfDbToGain (float db) noexcept;

/** One magnitude curve per band for the EQ display.

    Owns plot-only copies of the chain's own band, shelf and stepped filter
    models, with drift, dual mono and smoothing off, so a curve depends on its
    band's parameters alone. A row is measured by sending silence and then a
    unit sample through its model and taking the FFT, read at 256 log-spaced
    frequencies from 10 Hz to half the sample rate; only rows whose own
    parameters changed are measured again. Message thread only.
*/
class BandResponse
{
public:
    // One row per band, numbered as the bands are (band::Index).
    static constexpr int numPoints = 256;
    static constexpr float lowestFrequency = 10.0f;
    static constexpr float floorDb = -60.0f, ceilingDb = 60.0f;

    /** The band parameters that decide the curves (raw parameter values). */
    struct Snapshot
    {
        std::array<float, band::numPeaking> frequency { 100.0f, 300.0f, 2000.0f, 8000.0f };
        std::array<float, band::numPeaking> gain { 0.0f, 0.0f, 0.0f, 0.0f };
        std::array<int, band::numPeaking> shape { 2, 2, 2, 2 };
        int highPassIndex = 0;
        int lowPassIndex = 8;
        float lowShelfFrequency = 100.0f;
        float lowShelfGain = 0.0f;
        float highShelfFrequency = 8000.0f;
        float highShelfGain = 0.0f;
    };

    BandResponse();
    ~BandResponse();

    /** Sizes the FFT for the rate, prepares every model and asks for every row to be
        measured again. A rate of 0 or below changes nothing. */
    void prepare (double sampleRate);

    /** Measures the rows whose fields differ from the last measured ones (every row
        after prepare). True when any row was measured. */
    bool update (const Snapshot& snapshot);

    /** The rendered level of a row at a frequency, interpolated along the log table. */
    float gainAt (int row, float frequency) const noexcept;

    const std::vector<float>& getFrequencies() const noexcept { return frequencies; }
    const std::vector<float>& getRow (int row) const noexcept
    {
        return rows[(size_t) juce::jlimit (0, band::count - 1, row)];
    }
    int getFftSize() const noexcept { return fftSize; }
    double getSampleRate() const noexcept { return sampleRate; }
    bool isPrepared() const noexcept { return prepared; }
    /** How many rows have been measured since construction (for tests of the bookkeeping). */
    int getMeasureCount() const noexcept { return measureCount; }
    /** Grows whenever the row's values may have changed; lets a painter cache a row. */
    int getRowVersion (int row) const noexcept { return rowVersions[(size_t) juce::jlimit (0, band::count - 1, row)]; }
    /** Grows with every preparation (a new frequency table). */
    int getTableVersion() const noexcept { return tableVersion; }

private:
    using Runner = std::function<void (juce::AudioBuffer<double>&)>;

    static constexpr int defaultFftOrder = 13;

    double sampleRate = 44100.0;
    bool prepared = false;
    Snapshot cached;
    std::array<bool, band::count> rendered {};
    std::vector<float> frequencies;
    std::array<std::vector<float>, band::count> rows;
    int fftSize = 1 << defaultFftOrder;
    std::unique_ptr<juce::dsp::FFT> fft;
    juce::AudioBuffer<double> testBuffer;
    std::vector<float> workBuffer;
    // The plot copies of the chain's models, kept out of this header so the window's
    // files that include it compile none of the chain.
    struct Models;
    std::unique_ptr<Models> models;
    int measureCount = 0;
    std::array<int, band::count> rowVersions {};
    int tableVersion = 0;

    bool rowChanged (int row, const Snapshot& s) const noexcept;
    void copyRowFields (int row, const Snapshot& s) noexcept;
    void renderBand (int row);
    void measureBand (int row, const Runner& runner);
    void fillFlat (int row);
    float limitFrequency (float hz) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandResponse)
};
} // namespace t618::gui
