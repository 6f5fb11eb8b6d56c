#pragma once

#include <juce_graphics/juce_graphics.h>

#include "core/AnalyserTap.h"
#include "display/BinFalls.h"

#include <array>
#include <memory>
#include <tuple>
#include <vector>

// The window stays out of this header: the window's files include it, and the
// framework's dsp module is a large compile for a pointer.
namespace juce::dsp
{
template <typename FloatType>
class WindowingFunction;
} // namespace juce::dsp

namespace t618::gui
{
class RealSpectrum;

/** Turns one analyser tap into a trace the display can draw. Each tick takes the
    newest samples and makes one windowed FFT. The result is tilted about 1 kHz so
    a typical mix reads roughly level, smoothed across neighbouring bins so single
    bins do not flicker, and given meter ballistics: a bin jumps up at once, so no
    peak is missed, then sinks in a straight line, so it stays readable.

    Message thread only. Once the FFT size, the rate and the width are settled a
    tick allocates nothing, so an open window adds no heap traffic.
*/
class AnalyserChannel
{
public:
    static constexpr int defaultOrder = 12;
    static constexpr int queueSize = 16;
    static constexpr float defaultTilt = 4.5f;    // dB per octave
    static constexpr float defaultSpeed = 500.0f; // how far a sinking bin moves per frame, in samples at 44.1 kHz
    static constexpr float minimumFrequency = 10.0f;
    static constexpr float tiltPivotHz = 1000.0f;
    static constexpr float topDb = 0.0f; // level at the top edge; the floor lies at the bottom edge
    static constexpr double fallSeconds = 0.2;
    static constexpr double speedReferenceRate = 44100.0;

    explicit AnalyserChannel (core::AnalyserTap& tap);
    ~AnalyserChannel();

    /** One tick: takes in the waiting blocks (when idle, a frame of silence, so the
        trace sinks instead of standing still), makes at most one frame and adopts
        the newest finished path. */
    void update (bool idle, juce::Rectangle<float> bounds, double sampleRate);

    /** Empties the tap without drawing, so a frozen trace finds no stale audio when
        it thaws. */
    void drain();

    /** Rebuilds the FFT, the window and the buffers for 2^order samples. The
        ballistics start again from the floor: the old bins no longer line up. */
    void setOrder (int order);

    int getOrder() const noexcept { return order; }
    int getSize() const noexcept { return 1 << order; }
    void setTilt (float dbPerOctave) noexcept { tilt = dbPerOctave; }
    float getTilt() const noexcept { return tilt; }
    void setSpeed (float stepsPerFrame) noexcept { speed = stepsPerFrame; }
    float getSpeed() const noexcept { return speed; }

    /** The trace's points: at non-decreasing x, the first where the line starts, the
        others each a straight line on from the one before. */
    const std::vector<juce::Point<float>>& getPoints() const noexcept { return currentPoints; }
    /** The points as a path: made when asked (the drawing reads the points), then kept
        until they change. */
    const juce::Path& getPath() const;
    /** Whether the path changed since the last call; clears the flag. */
    bool takePathChanged() noexcept;
    /** Counts the path's changes: a drawing of it is current while this stands still. */
    juce::uint32 getPathVersion() const noexcept { return pathVersion; }

    /** Where a level lies in an analyser of a height (0 dB at the top, the floor at
        the bottom), and back: the one map of the traces and of their level labels. */
    static float yForLevel (float db, float height, float floorDb) noexcept;
    static float levelForY (float y, float height, float floorDb) noexcept;

    // Read by tests.
    const float* getSamples() const noexcept { return samples.getReadPointer (0); }
    bool isSilent() const noexcept { return samples.hasBeenCleared(); }
    const BinFalls& getFallState() const noexcept { return falls; }
    /** The dB values of the last frame made, before smoothing and ballistics (half the size). */
    const std::vector<float>& getLastFrame() const noexcept { return lastFrame; }

private:
    juce::AudioBuffer<float> samples;
    float tilt = defaultTilt;
    int order = defaultOrder;
    std::vector<float> work;
    std::unique_ptr<RealSpectrum> spectrum;
    std::unique_ptr<juce::dsp::WindowingFunction<float>> window;
    std::array<std::vector<float>, queueSize> frames;
    juce::AbstractFifo frameFifo { queueSize };
    core::AnalyserTap& tap;
    float speed = defaultSpeed;
    float floor = -90.0f;
    BinFalls falls;
    std::array<std::vector<juce::Point<float>>, queueSize> pointSets;
    juce::AbstractFifo pathFifo { queueSize };
    std::vector<juce::Point<float>> currentPoints;
    mutable juce::Path currentPath;
    mutable bool pathMade = true; // the empty path of no points
    bool pathChanged = true;
    juce::uint32 pathVersion = 0;
    std::array<float, core::AnalyserTap::blockLength> scratch {};
    std::vector<float> incoming; // a tick's blocks, as many as the buffer can show
    std::vector<float> lastFrame;
    std::vector<float> tilts, binColumns; // per bin: its tilt in dB, its pixel column
    std::tuple<int, double, float> tiltKey { 0, 0.0, 0.0f }, columnKey { 0, 0.0, 0.0f };

    void takeIncoming (int length);
    void makeFrame (double sampleRate);
    void processFrames (juce::Rectangle<float> bounds, double sampleRate);
    void collectPaths();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyserChannel)
};
} // namespace t618::gui
