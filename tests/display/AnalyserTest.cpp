// The spectrum analyser: intake from the taps, the level and place of a sine, the
// tilt, the fall ballistics, the idle rule, order changes, freeze and peaks.

#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "common/AllocationCounter.h"
#include "common/TestNames.h"
#include "display/AnalyserFloor.h"
#include "display/SpectrumAnalyserComponent.h"
#include "model/Identifiers.h"

#include <cmath>

using t618::core::AnalyserTap;
using t618::gui::AnalyserChannel;
using t618::gui::SpectrumAnalyserComponent;

namespace
{
constexpr double rate = 44100.0;
// The analysed channels lay their trace out in this rectangle, and the fixture gives the component
// the same size, so a place worked out from its width holds for both.
const juce::Rectangle<float> bounds (0.0f, 0.0f, 1032.0f, 620.0f);

/** Writes samples into a tap as the audio thread would. */
void feed (AnalyserTap& tap, const std::vector<float>& samples)
{
    // The samples go into a one-channel buffer and reach the tap in a single write, however many
    // tap blocks they make up.
    juce::AudioBuffer<float> buffer (1, (int) samples.size());
    buffer.copyFrom (0, 0, samples.data(), (int) samples.size());
    tap.write (buffer);
}

// Phase starts at zero on each call, so two sines fed one after the other join smoothly only if
// the first holds a whole number of cycles.
std::vector<float> sine (double hz, float amplitude, int count, double fs = rate)
{
    std::vector<float> s ((size_t) count);
    for (int i = 0; i < count; ++i)
        s[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / fs);
    return s;
}

// A tone at this frequency completes exactly `bin` cycles in one window of 2^order samples, which
// puts its energy at one known bin. For bin 100 and order 12 at 44100 Hz that is 100 * 44100 /
// 4096 = 1076.66 Hz.
double binCentre (int bin, int order, double fs = rate)
{
    return bin * fs / (1 << order);
}

TEST (AnalyserChannel, SeveralBlocksInOneTickLeaveTheNewestSamplesInOrder)
{
    AnalyserTap tap;
    AnalyserChannel channel (tap);
    // The ramp counts from 1, so no fed sample can be mistaken for the zeros of the part of the
    // window not yet filled.
    std::vector<float> ramp (3 * AnalyserTap::blockLength);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) (i + 1);
    feed (tap, ramp);
    channel.update (false, bounds, rate);

    // The window is filled from its end: the newest sample sits at n - 1 and zeros stand before
    // the ramp. The indexing needs a default window at least three tap blocks long; with a shorter
    // one, n minus the ramp's size would be negative.
    const int n = channel.getSize();
    EXPECT_EQ (tap.getNumReady(), 0);
    EXPECT_FALSE (channel.isSilent());
    for (int i = 0; i < n - (int) ramp.size(); ++i)
        ASSERT_EQ (channel.getSamples()[i], 0.0f);
    for (size_t i = 0; i < ramp.size(); ++i)
        ASSERT_EQ (channel.getSamples()[n - (int) ramp.size() + (int) i], ramp[i]);
}

TEST (AnalyserChannel, MoreSamplesThanTheBufferHoldsKeepOnlyTheLast)
{
    AnalyserTap tap;
    AnalyserChannel channel (tap);
    channel.setOrder (9); // 512 samples
    // The ramp has to be longer than the window for the oldest samples to be pushed out. It must
    // hold at least 512 samples in any case, because the index below subtracts 512 from an
    // unsigned size.
    std::vector<float> ramp (4 * AnalyserTap::blockLength);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) i;
    feed (tap, ramp);
    channel.update (false, bounds, rate);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (channel.getSamples()[i], ramp[ramp.size() - 512 + (size_t) i]);
}

