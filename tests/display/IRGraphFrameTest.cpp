// The display's frame: geometry and axes, the measured curve, the dots, the
// shared settings, the pause/show matrix with the solo, and destruction.

#include "DisplayTestSupport.h"

#include "core/GlobalGuiSettings.h"
#include "display/AnalyserFloor.h"
#include "model/Identifiers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace t618;
using t618::gui::IRGraph;
using t618test::DisplayFixture;

namespace
{
// Checks the display down to pixels, decibels and parameter ids, on a graph fed by a fake source
// that the fixture builds for each test. Curve tests write one magnitude per FFT bin into
// response, call refreshCurve and read the drawn path back as the points collected here. Dot tests
// go through the parameters instead and compare the dots with what the axes map. Timers are not
// waited for: a test calls timerCallback itself, so a shared setting arrives exactly when the test
// says so. The destruction tests reset the graph while the source and its listeners live on, and
// read what reached them.
std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    // Only moves and straight lines count. In a quadratic or cubic element x1 and y1 hold a
    // control point, which need not lie on the curve.
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back (it.x1, it.y1);
    return points;
}

// The pixel values depend on each other. The plot spans x 16 to 1048 and y 41 to 661, and the
// tests below take their edges from these numbers.
TEST_F (DisplayFixture, GeometryAtTheEditorSize)
{
    EXPECT_EQ (graph->getAxes().getHeaderArea(), juce::Rectangle<int> (0, 0, 1092, 38));
    EXPECT_EQ (graph->getAxes().getPlotArea(), juce::Rectangle<int> (16, 41, 1032, 620));
    // The labels begin 2 px under the plot: 41 + 620 = 661, then 663.
    EXPECT_EQ (graph->getAxes().getLabelArea(), juce::Rectangle<int> (16, 663, 1032, 21));
    EXPECT_EQ (graph->getAnalyser().getBounds(), graph->getAxes().getPlotArea());
    EXPECT_EQ (graph->getOverlay().getBounds(), graph->getLocalBounds());
    // The right-hand chips are packed from the plot's right edge with gaps of 6 px: this one ends
    // at 1002 + 46 = 1048, the next at 950 + 46 = 996, then 944 and 860. The keys chip alone
    // starts from the left edge.
    EXPECT_EQ (graph->getChips().get (gui::DisplayChipRow::outChip).getBounds(),
               juce::Rectangle<int> (1002, 7, 46, 24));
    EXPECT_EQ (graph->getChips().get (gui::DisplayChipRow::inChip).getBounds(), juce::Rectangle<int> (950, 7, 46, 24));
    EXPECT_EQ (graph->getChips().get (gui::DisplayChipRow::rangeChip).getBounds(),
               juce::Rectangle<int> (866, 7, 78, 24));
    EXPECT_EQ (graph->getChips().get (gui::DisplayChipRow::analyserChip).getBounds(),
               juce::Rectangle<int> (760, 7, 100, 24));
    EXPECT_EQ (graph->getChips().get (gui::DisplayChipRow::keysChip).getBounds(), juce::Rectangle<int> (16, 7, 34, 24));
    // The wheel strip lies inside the plot, over its last 34 px (1048 - 34 = 1014), so it shares
    // that space with the curve.
    EXPECT_EQ (graph->getAxes().getRangeWheelArea(), juce::Rectangle<int> (1014, 41, 34, 620));
    EXPECT_EQ (graph->getName(), "kPlot");
    EXPECT_EQ (graph->getChips().get (gui::DisplayChipRow::inChip).getName(), "kPlotIn");
    EXPECT_EQ (graph->getChips().get (gui::DisplayChipRow::keysChip).getName(), "kPlotPiano");
}

