#include "display/ParameterGestures.h"

#include <algorithm>
#include <cmath>

namespace t618::gui
{
ParameterGestures::ParameterGestures (juce::AudioProcessorValueTreeState& t) : tree (t)
{
}

ParameterGestures::~ParameterGestures()
{
    endGestures();
}

float ParameterGestures::getRawValue (const juce::String& id) const
{
    if (auto* raw = tree.getRawParameterValue (id))
        return raw->load();
    return 0.0f;
}

bool ParameterGestures::exists (const juce::String& id) const
{
    return tree.getParameter (id) != nullptr;
}

juce::NormalisableRange<float> ParameterGestures::getRange (const juce::String& id) const
{
    if (auto* p = tree.getParameter (id))
        return p->getNormalisableRange();
    return {};
}

bool ParameterGestures::isOpen (const juce::String& id) const
{
    auto* p = tree.getParameter (id);
    return p != nullptr && std::find (openGestures.begin(), openGestures.end(), p) != openGestures.end();
}

void ParameterGestures::beginGesture (const juce::String& id)
{
    auto* p = tree.getParameter (id);
    if (p == nullptr || std::find (openGestures.begin(), openGestures.end(), p) != openGestures.end())
        return;
    p->beginChangeGesture();
    openGestures.push_back (p);
}

void ParameterGestures::endGestures()
{
    for (auto* p : openGestures)
        p->endChangeGesture();
    openGestures.clear();
}

void ParameterGestures::setParameter (const juce::String& id, float plainValue)
{
    auto* p = tree.getParameter (id);
    if (p == nullptr || ! std::isfinite (plainValue))
        return;
    const bool single = std::find (openGestures.begin(), openGestures.end(), p) == openGestures.end();
    if (single)
        p->beginChangeGesture();
    p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    if (single)
        p->endChangeGesture();
}
} // namespace t618::gui
