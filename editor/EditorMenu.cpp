// The editor's buttons, its two-page menu (about box, manuals, labels and tooltips,
// the preset folder, the default size) and the inline menu it shows for the parts
// inside it.

#include "bank/BankPaths.h"
#include "bank/SavePlanning.h"
#include "bank/SettingsFile.h"
#include "core/GlobalGuiSettings.h"
#include "editor/HelpLineText.h"
#include "editor/PluginEditor.h"
#include "editor/UserGuides.h"
#include "look/DesktopLauncher.h"
#include "model/Identifiers.h"

#include <cmath>

namespace t618::gui
{
namespace
{
constexpr int blurKernelSize = 7;
constexpr float blurRadius = 3.0f;

/** Writes one key of the per-user settings file; a failed save changes nothing else. */
bank::SettingsWrite writeSetting (const char* key, bool on)
{
    return bank::storeSetting (key, on ? 1 : 0);
}

void addManualItems (InlineMenu::Page& page, const juce::String& languageCode, int darkId, int printId)
{
    page.push_back (
        InlineMenu::makeItem (darkId, languageCode + " - Dark", getUserGuideFile (languageCode + "_D").existsAsFile()));
    page.push_back (
        InlineMenu::makeItem (printId, languageCode + " - Print", getUserGuideFile (languageCode).existsAsFile()));
}
} // namespace

void PluginEditor::buttonClicked (juce::Button* button)
{
    if (button == &menuButton)
    {
        showMenu();
    }
    else if (button == &abButton)
    {
        const bool b = readToggleState (abButton);
        abCopyButtonLaf.setCopyIconState (b);
        switchSlot (b ? 1 : 0);
        abCopyButton.repaint();
    }
    else if (button == &abCopyButton)
    {
        copySlot();
    }
    else if (button == &layoutSwitch)
    {
        const bool t = readToggleState (layoutSwitch);
        transition.start (*this);
        transition.action = [this] { switchLayout(); };
        setExtra (t ? 2 : 1, ids::plotterBtn);
        core::globalGuiSettings().analyserOpen.exchange (t ? 1 : 0);
        writeSetting (core::settingsKeys::analyserOpen, t);
        processor.markStateChanged();
    }
}

//==============================================================================
void PluginEditor::showMenu()
{
    showInlineMenu (&menuButton, { 0, menuButton.getHeight() }, buildMenuPages(),
                    [this] (int id) { handleMenuResult (id); });
}

std::vector<InlineMenu::Page> PluginEditor::buildMenuPages() const
{
    const auto& settings = core::globalGuiSettings();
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

void PluginEditor::handleMenuResult (int id)
{
    switch (id)
    {
        case aboutId: showAbout(); break;
        case enPrintId: openManual (getUserGuideFile ("EN")); break;
        case dePrintId: openManual (getUserGuideFile ("DE")); break;
        case jaPrintId: openManual (getUserGuideFile ("JA")); break;
        case enDarkId: openManual (getUserGuideFile ("EN_D")); break;
        case deDarkId: openManual (getUserGuideFile ("DE_D")); break;
        case jaDarkId: openManual (getUserGuideFile ("JA_D")); break;
        case quickGuideId:
            if (const auto url = getQuickGuideUrl(); url.isWellFormed())
                openWithDesktop (url.toString (false));
            break;
        case defaultSizeId:
            if (saveDefaultSize())
                processor.markStateChanged();
            else
                showStatus ("SIZE - could not write the Default preset. The default size was NOT changed.", statusMs);
            break;
        case labelsId:
        {
            auto& labels = core::globalGuiSettings().labelsOn;
            const bool on = ! labels.load();
            labels.exchange (on);
            writeSetting (core::settingsKeys::labelsOn, on);
            panel.updateLabels();
            break;
        }
        case tooltipId: toggleTooltips(); break;
        case presetFolderId:
            if (const auto root = bank::getBankRoot(); root.isDirectory())
                openInFileManager (root);
            break;
        default: break;
    }
}

void PluginEditor::openManual (const juce::File& file)
{
    if (file.existsAsFile())
        openWithDesktop (file.getFullPathName());
    else
        showStatus ("MANUAL - that guide is not installed on this computer.", statusMs);
}

void PluginEditor::toggleTooltips()
{
    auto& tooltips = core::globalGuiSettings().tooltipsOn;
    const bool on = ! tooltips.load();
    tooltips.exchange (on);
    writeSetting (core::settingsKeys::tooltipOn, on);
    repaintHelpLine();
}

bool PluginEditor::saveDefaultSize()
{
    writeTreeWidth();
    const int h = getPersistentHeight();
    const bool wide = readToggleState (layoutSwitch);
    setExtra (h, ids::wHeight);
    setExtra (scaledFromHeight (h, wide ? wideWidth : narrowWidth), ids::wWidth);

    const bool ok = bank::saveWindowStateToDefault (h, wide);
    if (ok)
    {
        // The rewrite is ours: the bar and browser must not take it for a change on disk.
        const auto defaultFile = bank::getDefaultPresetFile();
        if (processor.getLoadedPreset().getFile() == defaultFile)
            processor.getLoadedPreset().restampIfLoaded (defaultFile, bank::readLoadedFileStamp (defaultFile));
        if (bankBrowser != nullptr && bankBrowser->isVisible() && ! bankBrowser->isPanelOpen())
            bankBrowser->refresh();
    }

    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
    return ok;
}

//==============================================================================
void PluginEditor::showAbout()
{
    menu.dismiss();
    const bool takeSnapshot = ! (aboutBox.shownMode != 0 && aboutSnapshot.isValid());
    juce::Image snapshot;
    if (takeSnapshot)
        snapshot = createComponentSnapshot (getLocalBounds(), true, 1.0f);
    aboutBox.shownMode = 1;
    if (takeSnapshot && snapshot.isValid())
    {
        aboutSnapshot = snapshot.createCopy();
        juce::ImageConvolutionKernel kernel (blurKernelSize);
        kernel.createGaussianBlur (blurRadius);
        kernel.applyToImage (aboutSnapshot, snapshot, getLocalBounds());
    }
}

void PluginEditor::setAboutHidden (bool hidden)
{
    aboutBox.setVisible (! hidden);
    if (! (hidden && aboutBox.shownMode != 0))
        setControlsVisible (hidden);
}

//==============================================================================
void PluginEditor::showInlineMenu (juce::Component& anchor, juce::Point<int> position,
                                   std::vector<InlineMenu::Page> pages, std::function<void (int)> onResult)
{
    showInlineMenu (&anchor, position, std::move (pages), std::move (onResult));
}

void PluginEditor::showInlineMenu (juce::Component* anchor, juce::Point<int> position,
                                   std::vector<InlineMenu::Page> pages, std::function<void (int)> onResult)
{
    float s = (float) getHeight() / referenceHeight;
    if (! (s > 0.0f))
        s = 1.0f;
    if (anchor != nullptr)
        position = getLocalPoint (anchor, position);

    const auto scale = juce::AffineTransform::scale (s);
    menu.setTransform (scale);
    menu.getBackdrop().setTransform (scale);

    const int maxH = getMenuMaxHeight();
    const juce::Point<int> at (juce::roundToInt ((float) position.x / s),
                               juce::jmin (juce::roundToInt ((float) position.y / s), maxH));
    const juce::Rectangle<int> area (0, 0, juce::roundToInt ((float) getWidth() / s), maxH);
    menu.show (*this, at, area, std::move (pages), std::move (onResult));
}

int PluginEditor::getMenuMaxHeight() const
{
    float s = (float) getHeight() / referenceHeight;
    if (! (s > 0.0f))
        s = 1.0f;
    const float helpLineTop = std::floor ((float) getHeight() * HelpLineText::boxY / referenceHeight);
    return juce::jlimit (1, (int) referenceHeight, (int) std::floor (helpLineTop / s));
}
} // namespace t618::gui
