// The EQ display's costs on the message thread.
//
// BM_AnalyserTick/<order>: one analyser tick with both taps full (255 blocks each),
// both traces shown; counters mean_us and p99_us. Target: well under the 5 ms a
// display tick may spend. (That a steady tick allocates nothing is a unit test:
// AnalyserFixture.ASteadyTickAllocatesNothing.)
// BM_DisplayPaint/<scale>: a repaint of the whole display at 1092 x 689 into an image
// with nothing changed: the composed frame copied.
// BM_TraceColumns/<scale>: drawing both analyser traces into the analyser's image,
// each frame of pink noise over the last, as each changed frame does.
// BM_TraceColumnsInFrame/<scale>/<cold>: the same drawn on into the display's frame
// (RGB) over its background and under its overlay, as the display draws them; with
// the caches warm (0) or with the core's cache written over before each frame (1), as
// a host's window finds it after the audio and the host's own drawing; counters: the
// pixels a frame works out anew (edge_px, the rows of each column the traces' edges
// cross) and the rows it writes (written_px, each column's first to last changed row).
// BM_DisplayFrame/<order>/<readout>: one frame of the display with pink noise playing:
// the analyser's tick, the shared settings, the curve poll, the changed traces drawn
// into the frame and the areas asked for repainted as a window repaints them, with
// the pointer away (0) or over the plot (1, the readout following the traces);
// counters mean_us, p99_us and the pixels repainted per frame. At the frame rate
// (25 Hz) a millisecond per frame is 2.5 % of a core.
// BM_DragEvent/<scale>: one mouse-drag event on a band dot: the parameters move,
// the band's curve is measured again, the overlay is drawn again and composed where
// it changed, and that area repainted as a window repaints it. Target: under 8 ms
// at scale 2.
// BM_BandResponseUpdate/<rate>/<rows>: measuring one or four changed band rows.
// BM_OpenDisplayLoad/<window>: the message thread's share of one core over three
// seconds with audio running in real time on another thread, with (1) and without
// (0) the display open in a window; needs an X display (xvfb-run). Target: the
// difference under 5 %.

#include <benchmark/benchmark.h>

#include "core/GlobalGuiSettings.h"
#include "display/BandResponse.h"
#include "display/TraceColumns.h"
#include "model/Identifiers.h"
#include "tests/common/MessagePump.h"
#include "tests/common/ScreenImage.h"
#include "tests/common/X11Atoms.h"
#include "tools/bench/MessageThreadLoad.h"
#include "tools/render/DisplayScene.h"

#include <algorithm>
#include <chrono>
#include <vector>

using namespace t618;

namespace
{
using Clock = std::chrono::steady_clock;
using Points = std::vector<juce::Point<float>>; // a trace as the analyser holds it

struct LookScope
{
    juce::ScopedJuceInitialiser_GUI gui;
};

void reportTimes (benchmark::State& state, std::vector<double>& times)
{
    if (times.empty())
        return;
    double sum = 0.0;
    for (double t : times)
        sum += t;
    state.counters["mean_us"] = sum / (double) times.size();
    const auto k = (size_t) std::floor (0.99 * (double) (times.size() - 1));
    std::nth_element (times.begin(), times.begin() + (long) k, times.end());
    state.counters["p99_us"] = times[k];
}

void fillTap (core::AnalyserTap& tap, juce::Random& random)
{
    juce::AudioBuffer<float> block (1, core::AnalyserTap::blockLength);
    while (tap.getNumReady() < core::AnalyserTap::numSlots - 1)
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (0, i, random.nextFloat() * 0.2f - 0.1f);
        tap.write (block);
    }
}

void BM_AnalyserTick (benchmark::State& state)
{
    LookScope scope;
    {
        render::DisplayScene scene;
        auto& analyser = scene.getGraph().getAnalyser();
        analyser.stopTicking();
        analyser.setOrderSetting ((int) state.range (0));
        analyser.setInputHidden (false);
        analyser.setOutputHidden (false);
        auto& processor = scene.getProcessor();
        juce::Random random (1);
        std::vector<double> times;
        for (auto _ : state)
        {
            fillTap (processor.getLevels().analyserIn(), random);
            fillTap (processor.getLevels().analyserOut(), random);
            processor.getBlockStamp().stamp (juce::Time::getMillisecondCounter(),
                                             processor.getBlockStamp().getBlockDurationMs());
            const auto t0 = Clock::now();
            analyser.timerCallback();
            const double us = std::chrono::duration<double, std::micro> (Clock::now() - t0).count();
            state.SetIterationTime (us * 1.0e-6);
            times.push_back (us);
        }
        reportTimes (state, times);
    }
}
BENCHMARK (BM_AnalyserTick)
    ->ArgName ("order")
    ->Arg (9)
    ->Arg (11)
    ->Arg (13)
    ->UseManualTime()
    ->Unit (benchmark::kMicrosecond);