TEST (AnalyserChannel, ATickWithoutBlocksLeavesTheTraceAlone)
{
    AnalyserTap tap;
    AnalyserChannel channel (tap);
    feed (tap, sine (1000.0, 0.5f, 4096));
    channel.update (false, bounds, rate);
    // Taking the flag also clears it, so the second take below answers for the second update
    // alone.
    EXPECT_TRUE (channel.takePathChanged());
    // This is a copy, so the comparison after the next update is with the path as it was and not
    // with the channel's own object.
    const auto path = channel.getPath();
    channel.update (false, bounds, rate);
    EXPECT_FALSE (channel.takePathChanged());
    EXPECT_TRUE (channel.getPath() == path);
}

// One row of the path test. A block of the tone is fed before each tick; with amplitude 0 the
// frequency has no effect and the row is plain silence.
struct PointsCase
{
    const char* name;
    double hz;
    float amplitude;
    int ticks;
};

using AnalyserChannelPoints = ::testing::TestWithParam<PointsCase>;

TEST_P (AnalyserChannelPoints, ThePathHoldsThePointsTheTraceIsDrawnFrom)
{
    // The path is made from the points only when asked: after every tick it is the
    // points as they stand, the first starting the line and each other one a line to it.
    AnalyserTap tap;
    AnalyserChannel channel (tap);
    for (int tick = 0; tick < GetParam().ticks; ++tick)
    {
        feed (tap, sine (GetParam().hz, GetParam().amplitude, AnalyserTap::blockLength));
        channel.update (false, bounds, rate);
        const auto& points = channel.getPoints();
        // At least one line segment is required, otherwise the walk along the path would have next
        // to nothing to compare.
        ASSERT_GE (points.size(), 2u);
        size_t i = 0;
        for (juce::Path::Iterator it (channel.getPath()); it.next(); ++i)
        {
            // This stops a path with more elements than points before it indexes past the end; the
            // count after the loop catches a path with fewer.
            ASSERT_LT (i, points.size());
            EXPECT_EQ (it.elementType, i == 0 ? juce::Path::Iterator::startNewSubPath : juce::Path::Iterator::lineTo);
            // Exact equality is meant: the path should carry the very coordinates of the points,
            // with no rounding on the way.
            ASSERT_EQ (it.x1, points[i].x) << i;
            ASSERT_EQ (it.y1, points[i].y) << i;
        }
        EXPECT_EQ (i, points.size());
        // Neighbouring points may share an x, but the trace must not run backwards.
        for (size_t k = 1; k < points.size(); ++k)
            ASSERT_LE (points[k - 1].x, points[k].x) << k;
    }
}

INSTANTIATE_TEST_SUITE_P (Signals, AnalyserChannelPoints,
                          ::testing::Values (PointsCase { "Tone1k", 1000.0, 0.5f, 6 },
                                             PointsCase { "LowTone", 45.0, 0.9f, 4 },
                                             PointsCase { "Silence", 1000.0, 0.0f, 3 }),
                          [] (const ::testing::TestParamInfo<PointsCase>& param)
                          { return std::string (param.param.name); });

TEST (AnalyserChannel, ANewPathCountsAsAChangeOnlyWhenItDiffers)
{
    // Idle ticks make frames of silence: once the trace has sunk to the floor each new
    // path is the one shown, and the version stands; a sound moves it on by one.
    AnalyserTap tap;
    AnalyserChannel channel (tap);
    feed (tap, sine (1000.0, 0.5f, 4096));
    channel.update (false, bounds, rate);
    int ticks = 0;
    // The take in the condition answers for the update before it, so the loop ends at the first
    // idle update that left the path as it was. The limit of 500 keeps a trace that never rests
    // from hanging the test, and the assertion after it tells the two endings apart.
    for (; ticks < 500 && channel.takePathChanged(); ++ticks)
        channel.update (true, bounds, rate);
    ASSERT_LT (ticks, 500) << "the trace never settled";
    // The version is read after the trace has come to rest, so it is the base for both checks:
    // five idle updates leave it alone and one new sound adds exactly one.
    const auto settled = channel.getPathVersion();
    for (int i = 0; i < 5; ++i)
    {
        channel.update (true, bounds, rate);
        EXPECT_FALSE (channel.takePathChanged());
        EXPECT_EQ (channel.getPathVersion(), settled);
    }
    feed (tap, sine (2000.0, 0.5f, 4096));
    channel.update (false, bounds, rate);
    EXPECT_TRUE (channel.takePathChanged());
    EXPECT_EQ (channel.getPathVersion(), settled + 1);
}

