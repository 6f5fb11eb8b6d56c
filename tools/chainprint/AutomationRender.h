#pragma once

// The chain under automation, as a mix drives it: sequences of parameter moves
// made through the host's parameter objects between blocks, with block-size
// patterns, rates, mono and stereo, single and double precision, host stops,
// re-preparations (also at another rate) and silent gaps. Scripted sequences aim
// at the values where the chain takes shortcuts (a gain of exactly 0, a Tremor
// Gain of exactly 0, a mix of 0 or 100, shape round trips); seeded random ones
// are generated from their seed, so the table stays small. Drift is seeded and
// the clock stepped as in the fixed renders (ChainRender.h).
//
// Header-only and using only the processor's host-facing surface, so the same
// file builds in the fingerprint tool and the core tests, and in older builds of
// both for comparison.

#include "tools/chainprint/ChainRender.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace t618::chainprint
{
/** A seed spread over all 64 bits: the framework's generator draws nearly the same
    first numbers from small neighbouring seeds. */
inline juce::int64 scrambledSeed (juce::int64 seed)
{
    auto z = (juce::uint64) seed + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return (juce::int64) (z ^ (z >> 31));
}

/** Block sizes as a host hands them: a fixed cycle, or seeded irregular sizes. */
struct BlockPattern
{
    std::vector<int> cycle; // repeated; empty means irregular
    juce::int64 seed = 0;   // of the irregular sizes
    int preparedBlock = 0;  // the size the host prepares with; 0: the pattern's largest
    static constexpr int irregularMaximum = 1024;

    int prepared() const
    {
        if (preparedBlock > 0)
            return preparedBlock;
        return cycle.empty() ? irregularMaximum : *std::max_element (cycle.begin(), cycle.end());
    }
};

inline BlockPattern fixedBlocks (std::vector<int> cycle, int prepared = 0)
{
    return { std::move (cycle), 0, prepared };
}

inline BlockPattern irregularBlocks (juce::int64 seed)
{
    return { {}, seed, 0 };
}

/** Hands out the block sizes of a pattern in order. */
class BlockSizes
{
public:
    explicit BlockSizes (const BlockPattern& p) : pattern (p), random (scrambledSeed (p.seed)) {}

    int next()
    {
        if (! pattern.cycle.empty())
            return pattern.cycle[index++ % pattern.cycle.size()];
        // Mostly anything up to the maximum; often a few samples; now and then an
        // empty block, which some hosts send to hand over parameter changes.
        const int kind = random.nextInt (16);
        if (kind == 0)
            return 0;
        if (kind < 5)
            return 1 + random.nextInt (16);
        return 1 + random.nextInt (BlockPattern::irregularMaximum);
    }

private:
    const BlockPattern& pattern;
    juce::Random random;
    size_t index = 0;
};

enum class Precision
{
    floats, // processBlock with float samples, as most hosts call it
    doubles // processBlock with double samples
};

enum class Source
{
    tones,   // the fixed renders' input: two sines and a little noise
    noise,   // white noise at -12 dBFS RMS
    lowSine, // 30 Hz at -6 dBFS: a low tone that the input transformer moves
};

/** Something the host does between two blocks. */
struct HostEvent
{
    enum class Kind
    {
        set,       // parameter values, through the host's parameter objects
        stop,      // the transport stops and starts again: reset(), and the clock moves on
        reprepare, // deactivated and activated: released and prepared again as before
        prepareAt, // prepared again at another rate (and block size)
        gap        // the input falls silent for a while (the host keeps calling)
    };

    Kind kind;
    double at; // seconds from the start, counted at the first rate
    Values values {};
    double rate = 0.0;    // prepareAt
    int block = 0;        // prepareAt: the block size prepared; 0 keeps the one in use
    double seconds = 0.0; // gap
};

inline HostEvent setAt (double at, Values values)
{
    return { HostEvent::Kind::set, at, std::move (values) };
}
inline HostEvent stopAt (double at)
{
    return { HostEvent::Kind::stop, at };
}
inline HostEvent reprepareAt (double at)
{
    return { HostEvent::Kind::reprepare, at };
}
inline HostEvent prepareAt (double at, double rate, int block = 0)
{
    return { HostEvent::Kind::prepareAt, at, {}, rate, block };
}
inline HostEvent gapAt (double at, double seconds)
{
    return { HostEvent::Kind::gap, at, {}, 0.0, 0, seconds };
}

/** How a sequence is played: rate, length, blocks, layout, precision and input. */
struct Setup
{
    double rate;
    double seconds;
    BlockPattern blocks;
    int channels = 2;
    Precision precision = Precision::floats;
    Source source = Source::tones;
};

struct Sequence
{
    std::string name;
    Setup setup;
    Values initial; // set before the first preparation, as a restored session
    std::vector<HostEvent> events;
};

/** The frame an event time falls on, at the sequence's first rate. */
inline int frameAt (const Sequence& s, double seconds)
{
    return (int) std::lround (seconds * s.setup.rate);
}

inline int sequenceLength (const Sequence& s)
{
    return frameAt (s, s.setup.seconds);
}

//==============================================================================
// Seeded random sequences.

constexpr std::array<double, 6> sequenceRates { { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 } };

/** A random value for a parameter: often one of the values where the chain takes
    a shortcut or a range ends, otherwise anywhere on the host's scale. */
inline float randomValue (const ParameterSpec& spec, juce::Random& r)
{
    if (spec.isToggle())
        return r.nextBool() ? 1.0f : 0.0f;
    if (r.nextInt (3) == 0)
    {
        const float special[] { spec.min, spec.max, spec.defaultValue, 0.0f };
        const float v = special[r.nextInt (4)];
        return juce::jlimit (spec.min, spec.max, v);
    }
    const juce::NormalisableRange<float> range (spec.min, spec.max, spec.interval, spec.skew, spec.symmetricSkew);
    return range.convertFrom0to1 (r.nextFloat());
}

inline const char* sourceName (Source s)
{
    return s == Source::tones ? "tones" : (s == Source::noise ? "noise" : "30 Hz");
}

/** A sequence drawn from its seed: rate, blocks, layout, precision, input, a random
    starting state and a handful of host events, most of them parameter moves. */
inline Sequence randomSequence (juce::int64 seed)
{
    juce::Random r (scrambledSeed (seed));
    Sequence s;
    s.name = "random-" + std::to_string (seed);
    s.setup.rate = sequenceRates[(size_t) r.nextInt ((int) sequenceRates.size())];
    s.setup.seconds = s.setup.rate > 100000.0 ? 0.5 : 1.0;
    const int pattern = r.nextInt (8);
    static const int fixedSizes[] { 1, 7, 31, 64, 256, 1024 };
    s.setup.blocks = pattern < 6 ? fixedBlocks ({ fixedSizes[pattern] }) : irregularBlocks (r.nextInt64());
    s.setup.channels = r.nextInt (4) == 0 ? 1 : 2;
    s.setup.precision = r.nextBool() ? Precision::floats : Precision::doubles;
    s.setup.source = (Source) r.nextInt (3);

    const auto& table = parameterTable();
    for (const auto& spec : table)
        if (r.nextInt (3) == 0)
            s.initial.push_back ({ spec.id, randomValue (spec, r) });

    const int count = 3 + r.nextInt (10);
    std::vector<double> times;
    for (int i = 0; i < count; ++i)
        times.push_back (s.setup.seconds * (0.05 + 0.9 * r.nextDouble()));
    std::sort (times.begin(), times.end());
    for (const double at : times)
    {
        const int kind = r.nextInt (100);
        if (kind < 82)
        {
            Values moves;
            for (int n = 1 + r.nextInt (3); --n >= 0;)
            {
                const auto& spec = table[(size_t) r.nextInt ((int) table.size())];
                moves.push_back ({ spec.id, randomValue (spec, r) });
            }
            s.events.push_back (setAt (at, std::move (moves)));
        }
        else if (kind < 87)
            s.events.push_back (stopAt (at));
        else if (kind < 92)
            s.events.push_back (reprepareAt (at));
        else if (kind < 96)
            s.events.push_back (prepareAt (at, sequenceRates[(size_t) r.nextInt ((int) sequenceRates.size())]));
        else
            s.events.push_back (gapAt (at, 0.02 + 0.2 * r.nextDouble()));
    }
    return s;
}

/** One line on how a sequence is played. */
inline std::string describe (const Sequence& s)
{
    std::string blocks;
    if (s.setup.blocks.cycle.empty())
        blocks = "irregular";
    else
        for (const int b : s.setup.blocks.cycle)
            blocks += (blocks.empty() ? "" : ",") + std::to_string (b);
    return std::to_string ((int) s.setup.rate) + " Hz, " + (s.setup.channels == 1 ? "mono" : "stereo") + ", "
           + (s.setup.precision == Precision::floats ? "float" : "double") + ", blocks " + blocks + ", "
           + sourceName (s.setup.source) + ", " + std::to_string (s.events.size()) + " events";
}

inline std::string describe (const HostEvent& e)
{
    switch (e.kind)
    {
        case HostEvent::Kind::set:
        {
            // Each value as the host's parameter takes it (snapped to its steps).
            std::string text;
            for (const auto& [id, v] : e.values)
            {
                const auto& spec = parameterSpec (parameterIndex (*id));
                const juce::NormalisableRange<float> range (spec.min, spec.max, spec.interval, spec.skew,
                                                            spec.symmetricSkew);
                const float taken = spec.isToggle() ? (v >= 0.5f ? 1.0f : 0.0f)
                                                    : range.snapToLegalValue (juce::jlimit (spec.min, spec.max, v));
                text += (text.empty() ? "" : ", ") + juce::String (spec.name).toStdString() + " = "
                        + juce::String (taken, 3).toStdString();
            }
            return text;
        }
        case HostEvent::Kind::stop: return "stop";
        case HostEvent::Kind::reprepare: return "prepared again";
        case HostEvent::Kind::prepareAt: return "prepared at " + std::to_string ((int) e.rate) + " Hz";
        case HostEvent::Kind::gap: return "silent for " + std::to_string (e.seconds) + " s";
    }
    return {};
}

//==============================================================================
// The scripted sequences.

/** Every one of the 42 parameters moved in turn, spacing seconds apart: toggles
    flipped, the rest 0.35 of the host's scale away from the default (Bypass comes
    back two moves later, so the later moves stay audible). */
inline std::vector<HostEvent> everyParameterInTurn (double start, double spacing)
{
    std::vector<HostEvent> events;
    double at = start;
    for (const auto& spec : parameterTable())
    {
        float v;
        if (spec.isToggle())
            v = spec.defaultValue > 0.5f ? 0.0f : 1.0f;
        else
        {
            const juce::NormalisableRange<float> range (spec.min, spec.max, spec.interval, spec.skew,
                                                        spec.symmetricSkew);
            v = range.convertFrom0to1 (std::fmod (range.convertTo0to1 (spec.defaultValue) + 0.35f, 1.0f));
        }
        events.push_back (setAt (at, { { spec.id, v } }));
        if (*spec.id == ids::bypassBtn)
            events.push_back (setAt (at + 2.0 * spacing, { { spec.id, 0.0f } }));
        at += spacing;
    }
    std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.at < b.at; });
    return events;
}

