/*
 * Checks the about window's texts, link, layout and painting without putting it on a desktop. Most
 * tests share a fixture that builds the window from a stub processor and fixed format and platform
 * names. Layout and paint tests first place it in a parent of a chosen width, while the text and
 * link tests use it as constructed. Expected rectangles are exact, so a changed margin or logo
 * size must be changed here too.
 */
#include "look/VersionWindowGui.h"
#include "common/FakeDesktopOpener.h"
#include "common/MessagePump.h"
#include "common/StubProcessor.h"
#include "look/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using t618::gui::VersionWindowGui;

// The window takes the processor in its constructor, so the processor is declared first and
// outlives it.
struct AboutFixture : ::testing::Test
{
    // The window's own bounds are the same for every parent, so a differing layout can only come
    // from the parent's size.
    void placeIn (int w, int h)
    {
        parent.setSize (w, h);
        parent.addAndMakeVisible (about);
        about.setBounds (0, 0, 480, 250);
    }

    t618test::StubProcessor processor;
    juce::Component parent;
    VersionWindowGui about { processor, "VST3", "Linux" };
};

TEST_F (AboutFixture, DefaultSizeAndLink)
{
    EXPECT_EQ (about.getWidth(), 480);
    EXPECT_EQ (about.getHeight(), 250);
    EXPECT_EQ (about.link.getBounds(), juce::Rectangle<int> (24, 230, 432, 15));
    EXPECT_EQ (about.shownMode, 0);
    EXPECT_EQ (about.lastShownMode, -1);
    EXPECT_EQ (about.link.findColour (juce::HyperlinkButton::textColourId).getARGB(), 0xff04c5edu);
    EXPECT_TRUE (about.link.isVisible());
}

TEST_F (AboutFixture, TheLinkOpensTheMakersSiteWithoutAShell)
{
    const t618test::FakeDesktopOpener opener;
    // The click is delivered as a posted message, so nothing opens until the messages are pumped.
    about.link.triggerClick();
    t618test::pumpMessages (50);
    EXPECT_EQ (opener.waitForOpened(), "https://www.norvalecircuits.com");
}

TEST_F (AboutFixture, TextNamesProductVersionDateOwnerFormatAndPlatform)
{
    const auto text = about.aboutText();
    const auto paragraphs = juce::StringArray::fromTokens (text, "\n", "");
    // Empty tokens are kept: four lines of text with a blank one between each pair make seven.
    ASSERT_EQ (paragraphs.size(), 7);
    EXPECT_EQ (paragraphs[0], "T618 Solenne v3.1.5");
    EXPECT_EQ (paragraphs[2], "Build date: " + about.buildDateText);
    EXPECT_TRUE (paragraphs[4].contains (about.yearText));
    EXPECT_TRUE (paragraphs[4].contains ("Norvale Circuits"));
    EXPECT_EQ (paragraphs[6], "VST3 plug-in for Linux");
    EXPECT_TRUE (paragraphs[1].isEmpty() && paragraphs[3].isEmpty() && paragraphs[5].isEmpty());
}

TEST_F (AboutFixture, YearFollowsTheBuildDate)
{
    EXPECT_EQ (about.yearText, about.buildDateText.getLastCharacters (4));
    // The compiler pads a one-digit day with a second space, so "Jan  5 2025" (11 characters) must
    // become "Jan 5 2025" (10).
    EXPECT_EQ (about.buildDateText.length(), juce::String (__DATE__).replace ("  ", " ").length());
    EXPECT_FALSE (about.buildDateText.contains ("  "));
}

TEST (AboutPlatform, ALongPlatformNameIsCutToSevenCharacters)
{
    t618test::StubProcessor processor;
    VersionWindowGui about (processor, "VST3", "LinuxDesktopX11");
    EXPECT_TRUE (about.aboutText().endsWith ("VST3 plug-in for LinuxDe"));
}

TEST_F (AboutFixture, WideLayoutPutsTheLogoLeftAndTheTextRight)
{
    placeIn (1092, 689);
    // The logo is centred in the left half: 48 + 144 + 48 = 240 across, and 72 either side of 125
    // down.
    EXPECT_EQ (about.logoArea(), juce::Rectangle<float> (48.0f, 125.0f - 72.0f, 144.0f, 144.0f));
    EXPECT_EQ (about.textArea(), juce::Rectangle<int> (240, 0, 240, 250));
}

TEST_F (AboutFixture, NarrowLayoutPutsTheLogoOnTopAndTheTextBelow)
{
    placeIn (372, 689);
    // Centred across, (480 - 144) / 2 = 168; its centre lies 37.5 down, so its top is at -34.5,
    // above the window's edge.
    EXPECT_EQ (about.logoArea(), juce::Rectangle<float> (168.0f, 37.5f - 72.0f, 144.0f, 144.0f));
    EXPECT_EQ (about.textArea(), juce::Rectangle<int> (0, 50, 480, 200));
}

TEST_F (AboutFixture, PaintsThePanelAndTheLogo)
{
    placeIn (1092, 689);
    const auto image = t618test::render (about);
    // Inside the panel, away from logo and text: the panel colour at 0.92 opacity.
    const auto panel = image.getPixelAt (20, 20);
    // 0.92 * 255 = 234.6, which rounds to 235.
    EXPECT_NEAR (panel.getAlpha(), 235, 2);
    EXPECT_NEAR (panel.getRed(), 0x22, 2);
    // Most of the logo's area is not the panel colour.
    const auto area = about.logoArea().toNearestInt();
    // Sampling every fourth pixel, 20 in from each edge, gives 26 * 26 = 676 samples, of which
    // more than 338 must differ.
    int differing = 0, total = 0;
    for (int y = area.getY() + 20; y < area.getBottom() - 20; y += 4)
        for (int x = area.getX() + 20; x < area.getRight() - 20; x += 4)
        {
            const auto p = image.getPixelAt (x, y);
            ++total;
            differing +=
                std::abs (p.getRed() - 0x22) + std::abs (p.getGreen() - 0x22) + std::abs (p.getBlue() - 0x22) > 24 ? 1
                                                                                                                   : 0;
        }
    EXPECT_GT (differing, total / 2);
}
} // namespace
