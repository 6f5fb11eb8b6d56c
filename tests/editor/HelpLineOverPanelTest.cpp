// The editor's help line lies over the panel's bottom rows: exactly over the part
// the panel keeps free, so no control, switch or legend hides under it.

#include "EditorTestSupport.h"
#include "look/GuiTestSupport.h"
#include "panel/PanelLayout.h"

#include <gtest/gtest.h>

using namespace t618;
using namespace t618test;

TEST (HelpLineOverPanel, CoversOnlyThePartThePanelKeepsFree)
{
    FakeMachine machine;
    t618test::OpenEditor e (machine);
    auto& editor = e.open();
    render (editor); // the paint places the help line
    auto& panel = editor.getPanel();
    ASSERT_GT (panel.getWidth(), 0);

    // The help line in the panel's design units.
    const float toDesignX = (float) gui::PanelLayout::designWidth / (float) panel.getWidth();
    const float toDesignY = (float) gui::PanelLayout::designHeight / (float) panel.getHeight();
    const auto help = editor.getHelpLine().getArea() - panel.getPosition().toFloat();
    const juce::Rectangle<float> inDesign (help.getX() * toDesignX, help.getY() * toDesignY,
                                           help.getWidth() * toDesignX, help.getHeight() * toDesignY);
    const auto& keep = gui::PanelLayout::helpLine;
    const juce::Rectangle<float> keptFree ((float) keep.x, (float) keep.y, (float) keep.w, (float) keep.h);
    // Within a pixel: the panel's width is a whole number of pixels, the window's layout width need not be.
    EXPECT_TRUE (keptFree.expanded (2.0f).contains (inDesign))
        << "help line at " << inDesign.toString() << ", kept free " << keptFree.toString();

    for (int i = 0; i < panel.getNumChildComponents(); ++i)
    {
        auto* c = panel.getChildComponent (i);
        if (! c->isVisible() || c->getBounds().isEmpty() || c->getAlpha() < 0.6f) // the invisible click zones
            continue;
        EXPECT_FALSE (c->getBounds().toFloat().intersects (help)) << c->getName() << " lies under the help line";
    }
}
