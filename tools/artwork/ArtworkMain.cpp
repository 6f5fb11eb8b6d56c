// Draws every image of the resource table into PNG files.
//
//   t618_artwork <output folder> <folder of the Inter OpenType files>
//   t618_artwork --check-texts <folder of the Inter OpenType files>
//
// The second form draws everything in memory and checks every text it drew:
// legible at the panel's default size, whole, inside its cell, clear of every
// other text and of the editor's help line; it lists each fault and fails.
//
// Fails when an image of the table has no drawing, or a drawing has no entry in
// the table, so the embedded set is always whole.

#include "resources/ResourceTable.h"
#include "tools/artwork/Artwork.h"
#include "tools/artwork/Style.h"

#include <iostream>
#include <set>

namespace
{
#define T618_IMAGE_FILE_NAME(name, file) file,
const char* const tableFiles[] = { T618_IMAGE_RESOURCES (T618_IMAGE_FILE_NAME) };
#undef T618_IMAGE_FILE_NAME

bool writePng (const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream bytes;
    juce::PNGImageFormat png;
    if (! image.isValid() || ! png.writeImageToStream (image, bytes))
        return false;
    // Unchanged files keep their time stamps, so nothing downstream rebuilds for nothing.
    if (file.existsAsFile() && file.getSize() == (juce::int64) bytes.getDataSize())
    {
        juce::MemoryBlock old;
        if (file.loadFileAsData (old) && old == bytes.getMemoryBlock())
            return true;
    }
    return file.replaceWithData (bytes.getData(), bytes.getDataSize());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: t618_artwork <output folder> <Inter font folder>\n"
                     "       t618_artwork --check-texts <Inter font folder>\n";
        return 2;
    }
    const bool checkOnly = juce::String (argv[1]) == "--check-texts";
    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! checkOnly && ! out.createDirectory())
    {
        std::cerr << "cannot create " << argv[1] << "\n";
        return 1;
    }
    if (! t618::artwork::Style::Fonts::load (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2])))
    {
        std::cerr << "cannot load the Inter typefaces from " << argv[2] << "\n";
        return 1;
    }

    t618::artwork::ArtworkList list;
    t618::artwork::addPanelImages (list);
    t618::artwork::addKnobStrips (list);
    t618::artwork::addFaderStrips (list);
    t618::artwork::addButtonStrips (list);
    t618::artwork::addLogo (list);

    const std::set<juce::String> wanted (std::begin (tableFiles), std::end (tableFiles));
    std::set<juce::String> drawn;
    for (const auto& item : list)
        drawn.insert (item.fileName);
    bool whole = true;
    for (const auto& name : wanted)
        if (drawn.count (name) == 0)
        {
            std::cerr << "no drawing for " << name << "\n";
            whole = false;
        }
    for (const auto& name : drawn)
        if (wanted.count (name) == 0)
        {
            std::cerr << "not in the resource table: " << name << "\n";
            whole = false;
        }
    if (! whole || drawn.size() != list.size())
        return 1;

    if (checkOnly)
    {
        for (const auto& item : list)
        {
            t618::artwork::startImage (item.fileName);
            item.draw();
        }
        return t618::artwork::checkTexts (t618::artwork::drawnTexts(), std::cerr) ? 0 : 1;
    }

    for (const auto& item : list)
    {
        t618::artwork::startImage (item.fileName);
        if (! writePng (item.draw(), out.getChildFile (item.fileName)))
        {
            std::cerr << "cannot write " << item.fileName << "\n";
            return 1;
        }
    }
    return 0;
}
