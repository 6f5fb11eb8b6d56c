/*
 * Finds the preset bank's folder, creates and seeds it on first use, and turns files into
 * bank-relative text and back. Code that needs the root asks getBankRoot, which caches it under a
 * lock, so even a read of the Default preset can create the bank. Paths are judged first as text
 * (dot parts, control characters, being below the root), while resolvesInsideBank also asks the
 * file system where links lead. The Default preset's functions load its XML afresh on each call;
 * an unreadable file counts as "no value" when reading but stops a write.
 */
#include "bank/BankPaths.h"

#include "bank/FolderEntries.h"
#include "bank/FolderHandle.h"
#include "bank/PresetFile.h"
#include "model/Identifiers.h"
#include "model/WindowState.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace t618::bank
{
namespace
{
// The user's bank and the system-wide ones share this layout, so a path relative to one names the
// same preset in another, which seedBank relies on.
juce::File bankFolderBelow (const juce::File& dataFolder)
{
    return dataFolder.getChildFile (kMakerFolderName).getChildFile (ids::productName).getChildFile (kBankFolderName);
}

bool hasControlCharacter (const juce::String& text)
{
    // getAndAdvance moves p, so the loop ends at the end of the text. Tab and newline count as
    // control characters; a blank (0x20) does not.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (p.getAndAdvance() < 0x20)
            return true;

    return false;
}

bool hasDotPart (const juce::String& path)
{
    // Whole parts are compared: "a/../b" is caught, while "a..b" and ".hidden" pass.
    for (const auto& part : juce::StringArray::fromTokens (path, "/", ""))
        if (part == "." || part == "..")
            return true;

    return false;
}

// Joins a relative path that holds no "." or ".." part to a folder, without the
// home-folder meaning getChildFile gives to a leading "~".
juce::File joinRelative (const juce::File& folder, const juce::String& relativePath)
{
    auto base = folder.getFullPathName();
    // Without this, an empty folder and "a" would join to "/a", at the top of the file system.
    if (base.isEmpty() || relativePath.isEmpty())
        return {};

    if (! base.endsWithChar ('/'))
        base << '/';

    return juce::File (base + relativePath);
}

// The path with every symbolic link resolved, or empty text when it does not resolve
// (or resolves through a name that is not valid UTF-8).
juce::String realPathOf (const juce::File& file)
{
    // Given a null buffer, realpath allocates the text itself, so it must be freed here once it
    // has been converted.
    char* resolved = ::realpath (file.getFullPathName().toRawUTF8(), nullptr);
    if (resolved == nullptr)
        return {};

    const auto path = textFromFileSystem (resolved);
    std::free (resolved);
    return path;
}

// Folders are made only when a preset needs them, so a source folder without presets is not
// copied.
void seedBank (const juce::File& root, const juce::File& source)
{
    const auto pattern = "*" + ids::presetExtension;

    visitEntriesBelow (source, LinkHandling::follow,
                       [&] (const FolderEntry& entry)
                       {
                           // The match respects letter case. A return in this callback skips one
                           // entry only; the walk goes on.
                           if (entry.leadsToFolder || ! entry.name.matchesWildcard (pattern, false))
                               return;

                           const auto& file = entry.file;
                           const auto relative = file.getRelativePathFrom (source);

                           if (relative.startsWith ("..") || hasDotPart (relative))
                               return;

                           const auto destination = joinRelative (root, relative);
                           // Skipping what exists is what keeps seeding from replacing a file.
                           if (destination == juce::File() || destination.exists() || ! destination.isAChildOf (root))
                               return;

                           if (destination.getParentDirectory().createDirectory().failed())
                               return;

                           file.copyFileTo (destination);
                       });
}

// The first EXTRA child (tag ignoring case) of a Default file with that id, or none.
std::unique_ptr<juce::XmlElement> loadDefaultXml()
{
    const auto file = getDefaultPresetFile();
    if (! file.existsAsFile())
        return {};

    auto xml = loadPresetXml (file);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (ids::stateType))
        return {};

    return xml;
}

// The id must match exactly, and the first of several duplicates wins. The result points into
// root's tree, so the caller must keep that document alive while using it.
const juce::XmlElement* findFirstExtra (const juce::XmlElement& root, const juce::String& id)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (ids::extraType) && child->getStringAttribute ("id") == id)
            return child;

    return nullptr;
}
} // namespace

juce::File findDesktopDataFolderFrom (const char* xdgDataHome, const juce::File& homeFolder)
{
    const auto xdg = textFromFileSystem (xdgDataHome); // not valid UTF-8: as if unset

    // juce::File expands a leading "~" itself, so homeFolder matters only for the fallback. A
    // relative value such as "data" takes the fallback too.
    if (xdg.startsWithChar ('/') || xdg.startsWithChar ('~'))
        return juce::File (xdg);

    return homeFolder.getChildFile (".local/share");
}