/** Punchx1 -> Peak -> Punchx1 on a band at -12 dB, with noise: the shape switch
    and its return must be clean. With a frequency move while in Peak, optionally. */
inline Sequence shapeRoundTrip (const char* name, int band, bool moveFrequency)
{
    using namespace ids;
    const juce::String* gains[] { &eq1GainSldr, &eq2GainSldr, &eq3GainSldr, &eq4GainSldr };
    const juce::String* types[] { &lbTypeSldr, &lmbTypeSldr, &mhbTypeSldr, &hbTypeSldr };
    const juce::String* freqs[] { &eq1FreqSldr, &eq2FreqSldr, &eq3FreqSldr, &eq4FreqSldr };
    const float movedTo[] { 160.0f, 600.0f, 5000.0f, 14000.0f };
    Sequence s { name,
                 { 48000.0, 1.2, fixedBlocks ({ 256 }), 2, Precision::floats, Source::noise },
                 { { gains[band], -12.0f }, { types[band], 0.0f } },
                 { setAt (0.5, { { types[band], 2.0f } }), setAt (1.0, { { types[band], 0.0f } }) } };
    if (moveFrequency)
        s.events.insert (s.events.begin() + 1, setAt (0.75, { { freqs[band], movedTo[band] } }));
    return s;
}

