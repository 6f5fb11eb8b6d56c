/*
 * Combines the settings, the dots, the pointer and the card into what the painters show. Nothing
 * is cached, so each call reflects the current state.
 */
#include "display/DisplayView.h"

#include "display/BandCardControl.h"
#include "display/DisplayBands.h"
#include "display/DisplaySettings.h"
#include "display/PlotPointer.h"

namespace t618::gui
{
namespace
{
constexpr float offSaturation = 0.55f, offBrightness = 0.62f;
}

juce::Colour DisplayView::shownColour (int band) const
{
    auto c = settings.getBandColour (band);
    if (! bands.getDot (band).active)
        c = c.withMultipliedSaturation (offSaturation).withMultipliedBrightness (offBrightness);
    return c;
}

bool DisplayView::isEmphasised (int band) const
{
    // Several bands can be emphasised at once, one from each source, whereas getMarkedBand picks a
    // single one. A negative number stands for no band, so pass a real one.
    return band == pointer.getHoveredBand() || band == pointer.getDragBand() || band == card.getBand();
}

int DisplayView::getMarkedBand() const
{
    const int drag = pointer.getDragBand(), hovered = pointer.getHoveredBand();
    return drag >= 0 ? drag : hovered >= 0 ? hovered : card.getBand();
}
} // namespace t618::gui
