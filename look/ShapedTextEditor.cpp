#include "look/ShapedTextEditor.h"

#include "look/ScriptText.h"

namespace t618::gui
{
juce::Viewport* ShapedTextEditor::textView() const
{
    for (auto* child : getChildren())
        if (auto* view = dynamic_cast<juce::Viewport*> (child))
            return view;
    return nullptr;
}

bool ShapedTextEditor::wantsShaped() const
{
    return ! hasKeyboardFocus (true) && textView() != nullptr
           && ScriptText::shapeIfNeeded (getText(), getFont()) != nullptr;
}

void ShapedTextEditor::paint (juce::Graphics& g)
{
    juce::TextEditor::paint (g);
    // The text, its focus or its font may have changed since the last paint; every
    // change repaints the field, and its view paints after this.
    if (const auto shaped = wantsShaped(); shaped != showingShaped)
    {
        showingShaped = shaped;
        textView()->setAlpha (shaped ? 0.0f : 1.0f);
    }
}

void ShapedTextEditor::paintOverChildren (juce::Graphics& g)
{
    if (showingShaped)
        if (const auto* view = textView())
        {
            // Where the framework puts the first line: the view's area less the indents.
            const auto area = view->getBounds().withTrimmedLeft (getLeftIndent()).withTrimmedTop (getTopIndent());
            g.setColour (findColour (textColourId));
            g.setFont (getFont());
            if (isMultiLine())
                ScriptText::drawFittedText (g, getText(), area, getJustificationType(),
                                            juce::jmax (1, (int) ((float) area.getHeight() / getFont().getHeight())),
                                            1.0f);
            else
                ScriptText::drawText (g, getText(), area, getJustificationType(), true);
        }
    juce::TextEditor::paintOverChildren (g);
}
} // namespace t618::gui
