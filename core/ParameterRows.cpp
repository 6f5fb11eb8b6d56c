#include "core/ParameterRows.h"

namespace t618::core
{
ParameterRows::ParameterRows (juce::AudioProcessorValueTreeState& tree)
{
    for (int i = 0; i < param::count; ++i)
    {
        const auto& id = *parameterSpec (i).id;
        parameters[(size_t) i] = tree.getParameter (id);
        values[(size_t) i] = tree.getRawParameterValue (id);
        // The tree is built from the same table: every row has its parameter.
        jassert (parameters[(size_t) i] != nullptr && values[(size_t) i] != nullptr);
    }
}
} // namespace t618::core
