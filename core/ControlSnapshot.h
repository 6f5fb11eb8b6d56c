#pragma once

#include "core/WindowChains.h"
#include "model/Bands.h"

#include <array>

namespace t618::core
{
/** The controls as the window shows them at one moment, read by parameter index
    (param::Index) from the one parameter table: every parameter's plain value, the
    band gains as the audio chain applies them after frequency hunting, the hunted
    and the soloed band, the section engage flags and the op-amp drive.

    The instance's view assembles one on request (InstanceView::getControlSnapshot) from
    the atomics its writers store where the values change: the parameters, and the
    chains' values the window and the audio thread write. Assembling one takes no
    lock and allocates nothing. Where a value allows more than one reading (a shape
    or a filter step that is not finite), the snapshot answers as the chain plays it.
*/
struct ControlSnapshot
{
    /** Every parameter's plain value, as the host sees it. */
    std::array<float, param::count> values {};
    /** The peaking bands' gains in dB as "main" applies them: forced to +-12 dB while
        hunting holds, the last finite value handed over otherwise. */
    std::array<float, band::numPeaking> appliedGain {};
    /** The band frequency hunting holds (0 LB .. 3 HB, band::none) and its mode
        (WindowChains::HuntMode). */
    int huntedBand = band::none;
    int huntMode = WindowChains::huntOff;
    /** The soloed band (band::Index, band::none) and whether it plays alone. */
    int soloBand = band::none;
    bool soloAlone = false;
    /** The section engage flags of "main", in the chains' order (see isEngaged). */
    static constexpr int numSections = 21;
    std::array<bool, numSections> engaged {};
    /** The op-amp drive of "main" not yet taken by the panel's light (dB over its
        threshold, -100 none); reading it here takes nothing. */
    float opAmpPeakDb = -100.0f;

    float value (int index) const noexcept { return values[(size_t) index]; }
    /** A switch as every reader takes it: on above one half. */
    bool isOn (int index) const noexcept { return values[(size_t) index] > 0.5f; }

    /** The shape a peaking band plays (shape::Index). */
    int bandShape (int band) const noexcept { return shape::of (value (param::bandShape (band))); }
    /** The high-pass and low-pass steps the chain runs: truncated, a value that is
        not finite is the off step. */
    int highPassStep() const noexcept { return stepIndex (value (param::hpStep), kHpfStepFreqs.size(), kHpfOffIndex); }
    int lowPassStep() const noexcept { return stepIndex (value (param::lpStep), kLpfStepFreqs.size(), kLpfOffIndex); }

    /** Whether frequency hunting holds the band with its gain forced. */
    bool isHunted (int band) const noexcept;
    /** Whether the section a control switches out runs (a control without one: true). */
    bool isEngaged (const juce::String& controlId) const noexcept;
};
} // namespace t618::core