// Both axes are tested in each direction. The vertical one is linear: 620 px over 52 dB is about
// 11.92 px per dB, with 0 dB in the middle at 41 + 310 = 351.
TEST_F (DisplayFixture, AxisMappingsSpanTenHertzToNyquistAndTheRange)
{
    EXPECT_FLOAT_EQ (graph->getAxes().frequencyToX (10.0f), 16.0f);
    EXPECT_FLOAT_EQ (graph->getAxes().frequencyToX (22050.0f), 1048.0f);
    // Frequencies outside the axis are held at its ends, so nothing is placed left of 16 or right
    // of 1048.
    EXPECT_FLOAT_EQ (graph->getAxes().frequencyToX (1.0f), 16.0f);
    EXPECT_FLOAT_EQ (graph->getAxes().frequencyToX (40000.0f), 1048.0f);
    EXPECT_NEAR (graph->getAxes().xToFrequency (16.0f), 10.0f, 1.0e-3f);
    // The round trip gets a tolerance because the position passes through a float pixel value on
    // its way back to hertz.
    EXPECT_NEAR (graph->getAxes().xToFrequency (graph->getAxes().frequencyToX (1234.0f)), 1234.0f, 0.05f);
    EXPECT_FLOAT_EQ (graph->getAxes().gainToY (0.0f), 351.0f);
    EXPECT_FLOAT_EQ (graph->getAxes().gainToY (26.0f), 41.0f);
    EXPECT_FLOAT_EQ (graph->getAxes().gainToY (-26.0f), 661.0f);
    EXPECT_FLOAT_EQ (graph->getAxes().yToGain (41.0f), 26.0f);
    EXPECT_NEAR (graph->getAxes().yToGain (graph->getAxes().gainToY (-7.5f)), -7.5f, 1.0e-4f);
}

// A level outside the range is held 2 px past the edge of the plot, so that the line leaves the
// view instead of running along its border.
TEST_F (DisplayFixture, TheCurveSkipsBinZeroAndDrawsNonFiniteMagnitudesAtZeroDecibels)
{
    // 4096 magnitudes stand for an FFT of 8192, so at 44100 Hz the bins are 44100 / 8192 = 5.38 Hz
    // apart.
    response.assign (4096, 1.0);
    response[0] = 1000.0;          // 60 dB at DC: never drawn
    response[100] = std::nan (""); // drawn at 0 dB
    response[200] = 0.0;           // -120 dB: 2 px below the plot
    response[300] = 1.0e6;         // 120 dB: 2 px above the plot
    graph->refreshCurve();

    // A point per bin from bin 1, and one where each side of a spike leaves the plot.
    const auto points = pointsOf (graph->getCurve().getPath());
    // Bins 1 to 4095 give 4095 points. The two spikes each cross an edge on the way out and again
    // on the way back, which adds 2 x 2 = 4.
    ASSERT_EQ (points.size(), 4095u + 4u);
    EXPECT_FLOAT_EQ (points.front().x, 16.0f); // bin 1 (5.38 Hz) sits at the left edge
    EXPECT_FLOAT_EQ (points.front().y, 351.0f);
    // Finds a bin's point by its exact x. That works because the test repeats the same float
    // mapping, and the added crossing points lie between bins. A bin without a point gives NaN,
    // which fails the comparison.
    auto yOfBin = [&] (int bin)
    {
        const float x = graph->getAxes().frequencyToX ((float) (bin * 44100.0 / 8192.0));
        const auto it = std::find_if (points.begin(), points.end(), [x] (auto p) { return p.x == x; });
        return it == points.end() ? std::nanf ("") : it->y;
    };
    EXPECT_FLOAT_EQ (yOfBin (100), 351.0f);
    EXPECT_FLOAT_EQ (yOfBin (200), 663.0f);
    EXPECT_FLOAT_EQ (yOfBin (300), 39.0f);
}