TEST (AnalyserChannel, AFullScaleSineReadsItsLevelAtItsBin)
{
    AnalyserTap tap;
    AnalyserChannel channel (tap);
    // With the tilt at zero the frame shows the plain level: amplitude 0.5 gives 20 * log10 (0.5)
    // = -6.02 dB.
    channel.setTilt (0.0f);
    // The order is left at the channel's default, and the test relies on that being 12. With
    // another window size the tone would land at a different bin index.
    const int bin = 100;
    feed (tap, sine (binCentre (bin, 12), 0.5f, 4096));
    channel.update (false, bounds, rate);

    const auto& frame = channel.getLastFrame();
    EXPECT_NEAR (frame[(size_t) bin], -6.02f, 0.05f);
    // Eight bins away the leakage of the window must have dropped by more than 60 dB; a tone
    // spread wider than that would fail here even with the right peak.
    EXPECT_LT (frame[(size_t) bin + 8], frame[(size_t) bin] - 60.0f);
    EXPECT_EQ (std::max_element (frame.begin(), frame.end()) - frame.begin(), bin);
}

TEST (AnalyserChannel, TiltPivotsAtOneKilohertzAndLeavesBinZero)
{
    // Each channel needs a tap of its own, because an update empties the tap it reads and would
    // leave nothing for a second channel.
    AnalyserTap tapA, tapB;
    AnalyserChannel flat (tapA), tilted (tapB);
    flat.setTilt (0.0f);
    tilted.setTilt (4.5f);
    std::vector<float> signal = sine (binCentre (400, 12), 0.5f, 4096);
    // Without the offset bin 0 could rest on the floor in both channels, and their equality would
    // say nothing about the tilt.
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] += 0.25f; // some DC for bin 0
    feed (tapA, signal);
    feed (tapB, signal);
    flat.update (false, bounds, rate);
    tilted.update (false, bounds, rate);

    // The tilt adds its slope once per octave from 1 kHz. Bin 400 lies at 4306.6 Hz, 2.107 octaves
    // up, so 4.5 dB per octave lifts it by about 9.48 dB. Bin 0 is at 0 Hz, where the logarithm
    // has no finite value, and so it must keep its level.
    const double f = binCentre (400, 12);
    EXPECT_NEAR (tilted.getLastFrame()[400] - flat.getLastFrame()[400], 4.5 * std::log2 (f / 1000.0), 1.0e-3);
    EXPECT_EQ (tilted.getLastFrame()[0], flat.getLastFrame()[0]);
}

TEST (AnalyserChannel, NothingBelowTheFloor)
{
    AnalyserTap tap;
    AnalyserChannel channel (tap);
    // Digital silence has no finite level in decibels, so the frame must hold the floor itself,
    // compared exactly.
    feed (tap, std::vector<float> (4096, 0.0f));
    channel.update (false, bounds, rate);
    for (float v : channel.getLastFrame())
        ASSERT_EQ (v, t618::gui::getAnalyserFloor());
}

// One row of the fall test: the sample rate the channel is told, and the speed that sets how many
// steps of the slope a frame takes.
struct FallCase
{
    double rate;
    float speed;
};

inline void PrintTo (const FallCase& c, std::ostream* os)
{
    *os << c.speed << " dB/s at " << c.rate;
}

class AnalyserBallistics : public ::testing::TestWithParam<FallCase>
{
};

