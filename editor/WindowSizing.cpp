/*
 * Turns a stored height and a layout into a window size that fits the display, and decides what to
 * do with each size that comes back. Heights lead: widths are derived from them through the layout
 * width over 689. A relayout goes through applyLayout, which reads and rewrites the session's
 * entries and calls setSize; that call comes back through takeResize, which compares the result
 * with requestedBounds and accepts, corrects or defers it. The timer steps later repeat deferred
 * sizes, store dragged ones and follow the display. open has to run first, since it creates the
 * constrainer that many paths test for.
 */
#include "editor/WindowSizing.h"

#include "bank/BankPaths.h"
#include "bank/SavePlanning.h"
#include "editor/DisplayGeometry.h"
#include "editor/HostDetection.h"
#include "editor/WindowGeometry.h"
#include "model/Identifiers.h"
#include "model/WindowState.h"

#include <cmath>

namespace t618::gui
{
namespace
{
using namespace WindowGeometry;

constexpr int nearSizeTolerance = 4;
// Compared with <=, so counts 0 to 19 pass: a relayout can defer 20 answers before the host's size
// is accepted.
constexpr int maxDeferredResizes = 19;
constexpr float scaleTolerance = 1.0e-4f;

/** roundf: halves away from zero. */
int roundAway (float v)
{
    return (int) std::round (v);
}

bool isResizeCornerDragged (const juce::Component& window)
{
    for (auto* child : window.getChildren())
        if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (child))
            return corner->isMouseButtonDown();
    return false;
}
} // namespace

// The window, instance and environment are kept as references and must outlive this object. No
// size is touched until open.
WindowSizing::WindowSizing (juce::AudioProcessorEditor& w, core::SizingTarget& p, const EditorEnvironment& env, Links l)
    : window (w), instance (p), environment (env), links (std::move (l))
{
    layoutSwitch.setName (ids::plotterBtn);
}

void WindowSizing::open()
{
    constrainer = std::make_unique<FitWithinConstrainer>();
    constrainer->cornerDragTest = [this] { return isResizeCornerDragged (window); };
    window.setConstrainer (constrainer.get());

    // Read before relayout, because applyLayout writes the height limited to the display back to
    // the session, and the REAPER restore needs the one stored before.
    const int storedHeight = stored().read().height;
    relayout (true);
    lastSavedSize = { window.getWidth(), window.getHeight() };

    if (inReaper())
        reaper.start (storedHeight, window.getHeight());
}

void WindowSizing::close()
{
    if (constrainer != nullptr)
    {
        // The resize corner and the window both hold plain pointers to the constrainer, so they
        // let go of it before it is destroyed with this object.
        window.setResizable (false, false);
        window.setConstrainer (nullptr);
    }
}

//==============================================================================
bool WindowSizing::isWide() const
{
    return layoutSwitch.getToggleState();
}

float WindowSizing::getLayoutWidth() const
{
    return isWide() ? wideWidth : narrowWidth;
}

float WindowSizing::getEffectiveLayoutWidth() const
{
    return browserForcesWide || isWide() ? wideWidth : narrowWidth;
}

int WindowSizing::getPersistentHeight() const
{
    // The remembered height counts while the window still has the height it got when forced, or
    // while that is not yet recorded (0). With 800 remembered and 567 on forcing, the answer stays
    // 800 until the window is resized to, say, 600; then it is 600.
    if (browserForcesWide && rememberedNarrowHeight > 0
        && (heightWhenForced == 0 || heightWhenForced == window.getHeight()))
        return rememberedNarrowHeight;
    return window.getHeight();
}

int WindowSizing::getMaximumHeight() const
{
    const auto area = environment.displayUserArea (window);
    const float s = getDesktopScale (window);
    const float a = browserForcesWide || isWide() ? wideAspect : narrowAspect;
    // The width limit is turned into a height through the aspect. On a 1000 x 1000 area at scale 1
    // the wide layout gets min (900 / 1.585, 900) = 567, so here the width decides.
    const float byWidth = displayFraction * (float) juce::roundToInt ((float) area.getWidth() / s) / a;
    const float byHeight = displayFraction * (float) juce::roundToInt ((float) area.getHeight() / s);
    return (int) juce::jmin (byWidth, byHeight);
}

