#include "editor/PluginEditor.h"

#include "bank/BankPaths.h"
#include "bank/SavePlanning.h"
#include "bank/SettingsFile.h"
#include "bank/UnreadableSettings.h"
#include "browser/HelpTextHook.h"
#include "core/GlobalGuiSettings.h"
#include "editor/DisplayGeometry.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"
#include "model/WindowState.h"

#include <utility>

namespace t618::gui
{
namespace
{
const juce::String presetHelpId { "kPreset" }, browserHelpId { "kPresetBrowser" }, menuHelpId { "kMenu" };

// Where the editor's children sit, in reference units (x, y, w, h).
struct ReferenceRect
{
    float x, y, w, h;
};
constexpr ReferenceRect displayRect { WindowGeometry::narrowWidth, 0.0f, core::ReferenceGeometry::displayWidth,
                                      WindowGeometry::referenceHeight };
constexpr ReferenceRect barRect { 55.0f, 3.5f, 203.0f, 19.0f };
constexpr ReferenceRect browserRect { 55.0f, 23.5f, 720.0f, 368.0f };

// The five buttons in design units (half reference units).
constexpr ReferenceRect menuButtonRect { 684.0f, 7.0f, 46.0f, 38.0f };
constexpr ReferenceRect abCopyButtonRect { 609.0f, 7.0f, 56.0f, 38.0f };
constexpr ReferenceRect abButtonRect { 524.0f, 7.0f, 80.0f, 38.0f };
constexpr ReferenceRect hpfPosButtonRect { 168.0f, 791.0f, 56.0f, 84.0f };
constexpr ReferenceRect layoutSwitchRect { 692.0f, 607.0f, 26.0f, 82.0f };
constexpr float designUnit = 0.5f;
} // namespace

PluginEditor::PluginEditor (core::EditorParts p) : PluginEditor (p, EditorEnvironment::real (p.processor))
{
}

PluginEditor::PluginEditor (core::EditorParts p, EditorEnvironment env)
    : juce::AudioProcessorEditor (p.processor),
      instance (std::move (p)),
      environment (std::move (env)),
      freshState (instance.window.getSessionWindowState().isEmpty()),
      lookAndFeel (FontLookAndFeel::getShared()),
      helpLine (instance.help, environment, *this,
                { [this] (bool run)
                  {
                      if (run)
                          ticks.startTimer (helpFadeTimer, HelpLine::helpFadePeriodMs);
                      else
                          ticks.stopTimer (helpFadeTimer);
                  },
                  [this] { return ticks.isTimerRunning (helpFadeTimer); },
                  [this] { return display.getHelpParameterId(); } }),
      menu (*this, { [this]
                     {
                         menu.getMenu().dismiss();
                         about.request (*this);
                     },
                     [this] { helpLine.toggleTooltips(); }, [this] { return saveDefaultSize(); },
                     [this] { panel.updateLabels(); }, [this] { instance.window.markStateChanged(); },
                     [this] (const juce::String& text) { helpLine.showStatus (text, statusMs); } }),
      compare (instance.compare,
               { [this] { return bankBar->getPresetName(); },
                 [this] (const juce::String& name) { bankBar->setPresetName (name); },
                 [this] (bool modified) { bankBar->setModified (modified); }, [this] { panel.syncSteppedSliders(); },
                 [this] (const juce::String& text) { helpLine.showStatus (text, statusMs); } }),
      hpfPos ({ instance.panel.getParameterRows(), instance.panel.getParameterChanges() }),
      sizing (*this, instance.window, environment,
              { [this] { return bankBrowser != nullptr && (bankBrowser->isVisible() || browserHiddenForOverlay); },
                [this] (bool shown, bool operable)
                {
                    display.setInterceptsMouseClicks (operable, operable);
                    display.setPlotShown (shown);
                },
                [this] { addAndMakeVisible (panel, 0); } }),
      panel (instance.panel),
      about (instance.processor, instance.formatName, instance.platformName),
      display (instance.display, instance.curve, instance.curveVersion)
{
    if (freshState)
        applyFreshWindowState();

    if (&juce::LookAndFeel::getDefaultLookAndFeel() != lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    juce::Typeface::clearTypefaceCache();
    helpLine.useFont (juce::Font (lookAndFeel->mediumTypeface));

    sizing.open();

    addButton (sizing.getLayoutSwitch(), sizing.getLayoutSwitchLook());
    addAndMakeVisible (display);
    display.setSampleRate ((float) instance.sampleRate());
    ticks.startTimer (resizeHelpTimer, resizeHelpPeriodMs);

    addButton (menu.getButton(), menu.getButtonLook());
    addButton (compare.getSwitch(), compare.getSwitchLook());
    addButton (compare.getCopyButton(), compare.getCopyButtonLook());
    compare.showCurrentSlot();
    addButton (hpfPos.getButton(), hpfPos.getLook());

    bankBrowser = std::make_unique<PresetBrowser> (instance.presets);
    addChildComponent (*bankBrowser);
    bankBar = std::make_unique<PresetBar> (instance.presets);
    addAndMakeVisible (*bankBar);
    showNameFromSlots();
    bindBrowserCallbacks();

    addChildComponent (about.getBox());
    about.getBox().setVisible (false);

    // The host's changes from the audio thread show at the next blank the window wakes
    // for (its housekeeping tick comes every 40 ms); off screen the state tick picks
    // them up.
    ticks.onFrame = [this] { hpfPos.applyHostChange(); };
    ticks.startTimer (stateTimer, statePeriodMs);
    ticks.startTimer (displayTimer, displayPeriodMs);
    // The processor's timers stand by no more while a window is open.
    instance.ticks.windowOpened();
    // On screen the window's vertical blank runs the processor's meter and housekeeping
    // ticks too: their own timers would wake the message thread between the blanks.
    ticks.onHandOver = [this] (bool onVBlank)
    {
        if (onVBlank)
        {
            ticks.startTimer (processorMeterTimer, core::WindowTicks::meterPeriodMs);
            ticks.startTimer (processorHousekeepingTimer, core::WindowTicks::housekeepingPeriodMs);
            return;
        }
        ticks.stopTimer (processorMeterTimer);
        ticks.stopTimer (processorHousekeepingTimer);
        instance.ticks.windowTicksEnded();
    };
    instance.window.getSessionWindowState().stampVersion();
    addMouseListener (this, true);

    disableButtonKeyboardFocus (*this);
    // When the window gains the server's focus with no control holding the keys, the
    // framework hands them to the first component that wants them (a band's shape
    // selector, whose value the arrows would then move); the window itself takes them.
    setWantsKeyboardFocus (true);
    sizing.relayoutKeepingHeight();
    compare.open();
}

PluginEditor::~PluginEditor()
{
    // Hosts close windows in many orders: the host's window, and the window of the
    // editor inside it, may be gone already, and an X request about them fails.
    // Nothing of the teardown may reach the host's error handler with that: the
    // trap waits for the server's answers to the framework's requests before it goes.
    teardownTrap.emplace (X11ErrorTrap::Covers::frameworkRequests);
    if (environment.vst3Module)
    {
        // In the plug-in the component around the editor is the wrapper's and goes right
        // after it: its X window is destroyed here, inside the trap, instead of later.
        if (auto* top = getTopLevelComponent(); top != this && top->isOnDesktop())
            top->removeFromDesktop();
    }
    // Hidden first, so that no child going asks whether the window is showing.
    setVisible (false);

    for (const int id : { stateTimer, resizeHelpTimer, layoutRepaintTimer, displayTimer, helpFadeTimer })
        ticks.stopTimer (id);
    if (ticks.runOnVBlank())
        ticks.onHandOver (false); // the processor's own timers run again
    ticks.onHandOver = nullptr;
    instance.ticks.windowClosed();

    if (bankBar != nullptr)
        compare.keepShownName();
    instance.window.getSessionWindowState().setLayout (layoutFor (sizing.isWide()));
    sizing.close();

    removeMouseListener (this);
    menu.getMenu().dismiss();
    // The panel's and the display's look is the shared one: the last editor of the
    // process hands the default look back to the framework before it goes.
    setLookAndFeel (nullptr);
    if (lookAndFeel.use_count() == 1 && &juce::LookAndFeel::getDefaultLookAndFeel() == lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

//==============================================================================
void PluginEditor::applyFreshWindowState()
{
    auto& state = instance.window.getSessionWindowState();
    if (const int h = bank::readDefaultWindowHeight(); h > 0)
        state.setHeight (h);
    if (const int p = bank::readDefaultPlotterSwitch(); p >= 0)
        state.setLayout (layoutFor (p == 1));
    // The user's last layout choice wins over the one stored in the Default preset.
    if (const int g = core::globalGuiSettings().analyserOpen.load(); g >= 0)
        state.setLayout (layoutFor (g == 1));
}

void PluginEditor::showPresetName (const juce::String& name)
{
    bankBar->setPresetName (name);
    bankBrowser->setLoadedName (name);
}

void PluginEditor::showNameFromSlots()
{
    auto& slots = instance.compare;
    auto name = slots.getABSlots().getSlotName (compare.currentSlot());
    // A restore on another thread whose slots are not seeded yet: its preset counts.
    if (slots.isSeedingPending() || name.isEmpty())
        name = instance.presets.getLoadedPreset().getName();
    if (name.isNotEmpty())
        showPresetName (name);
}

void PluginEditor::bindBrowserCallbacks()
{
    // The browser and the bar are members: they never call after the editor has gone.
    bankBar->onToggleBrowser = [this]
    {
        bankBrowser->setBrowserVisible (! bankBrowser->isVisible());
        sizing.followBrowser();
    };
    bankBar->onStep = [this] (int step) { bankBrowser->stepPreset (step); };
    bankBrowser->onPresetLoaded = [this] (const juce::String& name) { presetLoaded (name); };
    bankBrowser->onLoadedRenamed = [this] (const juce::String& name) { showPresetName (name); };
    bankBrowser->onMessage = [this] (const juce::String& text) { helpLine.showStatus (text, statusMs); };
    bankBrowser->textFits = [this] (const juce::String& text) { return helpLine.fits (text, (float) getHeight()); };
    // Reads only the process-wide setting, so it may outlive this editor.
    tooltipEnabledHook = [] { return core::globalGuiSettings().tooltipsOn.load(); };

    helpLine.speakFor (*bankBar, presetHelpId);
    helpLine.speakFor (*bankBrowser, browserHelpId);
    helpLine.speakFor (menu.getMenu(), menuHelpId);
    helpLine.speakFor (menu.getMenu().getBackdrop(), menuHelpId);
}

void PluginEditor::presetLoaded (const juce::String& name)
{
    showPresetName (name);
    panel.syncSteppedSliders();
    followMeterModeEntry();
    sizing.relayoutKeepingHeight();
    compare.presetLoaded();
}

void PluginEditor::followMeterModeEntry()
{
    const bool peak = instance.window.getSessionWindowState().read().meterMode == MeterMode::peak;
    panel.getMeterButton (false).setToggleState (peak, juce::sendNotification);
    panel.getMeterButton (true).setToggleState (peak, juce::sendNotification);
}

bool PluginEditor::saveDefaultSize()
{
    const bool ok = sizing.storeDefaultSize();
    if (ok)
    {
        // The rewrite is ours: the bar and browser must not take it for a change on disk.
        const auto defaultFile = bank::getDefaultPresetFile();
        if (instance.presets.getLoadedPreset().getFile() == defaultFile)
            instance.presets.getLoadedPreset().restampIfLoaded (defaultFile, bank::readLoadedFileStamp (defaultFile));
        if (bankBrowser != nullptr && bankBrowser->isVisible() && ! bankBrowser->isPanelOpen())
            bankBrowser->refresh();
    }

    instance.processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
    return ok;
}

//==============================================================================
void PluginEditor::addButton (juce::Button& button, LAFs::ButtonLAF& look)
{
    button.setClickingTogglesState (true);
    button.setLookAndFeel (&look);
    button.addListener (this);
    addAndMakeVisible (button);
}

void PluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    about.paintBehind (g, getLocalBounds().toFloat());
    helpLine.place ((float) getWidth(), (float) getHeight(), instance.window.getLayoutWidth());
}

void PluginEditor::paintOverChildren (juce::Graphics& g)
{
    if (! about.isShown())
        helpLine.paint (g, (float) getHeight(), panel.isHunting(), panel.getHuntBlink().getLevel());
}

void PluginEditor::resized()
{
    if (! sizing.takeResize())
        return;
    if (menu.getMenu().isVisible())
        menu.followScale ((float) getHeight() / referenceHeight);
    placeChildren();
}

void PluginEditor::placeChildren()
{
    const float L = instance.window.getLayoutWidth();
    const float w = (float) getWidth(), h = (float) getHeight();
    auto place = [&] (const ReferenceRect& r) -> juce::Rectangle<int>
    {
        return { (int) (r.x * w / L), (int) (r.y * h / referenceHeight), (int) (r.w * w / L),
                 (int) (r.h * h / referenceHeight) };
    };
    // A button from design units; its look draws its image over the whole button.
    auto placeButton = [&] (const ReferenceRect& r, juce::Button& button, LAFs::ButtonLAF& look)
    {
        const float sx = designUnit * w / L, sy = designUnit * h / referenceHeight;
        button.setBounds ((int) (r.x * sx), (int) (r.y * sy), (int) (r.w * sx), (int) (r.h * sy));
        look.setImageBounds ((float) button.getWidth(), (float) button.getHeight(), 0, 0, 0, 0);
    };

    panel.setBounds (0, 0, (int) (w * narrowWidth / L), getHeight());
    about.place (getWidth(), getHeight());

    placeButton (menuButtonRect, menu.getButton(), menu.getButtonLook());
    placeButton (abCopyButtonRect, compare.getCopyButton(), compare.getCopyButtonLook());
    placeButton (abButtonRect, compare.getSwitch(), compare.getSwitchLook());
    placeButton (hpfPosButtonRect, hpfPos.getButton(), hpfPos.getLook());
    placeButton (layoutSwitchRect, sizing.getLayoutSwitch(), sizing.getLayoutSwitchLook());

    display.setBounds (place (displayRect));
    if (bankBar != nullptr)
        bankBar->setBounds (place (barRect));
    if (bankBrowser != nullptr)
        bankBrowser->setBounds (place (browserRect));
}

void PluginEditor::moved()
{
    sizing.moved();
}

void PluginEditor::parentSizeChanged()
{
    sizing.parentSizeChanged();
}

void PluginEditor::setScaleFactor (float newScale)
{
    const float previousScale = getDesktopScale (*this);
    juce::AudioProcessorEditor::setScaleFactor (newScale);
    sizing.scaleChanged (previousScale);
}

//==============================================================================
// Runs for presses on every nested child, and twice for a press on the editor itself
// (directly and as its own listener): the second run finds the overlays already
// closed, and the help switch waits 60 ms after its own click.
void PluginEditor::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent != nullptr)
        helpLine.notePress (e.eventComponent->getName());

    keys.notePress (e.eventComponent);

    const bool aboutShown = about.isShown();
    const bool browserShown = bankBrowser != nullptr && bankBrowser->isVisible();
    const auto now = [this] { return environment.millisecondCounter(); };

    if (about.closeOnPress (e.eventComponent))
        lastOverlayCloseTime = now();

    if (browserShown && ! bankBrowser->isPanelOpen() && e.eventComponent != nullptr)
    {
        auto* c = e.eventComponent;
        const bool keepsBrowserOpen = c == bankBrowser.get() || bankBrowser->isParentOf (c) || c == bankBar.get()
                                      || bankBar->isParentOf (c) || menu.holds (c)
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
        && ! menu.getMenu().isVisible() && now() - lastOverlayCloseTime > overlayClickGuardMs
        && helpLine.getArea().contains (e.getEventRelativeTo (this).position))
    {
        lastOverlayCloseTime = now();
        helpLine.toggleTooltips();
    }
}

int PluginEditor::getControlParameterIndex (juce::Component& component)
{
    // The host asks by the control under the pointer, which is named after its parameter.
    const int index = parameterIndex (component.getName());
    return index >= 0 ? instance.panel.getParameterRows().parameter ((param::Index) index).getParameterIndex() : -1;
}

void PluginEditor::buttonClicked (juce::Button* button)
{
    if (button == &menu.getButton())
        menu.show();
    else if (button == &compare.getSwitch())
        compare.switchClicked();
    else if (button == &compare.getCopyButton())
        compare.copySlot();
    else if (button == &sizing.getLayoutSwitch())
        switchLayoutClicked();
}

void PluginEditor::switchLayoutClicked()
{
    const bool wide = sizing.isWide();
    transition.start (*this);
    transition.action = [this]
    {
        sizing.switchLayout();
        layoutRepaintPeriod = layoutRepaintPeriodMs;
        ticks.startTimer (layoutRepaintTimer, layoutRepaintPeriod);
    };
    instance.window.getSessionWindowState().setLayout (layoutFor (wide));
    core::globalGuiSettings().analyserOpen.exchange (wide ? 1 : 0);
    bank::storeSetting (core::settingsKeys::analyserOpen, wide ? 1 : 0);
    instance.window.markStateChanged();
}

void PluginEditor::showInlineMenu (juce::Component& anchor, juce::Point<int> position,
                                   std::vector<InlineMenu::Page> pages, std::function<void (int)> onResult)
{
    menu.showInline (&anchor, position, std::move (pages), std::move (onResult));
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
        menu.getMenu().dismiss();
        if (bankBrowser != nullptr && bankBrowser->isVisible())
        {
            browserHiddenForOverlay = true;
            bankBrowser->setVisible (false);
        }
    }

