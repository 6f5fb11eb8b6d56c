// The display's parts through their own faces, without a display around them:
// the axes as a value, the measured curve's polling, the shared settings' sync,
// the edits with a recording solo writer, and the card and the chips with a
// recording DisplayHost.

#include "DisplayTestSupport.h"

#include "bank/SettingsFile.h"
#include "display/BandCardControl.h"
#include "display/DisplayChipRow.h"
#include "display/DisplaySettings.h"
#include "display/MeasuredCurve.h"
#include "display/PlotAxes.h"
#include "model/Identifiers.h"

#include <cmath>
#include <utility>
#include <vector>

using namespace t618;

namespace
{
/** What the parts ask of their display, in order. */
struct RecordingHost : gui::DisplayHost
{
    // Calls are written down and not carried out, so a test sees what a part asked for without a
    // display acting on it.
    void refreshCurve() override { calls.add ("refreshCurve"); }
    void focusChanged() override { calls.add ("focusChanged"); }
    void overlayChanged() override { calls.add ("overlayChanged"); }
    void setRange (float db) override { calls.add ("setRange " + juce::String (db)); }
    void showHint (const juce::String& text) override { calls.add ("showHint " + text); }
    void syncSharedSettings() override { calls.add ("syncSharedSettings"); }

    // Matches the whole text, so a call recorded with an argument is counted only when the
    // argument is part of what is looked for.
    int count (const juce::String& call) const { return (int) std::count (calls.begin(), calls.end(), call); }

