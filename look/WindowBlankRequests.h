#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#if T618_VBLANK_ON_REQUEST
namespace juce
{
// The patched framework's (its module headers are left as they are): a listener asks
// a window for its first blank at or after a time of
// Time::getMillisecondCounterHiRes(), one blank an ask; answers the blanks' period in
// milliseconds (0 where they come at every period anyway).
JUCE_API double requestVBlankAt (ComponentPeer&, ComponentPeer::VBlankListener&, double millisecondCounterHiRes);
// The time a window's next blank is armed for (-1: none), for tests.
JUCE_API double getArmedVBlankTime (ComponentPeer&);
} // namespace juce
#endif