/** A scene with bands moved, a measured curve and the analyser fed with noise. */
std::unique_ptr<render::DisplayScene> makeBusyScene()
{
    auto scene = std::make_unique<render::DisplayScene>();
    scene->moveSomeBands();
    scene->measureCurve();
    scene->playPinkNoise (0.5);
    return scene;
}

/** An image for the display at a scale, painted into once: the caches at this
    scale and the glyphs of the texts are made before any timing. */
juce::Image warmTarget (gui::IRGraph& graph, float scale)
{
    juce::Image target (juce::Image::ARGB, juce::roundToInt ((float) graph.getWidth() * scale),
                        juce::roundToInt ((float) graph.getHeight() * scale), true);
    juce::Graphics g (target);
    g.addTransform (juce::AffineTransform::scale (scale));
    graph.paintEntireComponent (g, true);
    return target;
}

void BM_DisplayPaint (benchmark::State& state)
{
    LookScope scope;
    {
        auto scene = makeBusyScene();
        auto& graph = scene->getGraph();
        const float scale = (float) state.range (0);
        auto target = warmTarget (graph, scale);
        for (auto _ : state)
        {
            juce::Graphics g (target);
            g.addTransform (juce::AffineTransform::scale (scale));
            graph.paintEntireComponent (g, true);
        }
    }
}
BENCHMARK (BM_DisplayPaint)->ArgName ("scale")->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

void BM_TraceColumns (benchmark::State& state)
{
    LookScope scope;
    {
        // Frames of both traces as pink noise makes them, drawn in turn over the last.
        auto scene = makeBusyScene();
        auto& analyser = scene->getGraph().getAnalyser();
        std::vector<std::pair<Points, Points>> frames;
        for (int f = 0; f < 16; ++f)
        {
            scene->playPinkNoise (1.0 / gui::SpectrumAnalyserComponent::tickHz);
            frames.emplace_back (analyser.getInputChannel().getPoints(), analyser.getOutputChannel().getPoints());
        }
        const float scale = (float) state.range (0);
        juce::Image target (juce::Image::ARGB, juce::roundToInt ((float) analyser.getWidth() * scale),
                            juce::roundToInt ((float) analyser.getHeight() * scale), false);
        const juce::Colour in (gui::SpectrumAnalyserComponent::inputFill),
            out (gui::SpectrumAnalyserComponent::outputFill);
        gui::TraceColumns columns;
        size_t f = 0;
        for (auto _ : state)
        {
            const auto& [input, output] = frames[f++ % frames.size()];
            const gui::TraceColumns::Trace traces[] {
                { input.data(), input.size(), in, in.withAlpha (gui::SpectrumAnalyserComponent::inputStrokeAlpha) },
                { output.data(), output.size(), out, out.withAlpha (gui::SpectrumAnalyserComponent::outputStrokeAlpha) }
            };
            columns.render (target, scale, traces, 2);
        }
    }
}
BENCHMARK (BM_TraceColumns)->ArgName ("scale")->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

