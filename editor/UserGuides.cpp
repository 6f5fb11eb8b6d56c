/*
 * Builds the path of a guide's PDF and looks for it in the user's data folder before the two
 * system folders. getUserGuideFile reads the environment variable and the home folder and passes
 * them down, so the search itself takes the user data folder as an argument.
 */
#include "editor/UserGuides.h"

#include "bank/BankPaths.h"
#include "bank/FolderEntries.h"
#include "look/VersionWindowGui.h"
#include "model/Identifiers.h"

#include <cstdlib>

namespace t618::gui
{
namespace
{
const char* const quickGuidePath = "T618_Solenne_Quick_Guide/";

juce::String relativeGuidePath (const juce::String& fileCode)
{
    return juce::String (bank::kMakerFolderName) + "/" + ids::productName + "/User Guides/" + ids::productName
           + " User Guide-" + fileCode + ".pdf";
}
} // namespace

juce::File findUserDataFolder (const char* xdgDataHome, const juce::File& homeFolder)
{
    const auto xdg = bank::textFromFileSystem (xdgDataHome); // not valid UTF-8: as if unset
    // isAbsolutePath also accepts a leading ~, which the slash test turns away, so ~/data falls
    // back to .local/share under the home folder.
    if (xdg.isNotEmpty() && juce::File::isAbsolutePath (xdg) && xdg.startsWithChar ('/'))
        return juce::File (xdg);
    return homeFolder.getChildFile (".local/share");
}

juce::File findUserGuideFile (const juce::String& fileCode, const juce::File& userDataFolder)
{
    const auto relative = relativeGuidePath (fileCode);
    const juce::File candidates[] = { userDataFolder.getChildFile (relative),
                                      juce::File ("/usr/local/share").getChildFile (relative),
                                      juce::File ("/usr/share").getChildFile (relative) };
    for (const auto& file : candidates)
        if (file.existsAsFile())
            return file;
    // None of the three existed when tested, so the caller must expect a file that is not there.
    return candidates[0];
}

juce::File getUserGuideFile (const juce::String& fileCode)
{
    return findUserGuideFile (fileCode,
                              findUserDataFolder (std::getenv ("XDG_DATA_HOME"),
                                                  juce::File::getSpecialLocation (juce::File::userHomeDirectory)));
}

juce::URL getQuickGuideUrl()
{
    return juce::URL (juce::String (VersionWindowGui::makerSite) + "/" + quickGuidePath);
}
} // namespace t618::gui
