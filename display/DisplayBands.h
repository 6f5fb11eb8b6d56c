#pragma once

#include "core/ControlSnapshot.h"
#include "display/BandResponse.h"
#include "display/PlotAxes.h"
#include "model/Bands.h"

#include <array>
#include <utility>

namespace t618::gui
{
/** One band's handle on the display: where it is drawn (component pixels, kept
    inside the plot), the frequency and level it stands for, and whether it plays. */
struct BandDot
{
    float x = 0.0f, y = 0.0f;
    float frequency = 100.0f, gain = 0.0f;
    bool active = true;
};

/** The eight bands as the display shows them, read from the window's control
    snapshot as the chain plays them (the gains after frequency hunting, the shapes
    and filter steps as it reads them): one curve per band, rendered by the
    display's BandResponse, and one dot per band. Message thread. */
class DisplayBands
{
public:
    /** The band parameters that decide the curves, as the chain plays them. */
    static BandResponse::Snapshot read (const core::ControlSnapshot& controls);

    void prepare (double sampleRate) { response.prepare (sampleRate); }

    struct Changes
    {
        bool curves = false; // a band's curve was rendered again
        bool dots = false;   // a dot moved, or its values or state changed
    };
    /** Reads the bands, renders the curves whose bands changed and places the dots. */
    Changes update (const core::ControlSnapshot& controls, const PlotAxes& axes);

    const BandDot& getDot (int band) const noexcept { return dots[(size_t) juce::jlimit (0, band::count - 1, band)]; }
    const BandResponse& getResponse() const noexcept { return response; }
    /** A peaking band's shape as the chain plays it. */
    int getShape (int band) const noexcept
    {
        return snapshot.shape[(size_t) juce::jlimit (0, band::numPeaking - 1, band)];
    }
    int getHighPassStep() const noexcept { return snapshot.highPassIndex; }
    int getLowPassStep() const noexcept { return snapshot.lowPassIndex; }
    /** The filters at their off steps. */
    bool isHighPassOff() const noexcept { return snapshot.highPassIndex == kHpfOffIndex; }
    bool isLowPassOff() const noexcept { return snapshot.lowPassIndex == kLpfOffIndex; }
    /** The frequencies a band mainly acts on, low to high: around a peaking band by
        its shape, below a high-pass or low shelf, above a low-pass or high shelf. */
    std::pair<float, float> getSpan (int band) const;

private:
    BandResponse response;
    BandResponse::Snapshot snapshot;
    std::array<BandDot, band::count> dots;
};
} // namespace t618::gui
