#include "look/VBlankTimers.h"

#include "look/WindowBlankRequests.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace t618::gui
{
namespace
{
// Every VBlankTimers of the process, and whether the blank being run has a timer of
// any of them due (message thread only). The windows of one process blank together.
std::vector<const VBlankTimers*>& allTimers()
{
    static std::vector<const VBlankTimers*> all;
    return all;
}

struct Blank
{
    double atMs = -1.0e9;
    bool busy = false;
};
Blank currentBlank;
} // namespace

VBlankTimers::VBlankTimers (juce::Component& c, juce::MultiTimer& t)
    : owner (c), timers (t), attachment (&c, [this] { vblank (juce::Time::getMillisecondCounterHiRes()); })
{
    askForBlank = [this] (double atMs)
    {
#if T618_VBLANK_ON_REQUEST
        if (auto* peer = owner.getPeer())
            return juce::requestVBlankAt (*peer, attachment, atMs);
#endif
        juce::ignoreUnused (atMs);
        return 0.0;
    };
    owner.addComponentListener (this);
    allTimers().push_back (this);
}

VBlankTimers::~VBlankTimers()
{
    auto& all = allTimers();
    all.erase (std::remove (all.begin(), all.end(), this), all.end());
    owner.removeComponentListener (this);
}

bool VBlankTimers::anyDue (double nowMs) const
{
    // Off screen the ordinary timers run them, at no blank.
    return onVBlank
           && std::any_of (running.begin(), running.end(), [nowMs] (const Running& r) { return nowMs >= r.dueMs; });
}

bool VBlankTimers::blankIsBusy (double nowMs, double halfBlankMs)
{
    // The first VBlankTimers run at a blank looks before any of them fires; the
    // others at the same blank take its answer.
    if (std::abs (nowMs - currentBlank.atMs) >= halfBlankMs)
    {
        const auto& all = allTimers();
        currentBlank = { nowMs, std::any_of (all.begin(), all.end(),
                                             [nowMs] (const VBlankTimers* t) { return t->anyDue (nowMs); }) };
    }
    return currentBlank.busy;
}

VBlankTimers::Running* VBlankTimers::find (int id)
{
    const auto found = std::find_if (running.begin(), running.end(), [id] (const Running& r) { return r.id == id; });
    return found == running.end() ? nullptr : &*found;
}

void VBlankTimers::startTimer (int id, int periodMs)
{
    startTimer (id, periodMs, juce::Time::getMillisecondCounterHiRes());
}

void VBlankTimers::startTimer (int id, int periodMs, double nowMs)
{
    const double due = nowMs + periodMs;
    if (auto* r = find (id))
        *r = { id, periodMs, due };
    else
        running.push_back ({ id, periodMs, due });
    if (! onVBlank)
        timers.startTimer (id, periodMs);
    else
        askForNextBlank();
}

void VBlankTimers::askForNextBlank()
{
    if (! onVBlank || ! askForBlank)
        return;
    double firstDueMs = std::numeric_limits<double>::infinity();
    for (const auto& r : running)
        firstDueMs = std::min (firstDueMs, r.dueMs);
    blankPeriodMs = askForBlank (firstDueMs);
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

    // The blank's period, the window's where its blanks come when asked, else from the
    // last blank: a timer due before the next blank may fire at this one. Not after a
    // stall, nor at the first blank.
    const double blankMs = blankPeriodMs > 0.0 ? blankPeriodMs : nowMs - lastBlankMs;
    const bool blankKnown = lastBlankMs >= 0.0 && blankMs > 0.0 && blankMs < longestBlankMs;
    lastBlankMs = nowMs;
    const double firesUntilMs = blankKnown && blankIsBusy (nowMs, blankMs / 2) ? nowMs + blankMs : nowMs;

    dueIds.clear(); // its storage kept: a blank allocates nothing
    for (auto& r : running)
        if (firesUntilMs > r.dueMs || nowMs >= r.dueMs)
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
    askForNextBlank();
}

void VBlankTimers::componentParentHierarchyChanged (juce::Component&)
{
    if (! onVBlank)
    {
        // On screen now: the blank at which the timers move onto it.
        if (owner.getPeer() != nullptr && askForBlank)
            blankPeriodMs = askForBlank (juce::Time::getMillisecondCounterHiRes());
        return;
    }
    if (owner.getPeer() != nullptr)
        return;
    // Off screen: no vertical blank any more, the ordinary timers take over.
    onVBlank = false;
    lastBlankMs = -1.0;
    blankPeriodMs = 0.0;
    if (onHandOver)
        onHandOver (false);
    for (const auto& r : running)
        timers.startTimer (r.id, r.periodMs);
}
} // namespace t618::gui