// One loud frame sets the bin's level, then idle updates let it fall while the level is noted
// after each. The noted levels are checked against a straight line from the peak to the floor.
TEST_P (AnalyserBallistics, ABinRisesAtOnceThenFallsLinearlyToTheFloor)
{
    const auto [fs, speed] = GetParam();
    AnalyserTap tap;
    AnalyserChannel channel (tap);
    channel.setSpeed (speed);
    const int bin = 200;
    feed (tap, sine (binCentre (bin, 12, fs), 0.5f, 4096, fs));
    channel.update (false, bounds, fs);

    const float floor = t618::gui::getAnalyserFloor();
    const float peak = channel.getFallState()[bin].level;
    // A bound well under the tone's level is enough here: it shows that a single update raised the
    // bin the whole way.
    EXPECT_GT (peak, -12.0f);

    // A fall is 0.2 s worth of samples long, and a frame moves along it by advance + 1 steps. At
    // 44100 Hz and speed 500 that is 8820 steps at 501 per frame, about 17.6 frames. At 48000 Hz
    // both numbers scale, 9600 steps at 545, and the count of frames stays the same.
    const int length = (int) std::floor (0.2 * (int) fs);
    const int advance = (int) (speed * ((int) fs / 44100.0));
    std::vector<float> levels;
    // The slowest row, speed 100, needs about 8820 / 101 = 87 frames, so the limit of 400 is
    // reached only if the fall never ends.
    for (int frame = 0; frame < 400 && channel.getFallState()[bin].level > floor; ++frame)
    {
        channel.update (true, bounds, fs);
        levels.push_back (channel.getFallState()[bin].level);
    }
    ASSERT_EQ (channel.getFallState()[bin].level, floor);

    // (advance + 1) steps of one slope per frame, from the peak down to the floor.
    const float slope = (floor - peak) / (float) length;
    // The checks below read the first three levels, so the fastest row must still take at least
    // three frames to reach the floor.
    ASSERT_GE (levels.size(), 3u);
    // The first idle frame takes a single step, and the full stride starts with the second. That
    // is why the stride is measured between the second and third levels.
    EXPECT_NEAR (levels[0], peak + slope, 1.0e-3f);
    EXPECT_NEAR (levels[2] - levels[1], (float) (advance + 1) * slope, 1.0e-2f);
    // The tolerance covers the one-step first frame and the last frame, which may overshoot and
    // stop at the floor. At speed 500, 1 + 18 * 501 = 9019 steps first pass 8820, which makes 19
    // frames against the 17.6 computed.
    EXPECT_NEAR ((double) levels.size(), (double) length / (advance + 1), 2.0);
}

INSTANTIATE_TEST_SUITE_P (Table, AnalyserBallistics,
                          ::testing::Values (FallCase { 44100.0, 500.0f }, FallCase { 48000.0, 500.0f },
                                             FallCase { 32000.0, 500.0f }, FallCase { 44100.0, 100.0f },
                                             FallCase { 44100.0, 2500.0f }, FallCase { 96000.0, 1000.0f }),
                          t618test::PrintedName());

TEST (AnalyserChannel, ALouderFrameMidFallRisesAtOnce)
{
    AnalyserTap tap;
    AnalyserChannel channel (tap);
    const int bin = 150;
    feed (tap, sine (binCentre (bin, 12), 0.1f, 4096));
    channel.update (false, bounds, rate);
    for (int i = 0; i < 3; ++i)
        channel.update (true, bounds, rate);
    const float falling = channel.getFallState()[bin].level;
    // Going from amplitude 0.1 to 0.9 is a rise of 19.1 dB even before counting what the bin has
    // fallen, so a margin of 15 dB holds if the rise takes one frame.
    feed (tap, sine (binCentre (bin, 12), 0.9f, 4096));
    channel.update (false, bounds, rate);
    EXPECT_GT (channel.getFallState()[bin].level, falling + 15.0f);
    // The rise also ends the fall under way; steps left over would carry the old slope on from the
    // new level.
    EXPECT_EQ (channel.getFallState()[bin].stepsLeft, 0);
}

