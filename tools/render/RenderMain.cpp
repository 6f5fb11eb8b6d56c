// Renders the look headless into PNG files, for people to check by eye:
//
//   t618_render <output folder>
//
// writes panel.png (the plug-in's knob panel at its reference size and at twice
// that, every control at its default), panel-preview.png (the widgets on the
// background in chosen states, at design size, and at the reference size in
// panel-reference-size.png), about.png, one file per
// image strip under strips/ (its frames side by side, in rows) and widgets.png,
// the contact sheet shown in the README, display.png, the EQ display with a few
// bands moved and the analyser fed with pink noise, and browser.png, the preset
// browser open over a generated bank (written into a throwaway bank, never the user's),
// and editor.png, the whole window in the wide and the narrow layout.

#include "core/GlobalGuiSettings.h"
#include "core/ReferenceGeometry.h"
#include "look/FontLookAndFeel.h"
#include "look/InlineMenu.h"
#include "look/VersionWindowGui.h"
#include "model/Identifiers.h"
#include "resources/ImageLoading.h"
#include "resources/Resources.h"
#include "tests/common/StubProcessor.h" // a processor with no audio, for the about box
#include "tools/render/BrowserPreview.h"
#include "tools/render/DisplayScene.h"
#include "tools/render/EditorPicture.h"
#include "tools/render/PanelPicture.h"
#include "tools/render/PanelPreview.h"

#include <cstdlib>
#include <iostream>
#include <utility>

namespace
{
using namespace t618;

const juce::Colour sheetColour (0xff101113), captionColour (0xff9aa1a9);

// Returns false when the file cannot be opened or the image cannot be encoded. Missing folders are
// made first, which is how the strips folder comes about.
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    // JUCE opens an existing file for appending. Without going back to the start and cutting the
    // file there, a second run would put the new picture behind the old one.
    out.setPosition (0);
    out.truncate();
    return juce::PNGImageFormat().writeImageToStream (image, out);
}

juce::Image snapshot (juce::Component& c, float scale = 1.0f)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
}

/** A strip's frames side by side, in rows of at most perRow frames. */
juce::Image framesSideBySide (const juce::Image& strip, int frames, int perRow)
{
    // The frames are stacked top to bottom in the strip, so the frame count has to be right: a
    // wrong one would cut every frame at the wrong height. It must not be zero.
    const int fh = strip.getHeight() / frames, fw = strip.getWidth();
    // Rows are rounded up: 161 frames at 16 a row give (161 + 15) / 16 = 11 rows, the last holding
    // one frame. A strip of 2 frames gets just two columns.
    const int cols = juce::jmin (frames, perRow), rows = (frames + perRow - 1) / perRow;
    juce::Image sheet (juce::Image::ARGB, cols * (fw + 2), rows * (fh + 2), true);
    juce::Graphics g (sheet);
    g.fillAll (sheetColour);
    // Frame 17 at 16 a row lands in column 1 of row 1. The 2 pixels added to each step leave a
    // thin line of sheet colour between frames.
    for (int i = 0; i < frames; ++i)
        g.drawImageAt (strip.getClippedImage ({ 0, i * fh, fw, fh }), (i % perRow) * (fw + 2), (i / perRow) * (fh + 2));
    return sheet;
}

struct StripInfo
{
    const char* file;
    const char* data;
    // A reference to the resource's own size, read when the strip is loaded.
    const int& size;
    int frames;
};

// Builds an entry from one name, so that picture, size and file name cannot drift apart. KB1_png
// with 161 becomes the text "KB1_png", resources::KB1_png, resources::KB1_pngSize and 161; the
// file is later written as KB1_png.png.
#define T618_STRIP(name, frames)                              \
    {                                                         \
#name, resources::name, resources::name##Size, frames \
    }
