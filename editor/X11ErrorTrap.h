#pragma once

namespace t618::gui
{
/** While one lives, an X error of the process is dropped instead of reaching the
    process's handler, which in many hosts (Xlib's default one) ends the host: for
    requests about a window that may have gone. The handler is the process's, so
    it covers every connection, the framework's too. Traps nest; without the X11
    client library one does nothing. Message thread. */
class X11ErrorTrap
{
public:
    /** The requests whose errors the trap drops. The server reports an error when
        the connection is next read, which may be long after the trap went. */
    enum class Covers
    {
        /** Round trips the caller makes itself, each answered before it returns. */
        ownRoundTrips,
        /** Also every request the framework's windows made while it lived: their
            connection is synced before the trap goes. */
        frameworkRequests
    };

    explicit X11ErrorTrap (Covers covers = Covers::ownRoundTrips);
    ~X11ErrorTrap();

    X11ErrorTrap (const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator= (const X11ErrorTrap&) = delete;

    using Handler = int (*) (void*, void*);

private:
    const Covers covers;
    Handler previous = nullptr;
};
} // namespace t618::gui
