#pragma once

#include "display/DisplayChip.h"
#include "display/DisplayHost.h"
#include "display/DisplaySettings.h"
#include "display/PlotAxes.h"
#include "look/InlineMenu.h"

#include <array>
#include <memory>
#include <vector>

namespace t618::gui
{
class SpectrumAnalyserComponent;

/** The display's header: the IN and OUT chips that show the analyser's traces,
    the range chip and its menu, the ANALYZER chip and its menu (Freeze, and the
    analyser's range, resolution, speed and tilt), and the KEYS chip of the piano
    strip. A click writes the shared setting and has the display take it; the chips
    show what the display took. Menus open in the editor's inline menu. */
class DisplayChipRow
{
public:
    enum Index
    {
        inChip = 0,
        outChip,
        rangeChip,
        analyserChip,
        keysChip,
        numChips
    };

    /** The display is the chips' parent (the display adds them, in their order). */
    DisplayChipRow (juce::Component& display, DisplayHost& host, const DisplaySettings& settings,
                    SpectrumAnalyserComponent& analyser);

    void layout (const PlotAxes& axes);
    /** What the chips show: the traces and piano strip on or off, the range. */
    void showSettings (const DisplaySettings& shown);
    void showRange (float db);

    DisplayChip& get (int index) noexcept { return *chips[(size_t) index]; }

    void showRangeMenu();
    void showAnalyserMenu();
    /** The menus' pages, as the chips show them. */
    InlineMenu::Page makeRangeMenuPage() const;
    std::vector<InlineMenu::Page> makeAnalyserMenuPages() const;
    void handleAnalyserMenuResult (int id);
    /** Freeze belongs to this window: its analyser only takes no new spectra. */
    void setFrozen (bool frozen);

private:
    juce::Component& display;
    DisplayHost& host;
    const DisplaySettings& settings;
    SpectrumAnalyserComponent& analyser;
    std::array<std::unique_ptr<DisplayChip>, numChips> chips;
    float shownRange = 0.0f;

    /** Shows pages under a chip through the editor's inline menu, when there is one;
        a result after the display has gone does nothing. */
    void showChipMenu (int chipIndex, std::vector<InlineMenu::Page> pages, std::function<void (int)> onResult);

    JUCE_DECLARE_NON_COPYABLE (DisplayChipRow)
};
} // namespace t618::gui
