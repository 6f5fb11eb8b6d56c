/*
 * Draws the about box and places its link. The constructor gathers the texts, the logo and the
 * link once; paint then asks logoArea and textArea for their places, and both follow wideLayout,
 * which looks at the parent's shape. Sizes are fractions of the current bounds, so the box scales
 * with whatever size it is given.
 */
#include "look/VersionWindowGui.h"

#include "look/ColourPalette.h"
#include "model/Identifiers.h"
#include "resources/ImageLoading.h"
#include "resources/Resources.h"

namespace t618::gui
{
namespace
{
// Copied once while the module's static objects are set up.
const juce::Colour outlineColour = ColourPalette::get()[ColourPalette::outline];
const juce::Colour textColour = ColourPalette::get()[ColourPalette::text];

constexpr float panelOpacity = 0.92f;
constexpr float cornerFraction = 0.02f;
constexpr float textHeight = 12.0f;
constexpr float logoFraction = 0.3f;
constexpr int maxTextLines = 10;
constexpr int yearChars = 4;
} // namespace

// yearText is cut from buildDateText, so the header must go on declaring buildDateText before it:
// members are initialised in declaration order.
VersionWindowGui::VersionWindowGui (juce::AudioProcessor& owner, const juce::String& format,
                                    const juce::String& platform)
    : juce::AudioProcessorEditor (owner),
      versionText (ids::kVersionText),
      buildDateText (buildDate()),
      yearText (buildDateText.getLastCharacters (yearChars)),
      formatName (format),
      platformName (platform)
{
    // Changing the size calls resized at once, which places the link before it has its text; that
    // works because members are built before this body runs.
    setSize (defaultWidth, defaultHeight);
    link.setURL (juce::URL (makerSite));
    link.setButtonText (makerSiteText);
    link.setColour (juce::HyperlinkButton::textColourId, ColourPalette::get()[ColourPalette::link]);
    logo = resources::cachedImage (resources::logo_png, resources::logo_pngSize);
    addAndMakeVisible (link);
}

VersionWindowGui::~VersionWindowGui() = default;

juce::String VersionWindowGui::buildDate()
{
    // The compiler pads one-digit days with a space: "Dec  4 2026".
    return juce::String (__DATE__).replace ("  ", " ");
}

juce::String VersionWindowGui::aboutText() const
{
    // The platform name is cut to platformChars: "Linux" stays whole, while "Windows 11" would
    // become "Windows".
    return ids::productName + " v" + versionText + "\n\n" + "Build date: " + buildDateText + "\n\n" + "Copyright (c) "
           + yearText + " Norvale Circuits. Free software under the GNU GPL v3." + "\n\n" + formatName + " plug-in for "
           + platformName.substring (0, platformChars);
}

bool VersionWindowGui::wideLayout() const
{
    // Without a parent, or with a square one, the tall layout applies.
    const auto* parent = getParentComponent();
    return parent != nullptr && parent->getWidth() > parent->getHeight();
}

juce::Rectangle<float> VersionWindowGui::logoArea() const
{
    // The logo is a square sized by the width in both layouts: at 480 by 250 its side is 144,
    // centred at (120, 125) when wide.
    const float w = (float) getWidth(), h = (float) getHeight(), side = logoFraction * w;
    const auto centre =
        wideLayout() ? juce::Point<float> (0.25f * w, 0.5f * h) : juce::Point<float> (0.5f * w, 0.15f * h);
    return juce::Rectangle<float> (side, side).withCentre (centre);
}

juce::Rectangle<int> VersionWindowGui::textArea() const
{
    auto bounds = getLocalBounds();
    // At 480 by 250 the text gets the right 240 pixels when wide, else the bottom 200.
    if (wideLayout())
        return bounds.removeFromRight (juce::jmin ((int) (0.5f * (float) getWidth()), bounds.getWidth()));
    return bounds.removeFromBottom (juce::jmin ((int) (0.8f * (float) getHeight()), bounds.getHeight()));
}

void VersionWindowGui::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight(), corner = cornerFraction * w;
    g.setColour (ColourPalette::get()[ColourPalette::aboutPanel]);
    // setOpacity changes the alpha of the current colour and setColour replaces it, so this has to
    // come second.
    g.setOpacity (panelOpacity);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);
    g.setOpacity (1.0f);
    g.setColour (outlineColour);
    // The half-pixel inset keeps the one-pixel line, which is centred on its path, inside the
    // bounds.
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, corner, 1.0f);

    g.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), textHeight * h / (float) defaultHeight,
                           juce::Font::plain)
                   .withTypefaceStyle ("Regular"));
    g.setColour (textColour);
    g.drawImage (logo, logoArea(), juce::RectanglePlacement::stretchToFit);
    // The four paragraphs and their empty lines take seven lines, which leaves three for wrapping.
    // The scale of 1 forbids squeezing the letters.
    g.drawFittedText (aboutText(), textArea(), juce::Justification::centred, maxTextLines, 1.0f);
}

void VersionWindowGui::resized()
{
    const int w = getWidth(), h = getHeight();
    const int linkW = (int) (0.9f * (float) w), linkH = (int) (0.06f * (float) h);
    // Centred across, near the bottom: at 480 by 250 the link is 432 by 15 at (24, 230).
    link.setBounds ((int) (0.5f * (float) w) - linkW / 2, (int) (0.95f * (float) h) - linkH / 2, linkW, linkH);
}
} // namespace t618::gui
