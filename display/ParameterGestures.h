#pragma once

#include "core/ParameterRows.h"

#include <vector>

namespace t618::gui
{
/** Every edit the display makes to a host parameter, inside a change gesture: a
    drag opens one gesture per touched parameter and keeps it until the release;
    any other single change is wrapped in a gesture of its own. A parameter reaches
    it by its param::Index (its row), never by its id. A non-finite value changes
    nothing. */
class ParameterGestures
{
public:
    explicit ParameterGestures (const core::ParameterRows& rows);
    ~ParameterGestures();

    /** The parameter's plain value. */
    float getRawValue (param::Index index) const;
    /** The plain range of the parameter. */
    juce::NormalisableRange<float> getRange (param::Index index) const;

    void beginGesture (param::Index index);
    void endGestures();
    void setParameter (param::Index index, float plainValue);

    bool isOpen (param::Index index) const;
    int getOpenCount() const noexcept { return (int) openGestures.size(); }

private:
    const core::ParameterRows& rows;
    std::vector<juce::RangedAudioParameter*> openGestures;

    JUCE_DECLARE_NON_COPYABLE (ParameterGestures)
};
} // namespace t618::gui