inline const std::vector<Sequence>& scriptedSequences()
{
    using namespace ids;
    static const std::vector<Sequence> table {
        // Shape round trips on every band.
        shapeRoundTrip ("hmb-peak-round-trip", 2, false),
        shapeRoundTrip ("hmb-peak-round-trip-freq-move", 2, true),
        shapeRoundTrip ("hb-peak-round-trip", 3, false),
        shapeRoundTrip ("hb-peak-round-trip-freq-move", 3, true),
        { "lb-peak-round-trips-mono",
          { 44100.0, 1.4, fixedBlocks ({ 31 }), 1, Precision::doubles, Source::noise },
          { { &eq1GainSldr, -12.0f } },
          { setAt (0.3, { { &lbTypeSldr, 2.0f } }), setAt (0.55, { { &lbTypeSldr, 0.0f } }),
            setAt (0.8, { { &lbTypeSldr, 2.0f } }), setAt (0.95, { { &eq1FreqSldr, 200.0f } }),
            setAt (1.15, { { &lbTypeSldr, 0.0f } }) } },
        { "lmb-peak-round-trips-96k",
          { 96000.0, 0.8, fixedBlocks ({ 64 }), 2, Precision::floats, Source::noise },
          { { &eq2GainSldr, 9.0f }, { &lmbStpBtn, 0.0f } },
          { setAt (0.15, { { &lmbTypeSldr, 2.0f } }), setAt (0.3, { { &lmbTypeSldr, 0.0f } }),
            setAt (0.45, { { &lmbTypeSldr, 2.0f } }), setAt (0.55, { { &eq2FreqSldr, 700.0f } }),
            setAt (0.65, { { &lmbTypeSldr, 1.0f } }) } },

        // Tremor Gain from and to exactly 0, and held there.
        { "tremor-raised-from-zero",
          { 48000.0, 1.0, fixedBlocks ({ 256 }), 2, Precision::floats, Source::lowSine },
          {},
          { setAt (0.2, { { &trGainSldr, 1.0f } }) } },
        { "tremor-lowered-to-zero",
          { 48000.0, 1.2, fixedBlocks ({ 256 }), 2, Precision::floats, Source::lowSine },
          { { &trGainSldr, 1.0f } },
          { setAt (0.7, { { &trGainSldr, 0.0f } }) } },
        { "tremor-zero-and-back-irregular",
          { 44100.0, 1.2, irregularBlocks (618), 2, Precision::doubles, Source::lowSine },
          { { &trGainSldr, 0.4f }, { &voicingSldr, 25.0f } },
          { setAt (0.2, { { &trGainSldr, 0.0f } }), setAt (0.5, { { &voicingSldr, -30.0f } }),
            setAt (0.7, { { &trGainSldr, 0.7f } }), setAt (0.9, { { &trGainSldr, 0.0f } }),
            setAt (1.0, { { &trGainSldr, 0.05f } }) } },

        // The Hammer with negative voicing, and Trim Out up as on a quiet track.
        { "hammer-negative-voicing",
          { 48000.0, 1.0, fixedBlocks ({ 256 }), 2, Precision::floats, Source::tones },
          { { &hammerActvBtn, 1.0f }, { &voicingSldr, -50.0f }, { &trimOutS, 12.0f } },
          { setAt (0.5, { { &voicingSldr, -100.0f } }) } },

        // Band gains to exactly 0 and away; band switches.
        { "band-gains-to-zero",
          { 44100.0, 1.2, fixedBlocks ({ 64 }), 2, Precision::floats, Source::tones },
          { { &eq1GainSldr, 6.0f }, { &eq2GainSldr, -6.0f }, { &eq3GainSldr, 4.0f }, { &eq4GainSldr, -9.0f } },
          { setAt (0.15, { { &eq1GainSldr, 0.0f } }), setAt (0.3, { { &eq2GainSldr, 0.0f }, { &eq3GainSldr, 0.0f } }),
            setAt (0.45, { { &eq4GainSldr, 0.0f } }), setAt (0.6, { { &eq1GainSldr, -3.0f }, { &eq4GainSldr, 12.0f } }),
            setAt (0.75, { { &eq2ActBtn, 0.0f }, { &eq2GainSldr, 5.0f } }),
            setAt (0.9, { { &eq2ActBtn, 1.0f }, { &eq3GainSldr, -12.0f } }),
            setAt (1.05, { { &eq3GainSldr, 0.0f }, { &eq1GainSldr, 0.0f } }) } },

        // Voicing through 0 and its ends: the drives at 0; output gains at their ends.
        { "voicing-drives-at-zero",
          { 48000.0, 1.2, fixedBlocks ({ 7 }), 2, Precision::floats, Source::tones },
          { { &voicingSldr, 40.0f } },
          { setAt (0.15, { { &voicingSldr, 0.0f } }), setAt (0.35, { { &voicingSldr, -100.0f } }),
            setAt (0.55, { { &voicingSldr, 100.0f }, { &outGainSldr, -12.0f } }),
            setAt (0.75, { { &voicingSldr, 0.0f }, { &trimOutS, 12.0f } }),
            setAt (0.95, { { &voicingSldr, -20.0f }, { &outGainSldr, 0.0f }, { &trimOutS, -12.0f } }) } },

        // Mix at 0 and 100 and between, with something on the wet side to hear.
        { "mix-zero-and-full",
          { 44100.0, 1.2, fixedBlocks ({ 1024 }), 2, Precision::floats, Source::tones },
          { { &voicingSldr, 60.0f }, { &eq2GainSldr, 8.0f }, { &mixSldr, 100.0f } },
          { setAt (0.2, { { &mixSldr, 0.0f } }), setAt (0.45, { { &mixSldr, 50.0f } }),
            setAt (0.65, { { &mixSldr, 100.0f } }), setAt (0.85, { { &mixSldr, 0.0f } }),
            setAt (1.0, { { &mixSldr, 30.0f }, { &hammerActvBtn, 1.0f } }) } },

        // Shelves and filters on and off, their gains to exactly 0, the high-pass moved.
        { "shelves-and-filters",
          { 88200.0, 0.8, fixedBlocks ({ 256 }), 2, Precision::doubles, Source::noise },
          { { &lsfGainSldr, 0.5f }, { &hsGainSldr, -0.3f }, { &hpfSldr, 6.0f }, { &lpfSldr, 4.0f } },
          { setAt (0.1, { { &lsfGainSldr, 0.0f } }), setAt (0.2, { { &hsGainSldr, 0.0f }, { &lsfGainSldr, 0.8f } }),
            setAt (0.3, { { &lsActvBtn, 0.0f }, { &hsActvBtn, 0.0f } }),
            setAt (0.4, { { &hpfPosBtn, 0.0f }, { &lsActvBtn, 1.0f } }),
            setAt (0.5, { { &hpfSldr, 0.0f }, { &lpfSldr, 8.0f } }),
            setAt (0.6, { { &hpfSldr, 3.0f }, { &hpActvBtn, 0.0f }, { &lpActvBtn, 0.0f } }),
            setAt (0.7, { { &hpActvBtn, 1.0f }, { &hpfPosBtn, 1.0f }, { &hsActvBtn, 1.0f } }) } },

        // Oversampling, Bypass and Hammer toggled, at the three oversampling factors.
        { "os-bypass-hammer-toggles-48k",
          { 48000.0, 1.2, fixedBlocks ({ 64 }), 2, Precision::floats, Source::tones },
          { { &eq3GainSldr, 5.0f }, { &voicingSldr, 30.0f } },
          { setAt (0.1, { { &osBtn, 1.0f } }), setAt (0.25, { { &hammerActvBtn, 1.0f } }),
            setAt (0.4, { { &bypassBtn, 1.0f } }), setAt (0.5, { { &osBtn, 0.0f } }),
            setAt (0.65, { { &bypassBtn, 0.0f } }), setAt (0.8, { { &hammerActvBtn, 0.0f } }),
            setAt (0.9, { { &osBtn, 1.0f }, { &polBtn, 1.0f } }), setAt (1.0, { { &bypassBtn, 1.0f } }),
            setAt (1.1, { { &bypassBtn, 0.0f }, { &polBtn, 0.0f } }) } },
        { "os-bypass-hammer-toggles-96k",
          { 96000.0, 0.7, irregularBlocks (96), 2, Precision::floats, Source::noise },
          { { &hammerActvBtn, 1.0f }, { &voicingSldr, -40.0f } },
          { setAt (0.1, { { &osBtn, 1.0f } }), setAt (0.2, { { &bypassBtn, 1.0f } }),
            setAt (0.3, { { &hammerActvBtn, 0.0f } }), setAt (0.4, { { &bypassBtn, 0.0f } }),
            setAt (0.5, { { &osBtn, 0.0f }, { &hammerActvBtn, 1.0f } }) } },
        { "os-bypass-hammer-toggles-192k",
          { 192000.0, 0.5, fixedBlocks ({ 1024 }), 2, Precision::doubles, Source::tones },
          { { &eq4GainSldr, 6.0f } },
          { setAt (0.1, { { &osBtn, 1.0f }, { &hammerActvBtn, 1.0f } }), setAt (0.2, { { &bypassBtn, 1.0f } }),
            setAt (0.3, { { &bypassBtn, 0.0f }, { &voicingSldr, -70.0f } }),
            setAt (0.4, { { &hammerActvBtn, 0.0f }, { &osBtn, 0.0f } }) } },

        // All 42 parameters, one after the other.
        { "every-parameter",
          { 44100.0, 1.3, fixedBlocks ({ 256 }), 2, Precision::floats, Source::tones },
          {},
          everyParameterInTurn (0.05, 0.025) },
        { "every-parameter-176k-blocks-1",
          { 176400.0, 0.5, fixedBlocks ({ 1 }, 512), 2, Precision::doubles, Source::noise },
          {},
          everyParameterInTurn (0.02, 0.01) },

        // The host's stops, preparations and silences.
        { "stop-and-reprepare",
          { 48000.0, 1.2, fixedBlocks ({ 31, 256, 1, 480 }), 2, Precision::floats, Source::tones },
          { { &hammerActvBtn, 1.0f }, { &trGainSldr, 0.5f }, { &eq2GainSldr, 6.0f } },
          { setAt (0.2, { { &eq2GainSldr, -6.0f }, { &voicingSldr, 50.0f } }), stopAt (0.21),
            setAt (0.5, { { &mixSldr, 40.0f }, { &osBtn, 1.0f } }), reprepareAt (0.505),
            setAt (0.8, { { &eq1GainSldr, 9.0f } }), stopAt (0.8), reprepareAt (0.8) } },
        { "prepare-at-other-rates",
          { 48000.0, 1.2, fixedBlocks ({ 256 }), 2, Precision::floats, Source::tones },
          { { &osBtn, 1.0f }, { &eq3GainSldr, -6.0f }, { &voicingSldr, 20.0f } },
          { prepareAt (0.4, 96000.0), setAt (0.6, { { &eq3GainSldr, 6.0f } }), prepareAt (0.7, 44100.0, 512),
            setAt (0.9, { { &eq1GainSldr, 3.0f } }), prepareAt (1.0, 192000.0, 1024) } },
        { "silent-gap",
          { 44100.0, 1.2, fixedBlocks ({ 256 }), 2, Precision::floats, Source::lowSine },
          { { &hammerActvBtn, 1.0f }, { &trGainSldr, 0.8f }, { &voicingSldr, 60.0f }, { &eq1GainSldr, 8.0f } },
          { gapAt (0.3, 0.4), setAt (0.5, { { &eq1GainSldr, 0.0f } }), setAt (0.85, { { &trGainSldr, 0.0f } }) } },
        // A band switched off, with the host's smallest blocks.
        { "lb-off-blocks-1-88k",
          { 88200.0, 0.6, fixedBlocks ({ 1 }), 2, Precision::doubles, Source::noise },
          { { &eq1ActBtn, 0.0f } },
          { setAt (0.4, { { &eq1GainSldr, -6.0f } }) } },
        // A low band's frequency moved while its tail dies away in silence, with the
        // drift moving its gains: the tail must end in exact silence, not ring up again.
        { "lb-freq-moved-in-silence-192k",
          { 192000.0, 1.2, fixedBlocks ({ 64 }), 2, Precision::floats, Source::lowSine },
          { { &eq1FreqSldr, 20.0f }, { &lbStpBtn, 0.0f }, { &lbTypeSldr, 1.0f }, { &eq1GainSldr, 6.85f } },
          { gapAt (0.2, 1.0), setAt (0.7835, { { &eq1FreqSldr, 21.0f } }) } },
        // The low band off in the host's smallest blocks, DUAL MONO on and off with
        // Voicing at +100: every block is a sample, so a band's memories are
        // flushed after every sample, and the drive lifts whatever that leaves.
        { "lb-off-dual-mono-voicing-blocks-1-192k",
          { 192000.0, 0.4, fixedBlocks ({ 1 }, 512), 2, Precision::floats, Source::noise },
          { { &eq1GainSldr, -3.06f }, { &lbTypeSldr, 0.0f }, { &eq1FreqSldr, 420.0f }, { &dualMonoBtn, 0.0f } },
          { setAt (0.03, { { &voicingSldr, 100.0f } }), setAt (0.1027, { { &eq1ActBtn, 0.0f } }),
            setAt (0.1506, { { &dualMonoBtn, 1.0f } }), setAt (0.2939, { { &dualMonoBtn, 0.0f } }),
            setAt (0.33, { { &eq1ActBtn, 1.0f } }) } },
        { "mono-double-blocks-1024-over-256",
          { 44100.0, 1.0, fixedBlocks ({ 1024 }, 256), 1, Precision::doubles, Source::tones },
          { { &eq2GainSldr, 6.0f }, { &voicingSldr, -10.0f } },
          { setAt (0.3, { { &eq2GainSldr, 0.0f }, { &trGainSldr, 0.6f } }),
            setAt (0.6, { { &mixSldr, 100.0f }, { &hammerActvBtn, 1.0f } }), stopAt (0.8) } },
    };
    return table;
}

