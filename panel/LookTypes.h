#pragma once

// The image-strip looks by name. A look's type number picks its strip and its
// special drawing (ButtonLAF, SliderLAF) and, for a slider, how it is dragged
// and where it takes clicks (SliderSettings).

namespace t618::gui
{
namespace SliderLook
{
enum Type : int
{
    steppedFrequency = 0, // invisible: lies over its band's frequency knob
    lbFrequency = 1,      // then LMB, HMB, HB
    lmbFrequency,
    hmbFrequency,
    hbFrequency,
    lbGain = 5, // then LMB, HMB, HB
    lmbGain,
    hmbGain,
    hbGain,
    drive = 9, // voicing and mix
    highPass = 10,
    lowPass = 11,
    tremorGain = 12,
    outputGain = 13,
    bandShape = 14,
    lowShelfFrequency = 15,
    lowShelfGain = 16,
    highShelfFrequency = 17,
    highShelfGain = 18,
    trim = 19
};

/** The frequency knob and the gain fader of a band (0 LB .. 3 HB). */
constexpr Type bandFrequency (int band)
{
    return Type (lbFrequency + band);
}
constexpr Type bandGain (int band)
{
    return Type (lbGain + band);
}
} // namespace SliderLook

namespace ButtonLook
{
enum Type : int
{
    invisible = 0, // the shape zones and the hidden info switch
    bypass = 2,
    polarity = 3,
    oversampling = 4,
    dualMono = 5,
    lowPassSwitch = 8,
    highPassSwitch = 9,
    lowShelfSwitch = 10,
    highShelfSwitch = 11,
    stepSwitch = 12,
    highBandSwitch = 13, // HMB and HB on/off
    lowBandSwitch = 14,  // LB and LMB on/off
    hammer = 15,
    abSwitch = 16,
    abCopy = 17,
    menu = 18,
    meterIn = 24,
    meterOut = 25,
    highPassPosition = 26,
    layoutSwitch = 27
};

/** The on/off switch of a band (0 LB .. 3 HB). */
constexpr Type bandSwitch (int band)
{
    return band < 2 ? lowBandSwitch : highBandSwitch;
}
} // namespace ButtonLook
} // namespace t618::gui
