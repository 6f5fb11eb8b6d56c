#pragma once

#include <juce_graphics/juce_graphics.h>

#include "display/PlotAxes.h"

#include <functional>
#include <optional>
#include <vector>

namespace t618::gui
{
/** The measured response of the whole chain as the display draws it: the magnitudes
    its source gives (one per bin from 0 to half the sample rate), made into a path
    across the plot, rebuilt only when the magnitudes or the axes changed. */
class MeasuredCurve
{
public:
    using Source = std::function<std::vector<double>()>;
    /** A count that moves on whenever the source's magnitudes may have changed. */
    using Version = std::function<juce::uint32()>;

    /** With a version the magnitudes are copied only when it moved on. */
    explicit MeasuredCurve (Source source, Version version = {});

    /** Takes the source's magnitudes; true when the path was built again. Without a
        source nothing changes. */
    bool update (const PlotAxes& axes);
    /** The next update builds the path whatever the magnitudes. */
    void invalidate() noexcept { key = {}; }

    /** The curve in display coordinates; empty until magnitudes arrive. */
    const juce::Path& getPath() const noexcept { return path; }
    /** The measured level at a frequency (linear between bins, -120 dB at the least);
        0 dB without magnitudes. */
    float levelAt (float hz, float sampleRate) const;

private:
    Source source;
    Version version;
    std::optional<juce::uint32> versionTaken; // whose magnitudes are in
    std::vector<double> magnitudes;
    juce::Path path;

    /** The axes the path was built for; the defaults never match real ones. */
    struct Key
    {
        juce::Rectangle<int> plot;
        float sampleRate = -1.0f;
        float range = 1.0e9f;
    } key;
};
} // namespace t618::gui