    for (juce::Component* c : { (juce::Component*) &menu.getButton(), (juce::Component*) &compare.getSwitch(),
                                (juce::Component*) &compare.getCopyButton(), (juce::Component*) &panel,
                                (juce::Component*) &display, (juce::Component*) &sizing.getLayoutSwitch(),
                                (juce::Component*) &hpfPos.getButton(), (juce::Component*) bankBar.get() })
        if (c != nullptr)
            c->setVisible (show);
}

//==============================================================================
void PluginEditor::timerCallback (int timerID)
{
    switch (timerID)
    {
        case stateTimer: stateTick(); break;

        case resizeHelpTimer:
            sizing.retryDeferredResize();
            if ((int) instance.sampleRate() != (int) display.getSampleRate())
                display.setSampleRate ((float) instance.sampleRate());
            helpLine.tick (panel.isHunting());
            break;

        case layoutRepaintTimer: layoutRepaintTick(); break;
        case displayTimer: sizing.followDisplayArea(); break;
        case helpFadeTimer: helpLine.stepFade(); break;
        case processorMeterTimer: instance.ticks.tickMetersFromWindow(); break;
        case processorHousekeepingTimer: instance.ticks.tickHousekeepingFromWindow(); break;
        default: break;
    }
}

// Keeping in step with a restored session, the A/B dot, the browser's layout, the
// status's end, the about box, the Hammer indicator, pausing while hidden, the
// REAPER height restore and saving the size.
void PluginEditor::stateTick()
{
    if (compare.hasRestoreToAdopt())
        syncRestoredState();
    compare.refreshDifference();
    if (! environment.isMouseButtonDown())
        sizing.followBrowser();
    helpLine.expireStatus();
    if (const auto controlsShown = about.applyRequest())
    {
        setControlsVisible (*controlsShown);
        repaint();
    }
    hpfPos.applyHostChange();
    hpfPos.followHammer (
        instance.panel.getWindowChains().getStoredValue (core::WindowChains::mainChain, param::hammer));
    updateViewability();
    sizing.restoreReaperHeight (paused);
    sizing.saveSizeWhenReleased();
}

