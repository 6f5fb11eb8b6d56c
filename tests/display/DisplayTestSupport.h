#pragma once

#include <gtest/gtest.h>

#include "FakeDisplaySource.h"
#include "common/GestureCounter.h"
#include "common/ReferenceSizes.h"
#include "core/GlobalGuiSettings.h"
#include "display/AnalyserFloor.h"
#include "display/DisplayTexts.h"
#include "display/IRGraph.h"
#include "look/GuiTestSupport.h"
#include "look/InlineMenuHost.h"
#include "tests/common/ScreenImage.h"

#include <memory>

namespace t618test
{
/** The display's source as a host would leave an instance prepared at a rate. */
inline std::unique_ptr<FakeDisplaySource> makeSource (double rate = 44100.0, int block = 512)
{
    return std::make_unique<FakeDisplaySource> (rate, block);
}

/** Stands where the editor will: the inline-menu surface the display uses, with a
    real InlineMenu shown inside it. The test chooses a row by id. */
struct TestEditorHost : juce::Component, t618::gui::InlineMenuHost
{
    TestEditorHost() { setSize (t618test::wideWidth, t618test::referenceHeight); }

    void showInlineMenu (juce::Component& anchor, juce::Point<int> point,
                         std::vector<t618::gui::InlineMenu::Page> newPages, std::function<void (int)> result) override
    {
        pages = newPages;
        onResult = std::move (result);
        ++shown;
        anchorName = anchor.getName();
        anchorPoint = getLocalPoint (&anchor, point);
        menu.show (*this, anchorPoint, getLocalBounds(), std::move (newPages), nullptr);
    }

    /** The row with this id on any page, or null. */
    const t618::gui::InlineMenu::Item* find (int id) const
    {
        for (const auto& page : pages)
            for (const auto& item : page)
                if (item.id == id && ! item.separator && ! item.header)
                    return &item;
        return nullptr;
    }

    /** Chooses a result row: the menu closes and the result is delivered once. */
    void choose (int id)
    {
        menu.dismiss();
        if (auto result = std::move (onResult))
            result (id);
    }

    t618::gui::InlineMenu menu;
    std::vector<t618::gui::InlineMenu::Page> pages;
    std::function<void (int)> onResult;
    int shown = 0;
    juce::String anchorName;
    juce::Point<int> anchorPoint;
};

/** A display at the editor's size inside a test host, fed magnitudes the test sets. */
struct DisplayFixture : ::testing::Test
{
    void SetUp() override { build (44100.0); }

    void build (double rate)
    {
        graph.reset();
        source = makeSource (rate);
        graph = std::make_unique<t618::gui::IRGraph> (*source, [this] { return response; });
        host.addAndMakeVisible (*graph);
        graph->setBounds (0, 0, t618test::wideWidth, t618test::referenceHeight);
        graph->setSampleRate ((float) rate);
        graph->refreshCurve();
    }

    void TearDown() override
    {
        graph.reset();
        source.reset();
    }

    void set (const juce::String& id, float plain)
    {
        setPlain (*source, id, plain);
        graph->refreshCurve();
    }

    juce::MouseEvent at (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        return mouseEventAt (*graph, p, mods);
    }

    juce::Point<float> dotPos (int band) const
    {
        return { graph->getBands().getDot (band).x, graph->getBands().getDot (band).y };
    }

    TestEditorHost host;
    std::unique_ptr<FakeDisplaySource> source;
    std::vector<double> response;
    std::unique_ptr<t618::gui::IRGraph> graph;
};

/** Two colours that differ by no more than rounding: at most a few levels per channel. */
inline bool sameColour (juce::Colour a, juce::Colour b, int levels = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= levels && std::abs (a.getGreen() - b.getGreen()) <= levels
           && std::abs (a.getBlue() - b.getBlue()) <= levels && std::abs (a.getAlpha() - b.getAlpha()) <= levels;
}
} // namespace t618test
