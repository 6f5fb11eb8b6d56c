/*
 * Runs the typed query over the bank index and shows the matches as the Search view. A text change
 * in the field calls run, which splits the text into words, keeps the entries that pass the star
 * filter and match all words, hands them to the BankView and then has the lists redrawn. Text
 * without words goes to clear instead, which leaves the Search view. The field comes and goes, so
 * layout keeps its area and unit for openField to apply.
 */
#include "browser/PresetSearch.h"

#include "bank/BankPaths.h"
#include "bank/SearchFold.h"
#include "browser/BrowserPalette.h"

namespace t618::gui
{
namespace
{
const juce::String placeholder = "search names, folders, descriptions and #tags";
} // namespace

PresetSearch::PresetSearch (BankView& shownBank, BrowserLists& browserLists, const BrowserIndex& bankIndex,
                            juce::Component& owner)
    : bankView (shownBank), lists (browserLists), index (bankIndex), browser (owner)
{
    starButton.setLookAndFeel (&glyphLaf);
    starButton.setClickingTogglesState (true);
    // The button has flipped its toggle before onClick runs, so the state read here is the new
    // one. Outside the Search view it is only recorded, and the next run uses it.
    starButton.onClick = [this]
    {
        starFilter = starButton.getToggleState();
        if (bankView.getView() == BankView::View::search)
        {
            run();
            lists.updatePresetRows();
        }
        browser.repaint();
    };

    countLabel.setJustificationType (juce::Justification::centredRight);
    countLabel.setFont (juce::Font (10.0f));
    countLabel.setInterceptsMouseClicks (false, false);
}

PresetSearch::~PresetSearch()
{
    // Detaches glyphLaf before the members are destroyed, as JUCE expects of a look-and-feel set
    // on a component.
    starButton.setLookAndFeel (nullptr);
}

//==============================================================================
void PresetSearch::openField (int zOrder)
{
    if (field != nullptr)
        return;

    field = std::make_unique<SearchEditor>();
    // onKey is looked up at each key press, so a handler assigned after the field was made still
    // works; an unset one answers false.
    field->onKey = [this] (const juce::KeyPress& key) { return onKey && onKey (key); };
    browser.addAndMakeVisible (*field, zOrder);
    field->setTextToShowWhenEmpty (placeholder, browserColours::get (browserColours::hint));
    field->onTextChange = [this] { run(); };
    colourField();
    placeField();
}

void PresetSearch::closeField()
{
    // From here getText answers an empty string, so a run without a field ends in clear.
    field.reset();
}

void PresetSearch::layout (juce::Rectangle<int> newFieldArea, juce::Rectangle<int> starArea,
                           juce::Rectangle<int> countArea, float browserUnit)
{
    countLabel.setBounds (countArea);
    starButton.setBounds (starArea);
    // Kept even when there is no field, so one opened later gets the latest place and size.
    fieldArea = newFieldArea;
    unit = browserUnit;
    placeField();
    countLabel.setFont (juce::Font (10.0f * unit));
}

void PresetSearch::placeField()
{
    if (field == nullptr)
        return;

    field->setBounds (fieldArea);
    const auto searchFont = juce::Font (15.0f * unit);
    field->setFont (searchFont);
    // setFont affects only text entered from now on; this call changes the text already there.
    field->applyFontToAllText (searchFont);

    const auto fh = (int) std::ceil (searchFont.getHeight());
    const auto border = field->getBorder();
    const auto boxHeight = field->getHeight();
    // The indent is 4 when the line fits below it, otherwise the line is centred between the
    // borders. With borders of 1 and a text height of 18, a box of 30 gives 4 (23 <= 29) and a box
    // of 22 gives (22 - 2 - 18) / 2 = 1.
    const auto topIndent = fh + border.getTop() + 4 <= boxHeight - border.getBottom()
                               ? 4
                               : juce::jmax (0, (boxHeight - border.getTop() - border.getBottom() - fh) / 2);
    field->setIndents (field->getLeftIndent(), topIndent);
}

void PresetSearch::applyColours()
{
    using namespace browserColours;
    using TB = juce::TextButton;
    starButton.setColour (TB::buttonColourId, get (button));
    starButton.setColour (TB::textColourOffId, get (browserColours::text));
    starButton.setColour (TB::textColourOnId, get (accent));
    countLabel.setColour (juce::Label::textColourId, get (dimText));
    colourField();
}

void PresetSearch::colourField()
{
    if (field == nullptr)
        return;

    using namespace browserColours;
    using TE = juce::TextEditor;
    field->setColour (TE::backgroundColourId, get (browserColours::field));
    field->setColour (TE::textColourId, get (browserColours::text));
    field->setColour (TE::highlightedTextColourId, get (browserColours::text));
    field->setColour (TE::highlightColourId, get (selection));
    field->setColour (TE::outlineColourId, get (outline));
    field->setColour (TE::focusedOutlineColourId, get (accent));
    field->setColour (juce::CaretComponent::caretColourId, get (caret));
    // JUCE sets the placeholder's text and colour in one call, so the text is read back and passed
    // in unchanged.
    field->setTextToShowWhenEmpty (field->getTextToShowWhenEmpty(), get (hint));
}

//==============================================================================
juce::String PresetSearch::getText() const
{
    return field != nullptr ? field->getText() : juce::String();
}

void PresetSearch::run()
{
    const auto words = bank::splitSearchWords (getText());
    // With no words the loop below would reject nothing and list the whole bank.
    if (words.isEmpty())
    {
        clear();
        return;
    }

    juce::Array<juce::File> rows;
    int matches = 0;

    index.visitCurrentRows (
        [&] (const bank::BankIndex::Entry& entry)
        {
            // Tested before the count, so the counter and the status text cover favorites only
            // while the star is lit.
            if (starFilter && ! bankView.isFavourite (entry.file))
                return;
            for (const auto& word : words)
                if (! bank::matchesSearchWord (word, entry.searchText, entry.foldedTags))
                    return;

            ++matches;
            rows.add (entry.file);
        });

    bankView.showSearchResults (rows, matches);
    // Both numbers grow together in the visitor, so twelve matches read "12 / 12".
    countLabel.setText (juce::String (rows.size()) + " / " + juce::String (matches), juce::dontSendNotification);

    lists.presetRowsReplaced();
    lists.repaintFolders();
    browser.repaint();
}

void PresetSearch::clear()
{
    // Without dontSendNotification the emptied field would call onTextChange, and run would come
    // back here.
    if (field != nullptr)
        field->setText ({}, juce::dontSendNotification);
    countLabel.setText ({}, juce::dontSendNotification);

    if (bankView.getView() == BankView::View::search)
        lists.leaveSearchView();
    lists.repaintFolders();
    browser.repaint();
}

juce::String PresetSearch::getStatusText() const
{
    if (bankView.getView() != BankView::View::search)
        return "hover a preset to read what it does. Click loads; double-click loads and closes.";

    const auto query = "\"" + getText().trim() + "\"";
    const auto& shown = index.get();
    if (shown == nullptr)
        return "still reading the bank - " + query + " will be answered as soon as the first pass finishes.";

    const auto unread = shown->unreadCount;
    const auto total = (int) shown->entries.size();
    const auto matchCount = bankView.getSearchMatches();

    // While presets are unread an empty result is not final, so the definite "nothing matches"
    // waits until none are left.
    if (matchCount == 0 && unread > 0)
        return "no match yet for " + query + " - still reading " + juce::String (unread) + " of " + juce::String (total)
               + " presets.";

    if (matchCount == 0)
    {
        juce::String text =
            "nothing matches " + query + ". Descriptions and tags are searched too; type #tag to search tags only.";
        if (starFilter)
            text << " The star is lit, so only favorites were considered.";
        return text;
    }

    juce::String text = juce::String (matchCount) + (matchCount == 1 ? " match" : " matches") + " for " + query
                        + " - the folder each one lives in is on the right.";
    if (unread > 0)
        text << " Still reading " << unread << " presets.";
    return text;
}
} // namespace t618::gui