// Each count has to match the frames really stacked in that image, since the frame height is
// worked out from it.
const StripInfo strips[] = {
    T618_STRIP (KB1_png, 161),
    T618_STRIP (KB2_png, 161),
    T618_STRIP (KB3_png, 161),
    T618_STRIP (KB4_png, 161),
    T618_STRIP (KS1_png, 121),
    T618_STRIP (KS2_png, 121),
    T618_STRIP (KM1_png, 131),
    T618_STRIP (KM2_png, 131),
    T618_STRIP (KNB_SCRW_png, 140),
    T618_STRIP (PCT_mode_png, 3),
    T618_STRIP (SL1L_png, 72),
    T618_STRIP (SL1D_png, 72),
    T618_STRIP (SL2L_png, 72),
    T618_STRIP (SL2D_png, 72),
    T618_STRIP (SL3L_png, 72),
    T618_STRIP (SL3D_png, 72),
    T618_STRIP (SL4L_png, 82),
    T618_STRIP (SL4D_png, 82),
    T618_STRIP (SL5L_png, 92),
    T618_STRIP (SL5D_png, 92),
    T618_STRIP (SL6L_png, 92),
    T618_STRIP (SL6D_png, 92),
    T618_STRIP (SL7L_png, 91),
    T618_STRIP (SL7D_png, 91),
    T618_STRIP (SL8L_png, 54),
    T618_STRIP (SL8D_png, 54),
    T618_STRIP (SL9L_png, 54),
    T618_STRIP (SL9D_png, 54),
    T618_STRIP (ICON_bypass_png, 2),
    T618_STRIP (ICON_os_png, 2),
    T618_STRIP (ICON_dual_mono_png, 2),
    T618_STRIP (ICON_Punch_png, 2),
    T618_STRIP (ICON_menu_png, 2),
    T618_STRIP (ICON_state_switch_png, 2),
    T618_STRIP (ICON_state_copy_png, 4),
    T618_STRIP (PCT_phase_png, 2),
    T618_STRIP (PCT_flt_hicut_png, 2),
    T618_STRIP (PCT_flt_locut_png, 2),
    T618_STRIP (PCT_shelf_low_png, 2),
    T618_STRIP (PCT_shelf_high_png, 2),
    T618_STRIP (PCT_step_png, 2),
    T618_STRIP (LED_green_png, 2),
    T618_STRIP (LED_blue_png, 2),
    T618_STRIP (BTN_meter_mode_IN_png, 2),
    T618_STRIP (BTN_meter_mode_OUT_png, 2),
    T618_STRIP (PCT_hpf_hammer_mode_png, 2),
    T618_STRIP (Q_button_png, 2),
};
#undef T618_STRIP

/** A button of a strip type in a state, at the strip's frame size. */
juce::Image buttonPicture (int type, bool on, int w, int h, const juce::String& name = {}, bool copied = false,
                           bool hold = false)
{
    // Declared before the button, so it is destroyed after it. The button is also detached from it
    // once the picture is taken.
    gui::LAFs::ButtonLAF look (type);
    gui::SwitchButton button;
    button.setName (name);
    button.setToggleState (on, juce::dontSendNotification);
    button.setLookAndFeel (&look);
    button.setSize (w, h);
    // The image area is given the same size as the button, so the frame fills the whole picture.
    look.setImageBounds ((float) w, (float) h, 0, 0, 0, 0);
    look.setCopyIconState (copied);
    look.setHoldShown (hold);
    auto image = snapshot (button);
    button.setLookAndFeel (nullptr);
    return image;
}

/** A knob of a strip type at a position, in a box of the given size. */
juce::Image knobPicture (int type, double position, int w, int h, bool lit = true)
{
    gui::LAFs::SliderLAF look (type);
    // Leaves the number off, so the picture shows the knob's image alone.
    look.setValueTextShown (false);
    look.setLit (lit);
    gui::PanelSlider slider;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // The range runs from 0 to 1, so callers give positions, not values in a parameter's units.
    // The value is set without notification, as nobody listens.
    slider.setRange (0.0, 1.0);
    slider.setValue (position, juce::dontSendNotification);
    slider.setLookAndFeel (&look);
    slider.setSize (w, h);
    look.setImageBounds ((float) w, (float) h, 0, 0, 0, 0);
    auto image = snapshot (slider);
    slider.setLookAndFeel (nullptr);
    return image;
}

