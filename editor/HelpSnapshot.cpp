/*
 * Copies the values behind the help texts out of the source, then turns them into a lookup by id.
 * The two stages are separate so that a caller can compare inputs cheaply and write the text again
 * only when they differ.
 */
#include "editor/HelpSnapshot.h"

#include "editor/HelpTopics.h"
#include "model/Identifiers.h"
#include "model/WindowState.h"

namespace t618::gui
{
bool HelpInputs::operator== (const HelpInputs& other) const noexcept
{
    return values == other.values && meterModePeak == other.meterModePeak && wideLayout == other.wideLayout;
}

HelpInputs readHelpInputs (const core::HelpSource& source)
{
    HelpInputs inputs;
    inputs.values = source.getControlSnapshot().values;
    const auto window = source.getWindow().getSessionWindowState().read();
    // Kept as 1 or 0 in floats so they can be stored beside the parameter values.
    inputs.meterModePeak = window.meterMode == MeterMode::peak ? 1.0f : 0.0f;
    inputs.wideLayout = window.layout == WindowLayout::wide ? 1.0f : 0.0f;
    return inputs;
}

void collectHelpValues (const HelpInputs& inputs, HelpValues& values)
{
    // Wrapped in a snapshot again to use its rules for switch states and band shapes.
    core::ControlSnapshot controls;
    controls.values = inputs.values;
    values = HelpValues();
    for (int i = 0; i < param::count; ++i)
    {
        // What the texts read: every parameter with a topic, and the bands' on switches.
        const auto& spec = parameterSpec (i);
        if (getHelpTopicForParameter (*spec.id) == -1 && spec.group != ChangeGroup::bandOn)
            continue;
        values.set (*spec.id, spec.isToggle() ? (controls.isOn (i) ? 1.0f : 0.0f) : controls.value (i));
    }
    // Runs after the loop so that the shape as played stands over the raw value stored there.
    for (int b = 0; b < param::numBands; ++b)
        values.set (*parameterSpec (param::bandShape (b)).id, (float) controls.bandShape (b));

    values.set (ids::ioMeterModeBtn, inputs.meterModePeak);
    values.set (ids::plotterBtn, inputs.wideLayout);
}

void collectHelpValues (const core::HelpSource& source, HelpValues& values)
{
    collectHelpValues (readHelpInputs (source), values);
}
} // namespace t618::gui
