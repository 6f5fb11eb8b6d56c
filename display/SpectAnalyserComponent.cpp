/*
 * Turns two audio taps into filled spectrum traces and blends them over the background as one
 * cached image. Each timer tick drains or updates both channels but requests no repaint itself:
 * path changes wait in the channels until repaintChangedTraces takes them and invalidates the
 * rectangles they touch. paint then compares a key of path versions, hidden flags and pixel scale
 * with the one the image was drawn from, and renders only on a difference. findPeakNear reads the
 * same paths, so its readout follows the drawn line.
 */
#include "display/SpectAnalyserComponent.h"

#include "display/AnalyserFloor.h"
#include "display/PixelScale.h"
#include "model/Identifiers.h"

#include <limits>
#include <vector>

namespace t618::gui
{
namespace
{
constexpr float peakMinimumRise = 3.0f; // dB above the higher valley
// In path units: how far a flattened segment may stray from a curve, which limits how exact the
// peak positions are.
constexpr float flatteningTolerance = 1.0f;
constexpr float bypassOnAbove = 0.5f;
constexpr int strokeMargin = 2;
} // namespace

SpectAnalyserComponent::SpectAnalyserComponent (core::PluginProcessor& p)
    : processor (p), inputChannel (p.analyserIn()), outputChannel (p.analyserOut())
{
    startTicking();
    // The second argument still lets child components receive clicks.
    setInterceptsMouseClicks (false, true);
    setOpaque (false);
}

SpectAnalyserComponent::~SpectAnalyserComponent()
{
    // Stopped here because the Timer base is destroyed only after the channels that the tick uses.
    stopTimer();
}

void SpectAnalyserComponent::startTicking()
{
    startTimerHz (tickHz);
    timerRunning = true;
}

void SpectAnalyserComponent::stopTicking()
{
    stopTimer();
    timerRunning = false;
}

void SpectAnalyserComponent::setSpeed (int index)
{
    // An index of 7 gives the last speed, 2500, and -1 the first, 100.
    const float steps = speeds[juce::jlimit (0, speedCount - 1, index)];
    inputChannel.setSpeed (steps);
    outputChannel.setSpeed (steps);
}

void SpectAnalyserComponent::setTilt (float dbPerOctave) noexcept
{
    inputChannel.setTilt (dbPerOctave);
    outputChannel.setTilt (dbPerOctave);
}

bool SpectAnalyserComponent::isProcessorIdle() const
{
    // The pointer is null when no parameter has this ID; the host's bypass and the block age then
    // decide.
    if (auto* bypass = processor.getValueTreeState().getRawParameterValue (ids::bypassBtn))
        if (bypass->load() > bypassOnAbove)
            return true;
    if (processor.hostBypassed.load())
        return true;
    // Unsigned, so the counter's wrap-around still gives the right age.
    const juce::uint32 age = juce::Time::getMillisecondCounter() - processor.lastBlockStartMs.load();
    // The limit grows with the block length, so large blocks don't look like silence: 10 ms blocks
    // give 250 ms, 100 ms blocks give 300 ms.
    return age >= std::max (idleAfterMs, idleBlockFactor * processor.blockDurationMs.load());
}

void SpectAnalyserComponent::timerCallback()
{
    const double rate = processor.getSampleRate();
    // Written as a negation so that NaN is turned away along with zero and negative rates.
    if (! (rate > 0.0))
        return;

    // A frozen tick also skips the FFT order below, so an order chosen meanwhile takes effect only
    // after thawing.
    if (frozen)
    {
        inputChannel.drain();
        outputChannel.drain();
        return;
    }

    const bool idle = isProcessorIdle();
    const auto bounds = getLocalBounds().toFloat();
    // Hidden channels are updated too, so a trace that is shown again already has a current path.
    inputChannel.update (idle, bounds, rate);
    outputChannel.update (idle, bounds, rate);

    const int wanted = orderSetting > 0 ? orderSetting : processor.getAnalyserFftOrder();
    // Checking one channel is enough as long as both orders are set together, as here.
    if (wanted != outputChannel.getOrder())
    {
        inputChannel.setOrder (wanted);
        outputChannel.setOrder (wanted);
    }
}

void SpectAnalyserComponent::repaintChangedTraces()
{
    // A hidden trace draws nothing, so its changes need no repaint (showing or
    // hiding a trace repaints the whole layer).
    const bool inChanged = inputChannel.takePathChanged() && ! inputHidden;
    // In both lines the flag is taken before the hidden test; the other way round,
    // short-circuiting would leave a hidden channel's change pending.
    const bool outChanged = outputChannel.takePathChanged() && ! outputHidden;
    const auto inArea = inputChannel.takeChangedArea(), outArea = outputChannel.takeChangedArea();
    if (! (inChanged || outChanged))
        return;
    juce::Rectangle<float> bounds;
    float closingX = std::numeric_limits<float>::max();
    for (const auto* area : { inChanged ? &inArea : nullptr, outChanged ? &outArea : nullptr })
        if (area != nullptr && ! area->bounds.isEmpty())
        {
            // getUnion ignores an empty rectangle, so the empty start value doesn't pull the
            // origin into the result.
            bounds = bounds.getUnion (area->bounds);
            closingX = std::min (closingX, area->closingX);
        }
    if (bounds.isEmpty())
        return;
    // A pixel of the stroke around the lines and the antialiased edge beyond it.
    const int top = std::max (0, (int) std::floor (bounds.getY()) - strokeMargin);
    const int bottom = std::min (getHeight(), (int) std::ceil (bounds.getBottom()) + strokeMargin);
    // Bounds from 40.3 to 52.6 give top 38 and bottom 55, so 17 rows. Bounds wholly above or below
    // the component give no rows.
    if (bottom > top)
        repaint (0, top, getWidth(), bottom - top);
    // Right of where a line ends its area's edge runs down to the bottom.
    const int closing = std::max (0, (int) std::floor (std::min (closingX, (float) getWidth())) - strokeMargin);
    // Limiting closingX to the width keeps a huge value out of the int cast. At width 300, a line
    // ending at 250.7 gives 248.
    if (closing < getWidth())
        repaint (closing, top, getWidth() - closing, getHeight() - top);
}

// Flattens the visible path to vertices, walks down both flanks of each candidate and keeps the
// highest that rises enough. The three results are written only when it returns true.
bool SpectAnalyserComponent::findPeakNear (float x, float tolerance, float& peakX, float& peakY, float& peakDb) const
{
    const juce::Path* query = nullptr;
    if (! outputHidden)
        query = &outputChannel.getPath();
    else if (! inputHidden)
        query = &inputChannel.getPath();
    if (query == nullptr || query->isEmpty())
        return false;

    std::vector<float> xs, ys;
    for (juce::PathFlatteningIterator it (*query, {}, flatteningTolerance); it.next();)
    {
        // Only segment ends are collected, so the path's starting point is not among the vertices.
        xs.push_back (it.x2);
        ys.push_back (it.y2);
    }
    const int count = (int) xs.size();
    if (count <= 2)
        return false;

    const float floorDb = getAnalyserFloor(), h = (float) getHeight();
    auto level = [&] (float y) { return Channel::levelForY (y, h, floorDb); };

    int best = -1;
    for (int i = 1; i < count - 1; ++i)
    {
        if (std::abs (xs[(size_t) i] - x) > tolerance)
            continue;
        // Smaller y is a higher level: a local maximum has no neighbour above it.
        if (ys[(size_t) i] > ys[(size_t) (i - 1)] || ys[(size_t) i] > ys[(size_t) (i + 1)])
            continue;

        // Walks on while the line falls or stays level, so a plateau doesn't end the flank; it
        // stops where the line rises again.
        int left = i;
        while (left > 0 && ys[(size_t) (left - 1)] >= ys[(size_t) left])
            --left;
        int right = i;
        while (right < count - 1 && ys[(size_t) (right + 1)] >= ys[(size_t) right])
            ++right;

        const float valley = std::max (level (ys[(size_t) left]), level (ys[(size_t) right]));
        // A peak at -20 dB with valleys at -30 and -24 rises 4 dB and counts; with the higher
        // valley at -22 it rises only 2 and is dropped.
        if (level (ys[(size_t) i]) - valley < peakMinimumRise)
            continue;
        // The strict comparison keeps the leftmost of equally high peaks.
        if (best < 0 || ys[(size_t) i] < ys[(size_t) best])
            best = i;
    }

    if (best < 0)
        return false;
    peakX = xs[(size_t) best];
    peakY = ys[(size_t) best];
    peakDb = level (peakY);
    return true;
}

bool SpectAnalyserComponent::TracesKey::operator== (const TracesKey& o) const noexcept
{
    return inputVersion == o.inputVersion && outputVersion == o.outputVersion && inputHidden == o.inputHidden
           && outputHidden == o.outputHidden && pixelScale == o.pixelScale;
}

SpectAnalyserComponent::TracesKey SpectAnalyserComponent::makeTracesKey (float pixelScale) const noexcept
{
    return { inputChannel.getPathVersion(), outputChannel.getPathVersion(), inputHidden, outputHidden, pixelScale };
}

void SpectAnalyserComponent::paint (juce::Graphics& g)
{
    // Both traces live in one image, drawn again only when a trace changes; every
    // repaint in between (the curve, the dots, the readout above) just blends it.
    const float p = pixelScaleOf (g);
    const int w = juce::roundToInt ((float) getWidth() * p), h = juce::roundToInt ((float) getHeight() * p);
    if (w <= 0 || h <= 0)
        return;
    const auto key = makeTracesKey (p);
    // The size is tested apart from the key because a resize need not change a path version. It
    // also forces the first drawing, as a null image is 0 by 0.
    if (! (key == tracesKey) || tracesImage.getWidth() != w || tracesImage.getHeight() != h)
    {
        // The last argument leaves new pixels uncleared, so render must write them all.
        if (tracesImage.getWidth() != w || tracesImage.getHeight() != h)
            tracesImage = juce::Image (juce::Image::ARGB, w, h, false);
        const TraceColumns::Trace traces[] {
            { inputHidden ? nullptr : &inputChannel.getPath(), juce::Colour (inputFill),
              juce::Colour (inputFill).withAlpha (inputStrokeAlpha) },
            { outputHidden ? nullptr : &outputChannel.getPath(), juce::Colour (outputFill),
              juce::Colour (outputFill).withAlpha (outputStrokeAlpha) }
        };
        columns.render (tracesImage, p, traces, (int) std::size (traces));
        // Stored only after rendering, so the key describes what the image holds.
        tracesKey = key;
    }
    g.drawImageTransformed (tracesImage, juce::AffineTransform::scale (1.0f / p));
}
} // namespace t618::gui
