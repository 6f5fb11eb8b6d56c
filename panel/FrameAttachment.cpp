#include "panel/FrameAttachment.h"

namespace t618::gui
{
FrameAttachment::FrameAttachment (juce::RangedAudioParameter& p, std::function<void (float)> callback,
                                  juce::UndoManager* um)
    : parameter (p), undoManager (um), setValue (std::move (callback))
{
    parameter.addListener (this);
}

FrameAttachment::~FrameAttachment()
{
    // Waits, under the parameter's listener lock, for a call in progress on another thread.
    parameter.removeListener (this);
}

juce::RangedAudioParameter& FrameAttachment::parameterOf (juce::AudioProcessorValueTreeState& state,
                                                          const juce::String& parameterID)
{
    auto* parameter = state.getParameter (parameterID);
    jassert (parameter != nullptr);
    return *parameter;
}

void FrameAttachment::sendInitialUpdate()
{
    parameterValueChanged ({}, parameter.getValue());
}

void FrameAttachment::setValueAsCompleteGesture (float newDenormalisedValue)
{
    const auto newValue = parameter.convertTo0to1 (newDenormalisedValue);
    if (parameter.getValue() == newValue)
        return;
    beginGesture();
    parameter.setValueNotifyingHost (newValue);
    endGesture();
}

void FrameAttachment::beginGesture()
{
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();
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

void FrameAttachment::parameterValueChanged (int, float newValue)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // Newer than anything stored from elsewhere: that is dropped.
        pending.store (false, std::memory_order_relaxed);
        show (newValue);
        return;
    }
    // Any other thread, the audio thread among them: two stores and nothing else.
    pendingValue.store (newValue, std::memory_order_relaxed);
    pending.store (true, std::memory_order_release);
}

bool FrameAttachment::applyPending()
{
    if (! pending.load (std::memory_order_relaxed) || ! pending.exchange (false, std::memory_order_acquire))
        return false;
    show (pendingValue.load (std::memory_order_relaxed));
    return true;
}

void FrameAttachment::show (float normalisedValue)
{
    if (setValue != nullptr)
        setValue (parameter.convertFrom0to1 (normalisedValue));
}
} // namespace t618::gui
