/*
 * Ties one listener per parameter table row to the tree at construction and unties the same pairs
 * at destruction.
 */
#include "core/ParameterListeners.h"

namespace t618::core
{
ParameterListeners::ParameterListeners (juce::AudioProcessorValueTreeState& t, Receiver r)
    : tree (t), receiver (std::move (r))
{
    rows.reserve (param::count);
    for (int i = 0; i < param::count; ++i)
    {
        // Binds to the member, which outlives the rows, not the moved-from r.
        rows.push_back (std::make_unique<Row> ((param::Index) i, receiver));
        tree.addParameterListener (*parameterSpec (i).id, rows.back().get());
    }
}

ParameterListeners::~ParameterListeners()
{
    for (int i = 0; i < param::count; ++i)
        tree.removeParameterListener (*parameterSpec (i).id, rows[(size_t) i].get());
}
} // namespace t618::core
