#pragma once

#include "core/ParameterRows.h"
#include "core/SwitchParameter.h"

#include <functional>
#include <vector>

namespace t618::core
{
/** The switches the host set between their two states and has not heard back from.

    The host keeps the value it sent (0.74 for a switch that holds on) and reads it
    back until the plug-in tells it otherwise, also when it checks a restore against
    what it read before. The VST 3 wrapper passes a switch's answer to the host at once
    only on the message thread; from any other thread it goes out with the next block,
    which a host may apply to the plug-in's controller without reading it back.

    Threads: any thread asks whether a state is untold; the message thread tells; any
    thread but the audio thread waits for it. */
class UntoldSwitchStates
{
public:
    /** How long a thread waits for the message thread's turn: a turn comes within a
        few milliseconds, so only a message thread that is itself waiting (for the very
        thread that waits here, say) uses it up, and then the host goes on without. */
    static constexpr int waitLimitMs = 200;

    explicit UntoldSwitchStates (const ParameterRows& rows);

    bool any() const noexcept;
    /** Message thread: each such switch tells the host the state it took. */
    void tellHost();
    /** Off the message thread: asks it (through ask) to tell the host, and waits until
        every state is told or the limit passes. */
    void waitUntilTold (const std::function<void()>& ask);

private:
    std::vector<SwitchParameter*> switches;
    juce::WaitableEvent told { true };
};
} // namespace t618::core
