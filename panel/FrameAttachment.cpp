#include "panel/FrameAttachment.h"

namespace t618::gui
{
namespace
{
juce::RangedAudioParameter& parameterOf (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
{
    auto* parameter = state.getParameter (parameterID);
    jassert (parameter != nullptr);
    return *parameter;
}
} // namespace

FrameAttachment::FrameAttachment (const FrameParameters& parameters, const juce::String& parameterID)
    : parameter (parameterOf (parameters.state, parameterID)),
      undoManager (parameters.state.undoManager),
      changes (parameters.changes),
      index (parameter.getParameterIndex())
{
    changes.watch (index, *this);
}

FrameAttachment::~FrameAttachment()
{
    changes.unwatch (index, *this);
}

void FrameAttachment::sendInitialUpdate()
{
    show (parameter.getValue());
}

bool FrameAttachment::applyPending()
{
    if (! changes.take (index))
        return false;
    show (parameter.getValue());
    return true;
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

void FrameAttachment::show (float normalisedValue)
{
    const juce::ScopedValueSetter<bool> svs (showing, true);
    showValue (parameter.convertFrom0to1 (normalisedValue));
}
} // namespace t618::gui
