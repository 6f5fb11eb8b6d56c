#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/ParameterChangeMask.h"
#include "core/ParameterRows.h"

namespace t618::gui
{
/** What the window's controls bind to: the host parameters by row and their change bits. */
struct FrameParameters
{
    const core::ParameterRows& rows;
    core::ParameterChangeMask& changes;

    juce::RangedAudioParameter& parameter (param::Index index) const noexcept { return rows.parameter (index); }
};

/** Binds one parameter to a control as the framework's ParameterAttachment does
    (gestures, the value shown at once for a change made on the message thread),
    but without a listener of its own on the parameter and without a wake-up
    message. A change made on any other thread, the host's automation on the audio
    thread above all, only sets the parameter's bit in the processor's change mask;
    the control shows it when its owner calls applyPending, once a frame. Making or
    destroying one takes no lock the audio thread takes.

    The kinds of control derive from it: they show a value in showValue and hand the
    user's edits to the gesture calls. Message thread. */
class FrameAttachment : private core::ParameterChangeMask::Watcher
{
public:
    ~FrameAttachment() override;

    /** Shows the parameter's value if it changed off the message thread since the
        last call. Returns whether it showed one. */
    bool applyPending();

protected:
    /** The parameter must belong to the processor the change bits listen to. */
    FrameAttachment (juce::RangedAudioParameter& parameter, core::ParameterChangeMask& changes);

    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }

    /** Shows the parameter's value now; the kind's constructor calls it. */
    void sendInitialUpdate();
    /** True while the control is being shown a value: its change callbacks then are
        no edit of the user's. */
    bool isShowing() const noexcept { return showing; }

    // As the framework's: values in the parameter's own range; a value the parameter
    // already holds sends nothing.
    void setValueAsCompleteGesture (float newDenormalisedValue);
    void beginGesture();
    void setValueAsPartOfGesture (float newDenormalisedValue);
    void endGesture();

private:
    /** Puts a value (in the parameter's own range) on the control. */
    virtual void showValue (float newDenormalisedValue) = 0;

    void parameterChangedHere (float newNormalisedValue) override { show (newNormalisedValue); }
    void show (float normalisedValue);

    juce::RangedAudioParameter& parameter;
    core::ParameterChangeMask& changes;
    const int index;
    bool showing = false;

    JUCE_DECLARE_NON_COPYABLE (FrameAttachment)
};
} // namespace t618::gui
