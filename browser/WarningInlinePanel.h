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

    /** Shows the question in front; OK runs onOk, CANCEL onCancel. A question asked
        while one is open replaces it, and the first one's actions are dropped. */
    void ask (const juce::String& question, std::function<void()> onOk, std::function<void()> onCancel);
    /** OK, as Return presses it. */
    void accept();
    /** CANCEL, as Escape presses it: the panel closes. */
    void dismiss();

    const juce::String& getText() const { return text; }
    juce::TextButton& getOkButton() { return okButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }
    /** The buttons Tab walks, in order: OK first when both start at the same x. */
    juce::Array<juce::Component*> getTabOrder();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;
    void broughtToFront() override;

    /** The area the question is drawn into. */
    juce::Rectangle<int> getTextArea() const;

    std::function<void (bool)> onVisibilityChange;
    std::function<void()> onBroughtToFront;

    /** Width of the panel at which its unit is one pixel. */
    static constexpr float designWidth = 576.0f;

private:
    EdgeButtonLAF cancelLaf { false };
    EdgeButtonLAF okLaf { true };
    PanelKeyButton<juce::TextButton> okButton { "OK" };
    PanelKeyButton<juce::TextButton> cancelButton { "CANCEL" };
    std::function<void()> onOk;
    std::function<void()> onCancel;
    juce::String text;
    bool okOnly = false;
};
} // namespace t618::gui
