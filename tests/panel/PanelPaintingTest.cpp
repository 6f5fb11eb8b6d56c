// What the panel paints and what its ticks keep in step: band overlays, filter
// alphas, lit and dark strips, the host notification, value labels, meter pause.

#include "PluginGUITestSupport.h"
#include "common/TestNames.h"
#include "core/GlobalGuiSettings.h"

using namespace t618;
using namespace t618test;

namespace
{
/** The panel's own paint (background and overlays), without its children. */
juce::Image paintOnly (gui::PluginGUI& panel)
{
    // The last argument clears the image, so whatever the panel leaves unpainted stays
    // transparent.
    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    juce::Graphics g (image);
    // Calling paint directly, rather than paintEntireComponent, is what leaves the children out.
    panel.paint (g);
    return image;
}

/** The most opaque pixel of an image. */
juce::Point<int> mostOpaquePixel (const juce::Image& image)
{
    // Looks at every second pixel in both directions. The strict comparison keeps the first of
    // equals, and starting from -1 makes a fully transparent image give (0, 0).
    juce::Point<int> best;
    int alpha = -1;
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            if (const int a = image.getPixelAt (x, y).getAlpha(); a > alpha)
            {
                alpha = a;
                best = { x, y };
            }
    return best;
}

// This switch and gain must belong to the band whose overlay is images()[0], since the test below
// compares against that image.
const juce::String& lbSwitch = ids::eq1ActBtn;
const juce::String& lbGain = ids::eq1GainSldr;
} // namespace

// The pair is the band's gain and the factor expected on the overlay's own alpha.
struct OverlayOpacity : PanelFixture, ::testing::WithParamInterface<std::pair<float, float>>
{
};

TEST_P (OverlayOpacity, ASwitchedOffBandIsDimmedByItsGain)
{
    const auto [gain, opacity] = GetParam();
    panel->setSize (744, 1378); // the overlays' own size: no resampling
    // Taken before the switch is touched, so it serves as the picture without this band's overlay,
    // which the last check confirms.
    const auto background = paintOnly (*panel);
    setPlain (lbSwitch, 0.0f);
    setPlain (lbGain, gain);
    const auto dimmed = paintOnly (*panel);

    const auto& overlay = gui::BandOverlays::images()[0];
    // The overlay changes the picture most where it is most opaque, so a wrong factor shows best
    // there.
    const auto at = mostOpaquePixel (overlay);
    const auto o = overlay.getPixelAt (at.x, at.y), b = background.getPixelAt (at.x, at.y);
    // The overlay's alpha and the gain's factor multiply. With alpha 0.8 and factor 0.7, a is
    // 0.56, so a red of 100 over 200 should give 56 + 88 = 144.
    const float a = o.getFloatAlpha() * opacity;
    const auto expected = [&] (juce::uint8 over, juce::uint8 under)
    { return (float) over * a + (float) under * (1.0f - a); };
    const auto d = dimmed.getPixelAt (at.x, at.y);
    // Three levels of 255 leave room for rounding in the blend.
    EXPECT_NEAR (d.getRed(), expected (o.getRed(), b.getRed()), 3.0f);
    EXPECT_NEAR (d.getGreen(), expected (o.getGreen(), b.getGreen()), 3.0f);
    EXPECT_NEAR (d.getBlue(), expected (o.getBlue(), b.getBlue()), 3.0f);

    setPlain (lbSwitch, 1.0f);
    EXPECT_TRUE (samePixels (paintOnly (*panel), background)) << "a switched-on band has no overlay";
}

// The three points lie on a line, 0.7 + gain / 40: -12 gives 0.4 and 12 gives 1. GoogleTest takes
// only letters, digits and underscores in the names, hence testNameOf.
INSTANTIATE_TEST_SUITE_P (
    Gains, OverlayOpacity,
    ::testing::Values (std::pair { -12.0f, 0.4f }, std::pair { 0.0f, 0.7f }, std::pair { 12.0f, 1.0f }),
    [] (const auto& test)
    { return t618test::testNameOf ("gain " + ::testing::PrintToString (test.param.first) + " dB"); });

