#include "editor/PluginEditor.h"

#include "bank/BankPaths.h"
#include "browser/HelpTextHook.h"
#include "core/GlobalGuiSettings.h"
#include "editor/HelpLineText.h"
#include "editor/HelpTextCollection.h"
#include "editor/HostDetection.h"
#include "model/Identifiers.h"

#include <mutex>

namespace t618::gui
{
namespace
{
const juce::String abName { "kAB" }, abCopyName { "kABCopy" }, menuName { "kMenu" };

int layoutEntryFor (bool wide)
{
    return wide ? 2 : 1;
}

bool isResizeCornerDragged (const juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (child))
            return corner->isMouseButtonDown();
    return false;
}
} // namespace

PluginEditor::PluginEditor (core::PluginProcessor& p) : PluginEditor (p, EditorEnvironment::real (p))
{
}

PluginEditor::PluginEditor (core::PluginProcessor& p, EditorEnvironment env)
    : juce::AudioProcessorEditor (p),
      processor (p),
      environment (std::move (env)),
      freshState (p.hasNoEditorState()),
      lookAndFeel (T618FontLookAndFeel::getShared()),
      panel (p),
      aboutBox (p, p.getWrapperName(), p.getOsName()),
      display (p, [&p] { return p.copyCurveMagnitudes(); }),
      hpfPosAttachment (p.getValueTreeState(), ids::hpfPosBtn, hpfPosButton)
{
    abButton.setName (abName);
    abCopyButton.setName (abCopyName);
    hpfPosButton.setName (ids::hpfPosBtn);
    layoutSwitch.setName (ids::plotterBtn);

    if (freshState)
        applyFreshWindowState();

    if (&juce::LookAndFeel::getDefaultLookAndFeel() != lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    juce::Typeface::clearTypefaceCache();

    helpFont = juce::Font (lookAndFeel->mediumTypeface);
    helpFontHeight = fittedHelpFontHeight (processor, helpFont);

    constrainer = std::make_unique<T618FitWithinConstrainer>();
    constrainer->cornerDragTest = [this] { return isResizeCornerDragged (*this); };
    setConstrainer (constrainer.get());

    const int storedHeight = extra (ids::wHeight).getIntValue();
    relayout (true);
    lastSavedSize = { getWidth(), getHeight() };

    if (inReaper() && storedHeight > 1 && getHeight() > storedHeight)
    {
        reaperTicksLeft = 30;
        reaperTargetHeight = storedHeight;
        reaperReferenceHeight = getHeight();
    }

    addButton (layoutSwitch, layoutSwitchLaf);
    addAndMakeVisible (display);
    display.setSampleRate ((float) processor.getGuiSampleRate());
    startTimer (resizeHelpTimer, resizeHelpPeriodMs);

    addButton (menuButton, menuButtonLaf);
    menuButton.setName (menuName);
    addButton (abButton, abButtonLaf);
    addButton (abCopyButton, abCopyButtonLaf);
    setSlotButtonState (processor.getABSlots().getCurrentSlot());
    addButton (hpfPosButton, hpfPosButtonLaf);

    bankBrowser = std::make_unique<ZRBankBrowser> (processor);
    addChildComponent (*bankBrowser);
    bankBar = std::make_unique<ZRBankBar> (processor);
    addAndMakeVisible (*bankBar);
    showNameFromSlots();
    bindBrowserCallbacks();

    addChildComponent (aboutBox);
    aboutBox.setVisible (false);

    startTimer (stateTimer, statePeriodMs);
    startTimer (displayTimer, displayPeriodMs);
    writeVersionStamp();
    addMouseListener (this, true);
    repaintHelpLine();

    const auto notice = processor.getLoadedPreset().takePendingNotice();
    if (notice.isNotEmpty())
        showStatus (notice, noticeMs);

    disableButtonKeyboardFocus (*this);
    relayoutKeepingHeight();
    seenStateRestoreCount = processor.getLoadedPreset().getGeneration();

    // The A/B reference: the session's, else the current slot's, else the live values.
    slotBaseline = processor.getLoadedPreset().getBaseline();
    if (slotBaseline.empty())
        slotBaseline = processor.getABSlots().getSlotBaseline (currentSlotIndex());
    if (slotBaseline.empty())
        captureSlotBaseline();
    refreshSlotDifference();
}

PluginEditor::~PluginEditor()
{
    // Hosts close windows in many orders: the host's window, and the window of the
    // editor inside it, may be gone already, and an X request about them fails.
    // Nothing of the teardown may reach the host's error handler with that.
    teardownTrap.emplace();
    if (environment.vst3Module)
    {
        // In the plug-in the component around the editor is the wrapper's and goes right
        // after it: its X window is destroyed here, inside the trap, instead of later.
        if (auto* top = getTopLevelComponent(); top != this && top->isOnDesktop())
            top->removeFromDesktop();
    }
    // Hidden first, so that no child going asks whether the window is showing.
    setVisible (false);

    stopTimer (stateTimer);
    stopTimer (resizeHelpTimer);
    stopTimer (layoutRepaintTimer);
    stopTimer (displayTimer);
    stopTimer (helpFadeTimer);

    if (bankBar != nullptr)
        processor.getABSlots().setSlotName (currentSlotIndex(), bankBar->getPresetName());
    setExtra (layoutEntryFor (readToggleState (layoutSwitch)), ids::plotterBtn);

    if (constrainer != nullptr)
    {
        setResizable (false, false);
        setConstrainer (nullptr);
    }

    removeMouseListener (this);
    menu.dismiss();
    // The panel's and the display's look is the shared one: the last editor of the
    // process hands the default look back to the framework before it goes.
    setLookAndFeel (nullptr);
    if (lookAndFeel.use_count() == 1 && &juce::LookAndFeel::getDefaultLookAndFeel() == lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

//==============================================================================
void PluginEditor::applyFreshWindowState()
{
    if (const int h = bank::readDefaultWindowHeight(); h > 0)
        setExtra (h, ids::wHeight);
    if (const int p = bank::readDefaultPlotterSwitch(); p >= 0)
        setExtra (layoutEntryFor (p == 1), ids::plotterBtn);
    // The user's last layout choice wins over the one stored in the Default preset.
    if (const int g = core::globalGuiSettings().analyserOpen.load(); g >= 0)
        setExtra (layoutEntryFor (g == 1), ids::plotterBtn);
}

float PluginEditor::fittedHelpFontHeight (core::PluginProcessor& p, const juce::Font& font)
{
    static std::once_flag once;
    static float height = HelpLineText::largestFontHeight;
    std::call_once (once, [&] { height = HelpLineText::fitFontHeight (collectAllHelpTexts (p), font); });
    return height;
}

void PluginEditor::showNameFromSlots()
{
    auto name = processor.getABSlots().getSlotName (currentSlotIndex());
    // A restore on another thread whose slots are not seeded yet: its preset counts.
    if (processor.isSlotSeedingPending() || name.isEmpty())
        name = processor.getLoadedPreset().getName();
    if (name.isEmpty())
        return;
    bankBar->setPresetName (name);
    bankBrowser->setLoadedName (name);
}

void PluginEditor::bindBrowserCallbacks()
{
    // The browser and the bar are members: they never call after the editor has gone.
    bankBar->onToggleBrowser = [this]
    {
        bankBrowser->setBrowserVisible (! bankBrowser->isVisible());
        updateBrowserLayout();
    };
    bankBar->onStep = [this] (int step) { bankBrowser->stepPreset (step); };
    bankBrowser->onPresetLoaded = [this] (const juce::String& name) { presetLoaded (name); };
    bankBrowser->onLoadedRenamed = [this] (const juce::String& name)
    {
        bankBar->setPresetName (name);
        bankBrowser->setLoadedName (name);
    };
    bankBrowser->onMessage = [this] (const juce::String& text) { showStatus (text, statusMs); };
    bankBrowser->textFits = [this] (const juce::String& text) { return helpTextFits (text); };
    // Reads only the process-wide setting, so it may outlive this editor.
    tooltipEnabledHook = [] { return core::globalGuiSettings().tooltipsOn.load(); };
}

//==============================================================================
void PluginEditor::addButton (juce::Button& button, LAFs::ButtonLAF& look)
{
    button.setClickingTogglesState (true);
    button.setLookAndFeel (&look);
    button.addListener (this);
    addAndMakeVisible (button);
}

void PluginEditor::parentHierarchyChanged()
{
    juce::AudioProcessorEditor::parentHierarchyChanged();
}

void PluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    if (isAboutShown())
    {
        g.drawImage (aboutSnapshot, getLocalBounds().toFloat());
        g.setColour (aboutVeilColour.withAlpha (0.2f));
        g.fillAll();
    }
    const float L = processor.getWindowMemory().layoutWidth;
    const float w = (float) getWidth(), h = (float) getHeight();
    helpLineArea = { HelpLineText::boxX * w / L, HelpLineText::boxY * h / referenceHeight,
                     HelpLineText::boxWidth * w / L, HelpLineText::boxHeight * h / referenceHeight };
}

// Runs for presses on every nested child, and twice for a press on the editor itself
// (directly and as its own listener): the second run finds the overlays already
// closed, and the help switch waits 60 ms after its own click.
void PluginEditor::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent != nullptr)
        pressedHelpId = e.eventComponent->getName();

    const bool aboutShown = isAboutShown();
    const bool browserShown = bankBrowser != nullptr && bankBrowser->isVisible();

    if (aboutShown && e.eventComponent != &aboutBox.link)
    {
        aboutBox.shownMode = 0;
        lastOverlayCloseTime = now();
    }

    if (browserShown && ! bankBrowser->isPanelOpen() && e.eventComponent != nullptr)
    {
        auto* c = e.eventComponent;
        const bool keepsBrowserOpen = c == bankBrowser.get() || bankBrowser->isParentOf (c) || c == bankBar.get()
                                      || bankBar->isParentOf (c) || c == &menu || menu.isParentOf (c)
                                      || c == &menu.getBackdrop()
                                      || dynamic_cast<juce::ResizableCornerComponent*> (c) != nullptr;
        if (! keepsBrowserOpen)
        {
            bankBrowser->setBrowserVisible (false);
            lastOverlayCloseTime = now();
        }
    }

    // A left click on the help line, on the window's or the panel's own background,
    // switches the help texts; not right after the click that closed an overlay.
    const bool onBackground = e.eventComponent == this || e.eventComponent == &panel;
    if (e.mods.isLeftButtonDown() && ! e.mods.isRightButtonDown() && onBackground && ! aboutShown && ! browserShown
        && ! menu.isVisible() && now() - lastOverlayCloseTime > overlayClickGuardMs)
    {
        const auto p = e.getEventRelativeTo (this).position;
        if (p.x >= helpLineArea.getX() && p.y >= helpLineArea.getY() && p.x < helpLineArea.getRight()
            && p.y < helpLineArea.getBottom())
        {
            lastOverlayCloseTime = now();
            toggleTooltips();
        }
    }
}

