#pragma once

#include "panel/PanelChains.h"

// Frequency hunting: while the right button is held on a band's controls the
// band is forced to +12 dB (or -12 dB) in both chains, so the user hears what
// it picks out while sweeping; the release gives every band its gain back.
namespace t618::gui::FrequencyHunt
{
// Hunting modes, as the chains read them.
inline constexpr int boost = 0;
inline constexpr int cut = 1;
inline constexpr int off = 2;
// The hunt band after a hunt ended.
inline constexpr int noBand = -1;

/** Forces band (0 LB .. 3 HB) in "main", then "iir", with the mode, and asks for the
    curve to be measured again. */
void forceBand (PanelChains& chains, int band, int mode);

/** Ends hunting in "main", then "iir": every band gain is sent again as stored. */
void release (PanelChains& chains);

// The hunting text blinks by this much of its opacity per 30 ms tick.
inline constexpr float blinkStep = 0.035f;

/** One blink step: the level falls to 0, then rises to 1, and so on. */
void advanceBlink (float& level, bool& falling);
} // namespace t618::gui::FrequencyHunt