juce::Image menuPicture()
{
    juce::Component parent;
    parent.setSize (300, 175);
    gui::InlineMenu menu;
    std::vector<gui::InlineMenu::Page> pages (2);
    pages[0] = { gui::InlineMenu::makeHeader ("ANALYSER"),
                 gui::InlineMenu::makeItem (1, "Show input spectrum", true, true),
                 gui::InlineMenu::makeItem (2, "Show output spectrum", true, false),
                 gui::InlineMenu::makeItem (3, "Freeze", false, false),
                 gui::InlineMenu::makeSeparator(),
                 gui::InlineMenu::makeItem (-101, "Range", true, false) };
    // The label holds a character outside ASCII, which a plain char constructor would not read
    // correctly, so it goes through fromUTF8.
    pages[1] = { gui::InlineMenu::makeItem (-100, juce::String::fromUTF8 ("\xe2\x80\xb9  Back")) };
    // No callback is passed, so nothing may be chosen in this menu; the keys sent below only step
    // downwards.
    menu.show (parent, { 20, 10 }, parent.getLocalBounds(), std::move (pages), nullptr);
    menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    juce::Image image (juce::Image::ARGB, 300, 175, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff1b1d20));
    // The parent paints nothing itself, so the menu is drawn alone and placed on the filled image
    // at the position it took inside the parent.
    g.drawImageAt (snapshot (menu), menu.getX(), menu.getY());
    menu.dismiss();
    return image;
}

// The box is 480 by 250 either way. The two pictures differ by the width of the parent it sits in,
// not by its own bounds.
juce::Image aboutPicture (bool wide)
{
    t618test::StubProcessor processor;
    juce::Component parent;
    parent.setSize ((int) (wide ? core::ReferenceGeometry::wideWidth : core::ReferenceGeometry::narrowWidth),
                    (int) core::ReferenceGeometry::referenceHeight);
    gui::VersionWindowGui about (processor, "VST3", "Linux");
    parent.addAndMakeVisible (about);
    about.setBounds (0, 0, 480, 250);
    auto image = snapshot (about);
    parent.removeChildComponent (&about);
    return image;
}

/** Adds pictures left to right with a caption above the row; returns the row's bottom. */
int pictureRow (juce::Graphics& g, const juce::String& caption, const std::vector<juce::Image>& pictures, int x, int y,
                int gap = 8)
{
    g.setColour (captionColour);
    g.setFont (juce::Font (15.0f, juce::Font::bold));
    g.drawText (caption, x, y, 600, 20, juce::Justification::centredLeft);
    // The caption takes 20 pixels and 4 more keep it off the pictures. With y at 10 and a tallest
    // picture of 38, the row returns 10 + 24 + 38 + 14 = 86, where the next one starts.
    y += 24;
    int h = 0;
    for (const auto& p : pictures)
    {
        g.drawImageAt (p, x, y);
        x += p.getWidth() + gap;
        h = juce::jmax (h, p.getHeight());
    }
    return y + h + 14;
}

