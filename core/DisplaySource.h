#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/AnalyserSource.h"
#include "core/BlockStamp.h"
#include "core/ControlSnapshot.h"
#include "core/ParameterRows.h"
#include "core/WindowChains.h"

namespace t618::core
{
/** What the EQ display reads and drives of the instance: the controls as a
    snapshot and the parameters it edits inside gestures, the chains it solos in,
    and for its analyser the two taps, the FFT order, the rate and whether audio
    still runs. InstanceView is the one implementation; the display's tests stand
    in their own. Message thread, but for the taps' producer side. */
class DisplaySource
{
public:
    virtual ~DisplaySource() = default;

    /** The controls as the window shows them now (no lock). */
    virtual ControlSnapshot getControlSnapshot() const noexcept = 0;
    /** The host parameters by param::Index, which the display's edits go to. */
    virtual const ParameterRows& getParameterRows() const noexcept = 0;
    virtual WindowChains& getWindowChains() noexcept = 0;

    /** The analyser's taps and its FFT order. */
    virtual AnalyserSource& getAnalyser() noexcept = 0;
    /** The rate audio runs at now (0 before the host names one). */
    virtual double getAudioSampleRate() const noexcept = 0;

    /** When the last audio block started and how long it lasts. */
    virtual const BlockStamp& getBlockStamp() const noexcept = 0;
};
} // namespace t618::core