TEST_F (PanelFixture, OverlayAreas)
{
    panel->setSize (744, 1378);
    // An index outside the bands, on either side, gives the whole panel.
    EXPECT_EQ (panel->getBandOverlayArea (4), panel->getLocalBounds());
    EXPECT_EQ (panel->getBandOverlayArea (-1), panel->getLocalBounds());
    for (int b = 0; b < gui::PluginGUI::numBands; ++b)
    {
        const auto area = panel->getBandOverlayArea (b);
        // At this size one image pixel is one panel pixel, so the area is the box with 2 pixels
        // added on each side, cut to the panel.
        EXPECT_EQ (area, gui::BandOverlays::boxes()[(size_t) b].expanded (2).getIntersection (panel->getLocalBounds()))
            << "band " << b;
        // Ties the order of the boxes to the order of the bands: a box listed under the wrong
        // index would miss its knob.
        EXPECT_TRUE (area.contains (panel->getBand (b).gain.getBounds().getCentre())) << "band " << b;
    }
    // A box at the image's right edge ends at the panel's right edge.
    const juce::Image image (juce::Image::ARGB, 100, 50, true);
    // The panel is twice the image, so the box becomes 180, 20, 20, 20 and, grown by 2, 178, 18,
    // 24, 24. Its right edge at 202 is cut to 200, leaving a width of 22.
    EXPECT_EQ (gui::BandOverlays::areaInPanel ({ 90, 10, 10, 10 }, image, { 0, 0, 200, 100 }),
               juce::Rectangle<int> (178, 18, 22, 24));
    // An empty box falls back to the whole area.
    EXPECT_EQ (gui::BandOverlays::areaInPanel ({}, image, { 0, 0, 200, 100 }), juce::Rectangle<int> (0, 0, 200, 100));
}

TEST_F (PanelFixture, FiltersAndShelvesFadeWhileTheirSwitchIsOff)
{
    // Each shelf has one switch for two controls, so its switch appears twice.
    const std::pair<const juce::String*, const juce::String*> table[] = {
        { &ids::lpfSldr, &ids::lpActvBtn },    { &ids::hpfSldr, &ids::hpActvBtn },
        { &ids::lsFreqSldr, &ids::lsActvBtn }, { &ids::lsfGainSldr, &ids::lsActvBtn },
        { &ids::hsFreqSldr, &ids::hsActvBtn }, { &ids::hsGainSldr, &ids::hsActvBtn },
    };
    for (const auto& [control, onOff] : table)
    {
        auto* c = panel->getSectionControl (*control);
        ASSERT_NE (c, nullptr) << *control;
        setPlain (*onOff, 0.0f);
        // The alpha is brought up to date by the tick, so one has to follow each change of the
        // switch.
        panel->tick();
        // JUCE keeps a component's alpha in 8 bits, so a fraction may come back slightly off,
        // while 1 comes back exactly.
        EXPECT_NEAR (c->getAlpha(), 0.6f, 0.005f) << *control;
        setPlain (*onOff, 1.0f);
        panel->tick();
        EXPECT_FLOAT_EQ (c->getAlpha(), 1.0f) << *control;
    }
}

TEST_F (PanelFixture, ABandGainKnobGoesDarkWhileItsBandIsOff)
{
    // Bands count from 0 here but from 1 in the ids, so index 2 goes with eq3.
    auto& band = panel->getBand (2);
    // Casting to a reference throws if the knob has another kind of look, so the test cannot go on
    // with a wrong one.
    auto& look = dynamic_cast<gui::LAFs::SliderLAF&> (band.gain.getLookAndFeel());
    setPlain (ids::eq3ActBtn, 0.0f);
    panel->tick();
    EXPECT_FALSE (look.isLit());
    EXPECT_NEAR (band.gain.getAlpha(), 0.95f, 0.005f);
    setPlain (ids::eq3ActBtn, 1.0f);
    panel->tick();
    EXPECT_TRUE (look.isLit());
    EXPECT_FLOAT_EQ (band.gain.getAlpha(), 1.0f);
}

TEST_F (PanelFixture, FilterStripsAreLitUnlessTheFilterIsOff)
{
    auto& lowPass = dynamic_cast<gui::LAFs::SliderLAF&> (panel->getSectionControl (ids::lpfSldr)->getLookAndFeel());
    auto& highPass = dynamic_cast<gui::LAFs::SliderLAF&> (panel->getSectionControl (ids::hpfSldr)->getLookAndFeel());
    struct Case
    {
        bool on;
        float step;
        bool lit;
    };
    // With the switch on, step 8 is dark and step 7 is lit, so the low-pass has a dark end
    // position of its own. With the switch off, the strip is dark at a middle step too.
    for (const auto& c : { Case { true, 8.0f, false }, Case { true, 7.0f, true }, Case { false, 3.0f, false } })
    {
        setPlain (ids::lpActvBtn, c.on ? 1.0f : 0.0f);
        setPlain (ids::lpfSldr, c.step);
        panel->tick();
        EXPECT_EQ (lowPass.isLit(), c.lit) << "low-pass step " << c.step;
    }
    // The high-pass has its dark position at the other end: step 0 is dark and step 1 is lit.
    for (const auto& c : { Case { true, 0.0f, false }, Case { true, 1.0f, true }, Case { false, 5.0f, false } })
    {
        setPlain (ids::hpActvBtn, c.on ? 1.0f : 0.0f);
        setPlain (ids::hpfSldr, c.step);
        panel->tick();
        EXPECT_EQ (highPass.isLit(), c.lit) << "high-pass step " << c.step;
    }
}