// Lays the panel out at three quarters on the left and rows of widgets down the right, each row
// starting where pictureRow says the last one ended. The row vector is reused, so it has to be
// cleared before each refill.
juce::Image contactSheet (juce::Image panel)
{
    constexpr float panelScale = 0.75f;
    const int panelW = juce::roundToInt ((float) panel.getWidth() * panelScale);
    const int panelH = juce::roundToInt ((float) panel.getHeight() * panelScale);
    // Roomier than needed in height, as the rows' bottom is not known yet; the end of the function
    // cuts it down. Rows reaching below panelH + 400 would be lost, so adding some may mean
    // raising that number.
    juce::Image sheet (juce::Image::RGB, panelW + 680, panelH + 400, true);
    juce::Graphics g (sheet);
    g.fillAll (sheetColour);
    g.drawImage (panel, juce::Rectangle<float> (10.0f, 10.0f, (float) panelW, (float) panelH));

    const int x = panelW + 30;
    int y = 10;
    std::vector<juce::Image> row;
    // Each entry is a strip type with the width and height to draw it at. The inner loop adds it
    // off and then on, so five types give ten pictures.
    for (const auto& [type, w, h] :
         { std::tuple<int, int, int> { 2, 45, 38 }, { 4, 45, 38 }, { 5, 45, 38 }, { 15, 45, 38 }, { 18, 46, 38 } })
        for (const bool on : { false, true })
            row.push_back (buttonPicture (type, on, w, h));
    y = pictureRow (g, "Switches, off and on", row, x, y, 4);
    row.clear();
    for (const auto& [type, w, h] : { std::tuple<int, int, int> { 3, 56, 56 }, { 8, 65, 38 }, { 9, 65, 38 } })
        for (const bool on : { false, true })
            row.push_back (buttonPicture (type, on, w, h));
    y = pictureRow (g, "Polarity, low-pass and high-pass switches", row, x, y, 4);
    row.clear();
    for (const bool on : { false, true })
        row.push_back (buttonPicture (10, on, 160, 38));
    row.push_back (buttonPicture (14, false, 120, 54));
    row.push_back (buttonPicture (13, true, 120, 54));
    y = pictureRow (g, "Shelf and band switches", row, x, y, 4);
    row.clear();
    // Type 12 is drawn under two names, one for a low and one for a high band, since the caption
    // promises both kinds.
    row.push_back (buttonPicture (12, false, 45, 45, ids::lbStpBtn));
    row.push_back (buttonPicture (12, true, 45, 45, ids::lbStpBtn));
    row.push_back (buttonPicture (12, true, 45, 45, ids::hbStpBtn));
    for (const bool on : { false, true })
        row.push_back (buttonPicture (16, on, 80, 38));
    // The copied state is the outer loop, so the four pictures come as off and on before copying,
    // then off and on after it.
    for (const bool copied : { false, true })
        for (const bool on : { false, true })
            row.push_back (buttonPicture (17, on, 56, 38, {}, copied));
    y = pictureRow (g, "Step switches (low and high bands), A/B, copy", row, x, y, 4);
    row.clear();
    for (const bool on : { false, true })
        row.push_back (buttonPicture (24, on, 69, 53));
    row.push_back (buttonPicture (26, false, 56, 84));
    // The empty name and the false fill the places before the last argument, which asks for the
    // held look.
    row.push_back (buttonPicture (26, true, 56, 84, {}, false, true));
    row.push_back (buttonPicture (27, false, 26, 82));
    row.push_back (buttonPicture (27, true, 26, 82));
    y = pictureRow (g, "Meter mode, high-pass position (held), layout", row, x, y, 6);
    row.clear();
    for (const double p : { 0.0, 0.5, 1.0 })
        row.push_back (knobPicture (14, p, 120, 42));
    y = pictureRow (g, "Band shape selector", row, x, y, 6);
    row.clear();
    // Drawn at 177 by 150 and then scaled down, so three large knobs fit in the column.
    for (const double p : { 0.0, 0.5, 1.0 })
        row.push_back (knobPicture (1, p, 177, 150).rescaled (130, 110, juce::Graphics::highResamplingQuality));
    y = pictureRow (g, "Band frequency knob at 0, 0.5, 1", row, x, y);
    row.clear();
    for (const double p : { 0.0, 0.5, 1.0 })
        row.push_back (knobPicture (9, p, 100, 80));
    for (const double p : { 0.0, 1.0 })
        row.push_back (knobPicture (13, p, 100, 80));
    row.push_back (knobPicture (19, 0.8, 70, 40));
    y = pictureRow (g, "Drive, output and trim knobs", row, x, y);
    row.clear();
    // The same fader at the same position, lit and then dark, so that the strip's light is all
    // that differs between the two.
    row.push_back (knobPicture (5, 0.85, 124, 236, true));
    row.push_back (knobPicture (5, 0.85, 124, 236, false));
    row.push_back (knobPicture (10, 0.2, 124, 236, true));
    row.push_back (knobPicture (16, 0.7, 109, 161, true));
    y = pictureRow (g, "Faders lit and dark on the hit curve, shelf gain", row, x, y);
    // The last row runs under the panel, across the whole sheet.
    row.clear();
    row.push_back (knobPicture (12, 0.3, 214, 135, true));
    row.push_back (knobPicture (12, 0.8, 214, 135, false));
    row.push_back (menuPicture());
    // 336 by 175 is 0.7 of the box's 480 by 250, so its proportions are kept.
    row.push_back (aboutPicture (true).rescaled (336, 175, juce::Graphics::highResamplingQuality));
    // Starts below whichever reaches lower, the column on the right or the panel. The panel ends
    // at panelH + 10, so at least 14 pixels stay clear.
    y = pictureRow (g, "Tremor gain lit and dark, inline menu, about box", row, 10, juce::jmax (y, panelH + 24), 12);
    // A clipped image still shares the pixels of the full sheet; the copy gives the result memory
    // of its own at the final size.
    return sheet.getClippedImage ({ 0, 0, sheet.getWidth(), juce::jmax (panelH + 20, y) }).createCopy();
}
/** The EQ display as a mix engineer meets it: bands moved, the measured curve,
    pink noise through the analyser, the card open on a band. */
