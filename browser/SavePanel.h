#pragma once

#include "browser/BrowserLAF.h"
#include "browser/PanelKeyButton.h"
#include "look/ShapedTextEditor.h"

#include <array>
#include <functional>
#include <memory>

namespace t618::gui
{
/** The browser's one inline edit panel: a name, a description and a tag list with
    counters, an explanation line, a message line and OK / CANCEL. A task (save,
    save as, new or renamed folder, rename, edit description and tags) prepares it,
    fills it, installs OK's action and shows it.

    Its three text fields exist only while it is open for a task: prepare makes
    them, hiding the panel drops them, so a closed panel keeps no text editor. */
class SavePanel : public juce::Component
{
public:
    /** What the panel is open for; none while it is closed. */
    enum class Mode
    {
        none,
        save,
        folder,
        renamePreset,
        editDescription
    };

    enum class Field
    {
        name,
        description,
        tags
    };

    SavePanel();
    ~SavePanel() override;

    //==============================================================================
    // A task fills the panel, then shows it.
    /** Ready for a task: fields made and empty, the name editable under "NAME", the
        description and tags rows shown, no OK action and no explanation. */
    void prepare (Mode newMode);
    Mode getMode() const { return mode; }
    void setNameLabel (const juce::String& text);
    /** The name field's text; a fixed name is read-only, dimmed, with a padlock beside it. */
    void setNameText (const juce::String& text, bool fixed);
    void setDescriptionText (const juce::String& text);
    void setTagsText (const juce::String& text);
    /** Hides the description and tags rows: the folder tasks ask for a name only. */
    void hideDescriptionAndTags();
    /** The explanation line under the fields. */
    void setInfo (const juce::String& text);
    void setOkAction (std::function<void()> action);
    /** Shows the panel in front of the browser with the keyboard focus in a field. */
    void show (Field focus);
    /** Runs OK's action, as Return does. */
    void pressOk();

    juce::String getNameText() const;
    juce::String getDescriptionText() const;
    juce::String getTagsText() const;
    /** A field's editor while the panel has its fields, else null. */
    juce::TextEditor* getEditor (Field field) const;
    juce::String getNameLabel() const { return nameLabel.getText(); }
    const juce::String& getInfo() const { return infoText; }
    /** The description or tags counter. */
    const juce::Label& getCounter (Field field) const;
    /** The fields and buttons Tab walks, in order: the editable fields shown, then OK and CANCEL. */
    juce::Array<juce::Component*> getTabOrder();

    /** The help for the field under the mouse; empty over none. */
    juce::String getHelpUnderMouse() const;
    /** The message line; true when it changed (and was repainted). */
    bool setMessageLine (const juce::String& text);
    const juce::String& getMessageLine() const { return messageLine; }

    /** The description counter: characters left of the strip's limit. */
    void updateDescriptionCount();
    /** The tag counter: tags used of the most a preset holds. */
    void updateTagCount();
    void applyColours();

    juce::TextButton& getOkButton() { return okButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }
    juce::Rectangle<int> getInfoArea() const;
    juce::Rectangle<int> getMessageArea() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;
    void broughtToFront() override;

    std::function<void (bool)> onVisibilityChange;
    std::function<void()> onBroughtToFront;

    /** Width of the panel at which its unit is one pixel. */
    static constexpr float designWidth = 480.0f;

private:
    struct Fields
    {
        // The one-line fields show a name or tags in any script shaped when not being edited.
        ShapedTextEditor name;
        ShapedTextEditor description;
        ShapedTextEditor tags;
    };
    static std::array<juce::TextEditor*, 3> fieldsOf (Fields& f) { return { &f.name, &f.description, &f.tags }; }

    float unit() const { return (float) getWidth() / designWidth; }
    int scaled (float length) const { return juce::roundToInt (length * unit()); }
    void paintPadlock (juce::Graphics& g);
    void makeFields();
    void placeFields();

    EdgeButtonLAF cancelLaf { false };
    EdgeButtonLAF okLaf { true };
    juce::Label nameLabel { {}, "NAME" };
    juce::Label descriptionLabel { {}, "DESCRIPTION" };
    juce::Label tagsLabel { {}, "TAGS (comma separated)" };
    PanelKeyButton<juce::TextButton> okButton { "OK" };
    PanelKeyButton<juce::TextButton> cancelButton { "CANCEL" };
    juce::Label descriptionCounter;
    juce::Label tagCounter;
    std::unique_ptr<Fields> fields;
    juce::Rectangle<int> nameArea, descriptionArea, tagsArea, lockArea;
    juce::String infoText;
    juce::String messageLine;
    Mode mode = Mode::none;
};
} // namespace t618::gui
