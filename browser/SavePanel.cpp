/*
 * Lays out, paints and runs the panel in which a name, a description and tags are typed for
 * several tasks. A task calls prepare first, which makes the text fields if needed and resets what
 * the last task left, then the setters, then show; OK runs the action that was set. Hiding the
 * panel destroys the fields, and until the next prepare the text setters do nothing and the text
 * getters answer an empty string. resized stores the areas in members, from which fields made
 * later are placed and paint works.
 */
#include "browser/SavePanel.h"

#include "bank/PresetRules.h"
#include "browser/BrowserPalette.h"
#include "look/ScriptText.h"

namespace t618::gui
{
namespace
{
constexpr float labelFontHeight = 10.0f;
constexpr float editorFontHeight = 14.0f;
constexpr float infoFontHeight = 12.0f;
constexpr float messageMinScale = 0.85f;

// The true counts child components as well, since a text editor's inner viewport can be what lies
// under the pointer.
bool isMouseOverComponent (const juce::Component& c)
{
    return c.isVisible() && c.isMouseOver (true);
}
} // namespace

SavePanel::SavePanel()
{
    for (auto* c : std::initializer_list<juce::Component*> { &nameLabel, &descriptionLabel, &descriptionCounter,
                                                             &tagsLabel, &tagCounter, &cancelButton, &okButton })
        addAndMakeVisible (c);

    for (auto* counter : { &descriptionCounter, &tagCounter })
    {
        counter->setJustificationType (juce::Justification::centredRight);
        // Clicks on a counter go to whatever lies beneath it.
        counter->setInterceptsMouseClicks (false, false);
    }

    // A click on a button leaves the keyboard focus in the field being edited.
    for (auto* b : { &okButton, &cancelButton })
        b->setMouseClickGrabsKeyboardFocus (false);
    okButton.setLookAndFeel (&okLaf);
    cancelButton.setLookAndFeel (&cancelLaf);
    setVisible (false);
}

SavePanel::~SavePanel()
{
    // Detached before the look-and-feels are destroyed, as JUCE expects.
    okButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

//==============================================================================
void SavePanel::makeFields()
{
    fields = std::make_unique<Fields>();
    auto& f = *fields;

    // Each field goes just above its label (or its counter) among the children.
    addAndMakeVisible (f.name, getIndexOfChildComponent (&nameLabel) + 1);
    // The index is looked up again for each field, because the insertion before it shifted the
    // children behind it.
    addAndMakeVisible (f.description, getIndexOfChildComponent (&descriptionCounter) + 1);
    addAndMakeVisible (f.tags, getIndexOfChildComponent (&tagCounter) + 1);

    f.description.setMultiLine (true, true);
    // Return writes a line break in the description, while the single-line fields pass the key on.
    f.description.setReturnKeyStartsNewLine (true);
    f.name.setSelectAllWhenFocused (true);
    for (juce::TextEditor* e : fieldsOf (f))
    {
        // Escape and Return reach the browser's panel keys instead of ending the edit.
        e->setEscapeAndReturnKeysConsumed (false);
    }
    f.description.onTextChange = [this] { updateDescriptionCount(); };
    f.tags.onTextChange = [this] { updateTagCount(); };

    using namespace browserColours;
    for (juce::TextEditor* e : fieldsOf (f))
    {
        e->setColour (juce::TextEditor::backgroundColourId, get (fieldTint));
        e->setColour (juce::TextEditor::outlineColourId, get (outline));
        e->setColour (juce::TextEditor::focusedOutlineColourId, get (accent));
        e->setColour (juce::CaretComponent::caretColourId, get (caret));
    }

    // The panel may have had its last resize before these fields existed, so they take their
    // places from the stored areas.
    placeFields();
}

void SavePanel::placeFields()
{
    if (fields == nullptr)
        return;

    for (juce::TextEditor* e : fieldsOf (*fields))
        e->applyFontToAllText (juce::Font (editorFontHeight * unit()));
    fields->name.setBounds (nameArea);
    fields->description.setBounds (descriptionArea);
    fields->tags.setBounds (tagsArea);
}

// Undoes what another task may have set: a fixed name, hidden rows, tags, action and info text.
// The name and description keep their text until the caller sets them, so a task that shows them
// has to do so.
void SavePanel::prepare (Mode newMode)
{
    if (fields == nullptr)
        makeFields();
    mode = newMode;

    auto& name = fields->name;
    name.setReadOnly (false);
    // Drops the colour of a fixed name, so findColour falls back to the default. Text already in
    // the editor keeps its old colour until applyColourToAllText is called.
    name.removeColour (juce::TextEditor::textColourId);
    name.applyColourToAllText (name.findColour (juce::TextEditor::textColourId));
    nameLabel.setText ("NAME", juce::dontSendNotification);

    for (auto* c : std::initializer_list<juce::Component*> {
             &descriptionLabel, &fields->description, &descriptionCounter, &tagsLabel, &fields->tags, &tagCounter })
        c->setVisible (true);

    fields->tags.setText ({}, false);
    updateTagCount();
    // Keeps OK from running the previous task's action before the new one is set.
    okButton.onClick = nullptr;
    infoText.clear();
}

void SavePanel::setNameLabel (const juce::String& text)
{
    nameLabel.setText (text, juce::dontSendNotification);
}

void SavePanel::setNameText (const juce::String& text, bool fixed)
{
    if (fields == nullptr)
        return;
    auto& name = fields->name;
    name.setReadOnly (fixed);
    if (fixed)
        name.setColour (juce::TextEditor::textColourId, browserColours::get (browserColours::fixedName));
    else
        name.removeColour (juce::TextEditor::textColourId);
    name.setText (text, false);
    // setText leaves an identical text alone, old colour included, so the colour is applied again
    // once the text is in.
    name.applyColourToAllText (name.findColour (juce::TextEditor::textColourId));
}

void SavePanel::setDescriptionText (const juce::String& text)
{
    if (fields == nullptr)
        return;
    fields->description.setText (text, false);
    // setText with false sends no change message, so onTextChange does not run and the counter is
    // updated here.
    updateDescriptionCount();
}

void SavePanel::setTagsText (const juce::String& text)
{
    if (fields == nullptr)
        return;
    fields->tags.setText (text, false);
    updateTagCount();
}

// The fields are hidden but not destroyed, so the getters still answer. getTabOrder skips them,
// and the next prepare shows them again.
void SavePanel::hideDescriptionAndTags()
{
    for (auto* c :
         std::initializer_list<juce::Component*> { &descriptionLabel, &descriptionCounter, &tagsLabel, &tagCounter })
        c->setVisible (false);
    if (fields != nullptr)
    {
        fields->description.setVisible (false);
        fields->tags.setVisible (false);
    }
}

void SavePanel::setInfo (const juce::String& text)
{
    infoText = text;
    repaint();
}

void SavePanel::setOkAction (std::function<void()> action)
{
    okButton.onClick = std::move (action);
}

// The panel is made visible first because JUCE gives focus only to a component that is showing.
// toFront (false) raises it without taking the focus, which then goes to the chosen editor, if
// there is one.
void SavePanel::show (Field focus)
{
    setVisible (true);
    toFront (false);
    if (auto* editor = getEditor (focus))
        editor->grabKeyboardFocus();
}

void SavePanel::pressOk()
{
    // Runs a copy, so an action that clears or replaces okButton.onClick, as prepare does, does
    // not destroy itself while running.
    if (auto ok = okButton.onClick)
        ok();
}

//==============================================================================
juce::TextEditor* SavePanel::getEditor (Field field) const
{
    if (fields == nullptr)
        return nullptr;
    switch (field)
    {
        case Field::name: return &fields->name;
        case Field::description: return &fields->description;
        case Field::tags: return &fields->tags;
    }
    return nullptr;
}

juce::String SavePanel::getNameText() const
{
    return fields != nullptr ? fields->name.getText() : juce::String();
}

juce::String SavePanel::getDescriptionText() const
{
    return fields != nullptr ? fields->description.getText() : juce::String();
}

juce::String SavePanel::getTagsText() const
{
    return fields != nullptr ? fields->tags.getText() : juce::String();
}

// Fields other than tags, the name included, get the description counter.
const juce::Label& SavePanel::getCounter (Field field) const
{
    return field == Field::tags ? tagCounter : descriptionCounter;
}

juce::Array<juce::Component*> SavePanel::getTabOrder()
{
    juce::Array<juce::Component*> order;
    // Hidden and read-only fields are left out, so a fixed name is not a tab stop.
    if (fields != nullptr)
        for (juce::TextEditor* editor : fieldsOf (*fields))
            if (editor->isVisible() && editor->isEnabled() && ! editor->isReadOnly())
                order.add (editor);

    // OK first when both buttons start at the same x.
    juce::Array<juce::Component*> buttons { &okButton, &cancelButton };
    // The buttons follow their order on screen. resized puts OK at the right edge, so with enough
    // room Cancel comes first.
    if (buttons[1]->getX() < buttons[0]->getX())
        buttons.swap (0, 1);
    for (auto* b : buttons)
        if (b->isVisible())
            order.add (b);
    return order;
}

// Hidden fields give no help, so the description and tags stay silent in a folder task. An empty
// answer means that no field is under the mouse.
juce::String SavePanel::getHelpUnderMouse() const
{
    if (fields == nullptr)
        return {};
    if (isMouseOverComponent (fields->name))
        return mode == Mode::folder ? "The folder is created inside whichever folder is selected on the left."
               : mode == Mode::editDescription ? "Edit the description and tags here. Use Rename to change the name."
                                               : "The name of the new preset. It is also its file name.";
    if (isMouseOverComponent (fields->description))
        return "Up to " + juce::String (bank::kDescriptionStripLength)
               + " characters, read in the browser before loading.";
    if (isMouseOverComponent (fields->tags))
        return "Up to " + juce::String (bank::kMaxTagsPerPreset) + " tags, " + juce::String (bank::kMaxTagLength)
               + " characters each, comma separated. Search #warm to find them.";
    return {};
}

// Answers whether the text changed; setting the same text again causes no repaint.
bool SavePanel::setMessageLine (const juce::String& text)
{
    if (messageLine == text)
        return false;
    messageLine = text;
    repaint();
    return true;
}

void SavePanel::updateDescriptionCount()
{
    // The counter shows the characters left, without blanks at the ends. A text 3 over the limit
    // reads -3 in the accent colour, and one exactly at the limit reads 0 in the normal colour.
    const auto n = getDescriptionText().trim().length();
    descriptionCounter.setText (juce::String (bank::kDescriptionStripLength - n), juce::dontSendNotification);
    descriptionCounter.setColour (
        juce::Label::textColourId,
        browserColours::get (n > bank::kDescriptionStripLength ? browserColours::accent : browserColours::dimText));
}

void SavePanel::updateTagCount()
{
    // Counts with the parser the tasks use when writing the tags, so the number is that of the
    // tags it makes of the text, not of the commas typed.
    const auto n = bank::parseTagList (getTagsText()).size();
    tagCounter.setText (juce::String (n) + " / " + juce::String (bank::kMaxTagsPerPreset), juce::dontSendNotification);
    tagCounter.setColour (
        juce::Label::textColourId,
        browserColours::get (n > bank::kMaxTagsPerPreset ? browserColours::accent : browserColours::dimText));
}

void SavePanel::applyColours()
{
    for (auto* label : { &nameLabel, &descriptionLabel, &tagsLabel })
        label->setColour (juce::Label::textColourId, browserColours::get (browserColours::dimText));
    // The counters' colours depend on their counts as well as on the palette, so both are worked
    // out again.
    updateDescriptionCount();
    updateTagCount();
}

//==============================================================================
juce::Rectangle<int> SavePanel::getInfoArea() const
{
    const auto x = scaled (12.0f);
    juce::Rectangle<int> area (x, getHeight() - scaled (52.0f), juce::jmax (0, getWidth() - 2 * x), scaled (16.0f));
    const juce::Font font (infoFontHeight * unit());
    // A text too wide for one line gets a second line above it, and the bottom edge stays put. In
    // a panel 300 high at unit 1, the area grows from 248..264 to 233..264.
    if (ScriptText::getStringWidth (font, infoText) > (float) area.getWidth())
        area = area.withTop (area.getY() - scaled (15.0f)).withHeight (scaled (15.0f) + scaled (16.0f));
    return area;
}

juce::Rectangle<int> SavePanel::getMessageArea() const
{
    const auto x = scaled (12.0f);
    // The message uses the gap between the tags field and the info text, so resized must have set
    // tagsArea. A gap under 10 units gives an empty area, and paint then leaves the message out.
    const auto top = tagsArea.getBottom() + scaled (4.0f);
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

    auto area = getLocalBounds().reduced (scaled (12.0f), scaled (10.0f));
    // Each call takes the next strip from the top, so the order of the calls is the order on
    // screen. A strip is never higher than what is left, and a panel that is too small ends in
    // empty areas.
    auto cut = [&area] (int h) { return area.removeFromTop (juce::jmin (h, area.getHeight())); };

    nameLabel.setBounds (cut (scaled (14.0f)));
    auto nameRow = cut (scaled (22.0f));
    // The strip for the padlock is set aside whether or not the name is fixed, so the name field
    // has the same width in each mode.
    lockArea = nameRow.removeFromRight (juce::jmin (scaled (26.0f), nameRow.getWidth()));
    nameArea = nameRow;
    cut (scaled (6.0f));

    const auto counterWidth = scaled (56.0f);
    auto descriptionRow = cut (scaled (14.0f));
    descriptionCounter.setBounds (
        descriptionRow.removeFromRight (juce::jmin (counterWidth, descriptionRow.getWidth())));
    descriptionLabel.setBounds (descriptionRow);

    const auto infoTop = getInfoArea().getY();
    // The description gets the height left above the info text after 42 units for the gap, label
    // and field of the tags (6 + 14 + 22) and 30 for the message. In a panel 300 high at unit 1
    // with one info line, that is 248 - 30 - 42 - 66 = 110. It is at least 52 units, unless less
    // than that remains.
    const auto descriptionHeight = juce::jmin (
        juce::jmax (infoTop - scaled (30.0f) - scaled (42.0f) - area.getY(), scaled (52.0f)), area.getHeight());
    descriptionArea = cut (descriptionHeight);
    cut (scaled (6.0f));

    auto tagsRow = cut (scaled (14.0f));
    tagCounter.setBounds (tagsRow.removeFromRight (juce::jmin (counterWidth, tagsRow.getWidth())));
    tagsLabel.setBounds (tagsRow);
    tagsArea = cut (scaled (22.0f));

    // Taken from the bottom, and then from right to left: OK, a gap of 8 units, Cancel. In a panel
    // 300 high at unit 1 the buttons fill 266..290, just below the info text.
    auto buttons = area.removeFromBottom (juce::jmin (scaled (24.0f), area.getHeight()));
    okButton.setBounds (buttons.removeFromRight (juce::jmin (scaled (90.0f), buttons.getWidth())));
    buttons.removeFromRight (juce::jmin (scaled (8.0f), buttons.getWidth()));
    cancelButton.setBounds (buttons.removeFromRight (juce::jmin (scaled (90.0f), buttons.getWidth())));

    placeFields();
}

void SavePanel::paint (juce::Graphics& g)
{
    using namespace browserColours;
    const auto u = unit();
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (get (panelFill));
    g.fillRoundedRectangle (bounds, 6.0f * u);
    // Half the stroke width of 2.5 keeps the outline inside the panel; the other two limits keep a
    // tiny panel from being reduced below nothing.
    const auto inset = juce::jmin (1.25f * u, bounds.getWidth() * 0.5f, bounds.getHeight() * 0.5f);
    g.setColour (get (browserColours::text));
    g.drawRoundedRectangle (bounds.reduced (inset), 6.0f * u, 2.5f * u);

    const auto info = getInfoArea();
    g.setColour (get (dimText));
    g.setFont (infoFontHeight * u);
    // More than one line's height means getInfoArea chose the two-line form; otherwise the text is
    // drawn on a single line.
    if (info.getHeight() > scaled (16.0f))
        ScriptText::drawFittedText (g, infoText, info, juce::Justification::centredLeft, 2, 1.0f);
    else
        ScriptText::drawText (g, infoText, info, juce::Justification::centredLeft, true);

    const auto messageArea = getMessageArea();
    if (messageLine.isNotEmpty() && ! messageArea.isEmpty())
    {
        g.setFont (labelFontHeight * u);
        // One line per 12 units and at least one: an area 24 high at unit 1 holds 2. The inner
        // jmax prevents a division by zero at very small units.
        const auto lines = juce::jmax (1, messageArea.getHeight() / juce::jmax (1, scaled (12.0f)));
        ScriptText::drawFittedText (g, messageLine, messageArea, juce::Justification::topLeft, lines, messageMinScale);
    }

    if (fields != nullptr && fields->name.isReadOnly() && ! lockArea.isEmpty())
        paintPadlock (g);
}

void SavePanel::paintPadlock (juce::Graphics& g)
{
    const auto u = unit();
    const auto bodyWidth = 13.0f * u, bodyHeight = 9.0f * u;
    const auto centre = lockArea.toFloat().getCentre();
    // At unit 1 the body runs from 2.5 above the centre to 6.5 below it, and the shackle reaches
    // 10.5 above it.
    const auto bodyTop = centre.y - 4.5f * u + 2.0f * u;
    const juce::Rectangle<float> body (centre.x - bodyWidth * 0.5f, bodyTop, bodyWidth, bodyHeight);
    const auto cx = body.getCentreX();

    juce::Path shackle;
    shackle.startNewSubPath (cx - 4.0f * u, bodyTop);
    // JUCE measures arc angles clockwise from the top, so this runs from the left side over the
    // top to the right side. The path joins its start to the arc as the left leg, and the lineTo
    // below draws the right one.
    shackle.addArc (cx - 4.0f * u, bodyTop - 8.0f * u, 8.0f * u, 8.0f * u, -juce::MathConstants<float>::halfPi,
                    juce::MathConstants<float>::halfPi);
    shackle.lineTo (cx + 4.0f * u, bodyTop);

    g.setColour (browserColours::get (browserColours::dimText).withAlpha (0.9f));
    g.strokePath (shackle, juce::PathStrokeType (1.6f * u));
    g.fillRoundedRectangle (body, 1.5f * u);
}

void SavePanel::visibilityChanged()
{
    if (! isVisible())
    {
        // A closed panel keeps no text field: each one blinks a caret and keeps the
        // framework polling the pointer.
        fields.reset();
        mode = Mode::none;
    }
    // Called last, so on closing the listener finds the fields gone and the mode reset.
    if (onVisibilityChange)
        onVisibilityChange (isVisible());
}

void SavePanel::broughtToFront()
{
    if (onBroughtToFront)
        onBroughtToFront();
}
} // namespace t618::gui
