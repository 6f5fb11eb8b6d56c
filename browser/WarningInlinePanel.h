#pragma once

#include "browser/BrowserLAF.h"
#include "browser/PanelKeyButton.h"

#include <functional>

namespace t618::gui
{
/** The browser's one confirmation panel: a question with OK and CANCEL, laid over
    the browser instead of a dialog window. */
class WarningInlinePanel : public juce::Component
{
public:
    WarningInlinePanel();
    ~WarningInlinePanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;
    void broughtToFront() override;

    /** The area the question is drawn into. */
    juce::Rectangle<int> getTextArea() const;

    EdgeButtonLAF cancelLaf { false };
    EdgeButtonLAF okLaf { true };
    PanelKeyButton<juce::TextButton> okButton { "OK" };
    PanelKeyButton<juce::TextButton> cancelButton { "CANCEL" };
    std::function<void()> onOk;
    std::function<void()> onCancel;
    juce::String text;
    bool okOnly = false;
    std::function<void (bool)> onVisibilityChange;
    std::function<void()> onBroughtToFront;

    /** Width of the panel at which its unit is one pixel. */
    static constexpr float designWidth = 576.0f;
};
} // namespace t618::gui