// A segment that leaves the plot keeps its slope up to the edge: the curve is
// clipped where it crosses the edge, not bent towards a point stopped at it.
TEST_F (DisplayFixture, ACurveLeavingThePlotKeepsItsSlopeUpToTheEdge)
{
    // A fourth-order high-pass at 40 Hz, which falls through -26 dB between two bins.
    response.assign (4096, 1.0);
    // Starts at bin 1, as bin 0 is not drawn. Bin 3 (16.1 Hz) comes to -31.5 dB and bin 4 (21.5
    // Hz) to -21.5 dB, so the -26 dB edge is crossed a little over halfway between them.
    for (size_t i = 1; i < response.size(); ++i)
        response[i] = std::min (1.0, std::pow (i * 44100.0 / 8192.0 / 40.0, 4.0));
    graph->refreshCurve();

    const auto points = pointsOf (graph->getCurve().getPath());
    // Reads the height of the drawn line at any x by interpolating in the segment that covers it.
    // Segments without width are passed over, since they would divide by zero; they occur at the
    // left edge, where bins below 10 Hz share one x. An x that no segment covers gives NaN and
    // fails the check.
    auto drawnY = [&] (float x)
    {
        for (size_t i = 1; i < points.size(); ++i)
            if (points[i - 1].x <= x && x <= points[i].x && points[i].x > points[i - 1].x)
                return points[i - 1].y
                       + (points[i].y - points[i - 1].y) * (x - points[i - 1].x) / (points[i].x - points[i - 1].x);
        return std::nanf ("");
    };
    const auto plot = graph->getAxes().getPlotArea().toFloat();
    // Ten segments are enough: they cover the climb, the crossing and the start of the flat part,
    // which is reached at bin 8 (43 Hz).
    for (int bin = 2; bin < 12; ++bin)
    {
        const float x0 = graph->getAxes().frequencyToX ((float) ((bin - 1) * 44100.0 / 8192.0));
        const float x1 = graph->getAxes().frequencyToX ((float) (bin * 44100.0 / 8192.0));
        const float y0 = graph->getAxes().gainToY ((float) (20.0 * std::log10 (response[(size_t) bin - 1])));
        const float y1 = graph->getAxes().gainToY ((float) (20.0 * std::log10 (response[(size_t) bin])));
        for (float t : { 0.25f, 0.5f, 0.75f })
        {
            // The expected height comes from the unclipped ends. Between bins 3 and 4 at t = 0.75
            // it is about 637; a line drawn from a point stopped at 663 would pass near 621 there,
            // far outside the tolerance of 0.01.
            const float y = y0 + (y1 - y0) * t;
            if (y < plot.getY() || y > plot.getBottom())
                continue; // beyond the plot: where the curve is not seen
            EXPECT_NEAR (drawnY (x0 + (x1 - x0) * t), y, 0.01f) << "bin " << bin << " + " << t;
        }
    }
}

// With no magnitudes there is not even a starting point, and a curve drawn earlier must not stay
// behind.
TEST_F (DisplayFixture, AnEmptyResponseLeavesNoCurve)
{
    response.clear();
    graph->refreshCurve();
    EXPECT_TRUE (graph->getCurve().getPath().isEmpty());
}

// The path depends on the range as well as on the magnitudes, so an unchanged response is no
// reason to keep the old path. Here applyRange has to redraw without another refreshCurve.
TEST_F (DisplayFixture, TheSameVectorAtAnotherRangeStillRebuildsThePath)
{
    response.assign (4096, 2.0); // +6 dB
    graph->refreshCurve();
    // Index 10 is bin 11, as the points start at bin 1 and a flat curve inside the plot adds no
    // crossings. A gain of 6.02 dB puts it at about 279 for 26 dB and about 195 for 12 dB.
    const float at26 = pointsOf (graph->getCurve().getPath())[10].y;
    EXPECT_NEAR (at26, 351.0f - 620.0f * 6.02f / 52.0f, 0.1f);
    graph->applyRange (12.0f);
    EXPECT_NEAR (pointsOf (graph->getCurve().getPath())[10].y, 351.0f - 620.0f * 6.02f / 24.0f, 0.1f);
}