TEST (AnalyserChannel, ThePathPlacesTheFloorAtTheBottomAndZeroDecibelsAtTheTop)
{
    // The scale is linear in decibels: y is height * level / floor, so -30 dB on a -60 dB floor
    // lands at 620 / 2 = 310.
    EXPECT_FLOAT_EQ (AnalyserChannel::yForLevel (-60.0f, 620.0f, -60.0f), 620.0f);
    EXPECT_FLOAT_EQ (AnalyserChannel::yForLevel (0.0f, 620.0f, -60.0f), 0.0f);
    EXPECT_FLOAT_EQ (AnalyserChannel::yForLevel (-30.0f, 620.0f, -60.0f), 310.0f);
    // Levels above 0 dB are not clamped: +3 dB gives y = -31, above the top edge.
    EXPECT_LT (AnalyserChannel::yForLevel (3.0f, 620.0f, -60.0f), 0.0f);
    EXPECT_NEAR (AnalyserChannel::levelForY (AnalyserChannel::yForLevel (-42.0f, 620.0f, -90.0f), 620.0f, -90.0f),
                 -42.0f, 1.0e-4f);
}

//==============================================================================
struct AnalyserFixture : ::testing::Test
{
    // The component's own timer is stopped, so the analyser advances only when a test calls it.
    // Order 12 is what the tests' bin arithmetic assumes, both traces are shown, and the taps are
    // emptied so that a test sees just what it feeds.
    void SetUp() override
    {
        source = t618test::makeSource (rate, 512);
        analyser = std::make_unique<SpectrumAnalyserComponent> (*source);
        analyser->stopTicking();
        analyser->setBounds (bounds.toNearestInt());
        analyser->setOrderSetting (12);
        analyser->setInputHidden (false);
        analyser->setOutputHidden (false);
        analyser->getInputChannel().drain();
        analyser->getOutputChannel().drain();
    }

    void TearDown() override
    {
        // The analyser goes first, since it was built on the source and reads from it.
        analyser.reset();
        source.reset();
    }

    /** One tick with audio counted as running. */
    void tick()
    {
        // A fresh stamp with the block length unchanged keeps the analyser from counting as idle,
        // in which case it would let the traces fall. Tests of idling call timerCallback()
        // directly after setting an old stamp.
        source->blockStamp.stamp (juce::Time::getMillisecondCounter(), source->blockStamp.getBlockDurationMs());
        analyser->timerCallback();
    }

    std::unique_ptr<t618test::FakeDisplaySource> source;
    std::unique_ptr<SpectrumAnalyserComponent> analyser;
};

TEST_F (AnalyserFixture, TheSineSitsWhereTheFrequencyAxisPutsIt)
{
    // The tone is at 3229.98 Hz. The axis is logarithmic from 10 Hz, whose log10 is the 1.0
    // subtracted below, up to half the sample rate: 1032 * 2.5092 / 3.3434 = 774.5, floored to
    // 774.
    const double f = binCentre (300, 12);
    feed (source->analyserOut(), sine (f, 0.5f, 4096));
    tick();

    const float expectedX =
        std::floor (bounds.getWidth() * (float) ((std::log10 (f) - 1.0) / (std::log10 (rate / 2.0) - 1.0)));
    float px = 0, py = 0, db = 0;
    ASSERT_TRUE (analyser->findPeakNear (expectedX, 20.0f, px, py, db));
    EXPECT_NEAR (px, expectedX, 2.0f);
    // Smoothing across bins only takes a little off the tilted level of the bin.
    const float tilted = -6.02f + 4.5f * (float) std::log2 (f / 1000.0);
    // At 3230 Hz the tilt adds about 7.61 dB, so the bin stands near +1.59 dB. Smoothing can only
    // lower a lone peak, hence the tight limit above and the loose one below.
    EXPECT_LE (db, tilted + 0.05f);
    EXPECT_GE (db, tilted - 3.0f);
}

// One row of the idle rule: how long ago the last audio block came and how long a block lasts.
// With 100 ms blocks, 260 ms is still within three of them and 310 ms is past that; with 12 ms
// blocks a wait of 300 ms is idle.
struct IdleCase
{
    const char* name;
    bool bypass;
    juce::uint32 ageMs, blockMs;
    bool idle;
};

class AnalyserIdleRule : public AnalyserFixture, public ::testing::WithParamInterface<IdleCase>
{
};

