#include "look/VBlankTimers.h"

#include <algorithm>

namespace t618::gui
{
VBlankTimers::VBlankTimers (juce::Component& c, juce::MultiTimer& t)
    : owner (c), timers (t), attachment (&c, [this] { vblank (juce::Time::getMillisecondCounterHiRes()); })
{
    owner.addComponentListener (this);
}

VBlankTimers::~VBlankTimers()
{
    owner.removeComponentListener (this);
}

VBlankTimers::Running* VBlankTimers::find (int id)
{
    const auto found = std::find_if (running.begin(), running.end(), [id] (const Running& r) { return r.id == id; });
    return found == running.end() ? nullptr : &*found;
}

void VBlankTimers::startTimer (int id, int periodMs)
{
    const double due = juce::Time::getMillisecondCounterHiRes() + periodMs;
    if (auto* r = find (id))
        *r = { id, periodMs, due };
    else
        running.push_back ({ id, periodMs, due });
    if (! onVBlank)
        timers.startTimer (id, periodMs);
}

void VBlankTimers::stopTimer (int id)
{
    running.erase (std::remove_if (running.begin(), running.end(), [id] (const Running& r) { return r.id == id; }),
                   running.end());
    timers.stopTimer (id);
}

bool VBlankTimers::isTimerRunning (int id) const
{
    if (! onVBlank)
        return timers.isTimerRunning (id);
    return std::any_of (running.begin(), running.end(), [id] (const Running& r) { return r.id == id; });
}

void VBlankTimers::vblank (double nowMs)
{
    if (! onVBlank)
    {
        // On screen: the ordinary timers hand over. One stopped from outside stays stopped.
        onVBlank = true;
        running.erase (std::remove_if (running.begin(), running.end(),
                                       [this] (const Running& r) { return ! timers.isTimerRunning (r.id); }),
                       running.end());
        for (const auto& r : running)
            timers.stopTimer (r.id);
        if (onHandOver)
            onHandOver (true);
    }

    if (onFrame)
        onFrame();

    dueIds.clear(); // its storage kept: a blank allocates nothing
    for (auto& r : running)
        if (nowMs >= r.dueMs)
        {
            r.dueMs += r.periodMs;
            if (r.dueMs <= nowMs) // after a stall: from now on, not a burst of catching up
                r.dueMs = nowMs + r.periodMs;
            dueIds.push_back (r.id);
        }
    // A callback may start or stop timers: each runs only while still running.
    for (size_t i = 0; i < dueIds.size(); ++i)
        if (const int id = dueIds[i]; find (id) != nullptr)
            timers.timerCallback (id);
}

void VBlankTimers::componentParentHierarchyChanged (juce::Component&)
{
    if (! onVBlank || owner.getPeer() != nullptr)
        return;
    // Off screen: no vertical blank any more, the ordinary timers take over.
    onVBlank = false;
    if (onHandOver)
        onHandOver (false);
    for (const auto& r : running)
        timers.startTimer (r.id, r.periodMs);
}
} // namespace t618::gui
