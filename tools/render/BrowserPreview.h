#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t618::render
{
/** The preset browser open over a generated bank (folders, stars, tags, a search
    with its matches and a chosen preset), with the preset bar above it, at the
    given browser width. Writes into the bank the process's XDG folders name: the
    caller points them at a throwaway folder first. */
juce::Image renderBrowserPicture (int browserWidth);

/** The browser showing a folder named in Hebrew of presets named in Arabic, Hebrew
    with digits, Korean, Thai and Devanagari, the Arabic one loaded into the bar. */
juce::Image renderBrowserScriptsPicture (int browserWidth);
} // namespace t618::render
