#include "browser/SavePanel.h"

#include "bank/PresetRules.h"
#include "browser/BrowserPalette.h"

namespace t618::gui
{
namespace
{
constexpr float labelFontHeight = 10.0f;
constexpr float editorFontHeight = 14.0f;
constexpr float infoFontHeight = 12.0f;
constexpr float messageMinScale = 0.85f;
} // namespace

SavePanel::SavePanel()
{
    for (auto* c : std::initializer_list<juce::Component*> { &nameLabel, &nameEditor, &descriptionLabel,
                                                             &descriptionCounter, &descriptionEditor, &tagsLabel,
                                                             &tagCounter, &tagsEditor, &cancelButton, &okButton })
        addAndMakeVisible (c);

    descriptionEditor.setMultiLine (true, true);
    descriptionEditor.setReturnKeyStartsNewLine (true);
    nameEditor.setSelectAllWhenFocused (true);
    for (auto* e : { &nameEditor, &descriptionEditor, &tagsEditor })
    {
        // Escape and Return reach the browser's panel keys instead of ending the edit.
        e->setEscapeAndReturnKeysConsumed (false);
    }

    for (auto* counter : { &descriptionCounter, &tagCounter })
    {
        counter->setJustificationType (juce::Justification::centredRight);
        counter->setInterceptsMouseClicks (false, false);
    }

    for (auto* b : { &okButton, &cancelButton })
        b->setMouseClickGrabsKeyboardFocus (false);
    okButton.setLookAndFeel (&okLaf);
    cancelButton.setLookAndFeel (&cancelLaf);

    descriptionEditor.onTextChange = [this] { updateDescriptionCount(); };
    tagsEditor.onTextChange = [this] { updateTagCount(); };
    setVisible (false);
}

SavePanel::~SavePanel()
{
    okButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

void SavePanel::updateDescriptionCount()
{
    const auto n = descriptionEditor.getText().trim().length();
    descriptionCounter.setText (juce::String (bank::kDescriptionStripLength - n), juce::dontSendNotification);
    descriptionCounter.setColour (
        juce::Label::textColourId,
        browserColours::get (n > bank::kDescriptionStripLength ? browserColours::accent : browserColours::dimText));
}

void SavePanel::updateTagCount()
{
    const auto n = bank::parseTagList (tagsEditor.getText()).size();
    tagCounter.setText (juce::String (n) + " / " + juce::String (bank::kMaxTagsPerPreset), juce::dontSendNotification);
    tagCounter.setColour (
        juce::Label::textColourId,
        browserColours::get (n > bank::kMaxTagsPerPreset ? browserColours::accent : browserColours::dimText));
}

juce::Rectangle<int> SavePanel::getInfoArea() const
{
    const auto x = scaled (12.0f);
    juce::Rectangle<int> area (x, getHeight() - scaled (52.0f), juce::jmax (0, getWidth() - 2 * x), scaled (16.0f));
    const juce::Font font (infoFontHeight * unit());
    if (font.getStringWidthFloat (infoText) > (float) area.getWidth())
        area = area.withTop (area.getY() - scaled (15.0f)).withHeight (scaled (15.0f) + scaled (16.0f));
    return area;
}

juce::Rectangle<int> SavePanel::getMessageArea() const
{
    const auto x = scaled (12.0f);
    const auto top = tagsEditor.getBottom() + scaled (4.0f);
    const auto bottom = getInfoArea().getY() - scaled (2.0f);
    if (bottom - top < scaled (10.0f))
        return {};
    return { x, top, juce::jmax (0, getWidth() - 2 * x), bottom - top };
}

void SavePanel::resized()
{
    const auto u = unit();
    for (auto* label : { &nameLabel, &descriptionLabel, &tagsLabel, &descriptionCounter, &tagCounter })
        label->setFont (juce::Font (labelFontHeight * u));
    for (auto* editor : { &nameEditor, &descriptionEditor, &tagsEditor })
        editor->applyFontToAllText (juce::Font (editorFontHeight * u));

    auto area = getLocalBounds().reduced (scaled (12.0f), scaled (10.0f));
    auto cut = [&area] (int h) { return area.removeFromTop (juce::jmin (h, area.getHeight())); };

    nameLabel.setBounds (cut (scaled (14.0f)));
    auto nameRow = cut (scaled (22.0f));
    lockArea = nameRow.removeFromRight (juce::jmin (scaled (26.0f), nameRow.getWidth()));
    nameEditor.setBounds (nameRow);
    cut (scaled (6.0f));

    const auto counterWidth = scaled (56.0f);
    auto descriptionRow = cut (scaled (14.0f));
    descriptionCounter.setBounds (
        descriptionRow.removeFromRight (juce::jmin (counterWidth, descriptionRow.getWidth())));
    descriptionLabel.setBounds (descriptionRow);

    const auto infoTop = getInfoArea().getY();
    const auto descriptionHeight = juce::jmin (
        juce::jmax (infoTop - scaled (30.0f) - scaled (42.0f) - area.getY(), scaled (52.0f)), area.getHeight());
    descriptionEditor.setBounds (cut (descriptionHeight));
    cut (scaled (6.0f));

    auto tagsRow = cut (scaled (14.0f));
    tagCounter.setBounds (tagsRow.removeFromRight (juce::jmin (counterWidth, tagsRow.getWidth())));
    tagsLabel.setBounds (tagsRow);
    tagsEditor.setBounds (cut (scaled (22.0f)));

    auto buttons = area.removeFromBottom (juce::jmin (scaled (24.0f), area.getHeight()));
    okButton.setBounds (buttons.removeFromRight (juce::jmin (scaled (90.0f), buttons.getWidth())));
    buttons.removeFromRight (juce::jmin (scaled (8.0f), buttons.getWidth()));
    cancelButton.setBounds (buttons.removeFromRight (juce::jmin (scaled (90.0f), buttons.getWidth())));
}

void SavePanel::paint (juce::Graphics& g)
{
    using namespace browserColours;
    const auto u = unit();
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (get (panelFill));
    g.fillRoundedRectangle (bounds, 6.0f * u);
    const auto inset = juce::jmin (1.25f * u, bounds.getWidth() * 0.5f, bounds.getHeight() * 0.5f);
    g.setColour (get (browserColours::text));
    g.drawRoundedRectangle (bounds.reduced (inset), 6.0f * u, 2.5f * u);

    const auto info = getInfoArea();
    g.setColour (get (dimText));
    g.setFont (infoFontHeight * u);
    if (info.getHeight() > scaled (16.0f))
        g.drawFittedText (infoText, info, juce::Justification::centredLeft, 2, 1.0f);
    else
        g.drawText (infoText, info, juce::Justification::centredLeft, true);

    const auto messageArea = getMessageArea();
    if (messageLine.isNotEmpty() && ! messageArea.isEmpty())
    {
        g.setFont (labelFontHeight * u);
        const auto lines = juce::jmax (1, messageArea.getHeight() / juce::jmax (1, scaled (12.0f)));
        g.drawFittedText (messageLine, messageArea, juce::Justification::topLeft, lines, messageMinScale);
    }

    if (nameEditor.isReadOnly() && ! lockArea.isEmpty())
        paintPadlock (g);
}

void SavePanel::paintPadlock (juce::Graphics& g)
{
    const auto u = unit();
    const auto bodyWidth = 13.0f * u, bodyHeight = 9.0f * u;
    const auto centre = lockArea.toFloat().getCentre();
    const auto bodyTop = centre.y - 4.5f * u + 2.0f * u;
    const juce::Rectangle<float> body (centre.x - bodyWidth * 0.5f, bodyTop, bodyWidth, bodyHeight);
    const auto cx = body.getCentreX();

    juce::Path shackle;
    shackle.startNewSubPath (cx - 4.0f * u, bodyTop);
    shackle.addArc (cx - 4.0f * u, bodyTop - 8.0f * u, 8.0f * u, 8.0f * u, -juce::MathConstants<float>::halfPi,
                    juce::MathConstants<float>::halfPi);
    shackle.lineTo (cx + 4.0f * u, bodyTop);

    g.setColour (browserColours::get (browserColours::dimText).withAlpha (0.9f));
    g.strokePath (shackle, juce::PathStrokeType (1.6f * u));
    g.fillRoundedRectangle (body, 1.5f * u);
}

void SavePanel::visibilityChanged()
{
    if (onVisibilityChange)
        onVisibilityChange (isVisible());
}

void SavePanel::broughtToFront()
{
    if (onBroughtToFront)
        onBroughtToFront();
}
} // namespace t618::gui