TEST_P (AnalyserIdleRule, BypassOrSilenceFromTheAudioThreadMakeItIdle)
{
    const auto& c = GetParam();
    t618test::setPlain (*source, t618::ids::bypassBtn, c.bypass ? 1.0f : 0.0f);
    // The age is set against the running clock and can only grow before the question is asked, so
    // the row that must not be idle yet leaves 40 ms to spare below 300.
    source->blockStamp.stamp (juce::Time::getMillisecondCounter() - c.ageMs, c.blockMs);
    EXPECT_EQ (analyser->isAudioIdle(), c.idle);
}

INSTANTIATE_TEST_SUITE_P (Table, AnalyserIdleRule,
                          ::testing::Values (IdleCase { "running", false, 10, 12, false },
                                             IdleCase { "bypassed", true, 10, 12, true },
                                             IdleCase { "quietFor300ms", false, 300, 12, true },
                                             IdleCase { "longBlocksNotYet", false, 260, 100, false },
                                             IdleCase { "longBlocksAfterThree", false, 310, 100, true }),
                          [] (const auto& param) { return std::string (param.param.name); });

TEST_F (AnalyserFixture, IdleTracesFallToTheFloorAndStayThere)
{
    feed (source->analyserIn(), sine (1000.0, 0.5f, 4096));
    tick();
    // The old stamp makes the ticks that follow idle ones. They call the timer callback directly,
    // because tick() would stamp the source afresh.
    source->blockStamp.stamp (juce::Time::getMillisecondCounter() - 1000, source->blockStamp.getBlockDurationMs());
    const float floor = t618::gui::getAnalyserFloor();
    for (int i = 0; i < 40; ++i)
        analyser->timerCallback();
    const auto& falls = analyser->getInputChannel().getFallState();
    for (int bin = 0; bin < falls.size(); ++bin)
        ASSERT_EQ (falls[bin].level, floor);
    // Once all bins rest on the floor, a further idle tick must leave the path equal to this copy.
    const auto path = analyser->getInputChannel().getPath();
    analyser->timerCallback();
    EXPECT_TRUE (analyser->getInputChannel().getPath() == path);
}

TEST_F (AnalyserFixture, AnOrderChangeTakesEffectFromTheNextTickWithLevelsRestartingAtTheFloor)
{
    feed (source->analyserOut(), sine (1000.0, 0.5f, 4096));
    tick();
    // The setting alone changes nothing in the channels; the tick after it applies the order, here
    // with empty taps.
    analyser->setOrderSetting (13);
    tick();
    EXPECT_EQ (analyser->getOutputChannel().getOrder(), 13);
    EXPECT_EQ (analyser->getInputChannel().getOrder(), 13);

    const auto block = sine (1000.0, 0.5f, AnalyserTap::blockLength);
    feed (source->analyserOut(), block);
    tick();
    const auto& channel = analyser->getOutputChannel();
    // Order 13 means a window of 8192 samples and half as many bins, 4096.
    EXPECT_EQ (channel.getFallState().size(), 4096);
    // Zeros up to the one new block show that the samples of the old window were not carried over
    // into the larger one.
    for (int i = 0; i < 8192 - AnalyserTap::blockLength; ++i)
        ASSERT_EQ (channel.getSamples()[i], 0.0f);
    EXPECT_EQ (channel.getSamples()[8191], block.back());
}

TEST_F (AnalyserFixture, TheAutomaticOrderFollowsTheSourcesBlockSize)
{
    // Setting 0 hands the choice of order to the source. The fixture's 512-sample blocks give
    // order 9, as 2^9 = 512.
    analyser->setOrderSetting (0);
    tick();
    EXPECT_EQ (analyser->getOutputChannel().getOrder(), source->getAnalyserFftOrder());
    EXPECT_EQ (source->getAnalyserFftOrder(), 9); // 512-sample blocks
}

TEST_F (AnalyserFixture, FreezeEmptiesTheTapsAndKeepsTheTraces)
{
    feed (source->analyserOut(), sine (1000.0, 0.5f, 4096));
    tick();
    const auto path = analyser->getOutputChannel().getPath();
    analyser->setFrozen (true);
    // A louder tone at another frequency would visibly change the trace if a frozen tick used it.
    // The tap is still emptied, so this audio cannot turn up later when the freeze ends.
    feed (source->analyserOut(), sine (3000.0, 0.9f, 4096));
    tick();
    EXPECT_EQ (source->analyserOut().getNumReady(), 0);
    EXPECT_TRUE (analyser->getOutputChannel().getPath() == path);
}

