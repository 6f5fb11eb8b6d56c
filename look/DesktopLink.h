#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t618::gui
{
/** A hyperlink that opens its address through the desktop launcher: the
    framework's own button goes through a shell command line on Linux. */
class DesktopLink : public juce::HyperlinkButton
{
protected:
    void clicked() override;
    void clicked (const juce::ModifierKeys&) override;
};
} // namespace t618::gui
