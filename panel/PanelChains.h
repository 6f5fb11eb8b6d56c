#pragma once

#include <juce_core/juce_core.h>

#include "model/ParameterTable.h"

namespace t618::gui
{
/** What the panel's gestures touch in the two signal chains: the hunted band and
    its mode, the stored band gains, the section engage flags, the op-amp peak and
    the request to measure the EQ curve again. The panel writes through this face
    alone, so tests can stand in chains that record every call. */
class PanelChains
{
public:
    enum Chain
    {
        mainChain = 0, // the audio path
        iirChain = 1   // the twin the EQ display measures
    };
    static constexpr int numChains = 2;

    virtual ~PanelChains() = default;

    /** Plain store of the band held by frequency hunting (0 LB .. 3 HB, -1 none). */
    virtual void setHuntBand (int chain, int band) = 0;
    virtual int getHuntBand (int chain) const = 0;
    /** Atomic exchange of the hunting mode (0 +12 dB, 1 -12 dB, 2 normal). */
    virtual void exchangeHuntMode (int chain, int mode) = 0;
    /** The last gain given to the chain for a band (0 LB .. 3 HB), in dB. */
    virtual float getStoredBandGain (int chain, int band) const = 0;
    /** Hands a parameter value to the chain by its index, as a host change does. */
    virtual void setParameter (int chain, param::Index index, float value) = 0;

    /** Exchanges the engage flag of a control id; an id without one changes nothing. */
    virtual void setSectionEngaged (int chain, const juce::String& id, int value) = 0;
    /** The engage flag of a control id, or 1 for an id without one. */
    virtual int getEngageFlag (int chain, const juce::String& id) const = 0;

    /** Asks for the EQ curve to be measured again, once the measurement is ready. */
    virtual void requestRemeasure() = 0;
    /** The main chain's op-amp drive since the last call (dB over the threshold, -100 none). */
    virtual float takeOpAmpPeak() = 0;
};
} // namespace t618::gui