// Looks levels up by frequency rather than by pixel. Bin 2 is at 10.77 Hz, where a magnitude of 10
// reads as 20 dB.
TEST_F (DisplayFixture, ResponseLevelInterpolatesTheMagnitudes)
{
    response.assign (4096, 1.0);
    response[2] = 10.0;
    graph->refreshCurve();
    const auto& curve = graph->getCurve();
    EXPECT_NEAR (curve.levelAt (2.0f * 44100.0f / 8192.0f, 44100.0f), 20.0f, 1.0e-4f);
    EXPECT_NEAR (curve.levelAt (1000.0f, 44100.0f), 0.0f, 1.0e-4f);
    // A negative frequency must not index before the first magnitude; it reads 0 dB, the level of
    // the lowest bins here.
    EXPECT_NEAR (curve.levelAt (-5.0f, 44100.0f), 0.0f, 1.0e-4f);
}

//==============================================================================
TEST_F (DisplayFixture, DotsOfThePeakingBandsAndShelvesFollowTheirParameters)
{
    set (ids::eq2FreqSldr, 500.0f);
    set (ids::eq2GainSldr, -6.0f);
    set (ids::eq2ActBtn, 1.0f);
    // The shelf's parameter is not in decibels: its value of 1 becomes a gain of 3, and 20 log10
    // (3) = 9.542 dB.
    set (ids::lsfGainSldr, 1.0f); // low shelf at +9.54 dB
    set (ids::lsActvBtn, 0.0f);

    const auto& dot = graph->getBands().getDot (1);
    EXPECT_FLOAT_EQ (dot.frequency, 500.0f);
    EXPECT_FLOAT_EQ (dot.gain, -6.0f);
    EXPECT_TRUE (dot.active);
    EXPECT_FLOAT_EQ (dot.x, graph->getAxes().frequencyToX (500.0f));
    EXPECT_FLOAT_EQ (dot.y, graph->getAxes().gainToY (-6.0f));
    EXPECT_NEAR (graph->getBands().getDot (band::lowShelf).gain, 9.542f, 1.0e-3f);
    EXPECT_FALSE (graph->getBands().getDot (band::lowShelf).active);
}

// A filter at its off step still needs a place on the axis to be seen and grabbed, so its dot
// takes the nearest step that has a frequency. The step overrules the button: both filters are
// switched on here and both dots are still inactive.
TEST_F (DisplayFixture, FiltersAtTheirOffStepsSitAtTheirNearestRealStepSwitchedOff)
{
    set (ids::hpActvBtn, 1.0f);
    set (ids::lpActvBtn, 1.0f);
    set (ids::hpfSldr, 0.0f);
    set (ids::lpfSldr, 8.0f);
    EXPECT_FLOAT_EQ (graph->getBands().getDot (band::highPass).frequency, 20.0f);
    EXPECT_FALSE (graph->getBands().getDot (band::highPass).active);
    EXPECT_FLOAT_EQ (graph->getBands().getDot (band::lowPass).frequency, 19850.211f);
    EXPECT_FALSE (graph->getBands().getDot (band::lowPass).active);

    // A real step brings the dot back to active without touching the button again.
    set (ids::hpfSldr, 5.0f);
    EXPECT_FLOAT_EQ (graph->getBands().getDot (band::highPass).frequency, 70.0f);
    EXPECT_TRUE (graph->getBands().getDot (band::highPass).active);
    // The filter dots sit on their own rendered curves.
    EXPECT_FLOAT_EQ (graph->getBands().getDot (band::highPass).gain,
                     graph->getBands().getResponse().gainAt (band::highPass, 70.0f));
}