    juce::StringArray calls;
};

// Supplies the MultiTimer the card is built with; a timer that fires does nothing, so no test step
// hangs on time passing.
struct NoTimers : juce::MultiTimer
{
    void timerCallback (int) override {}
};

TEST (PlotAxes, LaysOutAndMapsWithoutADisplay)
{
    gui::PlotAxes axes;
    axes.layout (t618test::wideWidth, t618test::referenceHeight);
    axes.setSampleRate (48000.0f);
    axes.setRange (12.0f);
    // The expected numbers hang together: the right edge is 16 + 1032 = 1048, where half the
    // sample rate, 24000 Hz, lies; +12 dB sits at the top, 41, and 0 dB halfway down, 41 + 620 / 2
    // = 351.
    EXPECT_EQ (axes.getPlotArea(), juce::Rectangle<int> (16, 41, 1032, 620));
    EXPECT_FLOAT_EQ (axes.frequencyToX (24000.0f), 1048.0f);
    EXPECT_FLOAT_EQ (axes.gainToY (12.0f), 41.0f);
    EXPECT_FLOAT_EQ (axes.gainToY (0.0f), 351.0f);
    // Four steps of 3 dB make up the 12 dB from the middle to the top.
    EXPECT_EQ (axes.getLevelStep(), 3.0f);
    EXPECT_EQ (axes.getLevelStepCount(), 4);
    // A drag's motion keeps going beyond the axis' end.
    EXPECT_GT (axes.frequencyMovedBy (20000.0f, 100.0f), 24000.0f);
}

TEST (MeasuredCurve, WithAVersionTheMagnitudesAreCopiedOnlyWhenItMovedOn)
{
    // The curve is polled at the analyser's rate; copying 4096 magnitudes each time
    // for a measurement that has not changed is work for nothing.
    gui::PlotAxes axes;
    axes.layout (t618test::wideWidth, t618test::referenceHeight);
    axes.setSampleRate (48000.0f);
    int asked = 0;
    juce::uint32 version = 1;
    double level = 1.0;
    // The first callback supplies the magnitudes and the second their version; update() returns
    // whether the path was built again. Both capture by reference, so the test steers the curve by
    // changing level and version between updates.
    gui::MeasuredCurve curve (
        [&]
        {
            ++asked;
            return std::vector<double> (64, level);
        },
        [&] { return version; });

    EXPECT_TRUE (curve.update (axes));
    EXPECT_FALSE (curve.update (axes));
    EXPECT_EQ (asked, 1) << "the same version";

    // The curve goes by the version, so a new level without the increment would go unnoticed.
    level = 2.0;
    ++version;
    EXPECT_TRUE (curve.update (axes));
    EXPECT_EQ (asked, 2);
    // All 64 magnitudes are 2, so the level is about 6.02 dB at whatever frequency is asked for.
    EXPECT_NEAR (curve.levelAt (1000.0f, 48000.0f), 20.0f * std::log10 (2.0f), 1.0e-4f);

    ++version; // measured again, the same magnitudes: copied, the path kept
    EXPECT_FALSE (curve.update (axes));
    EXPECT_EQ (asked, 3);

    axes.setRange (6.0f); // new axes: built again, and the magnitudes taken fresh
    EXPECT_TRUE (curve.update (axes));
    EXPECT_EQ (asked, 4);
    // Neither the version nor the axes have moved since the last update; invalidate() alone makes
    // the next one ask and build.
    curve.invalidate();
    EXPECT_TRUE (curve.update (axes));
    EXPECT_EQ (asked, 5);

    // Without a version every update asks.
    int unversionedAsks = 0;
    gui::MeasuredCurve plain (
        [&]
        {
            ++unversionedAsks;
            return std::vector<double> (64, 1.0);
        });
    plain.update (axes);
    plain.update (axes);
    EXPECT_EQ (unversionedAsks, 2);
}

TEST (DisplaySettings, TheFirstSyncTakesEverySettingThenOnlyWhatChanged)
{
    gui::DisplaySettings settings;
    const int every = gui::DisplaySettings::inputTrace | gui::DisplaySettings::outputTrace | gui::DisplaySettings::range
                      | gui::DisplaySettings::piano | gui::DisplaySettings::analyserRange
                      | gui::DisplaySettings::resolution | gui::DisplaySettings::speed | gui::DisplaySettings::tilt
                      | gui::DisplaySettings::colours;
    // sync() is given the range now shown and returns a bit for each setting that needs taking.
    // The first call reports the range as well, although 26 is already the shared one; the second
    // finds nothing left.
    EXPECT_EQ (settings.sync (26.0f), every);
    EXPECT_EQ (settings.sync (26.0f), 0);

    core::globalGuiSettings().specTilt = 15;
    core::globalGuiSettings().bandColours[4] = 0xff010203;
    // Changing one band's colour is enough to raise the single bit that stands for them all.
    EXPECT_EQ (settings.sync (26.0f), gui::DisplaySettings::tilt | gui::DisplaySettings::colours);
    EXPECT_EQ (settings.getTilt(), 15);
    EXPECT_EQ (settings.getBandColour (4).getARGB(), 0xff010203u);

    // The range is the display's: one shown otherwise is taken back to the shared one.
    EXPECT_EQ (settings.sync (6.0f), gui::DisplaySettings::range);
    // The 6 passed in was only compared with the shared range, not stored.
    EXPECT_EQ (settings.getRange(), 26.0f);
}

TEST (DisplaySettings, WritersShareTheValueAndWriteTheFile)
{
    // The range is limited to 2 to 26 dB before it is stored, and the limited value is returned:
    // 40 gives 26 and 1 gives 2. The later write replaces the earlier, so the shared settings and
    // the file both hold 2 below.
    EXPECT_EQ (gui::DisplaySettings::writeRange (40.0f), 26.0f);
    EXPECT_EQ (gui::DisplaySettings::writeRange (1.0f), 2.0f);
    EXPECT_EQ (core::globalGuiSettings().curveRange.load(), 2.0f);
    EXPECT_EQ (bank::readSetting ("iir_range").getFloatValue(), 2.0f);
    gui::DisplaySettings::writePianoOn (true);
    EXPECT_TRUE (core::globalGuiSettings().pianoOn.load());
    EXPECT_EQ (bank::readSetting ("iir_piano_on"), "1");
}

struct PartsFixture : ::testing::Test
{
    void SetUp() override
    {
        // The axes are laid out first because the bands are updated against them. The sync uses up
        // the first report of every setting, so a test starts with settings already taken.
        axes.layout (t618test::wideWidth, t618test::referenceHeight);
        settings.sync (axes.getRange());
        bands.update (source->getControlSnapshot(), axes);
    }