/** The seeds of the random sequences kept as reference data; 88, 254 and 277 play
    in blocks of a single sample. */
constexpr std::array<juce::int64, 10> storedRandomSeeds { { 44, 88, 100, 126, 136, 145, 157, 227, 254, 277 } };

/** Every sequence kept as reference data: the scripted ones, then the random ones. */
inline const std::vector<Sequence>& sequences()
{
    static const std::vector<Sequence> table = []
    {
        auto all = scriptedSequences();
        for (const auto seed : storedRandomSeeds)
            all.push_back (randomSequence (seed));
        return all;
    }();
    return table;
}

//==============================================================================
// Rendering.

/** The input of a sequence, sample by sample, in time at the rate of the moment. */
class SequenceInput
{
public:
    explicit SequenceInput (Source s) : source (s) {}

    double next (int channel, double rate)
    {
        constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;
        const double t = time[(size_t) channel];
        time[(size_t) channel] += 1.0 / rate;
        switch (source)
        {
            case Source::tones:
                return 0.4 * std::sin (twoPi * (97.0 + 31.0 * channel) * t) + 0.2 * std::sin (twoPi * 3100.0 * t)
                       + 0.05 * (noise.nextDouble() - 0.5);
            case Source::noise:
                // Uniform, so its RMS is the peak over the square root of 3.
                return noiseRmsPeak * (2.0 * noise.nextDouble() - 1.0);
            case Source::lowSine: return lowSineAmplitude * std::sin (twoPi * 30.0 * t + 0.5 * channel);
        }
        return 0.0;
    }

private:
    static constexpr double noiseRmsPeak = 0.25118864315095801 * 1.7320508075688772; // -12 dBFS RMS
    static constexpr double lowSineAmplitude = 0.50118723362727224;                  // -6 dBFS
    Source source;
    juce::Random noise { 77 };
    std::array<double, 2> time {};
};