TEST_F (AnalyserFixture, NoSampleRateNoTick)
{
    // Without a rate the tick has to stop before it reads the taps, which is why the samples are
    // still waiting afterwards.
    source->rate = 0.0;
    feed (source->analyserOut(), sine (1000.0, 0.5f, 1024));
    tick();
    EXPECT_GT (source->analyserOut().getNumReady(), 0);
}

TEST_F (AnalyserFixture, FindPeakNearSearchesTheShownTraceAndNeedsOne)
{
    // The two tones lie at about 1292 Hz and 7537 Hz, at x = 651 and 888. With a reach of 10
    // pixels, a peak found at one place cannot belong to the other trace.
    const double fOut = binCentre (120, 12), fIn = binCentre (700, 12);
    feed (source->analyserOut(), sine (fOut, 0.5f, 4096));
    feed (source->analyserIn(), sine (fIn, 0.5f, 4096));
    tick();
    auto xOf = [] (double f)
    { return std::floor (bounds.getWidth() * (float) ((std::log10 (f) - 1.0) / (std::log10 (rate / 2.0) - 1.0))); };
    float px = 0, py = 0, db = 0;
    // While both traces are shown the search looks at the output alone, so the input's peak is not
    // found. Hiding the output moves the search to the input without a tick in between, and with
    // both hidden there is nothing to search.
    EXPECT_TRUE (analyser->findPeakNear (xOf (fOut), 10.0f, px, py, db));
    EXPECT_FALSE (analyser->findPeakNear (xOf (fIn), 10.0f, px, py, db));

    analyser->setOutputHidden (true);
    EXPECT_TRUE (analyser->findPeakNear (xOf (fIn), 10.0f, px, py, db));
    EXPECT_NEAR (px, xOf (fIn), 2.0f);

    analyser->setInputHidden (true);
    EXPECT_FALSE (analyser->findPeakNear (xOf (fIn), 10.0f, px, py, db));
}

TEST_F (AnalyserFixture, SpeedIndexesAreClamped)
{
    // An index past the end takes the fastest speed, 2500, and a negative one the slowest, 100.
    // The channel receives the value multiplied by speedFrameScale.
    analyser->setSpeed (7);
    EXPECT_EQ (analyser->getOutputChannel().getSpeed(), 2500.0f * SpectrumAnalyserComponent::speedFrameScale);
    analyser->setSpeed (-1);
    EXPECT_EQ (analyser->getInputChannel().getSpeed(), 100.0f * SpectrumAnalyserComponent::speedFrameScale);
    analyser->setSpeed (2);
    EXPECT_EQ (analyser->getInputChannel().getSpeed(), 500.0f * SpectrumAnalyserComponent::speedFrameScale);
}

TEST_F (AnalyserFixture, ASteadyTickAllocatesNothing)
{
    const auto block = sine (1000.0, 0.5f, 1024);
    // Long enough for every slot of the frame and path queues to have been used once.
    for (int i = 0; i < 2 * AnalyserChannel::queueSize; ++i)
    {
        feed (source->analyserIn(), block);
        feed (source->analyserOut(), block);
        tick();
    }
    for (int i = 0; i < 5; ++i)
    {
        feed (source->analyserIn(), block);
        feed (source->analyserOut(), block);
        // The stamp is set and the taps are fed before the counter exists, because feeding
        // allocates a buffer of its own. Only the timer callback is measured.
        source->blockStamp.stamp (juce::Time::getMillisecondCounter(), source->blockStamp.getBlockDurationMs());
        t618test::AllocationCounter counter;
        analyser->timerCallback();
        EXPECT_EQ (counter.count(), 0) << "tick " << i;
    }
}

