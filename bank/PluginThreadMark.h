#pragma once

namespace t618::bank
{
/** Marks the calling thread, while the object lives, as one the plug-in made itself:
    there a write of the settings file waits for its lock as long as it takes. Every
    other thread (the message thread, and the host's threads, which in a VST 3 host on
    Linux create processors and build editors without being the framework's message
    thread) waits a bounded time, so no host thread can hang behind a stalled writer. */
class PluginThreadMark
{
public:
    PluginThreadMark();
    ~PluginThreadMark();

    /** Whether the calling thread is marked. */
    static bool isMarked() noexcept;

private:
    bool wasMarked;

    PluginThreadMark (const PluginThreadMark&) = delete;
    PluginThreadMark& operator= (const PluginThreadMark&) = delete;
};
} // namespace t618::bank
