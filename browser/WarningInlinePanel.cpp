/*
 * Shows a question with an OK and a CANCEL button and hands the answer to callbacks. ask stores
 * the text and the two actions, which the buttons run through accept and dismiss. Layout and
 * painting share one unit, the width divided by designWidth, so margins, buttons and font scale
 * with the panel's width. Changes of visibility and stacking are passed on through optional
 * callbacks.
 */
#include "browser/WarningInlinePanel.h"

#include "browser/BrowserPalette.h"
#include "look/ScriptText.h"

namespace t618::gui
{
namespace
{
constexpr int maxQuestionLines = 4;
} // namespace

WarningInlinePanel::WarningInlinePanel()
{
    for (auto* b : { &okButton, &cancelButton })
    {
        addAndMakeVisible (*b);
        // A click leaves the keyboard focus where it was.
        b->setMouseClickGrabsKeyboardFocus (false);
    }
    okButton.setLookAndFeel (&okLaf);
    cancelButton.setLookAndFeel (&cancelLaf);

    okButton.onClick = [this] { accept(); };
    cancelButton.onClick = [this] { dismiss(); };
    setVisible (false);
}

WarningInlinePanel::~WarningInlinePanel()
{
    // setLookAndFeel takes no ownership, so the buttons let go of the panel's own look-and-feels
    // before the members are destroyed.
    okButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

void WarningInlinePanel::ask (const juce::String& question, std::function<void()> okAction,
                              std::function<void()> cancelAction)
{
    okOnly = false;
    resized();
    repaint();

    onOk = std::move (okAction);
    onCancel = std::move (cancelAction);

    setVisible (true);
    text = question;
    repaint();
    toFront (true);
}

void WarningInlinePanel::accept()
{
    // A copy: the action may ask another question, which replaces this one.
    if (auto action = onOk)
        action();
}

void WarningInlinePanel::dismiss()
{
    // Copied as in accept, because the action may replace onCancel while it runs. Without an
    // action the panel just hides.
    if (auto action = onCancel)
        action();
    else
        setVisible (false);
}

juce::Array<juce::Component*> WarningInlinePanel::getTabOrder()
{
    juce::Array<juce::Component*> order { &okButton, &cancelButton };
    // resized puts CANCEL to the left of OK, so the swap makes Tab follow the screen from left to
    // right.
    if (order[1]->getX() < order[0]->getX())
        order.swap (0, 1);
    juce::Array<juce::Component*> shown;
    for (auto* b : order)
        if (b->isVisible())
            shown.add (b);
    return shown;
}

juce::Rectangle<int> WarningInlinePanel::getTextArea() const
{
    const auto v = (float) getWidth() / designWidth;
    const auto mx = juce::roundToInt (16.0f * v), my = juce::roundToInt (12.0f * v);
    // The 32 units kept free at the bottom are the 24 of the button row plus a gap of 8. A panel
    // of 576 by 120 gives a text area of 544 by 64.
    return { mx, my, juce::jmax (0, getWidth() - 2 * mx),
             juce::jmax (0, juce::jmax (0, getHeight() - 2 * my) - juce::roundToInt (32.0f * v)) };
}

void WarningInlinePanel::paint (juce::Graphics& g)
{
    using namespace browserColours;
    const auto v = (float) getWidth() / designWidth;
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (get (panelFill));
    g.fillRoundedRectangle (bounds, 6.0f * v);
    g.setColour (get (outline));
    g.drawRoundedRectangle (bounds, 6.0f * v, 1.4f * v);

    g.setColour (get (browserColours::text));
    g.setFont (12.0f * v);
    ScriptText::drawFittedText (g, text, getTextArea(), juce::Justification::centredTop, maxQuestionLines);
}

void WarningInlinePanel::resized()
{
    const auto v = (float) getWidth() / designWidth;
    cancelButton.setVisible (! okOnly);

    auto area = getLocalBounds().reduced (juce::roundToInt (16.0f * v), juce::roundToInt (12.0f * v));
    const auto h = juce::jmin (juce::roundToInt (24.0f * v), area.getHeight());
    auto row = area.removeFromBottom (h);
    // At width 576, OK spans x 470 to 560 and CANCEL 372 to 462.
    okButton.setBounds (row.removeFromRight (juce::jmin (juce::roundToInt (90.0f * v), row.getWidth())));

    if (! okOnly)
    {
        row.removeFromRight (juce::jmin (juce::roundToInt (8.0f * v), row.getWidth()));
        cancelButton.setBounds (row.removeFromRight (juce::jmin (juce::roundToInt (90.0f * v), row.getWidth())));
    }
}

void WarningInlinePanel::visibilityChanged()
{
    if (onVisibilityChange)
        onVisibilityChange (isVisible());
}

void WarningInlinePanel::broughtToFront()
{
    if (onBroughtToFront)
        onBroughtToFront();
}
} // namespace t618::gui
