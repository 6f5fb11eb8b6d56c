#pragma once

#include "display/BandBubble.h"
#include "display/BandEdits.h"
#include "display/DisplayBands.h"
#include "display/DisplayHost.h"
#include "display/DisplaySettings.h"
#include "display/PlotAxes.h"
#include "look/AlphaFader.h"

namespace t618::gui
{
/** The band card (BandBubble) on the display: what it shows of a band, where it
    sits beside the band's dot, when it opens, holds (1.4 s once the pointer left
    it), fades and closes, and what its buttons and typed values change. Message
    thread. */
class BandCardControl
{
public:
    static constexpr int holdMs = 1400, fadeMs = 25;
    static constexpr float fadeStep = 0.12f;

    struct Timers
    {
        juce::MultiTimer& timers;
        int holdId, fadeId;
    };

    /** The display is the card's parent (the display adds it, hidden). */
    BandCardControl (juce::Component& display, DisplayHost& host, Timers timers, const PlotAxes& axes,
                     const DisplayBands& bands, const DisplaySettings& settings, BandEdits& edits);

    BandBubble& getBubble() noexcept { return bubble; }
    const BandBubble& getBubble() const noexcept { return bubble; }
    /** The band the card shows, -1 when it is closed. */
    int getBand() const noexcept { return band; }
    bool isShown() const noexcept { return bubble.isVisible(); }
    /** The band the card shows while it is shown, else -1. */
    int getShownBand() const noexcept { return isShown() ? band : -1; }
    float getAlpha() const noexcept { return fade.getLevel(); }

    /** What the card shows for a band. */
    BandBubble::State makeState (int band) const;

    /** Opens the card on a band, whole, beside its dot. */
    void show (int band);
    /** The shown band's values and place again. */
    void refresh();
    void layout (float scale);
    /** Hides the card (no fade). */
    void hide();
    /** (Re)starts the hold of a shown card. */
    void restartHold();
    /** Stops a hold and a fade. */
    void stopHold();

    /** The hold ran out: the card fades unless something holds it (it is edited or
        under the pointer, or the pointer holds its band). */
    void holdEnded (bool pointerHoldsBand);
    /** One step of the fade; answers true when the card closed. */
    bool fadeStepped();

private:
    juce::Component& display;
    DisplayHost& host;
    Timers timers;
    const PlotAxes& axes;
    const DisplayBands& bands;
    const DisplaySettings& settings;
    BandEdits& edits;
    BandBubble bubble;
    AlphaFader fade { fadeStep, fadeStep, 1.0f };
    int band = -1;

    void bindActions();
    void position();
    void holdWhole();

    JUCE_DECLARE_NON_COPYABLE (BandCardControl)
};
} // namespace t618::gui