int WindowSizing::scaledFromHeight (int height, float L) const
{
    return roundAway ((float) height * L / referenceHeight);
}

int WindowSizing::minimumSizeFor (int standard, float reference) const
{
    if (! inReaper())
        return standard;
    // At scale 1 this gives 344 and 186, the same as the standard minimums; at scale 2 it gives
    // 172 and 93. Scales below 1 count as 1.
    return (int) (reaperMinimumFraction / juce::jmax (1.0f, getDesktopScale (window)) * reference);
}

bool WindowSizing::inArdour() const
{
    return isArdourHost (environment.hostPath());
}

bool WindowSizing::inReaper() const
{
    return isReaperHost (environment.hostPath());
}

core::SessionWindowState& WindowSizing::stored() const
{
    return instance.getSessionWindowState();
}

//==============================================================================
void WindowSizing::applyLayout (bool useStoredSize)
{
    const auto entries = stored().read();
    // A stored layout wins over the switch, which only decides when the session has none.
    auto layout = entries.layout.value_or (layoutFor (isWide()));

    if (useStoredSize && entries.aspect > 0.0f)
    {
        const float r = entries.aspect; // the nearer aspect decides
        // The aspects are about 0.54 and 1.585. A stored 1.2 is 0.66 from narrow and 0.385 from
        // wide, so it becomes wide; a tie becomes narrow.
        layout = layoutFor (std::abs (r - narrowAspect) > std::abs (r - wideAspect));
    }

    stored().setLayout (layout);
    // Without notification, since the switch's action would start another layout from inside this
    // one.
    layoutSwitch.setToggleState (layout == WindowLayout::wide, juce::dontSendNotification);

    const bool forced = links.browserShown() && ! isWide();
    // Only a change of the forced state takes or clears the remembered height, so the second
    // applyLayout of a relayout keeps what the first one took. A stored height of 1 or less counts
    // as unset.
    if (forced != browserForcesWide)
    {
        const int storedHeight = stored().read().height;
        rememberedNarrowHeight = forced ? (storedHeight > 1 ? storedHeight : window.getHeight()) : 0;
        heightWhenForced = 0;
        browserForcesWide = forced;
    }

    links.showPlot (isWide() || browserForcesWide, ! browserForcesWide);

    const float L = browserForcesWide ? wideWidth : getLayoutWidth();
    instance.setLayoutWidth (L);

    const int height = stored().read().height;
    const int storedHeight = height > 1 ? height : (int) referenceHeight;

    const auto area = environment.displayUserArea (window);
    const float s = getDesktopScale (window), a = L / referenceHeight;
    const float w90 = (float) juce::roundToInt ((float) area.getWidth() / s) * displayFraction;
    const float h90 = (float) juce::roundToInt ((float) area.getHeight() / s) * displayFraction;
    const int maxH = (int) juce::jmin (w90 / a, h90);
    const int minH = minimumSizeFor (minimumHeight, referenceHeight);

    // The lower limit is capped by the upper, so on a very small display the maximum wins over the
    // minimum. A stored 1000 in the wide layout on a 1920 x 1080 area at scale 1 becomes 972, with
    // a width of 1541.
    const int H = juce::jlimit (juce::jmin (minH, maxH), maxH, storedHeight);
    const int width = roundAway ((float) H * a);

    // While the browser forces the wide layout, the session keeps the narrow size to return to:
    // with 800 remembered it stores 432 x 800, though the window may be 899 x 567.
    const int d = browserForcesWide && rememberedNarrowHeight > 0 ? rememberedNarrowHeight : H;
    stored().setWidth (scaledFromHeight (d, getLayoutWidth()));
    stored().setHeight (d);

    if (constrainer != nullptr)
        constrainer->setMinimumSize (juce::jmin (minimumSizeFor (minimumWidth, narrowWidth), (int) w90),
                                     juce::jmin (minimumSizeFor (minimumHeight, referenceHeight), (int) h90));
    if (auto* c = window.getConstrainer())
        c->setFixedAspectRatio ((double) a);

    // Set before setSize, which calls back into takeResize at once; there a size equal to this one
    // counts as the window's own and is stored.
    requestedBounds = { 0, 0, width, H };
    window.setSize (width, H);
    window.repaint();
}

