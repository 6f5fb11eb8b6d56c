#include "editor/X11ErrorTrap.h"

#include "editor/X11Viewability.h"

namespace t618::gui
{
namespace
{
int ignoreError (void*, void*)
{
    return 0;
}
} // namespace

X11ErrorTrap::X11ErrorTrap() : previous (X11Access::get().swapErrorHandler (ignoreError))
{
}

X11ErrorTrap::~X11ErrorTrap()
{
    X11Access::get().swapErrorHandler (previous);
}
} // namespace t618::gui
