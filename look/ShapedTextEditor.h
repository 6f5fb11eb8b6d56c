#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t618::gui
{
/** A text editor that shows its text shaped and ordered (Arabic letters joined, a
    right-to-left name in its order, Devanagari conjuncts formed) while it is not
    being edited; a multi-line one from its first line, broken between words, as
    many lines as it shows. The framework's editor lays text out letter by letter, left
    to right, with the caret and the selection on that layout: that is what shows
    while the field has the keys. */
class ShapedTextEditor : public juce::TextEditor
{
public:
    using juce::TextEditor::TextEditor;

    /** Whether the text is shown shaped now: the field is not being edited and its
        text needs shaping. Decided at each paint. */
    bool isShowingShaped() const noexcept { return showingShaped; }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    /** The framework's view of the text, which draws it unshaped. */
    juce::Viewport* textView() const;
    bool wantsShaped() const;

    bool showingShaped = false;
};
} // namespace t618::gui