void WindowSizing::relayout (bool useStoredSize)
{
    const float oldL = instance.getLayoutWidth();
    // The size before the relayout lets takeResize recognise a host that merely answers with the
    // old one. An empty rectangle turns that test off.
    preRelayoutBounds = window.getWidth() >= 1 ? window.getLocalBounds() : juce::Rectangle<int>();
    relayoutInProgress = true;
    deferredResizeCount = 0;

    applyLayout (useStoredSize);
    const auto entries = stored().read();
    updateSizeLimits();

    // A one-pixel nudge makes every host take the size again.
    requestedBounds = { 0, 0, window.getWidth() + 1, window.getHeight() + 1 };
    window.setSize (window.getWidth() + 1, window.getHeight() + 1);
    // The nudged size equals requestedBounds, so takeResize may have stored it one pixel too
    // large. The entries go back before applyLayout reads them again.
    stored().setWidth (entries.width);
    stored().setHeight (entries.height);

    applyLayout (useStoredSize);
    relayoutInProgress = false;

    // Only a change to a smaller layout width keeps the old bounds, so that later answers are
    // still compared with them and a size not reached is asked for again.
    if (oldL > instance.getLayoutWidth())
    {
        if (window.getLocalBounds() != requestedBounds)
            deferredResizePending = true;
    }
    else
    {
        preRelayoutBounds = {};
    }
}

void WindowSizing::relayoutKeepingHeight()
{
    // A height changed since the wide layout was forced replaces the remembered narrow one, and
    // getPersistentHeight then answers the window's own.
    if (browserForcesWide && heightWhenForced > 0 && heightWhenForced != window.getHeight())
        rememberedNarrowHeight = 0;
    stored().setHeight (getPersistentHeight());
    relayout (false);
    // Recorded after the relayout, when the forced height is known; a later difference from it
    // means the window was resized.
    if (browserForcesWide)
        heightWhenForced = window.getHeight();
    window.repaint();
}

void WindowSizing::followBrowser()
{
    const bool shown = links.browserShown();

    if (shown && ! isWide())
    {
        if (! browserForcesWide)
            relayoutKeepingHeight();
        return;
    }

    if (! browserForcesWide)
        return;

    // Taken before the forced state is cleared, because the answer depends on those fields. With
    // 800 remembered, the window returns to 432 x 800 if the display allows it.
    const int h = getPersistentHeight();
    browserForcesWide = false;
    rememberedNarrowHeight = 0;
    heightWhenForced = 0;
    stored().setHeight (h);
    relayout (false);
    window.repaint();
}

void WindowSizing::switchLayout()
{
    // The height on screen carries over to the other layout, even where a different narrow height
    // is remembered.
    stored().setHeight (window.getHeight());
    relayout (false);
}

void WindowSizing::updateSizeLimits()
{
    window.setResizable (true, true);
    lastDisplayArea = environment.displayUserArea (window);

    const float s = getDesktopScale (window);
    const int maxW = (int) (displayFraction * (float) juce::roundToInt ((float) lastDisplayArea.getWidth() / s));
    const int maxH = (int) (displayFraction * (float) juce::roundToInt ((float) lastDisplayArea.getHeight() / s));
    const int minW = juce::jmin (minimumSizeFor (minimumWidth, narrowWidth), maxW);
    const int minH = juce::jmin (minimumSizeFor (minimumHeight, referenceHeight), maxH);

    if (constrainer != nullptr)
    {
        constrainer->setSizeLimits (minW, minH, maxW, maxH);
        // New limits alone leave the present size as it is, so the bounds are passed through the
        // constrainer again.
        window.setBoundsConstrained (window.getBounds());
    }

    // Here the host may not resize the window, but the corner stays for the user.
    if (environment.vst3Module && inArdour())
        window.setResizable (false, true);

    links.keepPanelAtBack();
}

//==============================================================================
bool WindowSizing::isNearConstrainedSize() const
{
    auto* c = window.getConstrainer();
    if (c == nullptr)
        return false;
    const int w = preRelayoutBounds.getWidth(), h = preRelayoutBounds.getHeight();
    juce::Rectangle<int> bounds (0, 0, w, h);
    // Asks what the constrainer makes of the old size, coming from the requested one, with the
    // right and bottom edges stretched where the sizes differ. The window may be 4 pixels off the
    // result in each direction, so 1088 still matches 1092 and 1087 does not.
    c->checkBounds (bounds, requestedBounds, {}, false, false, requestedBounds.getHeight() != h,
                    requestedBounds.getWidth() != w);
    return std::abs (window.getWidth() - bounds.getWidth()) <= nearSizeTolerance
           && std::abs (window.getHeight() - bounds.getHeight()) <= nearSizeTolerance;
}

