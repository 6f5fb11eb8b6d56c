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
    X11ErrorTrap();
    ~X11ErrorTrap();

    X11ErrorTrap (const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator= (const X11ErrorTrap&) = delete;

    using Handler = int (*) (void*, void*);

private:
    Handler previous = nullptr;
};
} // namespace t618::gui