TEST_F (DisplayFixture, AShapeOrLowPassStepThatIsNotFiniteIsDrawnAsTheChainPlaysIt)
{
    // A value that is not finite waits for the housekeeping tick to put its default
    // back; meanwhile the chain plays Bell and a low-pass at its off step.
    const float notFinite = std::numeric_limits<float>::quiet_NaN();
    set (ids::lpActvBtn, 1.0f);
    // Stores into the raw value directly, so the NaN gets past the parameter's normal way of
    // setting; refreshCurve then makes the display read it.
    source->parameters.getRawParameterValue (ids::lmbTypeSldr)->store (notFinite);
    source->parameters.getRawParameterValue (ids::lpfSldr)->store (notFinite);
    graph->refreshCurve();
    EXPECT_EQ (graph->getCard().makeState (1).shape, 2) << "Bell";
    EXPECT_FALSE (graph->getBands().getDot (band::lowPass).active) << "the low-pass is off";
}

// Nyquist is 16000 Hz here, below the 19850 Hz at which the dot would otherwise sit. It is held at
// 15200 Hz, which is 0.95 of Nyquist, while a step below that limit keeps its own frequency.
TEST_F (DisplayFixture, AtThirtyTwoKilohertzTheLowPassDotIsPulledUnderNyquist)
{
    build (32000.0);
    set (ids::lpfSldr, 8.0f);
    EXPECT_FLOAT_EQ (graph->getBands().getDot (band::lowPass).frequency, 15200.0f);
    set (ids::lpfSldr, 2.0f);
    EXPECT_FLOAT_EQ (graph->getBands().getDot (band::lowPass).frequency, 5040.357f);
}

// Two gains exist during a hunt: the forced one, which is drawn, and the one set by the parameter,
// which the edits go on reporting. Mixing them up would write -12 dB over the user's 4 dB.
TEST_F (DisplayFixture, FrequencyHuntingShowsItsForcedGain)
{
    set (ids::eq3GainSldr, 4.0f);
    // As the panel forces a band: the band and mode, then its gain again.
    auto& chains = source->getWindowChains();
    chains.setHuntBand (core::WindowChains::mainChain, 2);
    chains.exchangeHuntMode (core::WindowChains::mainChain, core::WindowChains::huntCut);
    chains.setParameter (core::WindowChains::mainChain, param::bandGain (2), 4.0f);
    graph->refreshCurve();
    EXPECT_FLOAT_EQ (gui::DisplayBands::read (source->getControlSnapshot()).gain[2], -12.0f);
    EXPECT_FLOAT_EQ (graph->getBands().getDot (2).gain, -12.0f);
    EXPECT_FLOAT_EQ (graph->getEdits().getBandGainDb (2), 4.0f);

    // Ending the hunt takes the same three steps, and the dot returns to the 4 dB that were kept
    // all along.
    chains.setHuntBand (core::WindowChains::mainChain, core::WindowChains::noBand);
    chains.exchangeHuntMode (core::WindowChains::mainChain, core::WindowChains::huntOff);
    chains.setParameter (core::WindowChains::mainChain, param::bandGain (2), 4.0f);
    graph->refreshCurve();
    EXPECT_FLOAT_EQ (graph->getBands().getDot (2).gain, 4.0f);
}

// A rate of zero or less would leave the frequency axis without a usable upper end, so the last
// good rate stays in force.
TEST_F (DisplayFixture, SampleRatesOfZeroOrBelowAreIgnored)
{
    graph->setSampleRate (0.0f);
    graph->setSampleRate (-1.0f);
    EXPECT_EQ (graph->getSampleRate(), 44100.0f);
    graph->setSampleRate (96000.0f);
    EXPECT_EQ (graph->getSampleRate(), 96000.0f);
    // The FFT grows with the rate to keep the bins narrow: 96000 / 16384 = 5.86 Hz, close to the
    // 5.38 Hz at 44100. The right edge moves to the new Nyquist of 48000 Hz.
    EXPECT_EQ (graph->getBands().getResponse().getFftSize(), 16384);
    EXPECT_FLOAT_EQ (graph->getAxes().frequencyToX (48000.0f), 1048.0f);
}

