// Where every child of the browser sits, how the frame and message strip are
// painted, the colours, transient messages and confirmation.

#include "browser/ZRBankBrowser.h"

#include "browser/BrowserPalette.h"
#include "browser/TextFitting.h"

namespace t618::gui
{
namespace
{
constexpr int maxStripLines = 2;

/** Perceived brightness as the framework computes it. */
float perceivedBrightness (juce::Colour c)
{
    return c.getPerceivedBrightness();
}
} // namespace

juce::Rectangle<int> ZRBankBrowser::getMessageStripBounds() const
{
    const auto u = (float) getWidth() / (float) designWidth;
    const auto m = juce::roundToInt (10.0f * u);
    const auto ih = juce::jmax (0, getHeight() - 2 * m);
    const auto below = juce::jmin (juce::roundToInt (30.0f * u), ih);
    const auto sh = juce::jmin (juce::roundToInt (38.0f * u), ih - below);
    return { m, m + (ih - below) - sh, juce::jmax (0, getWidth() - 2 * m), sh };
}

void ZRBankBrowser::resized()
{
    const auto u = (float) getWidth() / (float) designWidth;
    const auto L = [u] (float n) { return juce::roundToInt (n * u); };
    const auto take = [] (int want, int available) { return juce::jmin (want, juce::jmax (0, available)); };

    auto inner = getLocalBounds().reduced (juce::jmin (L (10), getWidth() / 2), juce::jmin (L (10), getHeight() / 2));

    auto top = inner.removeFromTop (take (L (22), inner.getHeight()));
    countLabel.setBounds (top.removeFromRight (take (L (90), top.getWidth())));
    top.removeFromRight (take (L (8), top.getWidth()));
    starButton.setBounds (top.removeFromRight (take (top.getHeight(), top.getWidth())));
    top.removeFromRight (take (L (8), top.getWidth()));
    tagsButton.setBounds (top.removeFromRight (take (L (90), top.getWidth())));
    top.removeFromRight (take (L (8), top.getWidth()));
    searchBox.setBounds (top);

    const auto searchFont = juce::Font (15.0f * u);
    searchBox.setFont (searchFont);
    searchBox.applyFontToAllText (searchFont);
    {
        const auto fh = (int) std::ceil (searchFont.getHeight());
        const auto border = searchBox.getBorder();
        const auto boxHeight = searchBox.getHeight();
        const auto topIndent = fh + border.getTop() + 4 <= boxHeight - border.getBottom()
                                   ? 4
                                   : juce::jmax (0, (boxHeight - border.getTop() - border.getBottom() - fh) / 2);
        searchBox.setIndents (searchBox.getLeftIndent(), topIndent);
    }
    countLabel.setFont (juce::Font (10.0f * u));

    inner.removeFromTop (take (L (6), inner.getHeight()));

    auto buttonRow = inner.removeFromBottom (take (L (24), inner.getHeight()));
    inner.removeFromBottom (take (L (6), inner.getHeight()));
    inner.removeFromBottom (take (L (38), inner.getHeight()));
    inner.removeFromBottom (take (L (6), inner.getHeight()));

    auto lists = inner;
    catList.setBounds (lists.removeFromLeft (take (L (190), lists.getWidth())));
    lists.removeFromLeft (take (L (8), lists.getWidth()));
    fileList.setBounds (lists);
    catList.setRowHeight (juce::jmax (1, L (24)));
    fileList.setRowHeight (juce::jmax (1, L (24)));

    const auto gap = L (6);
    const auto w = juce::jmax (0, (buttonRow.getWidth() - 5 * gap) / 6);
    int x = buttonRow.getX();
    for (auto* b : { &newFolderButton, &saveButton, &saveAsButton, &renameButton, &deleteButton, &closeButton })
    {
        b->setBounds (x, buttonRow.getY(), w, buttonRow.getHeight());
        x += w + gap;
    }

    savePanel.setBounds (getLocalBounds().reduced (getWidth() / 6, getHeight() / 8));
    if (scrim.isVisible())
        updateScrim (true);

    warningPanel.setBounds (juce::roundToInt (0.1f * (float) getWidth()), juce::roundToInt (0.3f * (float) getHeight()),
                            juce::roundToInt (0.8f * (float) getWidth()),
                            juce::roundToInt (0.4f * (float) getHeight()));
}

juce::String ZRBankBrowser::getStripText() const
{
    if (messageExpiry != 0 && message.isNotEmpty())
        return message;
    if (hoverHelpText.isNotEmpty())
        return hoverHelpText;
    if (selectedPresetLine.isNotEmpty())
        return selectedPresetLine;
    return getStatusText();
}

void ZRBankBrowser::paint (juce::Graphics& g)
{
    using namespace browserColours;
    const auto u = (float) getWidth() / (float) designWidth;
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (get (browserFill));
    g.fillRoundedRectangle (bounds, 8.0f * u);
    g.setColour (get (outline));
    g.drawRoundedRectangle (bounds, 8.0f * u, 1.4f * u);

    const auto strip = getMessageStripBounds();
    g.setColour (get (nameBoxFill));
    g.fillRoundedRectangle (strip.toFloat(), 4.0f * u);

    const auto m = juce::roundToInt (10.0f * u), v = juce::roundToInt (4.0f * u);
    const auto textArea = strip.reduced (juce::jmin (m, strip.getWidth() / 2), juce::jmin (v, strip.getHeight() / 2));
    g.setColour (get (brightText));
    g.setFont (15.0f * u);
    g.drawFittedText (getStripText(), textArea, juce::Justification::centredLeft, maxStripLines);
}

void ZRBankBrowser::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent != this || ! isOverDetailLine (e.getPosition()))
        return;
    targetIsFolder = false;
    doRename();
}