TEST_F (PanelFixture, SeveralStateChangesBetweenTicksGiveTheHostOneNotification)
{
    ParameterChangeCounter notifications (instance.parameters, ids::infoDumpBtn);

    // The marks only leave a change pending. The tick clears that and sends one notification for
    // all three.
    for (int i = 0; i < 3; ++i)
        instance.getWindow().markStateChanged();
    panel->tick();
    EXPECT_FALSE (instance.window.isStateChangePending());
    // The message loop has to run before the count is read, because the notification is delivered
    // through it.
    pumpMessages (150);
    EXPECT_EQ (notifications.count, 1);

    panel->tick(); // nothing new to tell
    // Waits as long as before, so a late second notification would still be counted.
    pumpMessages (150);
    EXPECT_EQ (notifications.count, 1);
}

TEST_F (PanelFixture, ValueLabelsFollowTheSettingOrShift)
{
    auto& settings = core::globalGuiSettings();
    // The setting is global, so the test sets its own starting value instead of relying on what
    // ran earlier.
    settings.labelsOn.store (false);
    // Counts the panel's direct children whose look shows its value text; a child with another
    // kind of look adds nothing.
    const auto shown = [this]
    {
        int n = 0;
        for (int i = 0; i < panel->getNumChildComponents(); ++i)
            if (auto* look = dynamic_cast<gui::LAFs::SliderLAF*> (&panel->getChildComponent (i)->getLookAndFeel()))
                n += look->isValueTextShown() ? 1 : 0;
        return n;
    };
    // Calls the timer's callback directly, so the result does not depend on when the timer would
    // fire.
    panel->timerCallback (gui::PluginGUI::labelTimer);
    EXPECT_EQ (shown(), 0);

    panel->hold (shiftKey);
    panel->timerCallback (gui::PluginGUI::labelTimer);
    EXPECT_EQ (shown(), 19) << "every knob but the shape selectors and stepped sliders";

    panel->hold ({});
    panel->timerCallback (gui::PluginGUI::labelTimer);
    EXPECT_EQ (shown(), 0);

    // Shift is up by now, so the labels can come only from the setting, and updateLabels applies
    // it without a timer callback.
    settings.labelsOn.store (true);
    panel->updateLabels();
    EXPECT_EQ (shown(), 19);
}

TEST_F (PanelFixture, ShiftHeldOnlyInTheCachedStateShowsNoLabels)
{
    core::globalGuiSettings().labelsOn.store (false);
    panel->timerCallback (gui::PluginGUI::labelTimer);
    // JUCE's cached modifiers say shift is down while the panel's realtime state says it is not.
    // The labels have to follow the latter, or they would stay on after a release the cache
    // missed.
    juce::ModifierKeys::currentModifiers = shiftKey; // released elsewhere: only the cache still has it
    panel->realtime = {};
    panel->timerCallback (gui::PluginGUI::labelTimer);
    auto& mixLook = dynamic_cast<gui::LAFs::SliderLAF&> (panel->getSectionControl (ids::mixSldr)->getLookAndFeel());
    EXPECT_FALSE (mixLook.isValueTextShown());
}

TEST_F (PanelFixture, PausingStopsTheReadoutAndTheLightResumingRestartsThem)
{
    auto& meter = panel->getMeter();
    panel->setMetersPaused (false);
    EXPECT_TRUE (meter.isTimerRunning (gui::IOMeter::tickTimer));
    EXPECT_TRUE (panel->isTimerRunning (gui::PluginGUI::meterTimer));
    // Serves as a marker: restarting the timers sets lastMode to -1, so a 0 that survives the next
    // call shows that nothing was restarted.
    meter.lastMode = 0;
    panel->setMetersPaused (false);
    EXPECT_EQ (meter.lastMode, 0) << "running timers are left alone";

    panel->setMetersPaused (true);
    EXPECT_FALSE (meter.isTimerRunning (gui::IOMeter::tickTimer));
    EXPECT_FALSE (panel->isTimerRunning (gui::PluginGUI::meterTimer));
    // Set while paused, as a peak left from before. Resuming has to put it back to -100 so that
    // the light does not show it.
    instance.chains.opAmpPeak = 2.0f;
    panel->setMetersPaused (false);
    EXPECT_EQ (meter.lastMode, -1);
    EXPECT_FLOAT_EQ (instance.chains.opAmpPeak, -100.0f) << "a stale peak is dropped";
}

