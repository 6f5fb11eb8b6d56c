#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** Puts into written (the preset this version is about to save over a file) what the
    file's old content old held that this version does not write: attributes of the
    root other than "fmt", attributes of its PARAMs and EXTRAs other than "id" and
    "value", PARAMs of parameters this version does not have, EXTRAs it does not know,
    and elements of any other name (a newer version's, or a hand-edited file's). They
    go back as they were, each unknown element after the entry it followed (after the
    rest when that one is not written any more); what this version writes keeps its
    new values. When the file would grow beyond what the reader takes, written stays
    as it was (its own content comes first). */
void keepUnknownPresetContent (const juce::XmlElement& old, juce::XmlElement& written);
} // namespace t618::bank
