#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace t618::gui
{
/** Splits a text into runs of characters drawn by the same typeface. The caller
    names the typeface of each character by a number (0: the primary face); a
    character that draws nothing (a variation selector, a joiner, a direction
    mark) gets `invisible` and is never looked up. */
class TypefaceRuns
{
public:
    static constexpr int invisible = -1;

    struct Run
    {
        int start = 0; // in characters (code points), not bytes
        int length = 0;
        int face = 0;

        bool operator== (const Run& other) const noexcept
        {
            return start == other.start && length == other.length && face == other.face;
        }
    };

    using FaceChooser = std::function<int (juce::juce_wchar)>;

    /** The runs of a text, in order; adjacent characters of one face form one run. */
    static std::vector<Run> split (const juce::String& text, const FaceChooser& faceFor);

    /** Characters that draw nothing and take no room: they stay out of the face lookup. */
    static bool drawsNothing (juce::juce_wchar c) noexcept;
};
} // namespace t618::gui