TEST_F (PanelFixture, TheReadoutReadsTheFloorWhileBypassedOrWithoutAudio)
{
    panel->timerCallback (gui::PluginGUI::meterTimer);
    EXPECT_EQ (panel->getMeter().floored, 1) << "no audio yet";

    // Stamping the present time makes audio count as running, which takes the readout off the
    // floor.
    instance.blockStamp.stamp (juce::Time::getMillisecondCounter(), 10);
    panel->timerCallback (gui::PluginGUI::meterTimer);
    EXPECT_EQ (panel->getMeter().floored, 0);

    // The stamp from above still stands, so the bypass alone sends the readout back to the floor.
    setPlain (ids::bypassBtn, 1.0f);
    panel->timerCallback (gui::PluginGUI::meterTimer);
    EXPECT_EQ (panel->getMeter().floored, 1);
}

TEST_F (PanelFixture, TheOpAmpLightTakesTheChainsPeak)
{
    instance.blockStamp.stamp (juce::Time::getMillisecondCounter(), 10);
    instance.chains.opAmpPeak = 1.5f;
    panel->timerCallback (gui::PluginGUI::meterTimer);
    EXPECT_NEAR (panel->getOpAmpLight().level, 0.65f, 1e-5f);
    // The callback takes the peak and puts it back to -100, so the next one sees only what has
    // arrived since.
    EXPECT_FLOAT_EQ (instance.chains.opAmpPeak, -100.0f);
}

TEST_F (PanelFixture, TheWholePanelRendersWithEveryControl)
{
    panel->setSize (744, 1378);
    panel->tick();
    const auto picture = render (*panel);
    // Lacks the children, so any difference within a knob's bounds comes from a child drawn there.
    const auto background = paintOnly (*panel);
    // Each band's frequency knob is drawn over the background.
    for (int b = 0; b < gui::PluginGUI::numBands; ++b)
    {
        const auto knob = panel->getBand (b).frequency.getBounds();
        EXPECT_FALSE (
            samePixels (picture.getClippedImage (knob).createCopy(), background.getClippedImage (knob).createCopy()))
            << "band " << b;
    }
}

TEST_F (PanelFixture, TheReadoutsRepaintShowsTheMeterSwitchesAsTheWholePanelDoes)
{
    // The readout repaints its numbers over the meter switches: there they must show
    // the pixels of a whole paint, at the panel's full and half size (where its
    // background is the same whatever a repaint covers).
    for (const auto size : { juce::Point<int> (744, 1378), juce::Point<int> (372, 689) })
    {
        panel->setSize (size.x, size.y);
        panel->tick();
        auto& meter = panel->getMeter();
        const auto whole = render (*panel);
        for (const auto side : { gui::IOMeter::input, gui::IOMeter::output })
        {
            // The number area is in the meter's coordinates; adding the meter's position moves it
            // into the panel's.
            const auto part = meter.getNumberArea (side) + meter.getPosition();
            // A juce::Image shares its pixels when assigned, so without createCopy the repaint
            // would change the reference picture as well.
            auto repainted = whole.createCopy();
            {
                juce::Graphics g (repainted);
                // Imitates a partial repaint: the panel and its children are painted again, but
                // only inside this part, over the finished picture.
                g.reduceClipRegion (part);
                panel->paintEntireComponent (g, false);
            }
            int compared = 0;
            for (const bool output : { false, true })
            {
                // A switch that this side's numbers do not reach gives an empty area and adds
                // nothing to the count.
                const auto area = panel->getMeterButton (output).getBounds().getIntersection (part);
                compared += area.getWidth() * area.getHeight();
                EXPECT_TRUE (samePixels (repainted.getClippedImage (area).createCopy(),
                                         whole.getClippedImage (area).createCopy()))
                    << size.x << " x " << size.y << ", side " << side << ", switch " << output;
            }
            // Keeps the test from passing when the numbers overlap neither switch and no pixel was
            // compared.
            EXPECT_GT (compared, 0);
        }
    }
}
