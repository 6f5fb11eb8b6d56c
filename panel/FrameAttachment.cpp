/*
 * Carries values both ways between one parameter and its control: changes arrive through the
 * watcher callback or applyPending and end in showValue, while edits are normalised and sent to
 * the host inside gestures.
 */
#include "panel/FrameAttachment.h"

namespace t618::gui
{
FrameAttachment::FrameAttachment (juce::RangedAudioParameter& p, core::ParameterChangeMask& c)
    : parameter (p), changes (c), index (parameter.getParameterIndex())
{
    changes.watch (index, *this);
}

FrameAttachment::~FrameAttachment()
{
    changes.unwatch (index, *this);
}

// Kept out of the constructor because showValue is pure virtual and can be called only once the
// derived part exists.
void FrameAttachment::sendInitialUpdate()
{
    show (parameter.getValue());
}

bool FrameAttachment::applyPending()
{
    // Taken before the value is read, so a change landing in between is marked again for the next
    // call.
    if (! changes.take (index))
        return false;
    show (parameter.getValue());
    return true;
}

void FrameAttachment::setValueAsCompleteGesture (float newDenormalisedValue)
{
    const auto newValue = parameter.convertTo0to1 (newDenormalisedValue);
    // Compared in normalised form and before the gesture opens, so an unchanged value does not
    // produce an empty gesture.
    if (parameter.getValue() == newValue)
        return;
    beginGesture();
    parameter.setValueNotifyingHost (newValue);
    endGesture();
}

// The instance keeps no undo history, so a gesture opens no transaction.
void FrameAttachment::beginGesture()
{
    parameter.beginChangeGesture();
}

void FrameAttachment::setValueAsPartOfGesture (float newDenormalisedValue)
{
    const auto newValue = parameter.convertTo0to1 (newDenormalisedValue);
    if (parameter.getValue() != newValue)
        parameter.setValueNotifyingHost (newValue);
}

void FrameAttachment::endGesture()
{
    parameter.endChangeGesture();
}

void FrameAttachment::show (float normalisedValue)
{
    // Restores the earlier state on every way out, even if showValue throws.
    const juce::ScopedValueSetter<bool> svs (showing, true);
    showValue (parameter.convertFrom0to1 (normalisedValue));
}
} // namespace t618::gui
