// The session state the host stores with its project, and its restore.

#include "core/PluginProcessor.h"

#include "bank/XmlSafety.h"
#include "model/Identifiers.h"

namespace t618::core
{
void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A corrupt or hostile session chunk is refused whole; nothing already held is lost.
    if (data == nullptr || sizeInBytes <= 0 || sizeInBytes > 65536)
        return;
    if (auto xml = bank::parseBinaryXmlSafely (data, (size_t) sizeInBytes))
        if (xml->hasTagName (ids::stateType))
            parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

} // namespace t618::core