juce::Image displayPicture()
{
    render::DisplayScene scene;
    // The analyser at its finest resolution, as the ANALYZER menu sets it.
    core::globalGuiSettings().specRes = 13;
    // The setting is global, so the graph is told to take it up before noise is played. It is not
    // put back here and stays changed for pictures drawn later in the run.
    scene.getGraph().syncSharedSettings();
    // The bands move before the curve is measured, so the curve contains them, and before the
    // noise, so the analyser hears them.
    scene.moveSomeBands();
    scene.measureCurve();
    scene.playPinkNoise (2.0);
    auto& graph = scene.getGraph();
    // Read after the bands have moved, because a dot's place depends on its band's settings.
    const auto dot = graph.getBands().getDot (2);
    const juce::Point<float> at (dot.x, dot.y);
    const auto now = juce::Time::getCurrentTime();
    // A made-up move of the mouse onto the dot, with no button, click position or drag behind it,
    // opens the card as hovering would.
    graph.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f,
                                       0.0f, 0.0f, &graph, &graph, now, at, now, 1, false));
    graph.refreshCurve();
    return scene.snapshot();
}
} // namespace

// Returns 0 when all pictures were written, 1 when at least one could not be, and 2 for a wrong
// number of arguments.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: t618_render <output folder>\n";
        return 2;
    }
    // The panel's processor reads and writes the user's bank and settings: give it a scratch home.
    const auto scratch = juce::File::createTempFile ("t618-render");
    // createTempFile() only picks an unused name, so the folder still has to be made.
    scratch.createDirectory();
    // Done before JUCE starts and before a processor exists, so that paths looked up from here on
    // lead into the scratch folder. The final 1 replaces values already set.
    for (const auto& [name, sub] : { std::pair<const char*, const char*> { "HOME", "" },
                                     { "XDG_DATA_HOME", ".local/share" },
                                     { "XDG_CONFIG_HOME", ".config" } })
        setenv (name, scratch.getChildFile (sub).getFullPathName().toRawUTF8(), 1);

    juce::ScopedJuceInitialiser_GUI gui;
    // Held in a variable because JUCE keeps no ownership of the default look; it has to live until
    // the default is reset at the end.
    const auto lookAndFeel = gui::FontLookAndFeel::getShared();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());

    // A relative argument is taken from the working directory, while an absolute path is used as
    // it is.
    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    bool ok = true;
    juce::Image panel;
    {
        // At design size, and at the reference size a 689-pixel-high window shows.
        render::PanelPreview preview;
        panel = snapshot (preview);
        // The write stands before ok in the expression. The other way round, one failure would
        // skip all the pictures after it. The half scale turns the design size into the reference
        // size.
        ok = writePng (snapshot (preview, 0.5f), out.getChildFile ("panel-reference-size.png")) && ok;
    }
    ok = writePng (panel, out.getChildFile ("panel-preview.png")) && ok;
    ok = writePng (render::realPanelPicture(), out.getChildFile ("panel.png")) && ok;
    ok = writePng (aboutPicture (true), out.getChildFile ("about.png")) && ok;
    ok = writePng (aboutPicture (false), out.getChildFile ("about-narrow.png")) && ok;
    for (const auto& strip : strips)
    {
        // The strips come from the same cached resources the widgets use, so these files show the
        // images the plug-in draws from.
        const auto image = resources::cachedImage (strip.data, strip.size);
        ok = writePng (framesSideBySide (image, strip.frames, 16),
                       out.getChildFile ("strips").getChildFile (strip.file + juce::String (".png")))
             && ok;
    }
    ok = writePng (contactSheet (panel), out.getChildFile ("widgets.png")) && ok;
    // Both browser pictures write the sample bank into the same scratch home, so the second finds
    // the presets and stars of the first already there.
    ok = writePng (render::renderBrowserPicture (900), out.getChildFile ("browser.png")) && ok;
    ok = writePng (render::renderBrowserScriptsPicture (900), out.getChildFile ("browser-scripts.png")) && ok;
    ok = writePng (displayPicture(), out.getChildFile ("display.png")) && ok;
    ok = writePng (render::renderEditorPicture(), out.getChildFile ("editor.png")) && ok;

    // Reset while the shared look still exists, so the default never refers to one that is gone.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    // Reached after failed writes too, because a failure is only noted in ok and does not end the
    // run.
    scratch.deleteRecursively();
    if (! ok)
        std::cerr << "could not write every picture\n";
    return ok ? 0 : 1;
}
