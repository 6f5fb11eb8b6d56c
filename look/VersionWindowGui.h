#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "look/DesktopLink.h"

namespace t618::gui
{
/** The about box: logo, product name and version, build date, ownership line,
    plug-in format and platform, and a link to the maker's site. The editor
    places, shows and hides it; it handles no input itself but its link. */
class VersionWindowGui : public juce::AudioProcessorEditor
{
public:
    /** formatName is the framework's name of the plug-in format ("VST3"),
        platformName the platform ("Linux"); both as the processor recorded them. */
    VersionWindowGui (juce::AudioProcessor& owner, const juce::String& formatName, const juce::String& platformName);
    ~VersionWindowGui() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** "Mmm d yyyy" from the compiler's build date, single-spaced. */
    static juce::String buildDate();
    /** The four text paragraphs, one empty line between them. */
    juce::String aboutText() const;
    /** Where the logo is drawn for the current shape of the editor. */
    juce::Rectangle<float> logoArea() const;
    /** Where the text is laid out for the current shape of the editor. */
    juce::Rectangle<int> textArea() const;

    DesktopLink link;
    const juce::String versionText;
    const juce::String buildDateText;
    const juce::String yearText;
    int shownMode = 0;
    int lastShownMode = -1;
    const int defaultWidth = 480;
    const int defaultHeight = 250;
    juce::Image logo;

    static constexpr const char* makerSite = "https://www.norvalecircuits.com";
    static constexpr const char* makerSiteText = "www.norvalecircuits.com";
    static constexpr int platformChars = 7;

private:
    bool wideLayout() const;

    const juce::String formatName, platformName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VersionWindowGui)
};
} // namespace t618::gui