//==============================================================================
TEST_F (DisplayFixture, SharedSettingsReachTheDisplayOnItsNextTick)
{
    auto& s = core::globalGuiSettings();
    s.analyserInOn = false;
    s.curveRange = 12.0f;
    s.pianoOn = true;
    // These four are stored as whole numbers. The range of 60 becomes a floor of -60 dB, the
    // resolution is an FFT order, the speed is a choice and the tilt is in tenths, so 15 gives 1.5
    // dB per octave.
    s.specRange = 60;
    s.specRes = 13;
    s.specSpeed = 4;
    s.specTilt = 15;
    s.bandColours[3] = 0xff112233;
    graph->timerCallback (IRGraph::settingsTimer);

    EXPECT_FALSE (graph->getChips().get (gui::DisplayChipRow::inChip).isLit());
    EXPECT_TRUE (graph->getAnalyser().isInputHidden());
    EXPECT_FALSE (graph->getAnalyser().isOutputHidden());
    EXPECT_EQ (graph->getAxes().getRange(), 12.0f);
    EXPECT_EQ (graph->getChips().get (gui::DisplayChipRow::rangeChip).getText(),
               juce::String::fromUTF8 ("\xc2\xb1") + "12 dB");
    EXPECT_TRUE (graph->getSettings().isPianoOn());
    EXPECT_TRUE (graph->getChips().get (gui::DisplayChipRow::keysChip).isLit());
    EXPECT_EQ (gui::getAnalyserFloor(), -60.0f);
    EXPECT_EQ (graph->getAnalyser().getOrderSetting(), 13);
    EXPECT_EQ (graph->getAnalyser().getOutputChannel().getSpeed(),
               2500.0f * gui::SpectrumAnalyserComponent::speedFrameScale);
    EXPECT_FLOAT_EQ (graph->getAnalyser().getInputChannel().getTilt(), 1.5f);
    EXPECT_EQ (graph->getSettings().getBandColour (3).getARGB(), 0xff112233u);
    // New settings change how the curves look, so the frame must be told to draw them again.
    EXPECT_TRUE (graph->getFrame().areCurvesDirty());
}

// A tick while hidden is skipped, not lost: the setting stays in the shared store and the first
// tick after showing picks it up.
TEST_F (DisplayFixture, AHiddenDisplayDoesNotSync)
{
    graph->setVisible (false);
    core::globalGuiSettings().curveRange = 6.0f;
    graph->timerCallback (IRGraph::settingsTimer);
    EXPECT_EQ (graph->getAxes().getRange(), 26.0f);
    graph->setVisible (true);
    graph->timerCallback (IRGraph::settingsTimer);
    EXPECT_EQ (graph->getAxes().getRange(), 6.0f);
}

//==============================================================================
struct Step
{
    enum Kind
    {
        pause,
        resume,
        hide,
        show
    } kind;
};

// A row of the table: the steps taken on a new display with a solo running, and the state they
// must end in.
struct MatrixCase
{
    // Becomes part of the test's name, so it has to be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    std::vector<Step::Kind> steps;
    // Pausing and hiding are separate states, and this is true only when neither holds at the end.
    // Showing a paused display therefore does not start it.
    bool running;
    // False as soon as one of the steps hides the plot; showing it again does not bring the solo
    // back.
    bool soloKept;
};

class PauseShowMatrix : public DisplayFixture, public ::testing::WithParamInterface<MatrixCase>
{
};

