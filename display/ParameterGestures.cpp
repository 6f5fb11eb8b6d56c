/*
 * Sends parameter edits to the host between matching begin and end calls. A parameter in
 * openGestures is in a drag, and setParameter then sends only its value; otherwise it wraps the
 * change itself. endGestures closes whatever is open.
 */
#include "display/ParameterGestures.h"

#include <algorithm>
#include <cmath>

namespace t618::gui
{
ParameterGestures::ParameterGestures (const core::ParameterRows& r) : rows (r)
{
}

ParameterGestures::~ParameterGestures()
{
    // Closes gestures still open when a drag is cut short, so each begin has its end.
    endGestures();
}

float ParameterGestures::getRawValue (param::Index index) const
{
    return rows.value (index);
}

juce::NormalisableRange<float> ParameterGestures::getRange (param::Index index) const
{
    return rows.parameter (index).getNormalisableRange();
}

bool ParameterGestures::isOpen (param::Index index) const
{
    return std::find (openGestures.begin(), openGestures.end(), &rows.parameter (index)) != openGestures.end();
}

void ParameterGestures::beginGesture (param::Index index)
{
    // A repeated begin must not reach the host, since the list would then end the gesture twice.
    if (isOpen (index))
        return;
    auto& p = rows.parameter (index);
    p.beginChangeGesture();
    openGestures.push_back (&p);
}

void ParameterGestures::endGestures()
{
    for (auto* p : openGestures)
        p->endChangeGesture();
    openGestures.clear();
}

void ParameterGestures::setParameter (param::Index index, float plainValue)
{
    if (! std::isfinite (plainValue))
        return;
    auto& p = rows.parameter (index);
    // Decided once, before the value is sent, so that begin and end stay paired.
    const bool single = ! isOpen (index);
    if (single)
        p.beginChangeGesture();
    p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    if (single)
        p.endChangeGesture();
}
} // namespace t618::gui