int PluginEditor::getControlParameterIndex (juce::Component& component)
{
    if (auto* parameter = processor.getValueTreeState().getParameter (component.getName()))
        return parameter->getParameterIndex();
    return -1;
}

void PluginEditor::setControlsVisible (bool show)
{
    if (show)
    {
        if (bankBrowser != nullptr && browserHiddenForOverlay)
        {
            browserHiddenForOverlay = false;
            bankBrowser->setVisible (true);
        }
    }
    else
    {
        menu.dismiss();
        if (bankBrowser != nullptr && bankBrowser->isVisible())
        {
            browserHiddenForOverlay = true;
            bankBrowser->setVisible (false);
        }
    }

    for (juce::Component* c :
         { (juce::Component*) &menuButton, (juce::Component*) &abButton, (juce::Component*) &abCopyButton,
           (juce::Component*) &panel, (juce::Component*) &display, (juce::Component*) &layoutSwitch,
           (juce::Component*) &hpfPosButton, (juce::Component*) bankBar.get() })
        if (c != nullptr)
            c->setVisible (show);
}

void PluginEditor::writeVersionStamp()
{
    setExtra (ids::kVersionText, ids::version);
}

//==============================================================================
juce::String PluginEditor::extra (const juce::String& id) const
{
    return processor.getStateChildValue (id, ids::extraType);
}

void PluginEditor::setExtra (const juce::var& value, const juce::String& id)
{
    processor.setStateChildValue (value, id, ids::extraType);
}

bool PluginEditor::inArdour() const
{
    return isArdourHost (environment.hostPath());
}

bool PluginEditor::inReaper() const
{
    return isReaperHost (environment.hostPath());
}

//==============================================================================
void disableButtonKeyboardFocus (juce::Component& component)
{
    for (auto* child : component.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->setWantsKeyboardFocus (false);
        disableButtonKeyboardFocus (*child);
    }
}

bool readToggleState (const juce::Button& button)
{
    return button.getToggleState();
}
} // namespace t618::gui
