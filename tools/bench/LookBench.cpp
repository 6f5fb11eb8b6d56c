// The look's costs: decoding every embedded image (whole, or a frame at a time as
// the window draws them), and repainting the knob panel's widgets.

#include "look/FontLookAndFeel.h"
#include "resources/ImageLoading.h"
#include "resources/Resources.h"
#include "tools/render/PanelPreview.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace
{
namespace res = t618::resources;

struct Embedded
{
    const char* data;
    const int& size;
};

#define T618_EMBEDDED(name, file) Embedded { res::name, res::name##Size },
const Embedded images[] = { T618_IMAGE_RESOURCES (T618_EMBEDDED) };
#undef T618_EMBEDDED

// Decoding every image from its PNG bytes: what the first editor of a process pays.
void BM_DecodeAllImages (benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& image : images)
            benchmark::DoNotOptimize (juce::ImageFileFormat::loadFrom (image.data, (size_t) image.size));
}
BENCHMARK (BM_DecodeAllImages)->Unit (benchmark::kMillisecond);

// Drawing one frame-sized piece of a strip whose pixels are not decoded yet: what
// a knob turned to a new position costs once. Every piece of every strip in turn,
// more than the decoded images may keep, so each piece is decoded anew.
void BM_DrawUndecodedFrame (benchmark::State& state)
{
    std::vector<std::pair<juce::Image, int>> pieces;
    for (const auto& image : images)
    {
        const auto strip = res::cachedImage (image.data, image.size);
        if (strip.getHeight() >= 3 * strip.getWidth())
            for (int y = 0; y + strip.getWidth() <= strip.getHeight(); y += strip.getWidth())
                pieces.emplace_back (strip, y);
    }
    juce::Image target (juce::Image::ARGB, 256, 256, true);
    size_t next = 0;
    for (auto _ : state)
    {
        const auto& [strip, y] = pieces[next++ % pieces.size()];
        juce::Graphics g (target);
        g.drawImageAt (strip.getClippedImage ({ 0, y, strip.getWidth(), strip.getWidth() }), 0, 0);
    }
    state.counters["decoded_MB"] = (double) res::decodedImageBytes() / (1024.0 * 1024.0);
}
BENCHMARK (BM_DrawUndecodedFrame)->Unit (benchmark::kMicrosecond);

// Asking for every image again: what each later user pays.
void BM_CachedImages (benchmark::State& state)
{
    for (const auto& image : images)
        res::cachedImage (image.data, image.size);
    for (auto _ : state)
        for (const auto& image : images)
            benchmark::DoNotOptimize (res::cachedImage (image.data, image.size));
}
BENCHMARK (BM_CachedImages)->Unit (benchmark::kMicrosecond);

// One repaint of every widget of the panel (knobs, faders, switches, readout,
// light) at the given window height; arg 1 adds the background under them.
void BM_PanelRepaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    auto look = t618::gui::FontLookAndFeel::getShared();
    juce::LookAndFeel::setDefaultLookAndFeel (look.get());
    {
        t618::render::PanelPreview panel;
        const float scale = (float) state.range (0) / (float) panel.getHeight();
        const bool withBackground = state.range (1) != 0;
        juce::Image target (juce::Image::ARGB, juce::roundToInt ((float) panel.getWidth() * scale),
                            (int) state.range (0), true);
        for (auto _ : state)
        {
            juce::Graphics g (target);
            g.addTransform (juce::AffineTransform::scale (scale));
            if (withBackground)
                panel.paintEntireComponent (g, true);
            else
                for (auto* child : panel.getChildren())
                {
                    juce::Graphics::ScopedSaveState save (g);
                    g.setOrigin (child->getPosition());
                    child->paintEntireComponent (g, true);
                }
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    look.reset();
}
BENCHMARK (BM_PanelRepaint)
    ->ArgNames ({ "height", "background" })
    ->Args ({ 689, 0 })
    ->Args ({ 689, 1 })
    ->Args ({ 1378, 0 })
    ->Unit (benchmark::kMillisecond);
} // namespace