bool WindowSizing::takeResize()
{
    // A host that answered a relayout with about the old size is asked again later.
    if (preRelayoutBounds.getWidth() > 0 && preRelayoutBounds.getHeight() > 0
        && window.getLocalBounds() != requestedBounds)
    {
        if (isNearConstrainedSize() && deferredResizeCount <= maxDeferredResizes)
        {
            deferredResizePending = true;
            ++deferredResizeCount;
            return false;
        }
        // The steps inside a relayout pass through here too, and the old bounds are still needed
        // once they are done.
        if (! relayoutInProgress)
            preRelayoutBounds = {};
    }

    if (environment.vst3Module && constrainer != nullptr)
    {
        if (! resizeGuard && getDesktopScale (window) > scaledDisplayThreshold)
        {
            const int h = getMaximumHeight();
            if (h > 0 && h < window.getHeight())
            {
                // setSize re-enters this method before it returns. The guard keeps that inner call
                // from shrinking again, while it still does the rest of the work.
                const juce::ScopedValueSetter<bool> guard (resizeGuard, true);
                window.setSize (scaledFromHeight (h, instance.getLayoutWidth()), h);
                return false;
            }
        }

        if (auto* parent = window.getParentComponent())
        {
            const auto p = window.getLocalArea (parent, parent->getLocalBounds());
            // A window that covers its parent exactly was sized by the host. fitBounds answers the
            // bounds to take inside that area; the inner call then no longer finds the parent
            // filled and goes on to centring.
            if (p.getWidth() > 0 && p.getHeight() > 0
                && window.getBounds() == juce::Rectangle<int> (0, 0, p.getWidth(), p.getHeight()))
            {
                const auto r = constrainer->fitBounds (0, 0, p.getWidth(), p.getHeight());
                if (r != window.getBounds())
                {
                    window.setBounds (r);
                    return false;
                }
            }
        }
        centreInParent();
    }

    instance.setLayoutWidth (getEffectiveLayoutWidth());

    // Only a size the user made is stored (a drag, or one the window asked for itself):
    // a host passes sizes of its own too, a small one while it attaches the window for
    // one, and stored, that would open every later window at it.
    const bool dragged = environment.isMouseButtonDown();
    // Stays set after the button is released, until saveSizeWhenReleased has dealt with the size.
    userResizePending = userResizePending || dragged;
    if (dragged || window.getLocalBounds() == requestedBounds)
        stored().setSizeEntries (window.getWidth(), scaledFromHeight (getPersistentHeight(), getLayoutWidth()),
                                 getPersistentHeight());
    return true;
}

void WindowSizing::moved()
{
    if (environment.vst3Module && constrainer != nullptr)
        centreInParent();
    if (environment.displayUserArea (window) != lastDisplayArea)
        updateSizeLimits();
}

void WindowSizing::parentSizeChanged()
{
    if (environment.vst3Module && constrainer != nullptr)
        centreInParent();
}

void WindowSizing::centreInParent()
{
    auto* parent = window.getParentComponent();
    if (! environment.vst3Module || constrainer == nullptr || parent == nullptr)
        return;
    const auto p = window.getLocalArea (parent, parent->getLocalBounds());
    const int pw = p.getWidth(), ph = p.getHeight();
    if (pw < 1 || ph < 1)
        return;
    // A window larger than its parent in either direction goes to 0, 0. In an 800 x 600 parent, a
    // 700 x 500 window goes to 50, 50.
    juce::Point<int> position;
    if (pw >= window.getWidth() && ph >= window.getHeight())
        position = { (pw - window.getWidth()) / 2, (ph - window.getHeight()) / 2 };
    // Moving the window can lead back here through moved, and the test ends that once the position
    // is right.
    if (position != window.getPosition())
        window.setTopLeftPosition (position);
}