juce::File findDesktopDataFolder()
{
    return findDesktopDataFolderFrom (std::getenv ("XDG_DATA_HOME"),
                                      juce::File::getSpecialLocation (juce::File::userHomeDirectory));
}

juce::File findBankFolderFrom (const char* xdgDataHome, const juce::File& homeFolder)
{
    return bankFolderBelow (findDesktopDataFolderFrom (xdgDataHome, homeFolder));
}

juce::File findBankFolder()
{
    return bankFolderBelow (findDesktopDataFolder());
}

juce::File prepareBankRoot (const juce::File& root, const juce::Array<juce::File>& systemBanks)
{
    // Must be read before the folder is created, as afterwards a new bank looks like an old one. A
    // bank the user has emptied is therefore not filled again.
    const bool existed = root.exists();

    if (! existed)
        root.createDirectory(); // a failure shows later, when reads find nothing and writes fail

    if (existed || ! root.isDirectory())
        return root;

    for (const auto& source : systemBanks)
    {
        // The first source that is a folder ends the search, even if it holds no presets. A source
        // equal to root would only be copied onto itself.
        if (source.isDirectory() && source != root)
        {
            seedBank (root, source);
            break;
        }
    }

    return root;
}

namespace
{
struct RootCache
{
    // Guards root, which stays empty until the bank has been looked for.
    std::mutex lock;
    std::optional<juce::File> root;
};

RootCache& rootCache()
{
    static RootCache cache;
    return cache;
}
} // namespace

juce::File getBankRoot()
{
    auto& cache = rootCache();
    // Held while the bank is created and seeded, so a second thread waits for a finished bank. The
    // mutex is not recursive: nothing called from prepareBankRoot may call getBankRoot.
    const std::lock_guard<std::mutex> hold (cache.lock);
    if (! cache.root.has_value())
        cache.root = prepareBankRoot (findBankFolder(), { bankFolderBelow (juce::File ("/usr/local/share")),
                                                          bankFolderBelow (juce::File ("/usr/share")) });
    return *cache.root;
}

void resetBankRootForTests()
{
    auto& cache = rootCache();
    const std::lock_guard<std::mutex> hold (cache.lock);
    cache.root.reset();
}

juce::File getDefaultPresetFile()
{
    return childFileForName (getBankRoot(), "Default" + ids::presetExtension);
}

juce::String getBankRelativePath (const juce::File& file)
{
    if (file == juce::File())
        return {};

    const auto root = getBankRoot();
    // The root itself has no relative path, so empty text can mean the root as well as a file
    // outside it.
    if (file == root || ! file.isAChildOf (root))
        return {};

    const auto relative = file.getRelativePathFrom (root).replaceCharacter (juce::File::getSeparatorChar(), '/');

    // A backslash is legal in a Linux file name, but resolveBankRelativePath refuses it, so such a
    // file gets no path rather than one that cannot be resolved again.
    if (relative.startsWith ("..") || hasDotPart (relative) || relative.containsChar ('\\')
        || hasControlCharacter (relative))
        return {};

    return relative;
}

juce::File resolveBankRelativePath (const juce::String& path)
{
    // The text is checked before the root is asked for, so a refused path never creates the bank.
    if (path.isEmpty() || path.startsWithChar ('/') || path.startsWithChar ('~') || path.containsChar ('\\')
        || hasControlCharacter (path) || hasDotPart (path))
        return {};

    const auto root = getBankRoot();
    const auto file = joinRelative (root, path);

    if (file == juce::File() || ! file.isAChildOf (root))
        return {};

    return file;
}

namespace
{
// Whether a path that begins with a folder's characters ends there or goes on into it.
bool endsOrGoesInside (const juce::String& path, const juce::String& folder)
{
    // Counts characters, not bytes, and needs a path at least as long as folder, which the
    // callers' prefix test ensures. For folder "Pads", "Pads" ends here and "Pads/a" goes on with
    // "/", but "Pads 2" has a blank and is refused.
    const auto next = path.getCharPointer() + folder.length();
    return next.isEmpty() || *next == '/';
}
} // namespace

bool isPathSameOrInside (const juce::String& path, const juce::String& folder)
{
    // Empty text is a prefix of everything, so an empty folder is ruled out first: it contains
    // nothing, not the whole bank.
    return folder.isNotEmpty() && path.startsWith (folder) && endsOrGoesInside (path, folder);
}

bool isPathSameOrInsideIgnoringCase (const juce::String& path, const juce::String& folder)
{
    return folder.isNotEmpty() && path.startsWithIgnoreCase (folder) && endsOrGoesInside (path, folder);
}

