#include "editor/HelpSnapshot.h"

#include "editor/HelpTopics.h"
#include "model/Identifiers.h"

namespace t618::gui
{
namespace
{
constexpr int extraFlagOn = 2;

float extraFlag (core::PluginProcessor& processor, const juce::String& id)
{
    const int stored = processor.getStateChildValue (id, ids::extraType).getIntValue();
    return stored == extraFlagOn ? 1.0f : 0.0f;
}
} // namespace

void collectHelpValues (core::PluginProcessor& processor, HelpValues& values)
{
    const auto controls = processor.getControlSnapshot();
    values = HelpValues();
    for (int i = 0; i < param::count; ++i)
    {
        // What the texts read: every parameter with a topic, and the bands' on switches.
        const auto& spec = parameterSpec (i);
        if (getHelpTopicForParameter (*spec.id) == -1 && spec.group != ChangeGroup::bandOn)
            continue;
        values.set (*spec.id, spec.isToggle() ? (controls.isOn (i) ? 1.0f : 0.0f) : controls.value (i));
    }
    for (int b = 0; b < param::numBands; ++b)
        values.set (*parameterSpec (param::bandShape (b)).id, (float) controls.bandShape (b));

    for (const auto* id : { &ids::ioMeterModeBtn, &ids::plotterBtn })
        values.set (*id, extraFlag (processor, *id));
}
} // namespace t618::gui