void BM_TraceColumnsInFrame (benchmark::State& state)
{
    LookScope scope;
    {
        auto scene = makeBusyScene();
        auto& graph = scene->getGraph();
        auto& analyser = graph.getAnalyser();
        std::vector<std::pair<Points, Points>> frames;
        juce::Path firstInput; // marked on the overlay
        for (int f = 0; f < 16; ++f)
        {
            scene->playPinkNoise (1.0 / gui::SpectrumAnalyserComponent::tickHz);
            frames.emplace_back (analyser.getInputChannel().getPoints(), analyser.getOutputChannel().getPoints());
            if (f == 0)
                firstInput = analyser.getInputChannel().getPath();
        }
        const float scale = (float) state.range (0);
        auto physical = [scale] (int units) { return juce::roundToInt ((float) units * scale); };
        juce::Image target (juce::Image::ARGB, physical (analyser.getWidth()), physical (analyser.getHeight()), false);
        // The display's layers: an opaque background, an overlay clear but for its marks.
        const int w = physical (graph.getWidth()), h = physical (graph.getHeight());
        juce::Image frame (juce::Image::RGB, w, h, true), background (juce::Image::RGB, w, h, false),
            overlay (juce::Image::ARGB, w, h, true);
        background.clear (background.getBounds(), juce::Colour (0xff16161c));
        {
            juce::Graphics g (overlay);
            g.setColour (juce::Colours::white.withAlpha (0.6f));
            for (int x = 0; x < w; x += w / 12)
                g.drawVerticalLine (x, 0.0f, (float) h);
            g.strokePath (firstInput, juce::PathStrokeType (2.0f * scale));
        }
        const auto origin = graph.getLocalPoint (&analyser, juce::Point<int>());
        const gui::TraceColumns::Backdrop backdrop {
            frame, background, overlay, { physical (origin.x), physical (origin.y) }
        };
        const juce::Colour in (gui::SpectrumAnalyserComponent::inputFill),
            out (gui::SpectrumAnalyserComponent::outputFill);
        const bool cold = state.range (1) != 0;
        std::vector<juce::uint8> other (cold ? (size_t) 8 << 20 : 0); // past the core's own caches
        gui::TraceColumns columns;
        size_t f = 0;
        long long edgeRows = 0, writtenRows = 0;
        for (auto _ : state)
        {
            for (size_t i = 0; i < other.size(); i += 64)
                ++other[i];
            benchmark::ClobberMemory();
            const auto& [input, output] = frames[f++ % frames.size()];
            const gui::TraceColumns::Trace traces[] {
                { input.data(), input.size(), in, in.withAlpha (gui::SpectrumAnalyserComponent::inputStrokeAlpha) },
                { output.data(), output.size(), out, out.withAlpha (gui::SpectrumAnalyserComponent::outputStrokeAlpha) }
            };
            const auto t0 = Clock::now();
            columns.render (target, scale, traces, 2, &backdrop);
            state.SetIterationTime (std::chrono::duration<double> (Clock::now() - t0).count());
            for (const auto rows : columns.getColumnRows())
                edgeRows += rows.end - rows.first;
            for (const auto rows : columns.getChangedRows())
                writtenRows += rows.end - rows.first;
        }
        state.counters["edge_px"] = benchmark::Counter ((double) edgeRows, benchmark::Counter::kAvgIterations);
        state.counters["written_px"] = benchmark::Counter ((double) writtenRows, benchmark::Counter::kAvgIterations);
        state.counters["plot_px"] = (double) target.getWidth() * target.getHeight();
    }
}
BENCHMARK (BM_TraceColumnsInFrame)
    ->ArgNames ({ "scale", "cold" })
    ->ArgsProduct ({ { 1, 2 }, { 0, 1 } })
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);

void BM_DragEvent (benchmark::State& state)
{
    LookScope scope;
    {
        auto scene = makeBusyScene();
        auto& graph = scene->getGraph();
        const float scale = (float) state.range (0);
        auto& host = scene->getHost();
        host.setVisible (true);
        auto& screen = t618test::ScreenImage::attachTo (host, scale);
        screen.invalidateAll();
        screen.refresh();
        const auto dot = graph.getBands().getDot (2);
        const juce::Point<float> start (dot.x, dot.y);
        auto event = [&graph] (juce::Point<float> p)
        {
            const auto now = juce::Time::getCurrentTime();
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                     juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &graph,
                                     &graph, now, p, now, 1, false);
        };
        graph.mouseDown (event (start));
        int step = 0;
        std::vector<double> times;
        for (auto _ : state)
        {
            // Back and forth over 80 pixels, a new place every event.
            const float dx = (float) (step % 80 < 40 ? step % 40 : 40 - step % 40) * 2.0f;
            ++step;
            const auto t0 = Clock::now();
            graph.mouseDrag (event (start + juce::Point<float> (dx, -0.5f * dx)));
            // The display's update after the event, then the repaint the window makes.
            graph.getFrame().updateOverlayNow();
            screen.refresh();
            const double us = std::chrono::duration<double, std::micro> (Clock::now() - t0).count();
            state.SetIterationTime (us * 1.0e-6);
            times.push_back (us);
        }
        graph.mouseUp (event (start));
        reportTimes (state, times);
        host.setCachedComponentImage (nullptr);
    }
}
BENCHMARK (BM_DragEvent)->ArgName ("scale")->Arg (1)->Arg (2)->UseManualTime()->Unit (benchmark::kMillisecond);