TEST_P (PauseShowMatrix, TimersRunOnlyWhenShownAndNotPausedAndAHiddenPlotNeverKeepsASolo)
{
    // The solo is set before the first step, with the alone flag on, so that both the band and the
    // flag can be seen to survive or be cleared.
    graph->getEdits().setSolo (2, true);
    for (auto step : GetParam().steps)
    {
        switch (step)
        {
            case Step::pause: graph->setPaused (true); break;
            case Step::resume: graph->setPaused (false); break;
            case Step::hide: graph->setPlotShown (false); break;
            case Step::show: graph->setPlotShown (true); break;
        }
    }
    EXPECT_EQ (graph->getTicks().isTimerRunning (IRGraph::curveTimer), GetParam().running);
    EXPECT_EQ (graph->getAnalyser().isTicking(), GetParam().running);
    // One periodic timer at a time: the frame timer syncs the shared settings while it
    // runs, their own timer while it stands.
    EXPECT_NE (graph->getTicks().isTimerRunning (IRGraph::settingsTimer), GetParam().running);
    EXPECT_FALSE (graph->getAnalyser().isTimerRunning()) << "the display ticks its analyser";

    const int expected = GetParam().soloKept ? 2 : -1;
    EXPECT_EQ (graph->getEdits().getSoloBand(), expected);
    // The chains must agree with the display. A solo left in the chains would go on shaping the
    // sound with nothing on screen to show it.
    EXPECT_EQ (source->chains.soloBand, expected);
    EXPECT_EQ (source->chains.soloAlone, GetParam().soloKept);
}

INSTANTIATE_TEST_SUITE_P (
    Table, PauseShowMatrix,
    ::testing::Values (MatrixCase { "start", {}, true, true }, MatrixCase { "paused", { Step::pause }, false, true },
                       MatrixCase { "resumed", { Step::pause, Step::resume }, true, true },
                       MatrixCase { "hidden", { Step::hide }, false, false },
                       MatrixCase { "hiddenThenShown", { Step::hide, Step::show }, true, false },
                       // The stuck solo: hiding while paused clears it all the same.
                       MatrixCase { "hiddenWhilePaused", { Step::pause, Step::hide }, false, false },
                       MatrixCase { "pausedWhileHidden", { Step::hide, Step::pause }, false, false },
                       MatrixCase { "shownWhilePaused", { Step::hide, Step::pause, Step::show }, false, false },
                       MatrixCase {
                           "resumedAfterShow", { Step::hide, Step::pause, Step::show, Step::resume }, true, false },
                       MatrixCase { "resumedWhileHidden", { Step::hide, Step::pause, Step::resume }, false, false }),
    [] (const auto& param) { return std::string (param.param.name); });

// The measured curve includes the solo, so each change must ask for one new measurement, and only
// one.
TEST_F (DisplayFixture, SoloReachesBothChainsAndAsksForANewMeasurement)
{
    const int requestsBefore = source->chains.curveRefreshRequests;
    graph->getEdits().setSolo (5, false);
    EXPECT_EQ (source->chains.soloBand, 5);
    EXPECT_FALSE (source->chains.soloAlone);
    EXPECT_EQ (source->chains.curveRefreshRequests, requestsBefore + 1);
    graph->getEdits().setSolo (-1, true); // no band: never alone
    EXPECT_FALSE (graph->getEdits().isSoloAlone());
    EXPECT_FALSE (source->chains.soloAlone);
}

// A host that hears a gesture begin waits for its end. Destroying the display with the mouse still
// down must therefore close exactly what the press opened.
TEST_F (DisplayFixture, DestructionEndsEveryOpenGestureAndClearsTheSolo)
{
    set (ids::eq2GainSldr, 3.0f);
    // Created after the gain is set, so only gestures from the press are counted.
    t618test::GestureCounter counter (source->holder);
    graph->getEdits().setSolo (3, false);
    graph->mouseDown (at (dotPos (1)));
    EXPECT_EQ (counter.totalBegins, 2); // frequency and gain of the pressed band
    EXPECT_EQ (counter.totalEnds, 0);
    graph.reset();
    EXPECT_EQ (counter.totalEnds, 2);
    EXPECT_EQ (counter.endsOf (ids::eq2FreqSldr), 1);
    EXPECT_EQ (counter.endsOf (ids::eq2GainSldr), 1);
    EXPECT_EQ (source->chains.soloBand, -1);
}

