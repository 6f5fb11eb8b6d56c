#pragma once

#include "browser/BrowserLAF.h"
#include "browser/PanelKeyButton.h"

#include <functional>

namespace t618::gui
{
/** The browser's one inline edit panel: a name, a description and a tag list with
    counters, an explanation line, a message line and OK / CANCEL. The browser
    fills it for each task (save, save as, new or renamed folder, rename, edit
    description and tags) and installs OK's action. */
class SavePanel : public juce::Component
{
public:
    SavePanel();
    ~SavePanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;
    void broughtToFront() override;

    /** The description counter: characters left of the strip's limit. */
    void updateDescriptionCount();
    /** The tag counter: tags used of the most a preset holds. */
    void updateTagCount();

    juce::Rectangle<int> getInfoArea() const;
    juce::Rectangle<int> getMessageArea() const;

    /** Width of the panel at which its unit is one pixel. */
    static constexpr float designWidth = 480.0f;

    EdgeButtonLAF cancelLaf { false };
    EdgeButtonLAF okLaf { true };
    juce::Label nameLabel { {}, "NAME" };
    juce::Label descriptionLabel { {}, "DESCRIPTION" };
    juce::Label tagsLabel { {}, "TAGS (comma separated)" };
    juce::TextEditor nameEditor;
    juce::TextEditor descriptionEditor;
    juce::TextEditor tagsEditor;
    PanelKeyButton<juce::TextButton> okButton { "OK" };
    PanelKeyButton<juce::TextButton> cancelButton { "CANCEL" };
    juce::String infoText;
    juce::Rectangle<int> lockArea;
    juce::Label descriptionCounter;
    juce::Label tagCounter;
    juce::String messageLine;
    std::function<void (bool)> onVisibilityChange;
    std::function<void()> onBroughtToFront;

private:
    float unit() const { return (float) getWidth() / designWidth; }
    int scaled (float length) const { return juce::roundToInt (length * unit()); }
    void paintPadlock (juce::Graphics& g);
};
} // namespace t618::gui