    std::unique_ptr<t618test::FakeDisplaySource> source = t618test::makeSource();
    gui::PlotAxes axes;
    gui::DisplayBands bands;
    gui::DisplaySettings settings;
    std::vector<std::pair<int, bool>> solos;
    // Built from source->rows and bands, so both must stay declared above it: members are
    // constructed in declaration order and destroyed in reverse. Solo writes land in solos instead
    // of reaching a processor.
    gui::BandEdits edits { source->rows, bands, [this] (int band, bool alone) { solos.emplace_back (band, alone); } };
    RecordingHost host;
    NoTimers timers;
    juce::Component display;
};

TEST_F (PartsFixture, TheSoloIsWrittenOnceForEachChangeAndFollowsTheEditedBand)
{
    int shown = 0;
    edits.onSoloChanged = [&shown] { ++shown; };
    // Traced through: the first call writes { 2, true } and its repeat nothing; following to band
    // 5 writes { 5, true } once; band -1 ends the solo as { -1, false } although true was asked
    // for. That makes three writes and three notifications.
    edits.setSolo (2, true);
    edits.setSolo (2, true);
    edits.followSolo (5);
    edits.followSolo (5);
    edits.setSolo (-1, true); // no band is never alone
    const std::vector<std::pair<int, bool>> expected { { 2, true }, { 5, true }, { -1, false } };
    EXPECT_EQ (solos, expected);
    EXPECT_EQ (shown, 3);
    edits.followSolo (3); // without a solo nothing follows
    EXPECT_EQ (solos.size(), 3u);
}

TEST_F (PartsFixture, TheCardAsksForNewFocusOnlyForAnotherBandAndARefreshAfterEachEdit)
{
    display.setSize (t618test::wideWidth, t618test::referenceHeight);
    gui::BandCardControl card (display, host, { timers, 1, 2 }, axes, bands, settings, edits);
    // Added as a child without being made visible, so the card has to show its bubble itself.
    display.addChildComponent (card.getBubble());
    // The second call names the band already shown and must not ask for the focus again.
    card.show (2);
    card.show (2);
    EXPECT_EQ (host.count ("focusChanged"), 1);
    EXPECT_TRUE (card.isShown());

    const bool wasOn = t618test::plainValue (*source, ids::eq3ActBtn) > 0.5f;
    // Calls the bubble's handler directly, as a press of its power button would. Bands count from
    // zero, so band 2 flips eq3ActBtn.
    card.getBubble().onPower (2);
    EXPECT_EQ (host.count ("refreshCurve"), 1);
    EXPECT_EQ (t618test::plainValue (*source, ids::eq3ActBtn) > 0.5f, ! wasOn);
    // Switching a band's power must not write a solo.
    EXPECT_TRUE (solos.empty());
}

TEST_F (PartsFixture, AChipClickWritesTheSettingAndAsksTheDisplayToTakeIt)
{
    // The analyser gets a source of its own, apart from the fixture's.
    auto scratch = t618test::makeSource();
    gui::SpectrumAnalyserComponent analyser (*scratch);
    gui::DisplayChipRow chips (display, host, settings, analyser);
    chips.get (gui::DisplayChipRow::inChip).onClick();
    // Comparing the whole list proves there was one request and no other. The host only records
    // it, so the values checked next were written by the click itself and not by a sync.
    EXPECT_EQ (host.calls, juce::StringArray ("syncSharedSettings"));
    EXPECT_FALSE (core::globalGuiSettings().analyserInOn.load());
    EXPECT_EQ (bank::readSetting ("iir_in_on"), "0");

    chips.handleAnalyserMenuResult (1); // Freeze: this window's own, nothing asked
    EXPECT_TRUE (analyser.isFrozen());
    EXPECT_EQ (chips.get (gui::DisplayChipRow::analyserChip).getText(), "FROZEN");
    // Still the one call from the chip click: freezing added none.
    EXPECT_EQ (host.calls.size(), 1);
}
} // namespace
