/*
 * Draws the real knob panel at two sizes from one untouched processor and sets the pictures side
 * by side. A fresh panel is built for each size, and its timers are called once by hand because no
 * message loop runs between building and drawing.
 */
#include "tools/render/PanelPicture.h"

#include "core/PluginProcessor.h"
#include "core/ReferenceGeometry.h"
#include "panel/PanelLayout.h"
#include "panel/PluginGUI.h"

namespace t618::render
{
namespace
{
constexpr int gap = 16;
const juce::Colour sheetColour (0xff101113);

/** The panel at a size after the ticks that set its strips, alphas and readout. */
juce::Image panelAt (core::PluginProcessor& processor, int width, int height)
{
    gui::PluginGUI panel (processor.getView());
    panel.setSize (width, height);
    for (const int timer : { gui::PluginGUI::mainTimer, gui::PluginGUI::labelTimer, gui::PluginGUI::meterTimer })
    {
        // Stopped first, so that the call below is the one tick this timer gives.
        panel.stopTimer (timer);
        panel.timerCallback (timer);
    }
    panel.getMeter().timerCallback (gui::IOMeter::tickTimer);
    return panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
}
} // namespace

juce::Image realPanelPicture()
{
    core::PluginProcessor processor;
    const auto small =
        panelAt (processor, (int) core::ReferenceGeometry::narrowWidth, (int) core::ReferenceGeometry::referenceHeight);
    const auto large = panelAt (processor, gui::PanelLayout::designWidth, gui::PanelLayout::designHeight);
    // Three gaps across and two down frame the pictures: 372 and 744 wide give 1164, and 1378 high
    // gives 1410.
    juce::Image sheet (juce::Image::RGB, small.getWidth() + large.getWidth() + 3 * gap, large.getHeight() + 2 * gap,
                       true);
    juce::Graphics g (sheet);
    g.fillAll (sheetColour);
    g.drawImageAt (small, gap, gap);
    g.drawImageAt (large, small.getWidth() + 2 * gap, gap);
    return sheet;
}
} // namespace t618::render
