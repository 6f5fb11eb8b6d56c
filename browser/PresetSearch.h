#pragma once

#include "browser/BankView.h"
#include "browser/BrowserIndex.h"
#include "browser/BrowserLAF.h"
#include "browser/BrowserLists.h"
#include "browser/SearchEditor.h"

#include <functional>
#include <memory>

namespace t618::gui
{
/** Search over the installed bank index: the search field, the star filter and the
    match counter. Every keystroke runs the whole query on the message thread; every
    match is listed (the list paints only the rows in view), and what this browser removed,
    renamed or moved is left out, or found under its new name, at once, before a
    newer index knows it.

    The field exists only while the browser is open: it is made when the browser
    opens and dropped when it closes, so a closed browser keeps no text editor (each
    one blinks a caret and keeps the framework polling the pointer). */
class PresetSearch
{
public:
    PresetSearch (BankView& bankView, BrowserLists& lists, const BrowserIndex& index, juce::Component& browser);
    ~PresetSearch();

    /** Makes the field, zOrder among the browser's children; nothing when it exists. */
    void openField (int zOrder);
    void closeField();
    /** The field while the browser is open, else null. */
    SearchEditor* getField() const { return field.get(); }
    juce::TextButton& getStarButton() { return starButton; }
    const juce::TextButton& getStarButton() const { return starButton; }
    juce::Label& getCountLabel() { return countLabel; }

    /** Where the field, the star and the counter sit, at the browser's unit. */
    void layout (juce::Rectangle<int> fieldArea, juce::Rectangle<int> starArea, juce::Rectangle<int> countArea,
                 float unit);
    void applyColours();

    /** The Search view of the field's words; none leaves it (clear). */
    void run();
    /** Empties the field and the counter and leaves the Search view for the folder shown before. */
    void clear();
    juce::String getText() const;
    /** The status sentence of the view: how to load, or how the search went. */
    juce::String getStatusText() const;

    /** A key of the field, offered to the browser first (true: consumed). */
    std::function<bool (const juce::KeyPress&)> onKey;

private:
    void placeField();
    void colourField();

    BankView& bankView;
    BrowserLists& lists;
    const BrowserIndex& index;
    juce::Component& browser;
    GlyphFitLAF glyphLaf;
    juce::TextButton starButton { juce::CharPointer_UTF8 ("\xe2\x98\x85") };
    juce::Label countLabel;
    std::unique_ptr<SearchEditor> field;
    juce::Rectangle<int> fieldArea;
    float unit = 1.0f;
    bool starFilter = false;

    JUCE_DECLARE_NON_COPYABLE (PresetSearch)
};
} // namespace t618::gui