void ZRBankBrowser::applyColours()
{
    using namespace browserColours;
    using TB = juce::TextButton;
    using TE = juce::TextEditor;

    auto& laf = browserLaf;
    laf.setColour (TB::buttonColourId, get (arrowBoxFill));
    laf.setColour (TB::buttonOnColourId, get (buttonOn));
    laf.setColour (TB::textColourOffId, get (arrow));
    laf.setColour (TB::textColourOnId, get (arrow));
    laf.setColour (juce::ComboBox::outlineColourId, get (outline));
    laf.setColour (juce::ToggleButton::textColourId, get (browserColours::text));
    laf.setColour (juce::ToggleButton::tickColourId, get (caret));
    laf.setColour (juce::ToggleButton::tickDisabledColourId, get (outline));
    laf.setColour (TE::backgroundColourId, get (field));
    laf.setColour (TE::textColourId, get (browserColours::text));
    laf.setColour (TE::highlightedTextColourId, get (browserColours::text));
    laf.setColour (TE::outlineColourId, get (outline));
    laf.setColour (TE::focusedOutlineColourId, get (accent));
    laf.setColour (TE::highlightColourId, get (accent).withAlpha (0.4f));
    laf.setColour (juce::CaretComponent::caretColourId, get (caret));
    laf.setColour (juce::ScrollBar::thumbColourId, get (outline).brighter (0.15f));
    laf.setColour (juce::ScrollBar::trackColourId, get (field).darker (0.25f));
    laf.setColour (juce::ListBox::backgroundColourId, get (field));
    laf.setColour (juce::ListBox::outlineColourId, get (outline));

    searchBox.setColour (TE::backgroundColourId, get (field));
    searchBox.setColour (TE::textColourId, get (browserColours::text));
    searchBox.setColour (TE::highlightedTextColourId, get (browserColours::text));
    searchBox.setColour (TE::highlightColourId, get (selection));
    searchBox.setColour (TE::outlineColourId, get (outline));
    searchBox.setColour (TE::focusedOutlineColourId, get (accent));
    searchBox.setColour (juce::CaretComponent::caretColourId, get (caret));
    searchBox.setTextToShowWhenEmpty (searchBox.getTextToShowWhenEmpty(), get (hint));

    for (auto* list : { static_cast<juce::ListBox*> (&catList), static_cast<juce::ListBox*> (&fileList) })
    {
        list->setColour (juce::ListBox::backgroundColourId, get (field));
        list->setColour (juce::ListBox::outlineColourId, get (outline));
    }

    for (auto* b : { &newFolderButton, &saveButton, &saveAsButton, &renameButton, &deleteButton, &closeButton })
    {
        b->setColour (TB::buttonColourId, get (button));
        b->setColour (TB::textColourOffId, get (browserColours::text));
    }
    for (auto* b : { &tagsButton, &starButton })
    {
        b->setColour (TB::buttonColourId, get (button));
        b->setColour (TB::textColourOffId, get (browserColours::text));
        b->setColour (TB::textColourOnId, get (accent));
    }

    for (auto* label : { &countLabel, &savePanel.nameLabel, &savePanel.descriptionLabel, &savePanel.tagsLabel })
        label->setColour (juce::Label::textColourId, get (dimText));

    for (auto* editor : { &savePanel.nameEditor, &savePanel.descriptionEditor, &savePanel.tagsEditor })
    {
        editor->setColour (TE::backgroundColourId, get (fieldTint));
        editor->setColour (TE::outlineColourId, get (outline));
        editor->setColour (TE::focusedOutlineColourId, get (accent));
        editor->setColour (juce::CaretComponent::caretColourId, get (caret));
    }

    const auto light = get (browserColours::text), okFill = get (caret), dark = get (panelFill);
    const auto contrast = std::abs (perceivedBrightness (light) - perceivedBrightness (okFill))
                                  >= std::abs (perceivedBrightness (dark) - perceivedBrightness (okFill))
                              ? light
                              : dark;
    for (auto* ok :
         { static_cast<juce::Button*> (&savePanel.okButton), static_cast<juce::Button*> (&warningPanel.okButton) })
    {
        ok->setColour (TB::buttonColourId, okFill);
        ok->setColour (TB::textColourOffId, contrast);
    }
    for (auto* cancel : { static_cast<juce::Button*> (&savePanel.cancelButton),
                          static_cast<juce::Button*> (&warningPanel.cancelButton) })
    {
        cancel->setColour (TB::buttonColourId, get (dimText));
        cancel->setColour (TB::textColourOffId, get (browserColours::text));
    }

    savePanel.updateDescriptionCount();
    savePanel.updateTagCount();
}

//==============================================================================
void ZRBankBrowser::showMessage (const juce::String& text)
{
    if (! isVisible())
    {
        if (onMessage)
            onMessage (text);
        return;
    }

    message = text;
    messageExpiry = now() + (juce::uint32) messageDurationMs;
    repaint();

    if (savePanel.isVisible())
    {
        panelMessageExpiry = now() + (juce::uint32) messageDurationMs;
        setPanelMessageLine (text);
    }
}

void ZRBankBrowser::confirm (const juce::String& text, std::function<void()> action)
{
    savePanel.setVisible (false);

    warningPanel.okOnly = false;
    warningPanel.resized();
    warningPanel.repaint();

    warningPanel.onOk = [this, action]
    {
        warningPanel.setVisible (false);
        if (action)
            action();
    };
    warningPanel.onCancel = [this] { warningPanel.setVisible (false); };

    warningPanel.setVisible (true);
    warningPanel.text = text;
    warningPanel.repaint();
    warningPanel.toFront (true);
}

juce::String ZRBankBrowser::fitTextToWidth (const juce::String& text,
                                            const std::function<bool (const juce::String&)>& fits)
{
    return gui::fitTextToWidth (text, fits);
}

} // namespace t618::gui