// What the owner is handed covers every pixel of the traces that changed since it
// last asked, however many drawings came between (each frame's paint draws the
// traces too), and nothing when none did.
struct ChangesCase
{
    // One row: how many frames are drawn before each request for the changes. A 0 asks again with
    // nothing new, and the answer must then be empty.
    const char* name;
    std::vector<int> framesBetweenTakes; // frames drawn before each ask
};

void PrintTo (const ChangesCase& c, std::ostream* out)
{
    *out << c.name;
}

class TraceChangesHandedOut : public AnalyserFixture, public ::testing::WithParamInterface<ChangesCase>
{
};

TEST_P (TraceChangesHandedOut, CoverEveryChangedPixelSinceTheLastAsk)
{
    // The fixed seed makes each run draw the same noise.
    juce::Random random (99);
    juce::Image scratch (juce::Image::ARGB, analyser->getWidth(), analyser->getHeight(), true);
    // Draws one frame of fresh noise, with a peak level picked anew between 0.05 and 1.05 so that
    // the traces move from frame to frame. The scratch image is there just to make paint() run;
    // the comparison reads the analyser's own traces image.
    const auto frame = [&]
    {
        std::vector<float> noise (2048);
        const float level = 0.05f + random.nextFloat();
        for (auto& v : noise)
            v = level * (2.0f * random.nextFloat() - 1.0f);
        feed (source->analyserIn(), noise);
        feed (source->analyserOut(), noise);
        tick();
        juce::Graphics g (scratch);
        analyser->paint (g); // draws the traces when they changed
    };
    frame();
    // The first answer is thrown away so that collecting starts at the same moment as the picture
    // saved next.
    analyser->takeTraceChanges (1.0f);
    // A juce::Image shares its pixels when copied plainly, so without createCopy() the earlier
    // picture would change along with the current one.
    auto before = analyser->getTracesImage().createCopy();
    for (const int frames : GetParam().framesBetweenTakes)
    {
        for (int i = 0; i < frames; ++i)
            frame();
        const auto changes = analyser->takeTraceChanges (1.0f);
        const auto& after = analyser->getTracesImage();
        ASSERT_EQ (after.getBounds(), before.getBounds());
        int changed = 0, uncovered = 0;
        for (int x = 0; x < after.getWidth(); ++x)
            for (int y = 0; y < after.getHeight(); ++y)
            {
                if (after.getPixelAt (x, y) == before.getPixelAt (x, y))
                    continue;
                ++changed;
                // A changed pixel counts as covered if the whole image is declared changed, or if
                // its row lies in the column's range, end excluded, and it is inside one of the
                // areas as well. Being in just one of the two is not enough.
                const auto rows = changes.rows != nullptr ? (*changes.rows)[(size_t) x] : t618::gui::ColumnRows {};
                bool inArea = false;
                for (const auto& area : changes.areas)
                    inArea = inArea || area.contains (x, y);
                uncovered += changes.whole || (y >= rows.first && y < rows.end && inArea) ? 0 : 1;
            }
        EXPECT_EQ (uncovered, 0) << "after " << frames << " frames";
        if (frames == 0)
            EXPECT_TRUE (changes.isEmpty());
        else
            EXPECT_GT (changed, 0) << "the traces moved";
        // The next round is compared with the picture at this request, matching what the analyser
        // will have collected by then.
        before = after.createCopy();
    }
}

INSTANTIATE_TEST_SUITE_P (Table, TraceChangesHandedOut,
                          ::testing::Values (ChangesCase { "OneFrameEachTime", { 1, 1, 1 } },
                                             ChangesCase { "SeveralFramesBetween", { 2, 3, 1, 4 } },
                                             ChangesCase { "AskedAgainWithoutAFrame", { 1, 0, 0, 1, 0, 2 } }),
                          [] (const auto& param) { return std::string (param.param.name); });

TEST_F (AnalyserFixture, IgnoresClicksAndIsTransparent)
{
    EXPECT_FALSE (analyser->isOpaque());
    // Both flags start at the opposite of what a click-through component would be expected to
    // report, so the call has to overwrite `self` for the check to pass.
    bool self = true, children = false;
    analyser->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
}
} // namespace
