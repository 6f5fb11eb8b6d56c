#include "core/MessageThreadNudge.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace t618::core
{
namespace
{
juce::CriticalSection& lock()
{
    static juce::CriticalSection instance;
    return instance;
}

std::vector<MessageThreadNudge::Client*>& clients()
{
    static std::vector<MessageThreadNudge::Client*> instance;
    return instance;
}

// Made once for the process and never closed: a nudge may write to it at any time,
// and a closed descriptor's number could by then name somebody else's file.
std::atomic<int> lineDescriptor { -1 };
// Set by the nudge that writes, cleared by the message thread before it looks at the
// clients: one write per turn of the loop, however many nudges come.
std::atomic<bool> wakePending { false };

int makeDescriptor()
{
    if (const int fd = lineDescriptor.load(); fd >= 0)
        return fd;
    const int fd = ::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC);
    lineDescriptor.store (fd);
    return fd;
}

void drain (int fd)
{
    std::uint64_t count = 0;
    [[maybe_unused]] const auto n = ::read (fd, &count, sizeof count);
}
} // namespace

/** The descriptor's registration with the message loop, for as long as the loop
    lives: the framework deletes it before its loop at shutdown, and a loop made
    again later gets a new one. */
class MessageThreadNudge::Line : public juce::DeletedAtShutdown
{
public:
    explicit Line (int descriptor) : fd (descriptor)
    {
        juce::LinuxEventLoop::registerFdCallback (fd,
                                                  [] (int f)
                                                  {
                                                      drain (f);
                                                      MessageThreadNudge::runPending();
                                                  });
    }

    ~Line() override
    {
        juce::LinuxEventLoop::unregisterFdCallback (fd);
        const juce::ScopedLock sl (lock());
        if (current() == this)
            current() = nullptr;
    }

    static Line*& current()
    {
        static Line* instance = nullptr;
        return instance;
    }

private:
    const int fd;
};

void MessageThreadNudge::join (Client& client)
{
    const juce::ScopedLock sl (lock());
    auto& list = clients();
    if (std::find (list.begin(), list.end(), &client) == list.end())
        list.push_back (&client);
    if (Line::current() == nullptr && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        if (const int fd = makeDescriptor(); fd >= 0)
            Line::current() = new Line (fd);
}

void MessageThreadNudge::leave (Client& client)
{
    const juce::ScopedLock sl (lock());
    auto& list = clients();
    list.erase (std::remove (list.begin(), list.end(), &client), list.end());
}

void MessageThreadNudge::nudge (Client& client) noexcept
{
    client.asked.store (true);
    if (wakePending.exchange (true))
        return;
    if (const int fd = lineDescriptor.load(); fd >= 0)
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write (fd, &one, sizeof one);
    }
}

void MessageThreadNudge::runPending()
{
    // Cleared before the flags are read: a nudge from here on writes again.
    wakePending.store (false);
    // Held while calling, so that a client destroyed on another thread waits for it.
    const juce::ScopedLock sl (lock());
    auto& list = clients();
    for (auto i = list.size(); i > 0; --i)
        if (i <= list.size() && list[i - 1]->asked.exchange (false))
            list[i - 1]->nudged();
}
} // namespace t618::core
