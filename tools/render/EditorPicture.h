#pragma once

#include <juce_graphics/juce_graphics.h>

namespace t618::render
{
/** The whole plug-in window as a host shows it, in the wide layout (panel, EQ
    display and analyser over pink noise) and the narrow one side by side, with a
    few bands of a typical mix moved and the help line describing a knob. Writes
    into the bank the process's XDG folders name: the caller points them at a
    throwaway folder first. */
juce::Image renderEditorPicture();
} // namespace t618::render
