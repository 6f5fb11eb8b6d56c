/*
 * Puts both chains into or out of hunting by setting the band and the mode, then sending stored
 * gains again. The stored gain itself is never altered here, which is what lets release() restore
 * it.
 */
#include "panel/FrequencyHunt.h"

#include "model/ParameterTable.h"

namespace t618::gui::FrequencyHunt
{
namespace
{
using core::WindowChains;

/** Hands the chain its own stored gain of a band again, which hunting then forces or frees. */
void resendGain (WindowChains& chains, int chain, int band)
{
    const auto index = param::bandGain (band);
    chains.setParameter (chain, index, chains.getStoredValue (chain, index));
}
} // namespace

void forceBand (WindowChains& chains, int band, int mode)
{
    for (const int chain : { WindowChains::mainChain, WindowChains::iirChain })
    {
        // Band and mode go first, so the gain sent next meets the new state.
        chains.setHuntBand (chain, band);
        chains.exchangeHuntMode (chain, mode);
        resendGain (chains, chain, band);
    }
    chains.requestCurveRefresh();
}

void release (WindowChains& chains)
{
    for (const int chain : { WindowChains::mainChain, WindowChains::iirChain })
    {
        chains.setHuntBand (chain, noBand);
        chains.exchangeHuntMode (chain, off);
        // All bands, so the caller need not say which was hunted.
        for (int band = 0; band < param::numBands; ++band)
            resendGain (chains, chain, band);
    }
    chains.requestCurveRefresh();
}
} // namespace t618::gui::FrequencyHunt