void WindowSizing::fitToDisplay()
{
    const int h = getMaximumHeight();
    // This only shrinks; a maximum below 1, as from an empty display area, leaves the window
    // alone.
    if (h >= 1 && h < window.getHeight())
        window.setSize (scaledFromHeight (h, instance.getLayoutWidth()), h);
}

void WindowSizing::scaleChanged (float previousScale)
{
    if (constrainer == nullptr)
        return;

    fitToDisplay();
    updateSizeLimits();

    // The size is asked for again only when the scale of a window on screen changed:
    // hosts repeat the same scale when they attach the window, and set theirs before
    // they show it, when the size just set is the one the window opens at. A resize
    // posted then reaches a host window still being built or already torn down, and
    // from the wrapper's own message thread, which runs the queue while no window is
    // attached.
    if (std::abs (getDesktopScale (window) - previousScale) < scaleTolerance || window.getPeer() == nullptr)
        return;

    // This lives exactly as long as the window, which the safe pointer watches.
    juce::Component::SafePointer<juce::Component> alive (&window);
    juce::MessageManager::callAsync (
        [this, alive]
        {
            if (alive == nullptr || window.getPeer() == nullptr)
                return;
            // Measured again, since the scale or the size may have changed between posting and
            // running.
            const int h = getMaximumHeight();
            if (h > 0 && h < window.getHeight())
                window.setSize (scaledFromHeight (h, instance.getLayoutWidth()), h);
            else if (environment.vst3Module && window.getHeight() > 1)
            {
                // The host takes the size again under the new scale.
                const int w = window.getWidth(), hh = window.getHeight();
                // Setting an unchanged size would notify nobody, so the height goes down by one
                // pixel and back. The test for a height above 1 keeps the smaller one positive.
                window.setSize (w, hh - 1);
                window.setSize (w, hh);
            }
        });
}

//==============================================================================
void WindowSizing::writeWindowState (bool withTreeProperty)
{
    const bool wide = isWide();
    stored().setLayout (layoutFor (wide));
    stored().setHeight (getPersistentHeight());
    // The width follows the switch, not the forced layout, so height and width describe the same
    // narrow window while the browser is open. The tree's width below is the one on screen.
    stored().setWidth (scaledFromHeight (getPersistentHeight(), wide ? wideWidth : narrowWidth));
    if (withTreeProperty)
        stored().setTreeWidth (window.getWidth());
}

bool WindowSizing::storeDefaultSize()
{
    stored().setTreeWidth (window.getWidth());
    const int h = getPersistentHeight();
    const bool wide = isWide();
    stored().setHeight (h);
    stored().setWidth (scaledFromHeight (h, wide ? wideWidth : narrowWidth));
    // The session has the size already, so it keeps it even when writing the Default fails.
    return bank::saveWindowStateToDefault (h, wide);
}

void WindowSizing::saveSizeWhenReleased()
{
    if (environment.isMouseButtonDown() || ! userResizePending)
        return;
    // Cleared even when the size is unchanged, so a drag that ends where it began writes nothing
    // and is not looked at again.
    userResizePending = false;
    if (window.getWidth() == lastSavedSize.x && window.getHeight() == lastSavedSize.y)
        return;
    writeWindowState (false);
    lastSavedSize = { window.getWidth(), window.getHeight() };
}

void WindowSizing::retryDeferredResize()
{
    if (deferredResizePending)
    {
        // Cleared before setSize, because takeResize may set it again during that call when the
        // host refuses once more; clearing it afterwards would lose the next try.
        deferredResizePending = false;
        window.setSize (requestedBounds.getWidth(), requestedBounds.getHeight());
    }
}

void WindowSizing::followDisplayArea()
{
    if (environment.displayUserArea (window) != lastDisplayArea)
        updateSizeLimits();
}

void WindowSizing::restoreReaperHeight (bool paused)
{
    if (! reaper.isRunning())
        return;
    const auto want = reaper.step (
        window.getHeight(), getDesktopScale (window),
        [this, paused] { return environment.isMouseButtonDown() || paused; }, [this] { return getMaximumHeight(); });
    // The step answers only a height, so the width is derived from the layout in effect: 500 in
    // the wide layout gives 792.
    if (want.has_value())
        window.setSize (juce::roundToInt (getEffectiveLayoutWidth() * (float) *want / referenceHeight), *want);
}
} // namespace t618::gui
