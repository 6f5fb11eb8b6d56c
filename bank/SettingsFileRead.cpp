#include "bank/SettingsFileRead.h"

#include "bank/SmallFileRead.h"
#include "bank/XmlSafety.h"

namespace t618::bank
{
namespace
{
/** Built from the members' own initial values: the keys compared with case, as the
    framework's properties file with these options compares them. */
SettingsFileContent contentOf (SettingsFileState state)
{
    SettingsFileContent content;
    content.state = state;
    return content;
}
} // namespace

SettingsFileContent readSettingsFileAt (const juce::File& file)
{
    const auto small = readSmallFile (file, kMaxSettingsFileBytes);
    switch (small.state)
    {
        case SmallFileState::read: break;
        case SmallFileState::missing: return contentOf (SettingsFileState::missing);
        case SmallFileState::refused: return contentOf (SettingsFileState::unreadable);
        case SmallFileState::failed: return contentOf (SettingsFileState::failed);
    }

    // An empty file holds nothing of the user's to keep: it reads as a missing one.
    if (small.bytes.getSize() == 0)
        return contentOf (SettingsFileState::missing);

    const auto doc =
        parseXmlTextSafely (juce::String::createStringFromData (small.bytes.getData(), (int) small.bytes.getSize()));
    if (doc == nullptr || ! doc->hasTagName ("PROPERTIES"))
        return contentOf (SettingsFileState::unreadable);

    auto content = contentOf (SettingsFileState::read);
    for (auto* e : doc->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = e->getStringAttribute ("name");
        if (name.isEmpty())
            continue;
        const auto* child = e->getFirstChildElement();
        content.values.set (name, child != nullptr
                                      ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                      : e->getStringAttribute ("val"));
    }
    return content;
}
} // namespace t618::bank