void PluginEditor::syncRestoredState()
{
    compare.adoptRestore();
    auto name = instance.presets.getLoadedPreset().getName();
    if (name.isEmpty())
        name = "INIT";
    showPresetName (name);
    bankBrowser->closeSavePanel();

    compare.showCurrentSlot();
    panel.syncSteppedSliders();
    followMeterModeEntry();

    // The open window's size and layout win over those of the restored state.
    sizing.writeWindowState (true);
}

void PluginEditor::layoutRepaintTick()
{
    repaint();
    ticks.stopTimer (layoutRepaintTimer);
    if (layoutRepaintPeriod < lastLayoutRepaintPeriodMs)
        ticks.startTimer (layoutRepaintTimer, ++layoutRepaintPeriod);
}

void PluginEditor::updateViewability()
{
    const auto now = environment.millisecondCounter();
    if (! paused && now - lastViewabilityCheckMs < shownViewabilityPeriodMs)
        return;
    lastViewabilityCheckMs = now;
    const bool hidden = ! environment.isWindowViewable (*this);
    if (! hidden)
        tellNoticesOnceSeen();
    if (hidden == paused)
        return;
    paused = hidden;
    display.setPaused (paused);
    panel.setMetersPaused (paused);
}

// The instance's own notice, and what the settings file's reader had to do (which the
// first window seen in any process tells), wait until the window can be seen: a host
// may build a window only to learn whether there is one and delete it unseen.
void PluginEditor::tellNoticesOnceSeen()
{
    if (std::exchange (noticesTold, true))
        return;
    const auto notice =
        (instance.presets.getLoadedPreset().takePendingNotice() + " " + bank::takeSettingsNotice()).trim();
    if (notice.isNotEmpty())
        helpLine.showStatus (notice, noticeMs);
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
} // namespace t618::gui
