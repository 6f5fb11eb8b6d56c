/*
 * Builds the menu's pages from the current settings and the guide files on disk, shows them scaled
 * to the window and carries out the picked row. show() hands the pages to showInline() together
 * with a callback that brings the chosen id to handleResult(), which opens something, changes a
 * setting or calls one of the window's actions. Positions and sizes are taken in window pixels and
 * divided by the window's scale, because the menu is laid out in unscaled units and enlarged by a
 * transform.
 */
#include "editor/EditorMenu.h"

#include "bank/BankPaths.h"
#include "bank/SettingsFile.h"
#include "core/GlobalGuiSettings.h"
#include "editor/HelpLineText.h"
#include "editor/UserGuides.h"
#include "editor/WindowGeometry.h"
#include "look/DesktopLauncher.h"

#include <cmath>

namespace t618::gui
{
namespace
{
const juce::String menuName { "kMenu" };

// Adds both editions of one language, each with the result of a fresh file test. For "EN" the dark
// row looks up "EN_D" and the print row plain "EN", the same keys handleResult() opens.
void addManualItems (InlineMenu::Page& page, const juce::String& languageCode, int darkId, int printId)
{
    page.push_back (
        InlineMenu::makeItem (darkId, languageCode + " - Dark", getUserGuideFile (languageCode + "_D").existsAsFile()));
    page.push_back (
        InlineMenu::makeItem (printId, languageCode + " - Print", getUserGuideFile (languageCode).existsAsFile()));
}

/** The window's scale: height / 689, 1 for a window without a height yet. */
float scaleOf (const juce::Component& window)
{
    // Callers divide by the result, so it must not be zero. A height of 1378 gives 2.
    const float s = (float) window.getHeight() / WindowGeometry::referenceHeight;
    return s > 0.0f ? s : 1.0f;
}
} // namespace

EditorMenu::EditorMenu (juce::Component& w, Actions a) : window (w), actions (std::move (a))
{
    menuButton.setName (menuName);
}

void EditorMenu::show()
{
    showInline (&menuButton, { 0, menuButton.getHeight() }, buildPages(), [this] (int id) { handleResult (id); });
}

std::vector<InlineMenu::Page> EditorMenu::buildPages() const
{
    const auto& settings = core::globalGuiSettings();
    // Each switch is read once, so that a row's text and its tick agree even if the setting
    // changes meanwhile.
    const bool labels = settings.labelsOn.load(), tooltips = settings.tooltipsOn.load();

    InlineMenu::Page main {
        InlineMenu::makeItem (aboutId, "About"),
        InlineMenu::makeItem (manualsLinkId, "Manuals"),
        InlineMenu::makeItem (labelsId, labels ? "Labels are ON" : "Labels are OFF", true, labels),
        InlineMenu::makeItem (tooltipId, tooltips ? "Tooltip is ON" : "Tooltip is OFF", true, tooltips),
        InlineMenu::makeItem (presetFolderId, "Open Preset Folder"),
        InlineMenu::makeItem (defaultSizeId, "Set Default Size"),
    };

    InlineMenu::Page manuals {
        InlineMenu::makeItem (backLinkId, juce::String::fromUTF8 ("\xe2\x80\xb9  Back")),
        InlineMenu::makeHeader ("Manuals"),
        InlineMenu::makeItem (quickGuideId, "Quick Guides"),
        InlineMenu::makeSeparator(),
    };
    addManualItems (manuals, "EN", enDarkId, enPrintId);
    addManualItems (manuals, "DE", deDarkId, dePrintId);
    addManualItems (manuals, "JA", jaDarkId, jaPrintId);

    return { main, manuals };
}

void EditorMenu::handleResult (int id)
{
    switch (id)
    {
        case aboutId: actions.showAbout(); break;
        case enPrintId: openManual (getUserGuideFile ("EN")); break;
        case dePrintId: openManual (getUserGuideFile ("DE")); break;
        case jaPrintId: openManual (getUserGuideFile ("JA")); break;
        case enDarkId: openManual (getUserGuideFile ("EN_D")); break;
        case deDarkId: openManual (getUserGuideFile ("DE_D")); break;
        case jaDarkId: openManual (getUserGuideFile ("JA_D")); break;
        case quickGuideId:
            // Without a well-formed address the row does nothing. The false leaves any GET
            // parameters out of the opened address.
            if (const auto url = getQuickGuideUrl(); url.isWellFormed())
                openWithDesktop (url.toString (false));
            break;
        case defaultSizeId:
            // The host hears of a change only when the Default was really written; a failure goes
            // to the help line instead.
            if (actions.saveDefaultSize())
                actions.stateChanged();
            else
                actions.report ("SIZE - could not write the Default preset. The default size was NOT changed.");
            break;
        case labelsId:
        {
            // The switch is flipped and stored before labelsChanged() runs, so the window can
            // already read the new value there.
            auto& labels = core::globalGuiSettings().labelsOn;
            const bool on = ! labels.load();
            labels.exchange (on);
            bank::storeSetting (core::settingsKeys::labelsOn, on ? 1 : 0);
            actions.labelsChanged();
            break;
        }
        case tooltipId: actions.toggleTooltips(); break;
        case presetFolderId:
            // The folder is looked up at the click, and a missing one leaves the row without
            // effect.
            if (const auto root = bank::getBankRoot(); root.isDirectory())
                openInFileManager (root);
            break;
        // The negative link ids have no case here, so neither starts an action.
        default: break;
    }
}

void EditorMenu::openManual (const juce::File& file)
{
    // Tested again here, since the file may have gone after the menu was built.
    if (file.existsAsFile())
        openWithDesktop (file.getFullPathName());
    else
        actions.report ("MANUAL - that guide is not installed on this computer.");
}

//==============================================================================
void EditorMenu::showInline (juce::Component* anchor, juce::Point<int> position, std::vector<InlineMenu::Page> pages,
                             std::function<void (int)> onResult)
{
    const float s = scaleOf (window);
    // Converted to window coordinates before the division below, which only makes sense for window
    // pixels.
    if (anchor != nullptr)
        position = window.getLocalPoint (anchor, position);

    followScale (s);

    const int maxH = getMaxHeight();
    // At scale 2 the window point (300, 100) becomes (150, 50). The y is capped so that the menu
    // never starts below the help line's top.
    const juce::Point<int> at (juce::roundToInt ((float) position.x / s),
                               juce::jmin (juce::roundToInt ((float) position.y / s), maxH));
    const juce::Rectangle<int> area (0, 0, juce::roundToInt ((float) window.getWidth() / s), maxH);
    menu.show (window, at, area, std::move (pages), std::move (onResult));
}

void EditorMenu::followScale (float uiScale)
{
    // Menu and backdrop need the same transform, or they would no longer line up.
    const auto scale = juce::AffineTransform::scale (uiScale);
    menu.setTransform (scale);
    menu.getBackdrop().setTransform (scale);
}

int EditorMenu::getMaxHeight() const
{
    const float s = scaleOf (window);
    // Rounded down here and again after the division, so the menu ends at or above the help line
    // rather than a pixel into it.
    const float helpLineTop =
        std::floor ((float) window.getHeight() * HelpLineText::boxY / WindowGeometry::referenceHeight);
    return juce::jlimit (1, (int) WindowGeometry::referenceHeight, (int) std::floor (helpLineTop / s));
}

bool EditorMenu::holds (const juce::Component* c)
{
    return c != nullptr && (c == &menu || menu.isParentOf (c) || c == &menu.getBackdrop());
}
} // namespace t618::gui
