/*
 * Decides which paths the browser may touch and works out where a moved folder's contents end up.
 * The drop check tests the dragged text first and hands only a well-formed path to the bank check.
 */
#include "browser/BankTargets.h"

#include "bank/BankPaths.h"
#include "model/Identifiers.h"

namespace t618::gui
{
bool isBankTarget (const juce::File& target)
{
    return target != juce::File() && target.isAChildOf (bank::getBankRoot()) && bank::resolvesInsideBank (target);
}

juce::File rebaseInto (const juce::File& item, const juce::File& oldFolder, const juce::File& newFolder)
{
    if (! item.isAChildOf (oldFolder))
        return {};

    juce::StringArray parts;
    // With item at Old/Sub/x and oldFolder at Old, the parts are Sub and x, which give
    // newFolder/Sub/x.
    parts.addTokens (item.getRelativePathFrom (oldFolder), "/", {});
    auto rebased = newFolder;
    for (const auto& part : parts)
        rebased = bank::childFileForName (rebased, part);
    return rebased;
}

juce::String describeDropRefusal (const juce::String& path, bool isFolder)
{
    const juce::String refusal = "That drop does not name a preset or folder of this bank. Nothing was changed.";
    if (! juce::File::isAbsolutePath (path) || ! path.startsWithChar ('/'))
        return refusal;

    juce::StringArray parts;
    parts.addTokens (path, "/", {});
    // Tested on the raw text, because juce::File may resolve dot parts while it is built.
    if (parts.contains (".") || parts.contains (".."))
        return refusal;

    const juce::File item (path);
    // juce::File drops a trailing slash, so one is allowed; any other difference refuses the drop.
    if (item.getFullPathName() != path.trimCharactersAtEnd ("/") || ! isBankTarget (item) || item.isSymbolicLink())
        return refusal;
    if (! isFolder && ! path.endsWith (ids::presetExtension))
        return refusal;
    return {};
}
} // namespace t618::gui