/** The solo the main chain holds at each gesture end a host hears. */
struct GestureEndWatcher : juce::AudioProcessorParameter::Listener
{
    // Listens to all parameters, because a group drag opens gestures on more than one band. The
    // destructor takes the listener off each of them again, so the watcher must go before the
    // processor does.
    explicit GestureEndWatcher (t618test::FakeDisplaySource& s) : source (s), processor (s.holder)
    {
        for (auto* param : processor.getParameters())
            param->addListener (this);
    }
    ~GestureEndWatcher() override
    {
        for (auto* param : processor.getParameters())
            param->removeListener (this);
    }
    void parameterValueChanged (int, float) override {}
    // Notes the solo at the moment of the call. Reading it after the destruction would show only
    // the final -1 and tell nothing about the order.
    void parameterGestureChanged (int, bool starting) override
    {
        if (! starting)
            soloAtEnds.push_back (source.chains.soloBand);
    }

    t618test::FakeDisplaySource& source;
    juce::AudioProcessor& processor;
    std::vector<int> soloAtEnds;
};

// A display that goes in the middle of a group drag ends every gesture it opened
// first, while it is still whole: a host hears each end before the display takes
// anything else down (its solo still stands then).
TEST_F (DisplayFixture, DestructionEndsTheGesturesOfAGroupDragFirst)
{
    set (ids::eq2GainSldr, 3.0f);
    set (ids::eq3GainSldr, -3.0f);
    // Shift-clicking gathers dots into a group, which the later plain press on one of its dots
    // then drags as a whole.
    const juce::ModifierKeys shiftClick (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
    for (int b : { 1, 2 })
    {
        graph->mouseDown (at (dotPos (b), shiftClick));
        graph->mouseUp (at (dotPos (b), shiftClick));
    }
    // Comes after the clicks, so that gestures they may have opened and closed are not among the
    // recorded ends.
    GestureEndWatcher watcher (*source);
    graph->mouseDown (at (dotPos (1)));
    graph->mouseDrag (at (dotPos (1) + juce::Point<float> (20.0f, -10.0f)));
    ASSERT_EQ (graph->getEdits().getGestures().getOpenCount(), 4); // two bands, frequency and gain
    // The solo serves as a marker: an end that arrives before teardown records 3, and one that
    // arrives after the solo is cleared records -1.
    graph->getEdits().setSolo (3, false);

    graph.reset();
    ASSERT_EQ (watcher.soloAtEnds.size(), 4u);
    for (int solo : watcher.soloAtEnds)
        EXPECT_EQ (solo, 3) << "a gesture ended after the display began to go";
    EXPECT_EQ (source->chains.soloBand, -1);
}

// The help id goes from the weakest hint to the strongest: empty with nothing under the mouse, the
// frequency for a hovered dot, and during a drag the axis being moved.
TEST_F (DisplayFixture, HelpFollowsTheDraggedAxisTheHoveredDotOrTheCard)
{
    EXPECT_EQ (graph->getHelpParameterId(), "");
    graph->mouseMove (at (dotPos (0)));
    EXPECT_EQ (graph->getHelpParameterId(), ids::eq1FreqSldr);
    graph->mouseDown (at (dotPos (0)));
    // An offset that is all vertical selects the gain. The next one is all sideways and selects
    // the frequency, so the choice follows the drag and is not fixed by its first move.
    graph->mouseDrag (at (dotPos (0) + juce::Point<float> (0.0f, 40.0f)));
    EXPECT_EQ (graph->getHelpParameterId(), ids::eq1GainSldr);
    graph->mouseDrag (at (dotPos (0) + juce::Point<float> (60.0f, 0.0f)));
    EXPECT_EQ (graph->getHelpParameterId(), ids::eq1FreqSldr);
    graph->mouseUp (at (dotPos (0)));
}
} // namespace
