#pragma once

namespace t618::gui
{
/** The level in dB at the bottom of the spectrum analyser, shared by every display
    of the process: minus the analyser range setting (60, 90 or 120 dB), -90 until
    a display applies the setting. Message thread. */
float getAnalyserFloor() noexcept;
void setAnalyserFloor (float db) noexcept;
} // namespace t618::gui
