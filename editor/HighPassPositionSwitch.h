#pragma once

#include "panel/ButtonLAF.h"
#include "panel/FrameButtonAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace t618::gui
{
/** The switch that puts the high-pass filter before or after the output
    transformer, bound to its parameter. While the Hammer stage is off the position
    has no effect, and the switch shows its hold overlay. The window adds and
    places the button. Message thread only. */
class HighPassPositionSwitch
{
public:
    explicit HighPassPositionSwitch (const FrameParameters& parameters);

    juce::ToggleButton& getButton() noexcept { return button; }
    LAFs::ButtonLAF& getLook() noexcept { return look; }

    /** Follows the Hammer switch's value as the chain holds it. */
    void followHammer (float hammer);
    /** Shows a position the host set off the message thread; the window's frame calls it. */
    void applyHostChange() { attachment.applyPending(); }

private:
    LAFs::ButtonLAF look { LAFs::ButtonLAF::highPassPosition, false };
    juce::ToggleButton button;
    FrameButtonAttachment attachment;
    int lastHammerValue = -1;

    JUCE_DECLARE_NON_COPYABLE (HighPassPositionSwitch)
};
} // namespace t618::gui
