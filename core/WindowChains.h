#pragma once

#include <juce_core/juce_core.h>

#include "model/ParameterTable.h"

namespace t618::core
{
/** What the window asks of the processor's two signal chains without knowing them:
    "main", the audio path, and "iir", the twin measured for the EQ curve. The panel
    forces a band for frequency hunting and switches sections out in both; the
    display solos a band in both; the op-amp light takes the drive of "main"; both
    ask for the curve of "iir" to be measured again after such a change.

    Every call is an atomic store, exchange or load: safe on the message thread
    while the audio thread runs the chain, with no lock and no allocation. Tests
    of the window stand in chains that record.
*/
class WindowChains
{
public:
    enum Chain
    {
        mainChain = 0,
        iirChain = 1
    };
    static constexpr int numChains = 2;

    /** Frequency hunting: the band gains the chain lets through. */
    enum HuntMode
    {
        huntBoost = 0, // forced to +12 dB
        huntCut = 1,   // forced to -12 dB
        huntOff = 2    // the gains as stored
    };
    static constexpr int noBand = -1;

    virtual ~WindowChains() = default;

    /** The band held by frequency hunting: 0 LB .. 3 HB, or noBand. */
    virtual void setHuntBand (int chain, int band) = 0;
    virtual int getHuntBand (int chain) const = 0;
    virtual void exchangeHuntMode (int chain, int mode) = 0;
    virtual int getHuntMode (int chain) const = 0;

    /** The chain's stored value of a parameter (param::Index): the last finite value
        it was handed, before hunting. */
    virtual float getStoredValue (int chain, int parameterIndex) const = 0;
    /** Hands a parameter value to the chain, as a host change does. */
    virtual void setParameter (int chain, param::Index index, float value) = 0;

    /** Exchanges the engage flag of the section a control switches out (1 on, 0 out);
        a control without one changes nothing. */
    virtual void setSectionEngaged (int chain, const juce::String& controlId, int value) = 0;
    /** The engage flag of a control's section, or 1 for a control without one. */
    virtual int getEngageFlag (int chain, const juce::String& controlId) const = 0;

    /** Solos a band (0 .. 7, -1 none) in both chains; alone plays it without the rest. */
    virtual void setSolo (int band, bool alone) = 0;

    /** The op-amp drive of "main" since the last call (dB over its threshold, -100 none). */
    virtual float takeOpAmpPeak() = 0;

    /** Asks for the curve of "iir" to be measured again once the measurement is
        ready; a request before then is dropped. Any thread. */
    virtual void requestCurveRefresh() = 0;
};
} // namespace t618::core
