/*
 * Keeps two panels and a blurred backdrop in step inside the browser. The constructor wires the
 * panels' visibility callbacks to updateScrim, so opening or closing a panel rebuilds or removes
 * the backdrop without the callers asking for it. Where both panels could matter, the confirmation
 * panel is tested before the edit panel. The edit panel's message line is shared by showMessage
 * and updateHelp, with messageExpiry deciding which of them may write.
 */
#include "browser/InlinePanels.h"

#include "browser/BrowserPalette.h"
#include "browser/HelpTextHook.h"
#include "browser/MessageStrip.h"

namespace t618::gui
{
InlinePanels::InlinePanels (juce::Component& owner, std::function<juce::uint32()> clock)
    : browser (owner), now (std::move (clock))
{
    const auto panelShownOrHidden = [this] (juce::Button& ok, juce::Button& cancel, bool shown)
    {
        // moveFocus lets a button take keyboard focus when Tab reaches it; hiding the panel
        // withdraws that again.
        if (! shown)
        {
            ok.setWantsKeyboardFocus (false);
            cancel.setWantsKeyboardFocus (false);
        }
        // isOpen() is asked instead of using shown, because one panel may close while the other is
        // still visible.
        updateScrim (isOpen());
    };
    savePanel.onVisibilityChange = [this, panelShownOrHidden] (bool shown)
    { panelShownOrHidden (savePanel.getOkButton(), savePanel.getCancelButton(), shown); };
    warningPanel.onVisibilityChange = [this, panelShownOrHidden] (bool shown)
    { panelShownOrHidden (warningPanel.getOkButton(), warningPanel.getCancelButton(), shown); };

    // Raising a panel changes the stacking order, so the scrim is put back directly beneath it;
    // otherwise other children could lie between the two.
    const auto keepScrimBehindPanel = [this]
    {
        if (! scrim.isVisible())
            return;
        if (warningPanel.isVisible())
            scrim.toBehind (&warningPanel);
        else if (savePanel.isVisible())
            scrim.toBehind (&savePanel);
    };
    savePanel.onBroughtToFront = keepScrimBehindPanel;
    warningPanel.onBroughtToFront = keepScrimBehindPanel;

    savePanel.getCancelButton().onClick = [this] { closeSavePanel(); };
}

void InlinePanels::closeAll()
{
    warningPanel.setVisible (false);
    savePanel.setVisible (false);
}

void InlinePanels::closeSavePanel()
{
    savePanel.setVisible (false);
}

void InlinePanels::confirm (const juce::String& question, std::function<void()> action)
{
    savePanel.setVisible (false);
    warningPanel.ask (
        question,
        [this, action]
        {
            // The panel closes before the action runs, so an action that opens a panel or asks
            // another question is not undone by a later hide.
            warningPanel.setVisible (false);
            if (action)
                action();
        },
        [this] { warningPanel.setVisible (false); });
}

//==============================================================================
bool InlinePanels::handleKey (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto isTab = code == juce::KeyPress::tabKey;

    if (warningPanel.isVisible())
    {
        if (isTab)
            moveFocus (key.getModifiers().isShiftDown());
        else if (code == juce::KeyPress::escapeKey)
            warningPanel.dismiss();
        else if (code == juce::KeyPress::returnKey)
            warningPanel.accept();
        // Keys without a meaning here are reported as taken as well, so they do not reach the
        // browser underneath.
        return true;
    }

    if (savePanel.isVisible())
    {
        if (isTab)
            moveFocus (key.getModifiers().isShiftDown());
        else if (code == juce::KeyPress::escapeKey)
            closeSavePanel();
        else if (code == juce::KeyPress::returnKey)
            savePanel.pressOk();
        return true;
    }

    return false;
}

void InlinePanels::moveFocus (bool backwards)
{
    const auto candidates = warningPanel.isVisible() ? warningPanel.getTabOrder() : savePanel.getTabOrder();
    if (candidates.isEmpty())
        return;

    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    int current = -1;
    // Focus may sit in a component nested inside a candidate, so a parent of the focused component
    // counts as the current stop. With no match, current stays -1.
    for (int i = 0; i < candidates.size(); ++i)
        if (focused != nullptr && (candidates[i] == focused || candidates[i]->isParentOf (focused)))
            current = i;

    const auto n = candidates.size();
    // Adding n - 1 is a step back without going negative. With n = 4, going back from 0 gives (0 +
    // 3) % 4 = 3, and going forward from 3 gives 0. Without a current stop, Tab starts at the
    // first candidate and Shift+Tab at the last.
    const auto next = current < 0 ? (backwards ? n - 1 : 0) : (current + (backwards ? n - 1 : 1)) % n;
    auto* target = candidates[next];
    // A button that does not want keyboard focus would not get it, so the flag has to be set
    // before the grab.
    if (auto* b = dynamic_cast<juce::Button*> (target))
        b->setWantsKeyboardFocus (true);
    target->grabKeyboardFocus();
}

//==============================================================================
void InlinePanels::showMessage (const juce::String& text)
{
    if (! savePanel.isVisible())
        return;
    messageExpiry = now() + (juce::uint32) MessageStrip::messageDurationMs;
    savePanel.setMessageLine (text);
}

void InlinePanels::updateHelp()
{
    if (messageExpiry != 0)
    {
        // The signed difference survives the counter's wrap. With an expiry of 100 just past the
        // wrap and now() at 0xFFFFFFF0, it is -116, so the message stays; a plain comparison would
        // drop it at once.
        if ((juce::int32) (now() - messageExpiry) <= 0)
            return;
        messageExpiry = 0;
    }

    savePanel.setMessageLine (areHelpTextsEnabled() ? savePanel.getHelpUnderMouse() : juce::String());
}

void InlinePanels::forgetMessage()
{
    messageExpiry = 0;
    savePanel.setMessageLine ({});
}

//==============================================================================
void InlinePanels::layout()
{
    const auto w = browser.getWidth(), h = browser.getHeight();
    // For a 600 x 400 browser this trims 100 at each side and 50 at top and bottom, leaving 400 x
    // 300 at (100, 50).
    savePanel.setBounds (browser.getLocalBounds().reduced (w / 6, h / 8));
    if (scrim.isVisible())
        updateScrim (true);

    // In the same 600 x 400 browser this gives 480 x 160 at (60, 120).
    warningPanel.setBounds (juce::roundToInt (0.1f * (float) w), juce::roundToInt (0.3f * (float) h),
                            juce::roundToInt (0.8f * (float) w), juce::roundToInt (0.4f * (float) h));
}

// Draws the browser into an image, blurs it and lays it behind the open panel. It is a still
// picture, so it has to be made again when the size changes.
void InlinePanels::updateScrim (bool panelOpen)
{
    juce::Component* covered = warningPanel.isVisible() ? static_cast<juce::Component*> (&warningPanel)
                               : savePanel.isVisible()  ? static_cast<juce::Component*> (&savePanel)
                                                        : nullptr;
    if (covered == nullptr || ! panelOpen)
    {
        scrim.uncover();
        return;
    }

    // An image needs at least one pixel each way, and the browser may still have no size.
    juce::Image picture (juce::Image::ARGB, juce::jmax (1, browser.getWidth()), juce::jmax (1, browser.getHeight()),
                         true);
    {
        // The inner block ends the Graphics before the finished picture is handed on for blurring.
        juce::Graphics g (picture);
        browser.paint (g);
        for (auto* child : browser.getChildren())
        {
            // The panels and the scrim are left out; otherwise the backdrop would show the panel
            // itself or an earlier blur.
            if (! child->isVisible() || child == &savePanel || child == &warningPanel || child == &scrim)
                continue;
            // Restores the origin after each child, so the offsets do not add up.
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (child->getPosition());
            child->paintEntireComponent (g, true);
        }
        browser.paintOverChildren (g);
    }

    scrim.cover (SaveScrim::makeBlurredSnapshot (picture), browser.getLocalBounds(), covered->getBounds());
    scrim.toBehind (covered);
}

void InlinePanels::applyColours()
{
    using namespace browserColours;
    using TB = juce::TextButton;

    savePanel.applyColours();

    const auto light = get (browserColours::text), okFill = get (caret), dark = get (panelFill);
    // Picks the text colour whose brightness lies further from the fill. With a fill of 0.7, light
    // at 0.9 and dark at 0.1, the distances are 0.2 and 0.6, so dark wins; a tie goes to light.
    const auto contrast = std::abs (light.getPerceivedBrightness() - okFill.getPerceivedBrightness())
                                  >= std::abs (dark.getPerceivedBrightness() - okFill.getPerceivedBrightness())
                              ? light
                              : dark;
    for (auto* ok : { &savePanel.getOkButton(), &warningPanel.getOkButton() })
    {
        ok->setColour (TB::buttonColourId, okFill);
        ok->setColour (TB::textColourOffId, contrast);
    }
    for (auto* cancel : { &savePanel.getCancelButton(), &warningPanel.getCancelButton() })
    {
        cancel->setColour (TB::buttonColourId, get (dimText));
        cancel->setColour (TB::textColourOffId, get (browserColours::text));
    }
}
} // namespace t618::gui
