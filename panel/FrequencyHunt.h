#pragma once

#include "core/WindowChains.h"

// Frequency hunting: while the right button is held on a band's controls the
// band is forced to +12 dB (or -12 dB) in both chains, so the user hears what
// it picks out while sweeping; the release gives every band its gain back.
namespace t618::gui::FrequencyHunt
{
// Hunting modes and the hunt band after a hunt ended, as the chains take them.
inline constexpr int boost = core::WindowChains::huntBoost;
inline constexpr int cut = core::WindowChains::huntCut;
inline constexpr int off = core::WindowChains::huntOff;
inline constexpr int noBand = core::WindowChains::noBand;

/** Forces band (0 LB .. 3 HB) in "main", then "iir", with the mode, and asks for the
    curve to be measured again. */
void forceBand (core::WindowChains& chains, int band, int mode);

/** Ends hunting in "main", then "iir": every band gain is sent again as stored. */
void release (core::WindowChains& chains);

// The hunting text blinks by this much of its opacity per 30 ms tick.
inline constexpr float blinkStep = 0.035f;
} // namespace t618::gui::FrequencyHunt
