#pragma once

#include "model/Identifiers.h"

#include <array>
#include <cstdint>

namespace t618
{
/** Positions of the 42 host parameters, in creation order: the order hosts list
    them in, and each parameter's bit in the processor's bad-value mask. */
namespace param
{
constexpr int numBands = 4;

enum Index : int
{
    infoDump,
    bypass,
    polarity,
    oversampling,
    bandOn0,
    bandStepped0 = bandOn0 + numBands,
    bandFreq0 = bandStepped0 + numBands,
    bandGain0 = bandFreq0 + numBands,
    hammer = bandGain0 + numBands,
    voicing,
    hpOn,
    hpStep,
    lpOn,
    lpStep,
    tremorGain,
    mainOut,
    trimOut,
    bandShape0,
    lowShelfOn = bandShape0 + numBands,
    lowShelfFreq,
    lowShelfGain,
    highShelfOn,
    highShelfFreq,
    highShelfGain,
    mix,
    dualMono,
    hpfPosition,
    count,

    // Values the chain takes by index like the parameters, though no host
    // parameter carries them.
    transformerType = count,
    chainCount
};

constexpr Index bandOn (int band)
{
    return Index (bandOn0 + band);
}
constexpr Index bandStepped (int band)
{
    return Index (bandStepped0 + band);
}
constexpr Index bandFreq (int band)
{
    return Index (bandFreq0 + band);
}
constexpr Index bandGain (int band)
{
    return Index (bandGain0 + band);
}
constexpr Index bandShape (int band)
{
    return Index (bandShape0 + band);
}
} // namespace param

/** The chain's smoothing entries: the continuous values of "main" that glide. */
namespace smooth
{
enum Slot : int
{
    none = -1,
    bandFreq0 = 0,
    bandGain0 = bandFreq0 + param::numBands,
    voicing = bandGain0 + param::numBands,
    tremorGain,
    mainOut,
    trimOut,
    lowShelfFreq,
    lowShelfGain,
    highShelfFreq,
    highShelfGain,
    mix,
    count
};
} // namespace smooth

enum class ParamKind : std::uint8_t
{
    toggle,
    ranged
};

/** What a chain does with a value it is handed: the change flag it raises (or the
    special step it takes) for the value's group. */
enum class ChangeGroup : std::uint8_t
{
    none,      // stored only; read where it is used
    structure, // bypass, oversampling, Hammer: the oversampling index
    bandOn,
    bandStepped, // re-applies the band frequency under the new switch
    bandFreq,
    bandGain, // through the frequency-hunting mode
    bandShape,
    voicing,
    highPass,
    lowPass,
    lowShelfFreq,
    lowShelfGain,
    highShelfFreq,
    highShelfGain,
    mix,
    dualMono,
    transformerType // no host parameter: applied at once, no flag, no glide
};

/** A value's text; linked is the value of the row's linked parameter (a band gain
    shows one decimal when its band is stepped, two when it is continuous). */
using ValueToText = juce::String (*) (float value, float linked);
/** A typed text's value; a non-finite result makes the parameter take its default. */
using TextToValue = float (*) (const juce::String& text);

/** One host parameter: everything the layout, the chains, presets, the panel, the
    help texts and the display need to know of it. */
struct ParameterSpec
{
    const juce::String* id;
    const char* name;
    ParamKind kind;
    float min, max, interval, skew;
    bool symmetricSkew;
    bool discrete; // hosts draw and automate it in steps
    float defaultValue;
    ValueToText toText;
    TextToValue fromText; // null: the leading number (ranged) or the switch parser (toggles)
    int linked;           // the parameter whose value toText receives, or -1
    ChangeGroup group;
    int band;       // 0 LB .. 3 HB for band rows, else -1
    int smoothSlot; // a smooth::Slot or smooth::none

    bool isToggle() const noexcept { return kind == ParamKind::toggle; }
    int numSteps() const noexcept;
};

/** The 42 parameters, indexed by param::Index. */
const std::array<ParameterSpec, param::count>& parameterTable() noexcept;

inline const ParameterSpec& parameterSpec (int index) noexcept
{
    return parameterTable()[(size_t) index];
}

/** The position of a parameter id, or -1 for an id that is no host parameter. */
int parameterIndex (const juce::String& id) noexcept;

/** A row of the values the chain takes: a host parameter's below param::count, then
    those only the chain takes (the transformer type). */
const ParameterSpec& chainValueSpec (int index) noexcept;

/** The position of a value the chain takes by its id (from files, tools and tests),
    or -1 for an id the chain does not take. */
int chainValueIndex (const juce::String& id) noexcept;

/** The text of a value as the host shows it (linked: see ValueToText). */
juce::String parameterText (const ParameterSpec& spec, float value, float linked = 0.0f);

/** The value of a typed text before the range clamps and snaps it; the default when
    the text reads as no finite number. */
float parameterValueForText (const ParameterSpec& spec, const juce::String& text);
} // namespace t618