/** The output of a sequence: its frames (channels interleaved), the frame at which
    each event took effect, and the frames after which the output is kept in full
    (every event's, and the end of each gap). */
struct SequenceRender
{
    int channels = 2;
    std::vector<double> samples;
    std::vector<int> appliedAt;
    std::vector<int> eventFrames;

    int frames() const { return (int) samples.size() / channels; }
    double at (int frame, int channel) const { return samples[(size_t) (frame * channels + channel)]; }
};

/** Plays a sequence through a whole processor as a host does. */
inline SequenceRender renderSequence (const Sequence& s)
{
    auto p = makeProcessor (s.initial);
    const int channels = s.setup.channels;
    if (channels == 1)
    {
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (juce::AudioChannelSet::mono());
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        p->setBusesLayout (mono);
    }
    double rate = s.setup.rate;
    int prepared = s.setup.blocks.prepared();
    const auto prepare = [&]
    {
        p->setRateAndBufferSizeDetails (rate, prepared);
        p->prepareToPlay (rate, prepared);
    };
    prepare();

    SequenceRender out;
    out.channels = channels;
    const int total = sequenceLength (s);
    out.samples.reserve ((size_t) (total * channels));

    BlockSizes sizes (s.setup.blocks);
    SequenceInput input (s.setup.source);
    juce::AudioBuffer<float> floats (channels, BlockPattern::irregularMaximum);
    juce::AudioBuffer<double> doubles (channels, BlockPattern::irregularMaximum);
    juce::MidiBuffer midi;
    size_t next = 0;
    int silentFrom = -1, silentUntil = -1;
    for (int pos = 0; pos < total;)
    {
        for (; next < s.events.size() && frameAt (s, s.events[next].at) <= pos; ++next)
        {
            const auto& e = s.events[next];
            out.appliedAt.push_back (pos);
            out.eventFrames.push_back (pos);
            switch (e.kind)
            {
                case HostEvent::Kind::set:
                    for (const auto& [id, v] : e.values)
                        setPlain (*p, *id, v);
                    break;
                case HostEvent::Kind::stop:
                    p->reset();
                    clockNow += 250;
                    break;
                case HostEvent::Kind::reprepare:
                    p->releaseResources();
                    prepare();
                    break;
                case HostEvent::Kind::prepareAt:
                    p->releaseResources();
                    rate = e.rate;
                    prepared = e.block > 0 ? e.block : prepared;
                    prepare();
                    break;
                case HostEvent::Kind::gap:
                    silentFrom = frameAt (s, e.at);
                    silentUntil = frameAt (s, e.at + e.seconds);
                    out.eventFrames.push_back (silentUntil);
                    break;
            }
        }
        // Events wait for the next block: hosts do not cut blocks for automation.
        const int n = std::min (sizes.next(), total - pos);
        floats.setSize (channels, n, false, false, true);
        doubles.setSize (channels, n, false, false, true);
        for (int i = 0; i < n; ++i)
        {
            const bool silent = pos + i >= silentFrom && pos + i < silentUntil;
            for (int ch = 0; ch < channels; ++ch)
            {
                const double x = input.next (ch, rate);
                if (s.setup.precision == Precision::floats)
                    floats.setSample (ch, i, silent ? 0.0f : (float) x);
                else
                    doubles.setSample (ch, i, silent ? 0.0 : x);
            }
        }
        if (s.setup.precision == Precision::floats)
            p->processBlock (floats, midi);
        else
            p->processBlock (doubles, midi);
        clockNow += (juce::uint32) std::ceil (1000.0 * n / rate);
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < channels; ++ch)
                out.samples.push_back (s.setup.precision == Precision::floats ? (double) floats.getSample (ch, i)
                                                                              : doubles.getSample (ch, i));
        pos += n;
    }
    std::sort (out.eventFrames.begin(), out.eventFrames.end());
    return out;
}

//==============================================================================
// Reference data.

/** The frames of a sequence kept as reference: every stride-th frame (a prime
    stride by the first rate, so no block or 16-sample grid position is always
    skipped), and every frame of the first 256 and of the 256 after each event. */
inline std::vector<int> sequenceFrames (const Sequence& s, const SequenceRender& r)
{
    constexpr int denseFrames = 256;
    const double rate = s.setup.rate;
    const int stride = rate < 50000.0 ? 7 : (rate < 100000.0 ? 13 : 29);
    std::vector<int> frames;
    auto event = r.eventFrames.begin();
    int denseUntil = denseFrames;
    for (int i = 0; i < r.frames(); ++i)
    {
        for (; event != r.eventFrames.end() && *event <= i; ++event)
            denseUntil = std::max (denseUntil, *event + denseFrames);
        if (i % stride == 0 || i < denseUntil)
            frames.push_back (i);
    }
    return frames;
}
} // namespace t618::chainprint
