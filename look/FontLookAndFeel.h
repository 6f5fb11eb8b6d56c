#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace t618::gui
{
/** The one look-and-feel of the process: the framework's dark scheme with the
    embedded Inter faces as its default sans-serif font. Editors hold it
    strongly and make it the process default; when the last one lets go it is
    destroyed, and the next editor gets a fresh instance. */
class FontLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The live instance, or a new one when none is alive. Callable from any thread. */
    static std::shared_ptr<FontLookAndFeel> getShared();

    FontLookAndFeel();
    ~FontLookAndFeel() override;

    /** Italic (or oblique) text of the default sans-serif name gets the italic
        face, bold or not; other default text the medium face; named families
        go to the system lookup. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    /** Inter Medium and Inter SemiBold Italic; a character Inter lacks is drawn
        with a system face that has it. */
    juce::Typeface::Ptr mediumTypeface;
    juce::Typeface::Ptr italicTypeface;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FontLookAndFeel)
};
} // namespace t618::gui