bool resolvesInsideBank (const juce::File& target)
{
    const auto root = getBankRoot();
    if (target == juce::File() || ! target.isAChildOf (root))
        return true;

    // The nearest path on the way that holds anything, a dangling link included.
    auto existing = target.getParentDirectory();
    struct stat info;
    // lstat does not follow links, so a dangling link stops the climb and then fails to resolve,
    // giving false; stat would climb past it. For A/B/x with only A present, B fails and the climb
    // stops at A.
    while (existing != root && existing.isAChildOf (root)
           && ::lstat (existing.getFullPathName().toRawUTF8(), &info) != 0)
        existing = existing.getParentDirectory();

    if (existing != root && ! existing.isAChildOf (root))
        return true; // the bank does not exist yet: every folder on the way will be made new

    const auto real = realPathOf (existing);
    // The root is resolved too, since the bank may itself be reached through a link; its plain
    // path would then match nothing.
    const auto realRoot = realPathOf (root);
    if (real.isEmpty() || realRoot.isEmpty())
        return false;

    // The added "/" keeps a real root "/b/Presets" from accepting "/b/Presets2".
    return real == realRoot || real.startsWith (realRoot.trimCharactersAtEnd ("/") + "/");
}

juce::Result ensureFolderExists (const juce::File& folder)
{
    if (folder == juce::File())
        return juce::Result::fail ("No folder given");

    const auto root = getBankRoot();
    // Outside the bank, links are followed as usual; the root and what lies below it go through
    // FolderHandle.
    if (folder != root && ! folder.isAChildOf (root))
        return folder.createDirectory();

    // Made one part at a time from the root, so no link on the way makes it elsewhere.
    const auto handle = FolderHandle::open (folder, true);
    if (handle.isOpen())
        return juce::Result::ok();

    if (handle.getStatus() == FolderHandle::Status::outsideBank)
        return juce::Result::fail ("A folder on the way leads out of the preset bank through a link");

    return juce::Result::fail (std::strerror (handle.getError()));
}

juce::File childFileForName (const juce::File& folder, const juce::String& name)
{
    // A name must be exactly one path part, so "a/b" gives the empty file instead of a file in a
    // subfolder.
    if (name.isEmpty() || name == "." || name == ".." || name.containsChar ('/') || hasControlCharacter (name))
        return {};

    return joinRelative (folder, name);
}

int readDefaultWindowHeight()
{
    const auto xml = loadDefaultXml();
    if (xml == nullptr)
        return 0;

    const auto* entry = findFirstExtra (*xml, ids::wHeight);
    if (entry == nullptr)
        return 0;

    // A missing or non-numeric value reads as 0, which the range check below turns into "none".
    const auto value = entry->getDoubleAttribute ("value");
    if (! std::isfinite (value))
        return 0;

    const auto rounded = std::nearbyint (value); // ties to even
    // The range is checked after rounding and before the cast: 343.5 becomes 344 and is accepted,
    // 2067.5 becomes 2068 and gives 0.
    return (rounded >= 344.0 && rounded <= 2067.0) ? (int) rounded : 0;
}

int readDefaultPlotterSwitch()
{
    const auto xml = loadDefaultXml();
    if (xml == nullptr)
        return -1;

    const auto* entry = findFirstExtra (*xml, ids::plotterBtn);
    if (entry == nullptr)
        return -1;

    return parsePlotterSwitchValue (entry->getStringAttribute ("value"));
}

bool storeWindowStateInDefault (int windowHeight, bool plotOn)
{
    const auto file = getDefaultPresetFile();
    std::unique_ptr<juce::XmlElement> xml;

    if (file.existsAsFile())
    {
        xml = loadPresetXml (file);
        if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (ids::stateType))
            return false; // leave a Default we cannot read untouched
    }
    else
    {
        xml = std::make_unique<juce::XmlElement> (ids::stateType);
        xml->setAttribute ("fmt", 1);
        auto* note = xml->createNewChildElement (ids::extraType);
        note->setAttribute ("id", ids::presetNote);
        note->setAttribute ("value", "Window size only - no startup sound is stored here yet. Save over this "
                                     "preset to set one.");
    }

    // Set after both branches, so a new and an existing Default are treated alike. The height is
    // not checked here; readDefaultWindowHeight ignores one outside 344..2067.
    setExtraValue (*xml, ids::wHeight, juce::String (windowHeight));
    setExtraValue (*xml, ids::plotterBtn, layoutText (layoutFor (plotOn)));

    const auto folder = file.getParentDirectory();
    // Goes through ensureFolderExists so that a bank folder is not created through a link leading
    // elsewhere.
    if (! folder.isDirectory() && ensureFolderExists (folder).failed())
        return false;

    return writePresetXml (file, *xml);
}

bool saveWindowStateToDefault (int windowHeight, bool plotOn)
{
    return storeWindowStateInDefault (windowHeight, plotOn);
}

juce::String describeDefaultWriteFailure (const juce::File& defaultFile)
{
    // The specific causes come first; a Default that does not exist gets the general message.
    if (defaultFile.isDirectory())
        return "The Default is a folder. Remove it.";

    if (defaultFile.existsAsFile() && ! defaultFile.hasWriteAccess())
        return "The Default is locked. Unlock it.";

    return "Cannot write the Default to the bank.";
}
} // namespace t618::bank
