#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t618::gui
{
/** The amber light that glows while the op-amp stage is driven past its
    threshold. The panel's 30 ms tick hands it the drive taken from the chain;
    it takes no clicks. */
class OpAmpLed : public juce::Component
{
public:
    static constexpr float noDriveDb = -100.0f;
    static constexpr float lowestDriveDb = -99.0f; // readings at or below this mean no drive
    static constexpr float baseLevel = 0.3f;
    static constexpr float fullDriveDb = 3.0f;
    static constexpr int holdTickCount = 5;
    static constexpr float decay = 0.72f;
    static constexpr float offLevel = 0.03f;
    static constexpr float repaintThreshold = 0.004f;

    OpAmpLed();
    ~OpAmpLed() override;

    /** The level a drive reading asks for: 0 without recent audio or drive, 0.3
        under the threshold, rising to 1 at 3 dB over it. */
    static float levelFor (float driveDb, bool audioRecent);

    /** One tick of the light: takes the drive since the last tick (dB over the
        threshold, -100 for none); holds a level for five ticks before it decays.
        Returns true when the light was repainted. */
    bool tick (float driveDb, bool audioRecent);

    void paint (juce::Graphics& g) override;

    float level = 0.0f;
    float shownLevel = 0.0f;
    int holdTicks = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OpAmpLed)
};
} // namespace t618::gui
