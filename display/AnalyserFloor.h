#pragma once

namespace t618::gui
{
/** The floor before a display applies the analyser range setting. */
inline constexpr float defaultAnalyserFloor = -90.0f;

/** The level in dB at the bottom of the spectrum analyser, shared by every display
    of the process: minus the analyser range setting (60, 90 or 120 dB), the default
    until a display applies the setting. Message thread. */
float getAnalyserFloor() noexcept;
void setAnalyserFloor (float db) noexcept;
} // namespace t618::gui
