/*
 * Loads three Inter weights from a folder and hands out fonts of a given height in them. The faces
 * are shared by the whole program, so Fonts::load has to succeed before a legend is set.
 */
#include "tools/artwork/Style.h"

namespace t618::artwork::Style
{
namespace
{
juce::Typeface::Ptr boldFace, semiBoldFace, mediumFace;

juce::Typeface::Ptr loadFace (const juce::File& file)
{
    juce::MemoryBlock data;
    // An unreadable file gives a null face, which Fonts::load reports as failure.
    if (! file.loadFileAsData (data))
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

juce::Font fontOf (const juce::Typeface::Ptr& face, float height)
{
    return juce::Font (face).withHeight (height);
}
} // namespace

bool Fonts::load (const juce::File& folder)
{
    boldFace = loadFace (folder.getChildFile ("Inter-Bold.otf"));
    semiBoldFace = loadFace (folder.getChildFile ("Inter-SemiBold.otf"));
    mediumFace = loadFace (folder.getChildFile ("Inter-Medium.otf"));
    // Tested after all three loads, so one missing file makes the result false but leaves the
    // other faces set.
    return boldFace != nullptr && semiBoldFace != nullptr && mediumFace != nullptr;
}

juce::Font Fonts::bold (float height)
{
    return fontOf (boldFace, height);
}

juce::Font Fonts::semiBold (float height)
{
    return fontOf (semiBoldFace, height);
}

juce::Font Fonts::medium (float height)
{
    return fontOf (mediumFace, height);
}
} // namespace t618::artwork::Style