void BM_DisplayFrame (benchmark::State& state)
{
    LookScope scope;
    {
        auto scene = makeBusyScene();
        auto& graph = scene->getGraph();
        auto& host = scene->getHost();
        host.setVisible (true);
        core::globalGuiSettings().specRes = (int) state.range (0);
        graph.syncSharedSettings();
        if (state.range (1) != 0)
        {
            // Over the plot, away from the dots.
            const juce::Point<float> at (graph.getAxes().frequencyToX (700.0f), graph.getAxes().gainToY (-14.0f));
            const auto now = juce::Time::getCurrentTime();
            graph.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f,
                                               0.0f, 0.0f, 0.0f, &graph, &graph, now, at, now, 1, false));
        }
        auto& screen = t618test::ScreenImage::attachTo (host);
        screen.invalidateAll();
        screen.refresh();

        const int blocksPerFrame = juce::roundToInt (48000.0 / gui::SpectrumAnalyserComponent::tickHz / 512.0);
        std::vector<double> times;
        double pixels = 0.0;
        for (auto _ : state)
        {
            for (int b = 0; b < blocksPerFrame; ++b)
                scene->processBlock();
            const auto t0 = Clock::now();
            graph.timerCallback (gui::IRGraph::curveTimer);
            screen.refresh();
            pixels += (double) screen.getLastPaintedPixels();
            const double us = std::chrono::duration<double, std::micro> (Clock::now() - t0).count();
            state.SetIterationTime (us * 1.0e-6);
            times.push_back (us);
        }
        state.counters["pixels"] = pixels / (double) std::max<size_t> (1, times.size());
        reportTimes (state, times);
        host.setCachedComponentImage (nullptr);
        core::globalGuiSettings().specRes = 0;
    }
}
BENCHMARK (BM_DisplayFrame)
    ->ArgNames ({ "order", "readout" })
    ->ArgsProduct ({ { 9, 13 }, { 0, 1 } })
    ->UseManualTime()
    ->Unit (benchmark::kMicrosecond);

void BM_BandResponseUpdate (benchmark::State& state)
{
    gui::BandResponse response;
    response.prepare ((double) state.range (0));
    const int rows = (int) state.range (1);
    gui::BandResponse::Snapshot s;
    response.update (s);
    float gain = 0.0f;
    for (auto _ : state)
    {
        gain = gain > 6.0f ? -6.0f : gain + 0.5f;
        for (int b = 0; b < rows; ++b)
            s.gain[(size_t) b] = gain;
        benchmark::DoNotOptimize (response.update (s));
    }
}
BENCHMARK (BM_BandResponseUpdate)
    ->ArgNames ({ "rate", "rows" })
    ->ArgsProduct ({ { 44100, 96000, 192000 }, { 1, 4 } })
    ->Unit (benchmark::kMicrosecond);

void BM_OpenDisplayLoad (benchmark::State& state)
{
    // Before the framework meets the X server, so it finds the window manager's atoms.
    t618test::ensureWindowManagerAtoms();
    LookScope scope;
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError ("no X display (run under xvfb-run)");
        return;
    }
    {
        const bool window = state.range (0) != 0;
        render::DisplayScene scene;
        scene.moveSomeBands();
        scene.measureCurve();
        std::unique_ptr<juce::DocumentWindow> frame;
        if (window)
        {
            frame = std::make_unique<juce::DocumentWindow> ("display", juce::Colours::black, 0);
            scene.getHost().removeChildComponent (&scene.getGraph());
            frame->setContentNonOwned (&scene.getGraph(), true);
            frame->setVisible (true);
        }
        else
        {
            scene.getGraph().setVisible (false);
            scene.getGraph().setPaused (true);
        }

        for (auto _ : state)
            state.counters["message_thread_percent"] = t618bench::messageThreadPercent (scene, 1500, 3000);

        if (frame != nullptr)
            frame->clearContentComponent();
    }
}
BENCHMARK (BM_OpenDisplayLoad)->ArgName ("window")->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
