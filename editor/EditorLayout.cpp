// Sizes and layouts of the window: the narrow and wide layouts, the browser's forced
// wide layout, the size limits from the display and the host's scale, the fit-within
// rule for hosts that set the size, and the stored window state.

#include "editor/DisplayGeometry.h"
#include "editor/PluginEditor.h"
#include "model/Identifiers.h"

#include <cmath>

namespace t618::gui
{
namespace
{
// Where the editor's children sit, in reference units (x, y, w, h).
constexpr float panelWidth = PluginEditor::narrowWidth;
struct ReferenceRect
{
    float x, y, w, h;
};
constexpr ReferenceRect displayRect { 372.0f, 0.0f, 720.0f, 689.0f };
constexpr ReferenceRect barRect { 55.0f, 3.5f, 203.0f, 19.0f };
constexpr ReferenceRect browserRect { 55.0f, 23.5f, 720.0f, 368.0f };

// The five buttons in design units (half reference units).
constexpr ReferenceRect menuButtonRect { 684.0f, 7.0f, 46.0f, 38.0f };
constexpr ReferenceRect abCopyButtonRect { 609.0f, 7.0f, 56.0f, 38.0f };
constexpr ReferenceRect abButtonRect { 524.0f, 7.0f, 80.0f, 38.0f };
constexpr ReferenceRect hpfPosButtonRect { 168.0f, 791.0f, 56.0f, 84.0f };
constexpr ReferenceRect layoutSwitchRect { 692.0f, 607.0f, 26.0f, 82.0f };
// The menu button's x of 684 is therefore 342 in reference units.
constexpr float designUnit = 0.5f;

constexpr int nearSizeTolerance = 4;
// The count starts at 0 and is compared with <=, so up to 20 resizes are put off before the size
// is accepted.
constexpr int maxDeferredResizes = 19;
constexpr float scaleTolerance = 1.0e-4f;

juce::Rectangle<float> toRectangle (const ReferenceRect& r)
{
    return { r.x, r.y, r.w, r.h };
}

/** roundf: halves away from zero. */
int roundAway (float v)
{
    return (int) std::round (v);
}
} // namespace

//==============================================================================
float PluginEditor::getLayoutWidth() const
{
    // The width of the layout the user chose. Stored sizes are derived from it, while
    // getEffectiveLayoutWidth also counts the browser's forced wide layout and gives what is
    // drawn.
    return readToggleState (layoutSwitch) ? wideWidth : narrowWidth;
}

float PluginEditor::getEffectiveLayoutWidth() const
{
    return browserForcesWide || readToggleState (layoutSwitch) ? wideWidth : narrowWidth;
}

bool PluginEditor::isBrowserShown() const
{
    // A browser hidden just for an overlay still counts as shown, so the window does not fall back
    // to narrow and jump while the overlay is up.
    return bankBrowser != nullptr && (bankBrowser->isVisible() || browserHiddenForOverlay);
}

int PluginEditor::getPersistentHeight() const
{
    // While the browser forces the wide layout, the narrow height is the one to store, as long as
    // the window was not resized since. With 900 remembered and 700 forced, a height of 700 still
    // answers 900, but a drag to 650 answers 650. A heightWhenForced of 0 means the forced height
    // is not recorded yet.
    if (browserForcesWide && rememberedNarrowHeight > 0 && (heightWhenForced == 0 || heightWhenForced == getHeight()))
        return rememberedNarrowHeight;
    return getHeight();
}

int PluginEditor::getMaximumHeight() const
{
    const auto area = displayUserArea();
    const float s = getDesktopScale (*this);
    const float a = browserForcesWide || readToggleState (layoutSwitch) ? wideAspect : narrowAspect;
    // The display's size is divided by the host's scale to get the editor's own units, and the
    // width is then divided by the aspect (width over height) to become a height. The smaller of
    // the two heights keeps both sides on the display.
    const float byWidth = displayFraction * (float) juce::roundToInt ((float) area.getWidth() / s) / a;
    const float byHeight = displayFraction * (float) juce::roundToInt ((float) area.getHeight() / s);
    return (int) juce::jmin (byWidth, byHeight);
}

int PluginEditor::scaledFromHeight (int height, float L) const
{
    // A height equal to referenceHeight gives exactly L, rounded; half of it gives half of L.
    return roundAway ((float) height * L / referenceHeight);
}

int PluginEditor::minimumSizeFor (int standard, float reference) const
{
    if (! inReaper())
        return standard;
    // A scale above 1 lowers the minimum in proportion, so a scale of 2 halves it; a scale below 1
    // does not raise it.
    return (int) (reaperMinimumFraction / juce::jmax (1.0f, getDesktopScale (*this)) * reference);
}

//==============================================================================
void PluginEditor::applyLayout (bool useStoredSize)
{
    // The entry is stored one higher than the layout: 1 is narrow, 2 is wide. A missing entry
    // reads as 0, becomes -1 here and falls back to the switch.
    int f = extra (ids::plotterBtn).getIntValue() - 1;
    if (f < 0 || f > 1)
        f = readToggleState (layoutSwitch) ? 1 : 0;

    if (useStoredSize)
    {
        const float W = extra (ids::wWidth).getFloatValue(), H = extra (ids::wHeight).getFloatValue();
        // Sizes of 1 or less count as not stored.
        if (W > 1.0f && H > 1.0f)
        {
            const float r = W / H;
            f = std::abs (r - narrowAspect) > std::abs (r - wideAspect) ? 1 : 0; // the nearer aspect decides
        }
    }

    // Entry and switch are brought into agreement before anything below reads the switch. The
    // switch is set without notification, so its listeners do not start another layout from here.
    setExtra (f + 1, ids::plotterBtn);
    layoutSwitch.setToggleState (f != 0, juce::dontSendNotification);

    const bool forced = isBrowserShown() && ! readToggleState (layoutSwitch);
    // Acts only on a change, so the second pass that relayout makes does not overwrite the narrow
    // height remembered in the first.
    if (forced != browserForcesWide)
    {
        const int storedHeight = extra (ids::wHeight).getIntValue();
        rememberedNarrowHeight = forced ? (storedHeight > 1 ? storedHeight : getHeight()) : 0;
        // The forced height is known only after the window has been sized; relayoutKeepingHeight
        // fills it in.
        heightWhenForced = 0;
        browserForcesWide = forced;
    }

    // In a forced wide layout the plot is just a backdrop for the browser, so neither it nor its
    // children take the mouse.
    display.setInterceptsMouseClicks (! browserForcesWide, ! browserForcesWide);
    display.setPlotShown (readToggleState (layoutSwitch) || browserForcesWide);

    const float L = browserForcesWide ? wideWidth : getLayoutWidth();
    // Set before setSize below, because resized can scale a corrected size with it before it gets
    // to set the value itself.
    processor.getWindowMemory().layoutWidth = L;

    const int stored = extra (ids::wHeight).getIntValue();
    const int storedHeight = stored > 1 ? stored : (int) referenceHeight;

    const auto area = displayUserArea();
    const float s = getDesktopScale (*this), a = L / referenceHeight;
    const float w90 = (float) juce::roundToInt ((float) area.getWidth() / s) * displayFraction;
    const float h90 = (float) juce::roundToInt ((float) area.getHeight() / s) * displayFraction;
    const int maxH = (int) juce::jmin (w90 / a, h90);
    const int minH = minimumSizeFor (minimumHeight, referenceHeight);

    // On a small display the minimum can exceed the maximum, and a range must not be reversed:
    // with a minimum of 500 and a maximum of 400 both limits become 400.
    const int H = juce::jlimit (juce::jmin (minH, maxH), maxH, storedHeight);
    const int width = roundAway ((float) H * a);

    // While the layout is forced, the stored entries keep the narrow window's size, not the wide
    // size that was fitted to the display.
    const int d = browserForcesWide && rememberedNarrowHeight > 0 ? rememberedNarrowHeight : H;
    setExtra (scaledFromHeight (d, getLayoutWidth()), ids::wWidth);
    setExtra (d, ids::wHeight);

    if (constrainer != nullptr)
        constrainer->setMinimumSize (juce::jmin (minimumSizeFor (minimumWidth, narrowWidth), (int) w90),
                                     juce::jmin (minimumSizeFor (minimumHeight, referenceHeight), (int) h90));
    if (auto* c = getConstrainer())
        c->setFixedAspectRatio ((double) a);

    // Recorded before setSize, since resized compares the size it finds with this one to tell
    // whether the host gave what was asked.
    requestedBounds = { 0, 0, width, H };
    setSize (width, H);
    repaint();
}

void PluginEditor::relayout (bool useStoredSize)
{
    // Read before applyLayout replaces it; the comparison at the end needs the old width.
    const float oldL = processor.getWindowMemory().layoutWidth;
    // An editor without a size yet gives empty bounds, which switches off the retry check in
    // resized.
    preRelayoutBounds = getWidth() >= 1 ? getLocalBounds() : juce::Rectangle<int>();
    relayoutInProgress = true;
    deferredResizeCount = 0;

    applyLayout (useStoredSize);
    // The entries are saved here and put back after the nudge, because resized writes them from
    // the current size and would store the height one pixel too large.
    const auto width = extra (ids::wWidth), height = extra (ids::wHeight);
    updateSizeLimits();

    // A one-pixel nudge makes every host take the size again.
    requestedBounds = { 0, 0, getWidth() + 1, getHeight() + 1 };
    setSize (getWidth() + 1, getHeight() + 1);
    setExtra (width, ids::wWidth);
    setExtra (height, ids::wHeight);

    // The second pass takes the nudge back and asks for the exact size again.
    applyLayout (useStoredSize);
    relayoutInProgress = false;

    // Only a change to a narrower layout keeps the old bounds for a retry, marked as pending if
    // the size is not yet the requested one. Otherwise they are cleared, and resized accepts what
    // comes.
    if (oldL > processor.getWindowMemory().layoutWidth)
    {
        if (getLocalBounds() != requestedBounds)
            deferredResizePending = true;
    }
    else
    {
        preRelayoutBounds = {};
    }
}

void PluginEditor::relayoutKeepingHeight()
{
    // The user resized the window while it was forced wide, so the remembered narrow height no
    // longer holds and the present height is kept instead.
    if (browserForcesWide && heightWhenForced > 0 && heightWhenForced != getHeight())
        rememberedNarrowHeight = 0;
    setExtra (getPersistentHeight(), ids::wHeight);
    relayout (false);
    // This has to follow relayout, which sets the value to 0 when the forced layout begins.
    if (browserForcesWide)
        heightWhenForced = getHeight();
    repaint();
}

void PluginEditor::updateBrowserLayout()
{
    const bool shown = isBrowserShown();
    const bool wideBySwitch = readToggleState (layoutSwitch);

    if (shown && ! wideBySwitch)
    {
        // Runs only on entry; later calls while the browser stays open leave the size alone.
        if (! browserForcesWide)
            relayoutKeepingHeight();
        return;
    }

    if (! browserForcesWide)
        return;

    // The height must be read before the three fields below are cleared, because
    // getPersistentHeight depends on them to return the narrow height.
    const int h = getPersistentHeight();
    browserForcesWide = false;
    rememberedNarrowHeight = 0;
    heightWhenForced = 0;
    setExtra (h, ids::wHeight);
    relayout (false);
    repaint();
}

void PluginEditor::updateSizeLimits()
{
    setResizable (true, true);
    // Kept for moved, which updates the limits again when the window arrives on a display with
    // another area.
    lastDisplayArea = displayUserArea();

    const float s = getDesktopScale (*this);
    const int maxW = (int) (displayFraction * (float) juce::roundToInt ((float) lastDisplayArea.getWidth() / s));
    const int maxH = (int) (displayFraction * (float) juce::roundToInt ((float) lastDisplayArea.getHeight() / s));
    const int minW = juce::jmin (minimumSizeFor (minimumWidth, narrowWidth), maxW);
    const int minH = juce::jmin (minimumSizeFor (minimumHeight, referenceHeight), maxH);

    if (constrainer != nullptr)
    {
        constrainer->setSizeLimits (minW, minH, maxW, maxH);
        // New limits do not touch the present size by themselves, so the current bounds are passed
        // through them once.
        setBoundsConstrained (getBounds());
    }

    // For a VST 3 editor in Ardour, resizing by the host is turned off again while the corner
    // resizer stays.
    if (environment.vst3Module && inArdour())
        setResizable (false, true);

    addAndMakeVisible (panel, 0);
}

//==============================================================================
bool PluginEditor::isNearConstrainedSize() const
{
    auto* c = const_cast<PluginEditor*> (this)->getConstrainer();
    if (c == nullptr)
        return false;
    const int w = preRelayoutBounds.getWidth(), h = preRelayoutBounds.getHeight();
    juce::Rectangle<int> bounds (0, 0, w, h);
    // Puts the old size through the present constrainer to learn what the host would make of it.
    // If that gives 800 by 600, an actual size of 803 by 598 counts as the old size kept, while
    // 810 by 600 does not.
    c->checkBounds (bounds, requestedBounds, {}, false, false, requestedBounds.getHeight() != h,
                    requestedBounds.getWidth() != w);
    return std::abs (getWidth() - bounds.getWidth()) <= nearSizeTolerance
           && std::abs (getHeight() - bounds.getHeight()) <= nearSizeTolerance;
}

void PluginEditor::resized()
{
    // A host that answered a relayout with about the old size is asked again later.
    if (preRelayoutBounds.getWidth() > 0 && preRelayoutBounds.getHeight() > 0 && getLocalBounds() != requestedBounds)
    {
        if (isNearConstrainedSize() && deferredResizeCount <= maxDeferredResizes)
        {
            // The children are left where they are, because the size is expected to change again.
            deferredResizePending = true;
            ++deferredResizeCount;
            return;
        }
        // During a relayout the old bounds are still needed for its later steps; outside one, a
        // clearly different size is accepted and the retry is dropped.
        if (! relayoutInProgress)
            preRelayoutBounds = {};
    }

    if (environment.vst3Module && constrainer != nullptr)
    {
        if (! resizeGuard && getDesktopScale (*this) > scaledDisplayThreshold)
        {
            const int h = getMaximumHeight();
            if (h > 0 && h < getHeight())
            {
                // setSize calls resized again from inside this call. The guard stops that inner
                // call from shrinking a second time, and it does the layout, so the outer call
                // returns.
                const juce::ScopedValueSetter<bool> guard (resizeGuard, true);
                setSize (scaledFromHeight (h, processor.getWindowMemory().layoutWidth), h);
                return;
            }
        }

        if (auto* parent = getParentComponent())
        {
            // The parent's area is converted into the editor's own units, which takes the host's
            // scale into account.
            const auto p = getLocalArea (parent, parent->getLocalBounds());
            if (p.getWidth() > 0 && p.getHeight() > 0
                && getBounds() == juce::Rectangle<int> (0, 0, p.getWidth(), p.getHeight()))
            {
                // An editor that exactly fills its parent was probably sized by the host without
                // regard to the aspect, so the constrainer fits it inside that area. setBounds
                // then runs resized again for the corrected size; when nothing differs, the layout
                // simply goes on.
                const auto r = constrainer->fitBounds (0, 0, p.getWidth(), p.getHeight());
                if (r != getBounds())
                {
                    setBounds (r);
                    return;
                }
            }
        }
        centreInParent();
    }

    const float L = getEffectiveLayoutWidth();
    processor.getWindowMemory().layoutWidth = L;
    uiScale = (float) getHeight() / referenceHeight;

    if (menu.isVisible())
    {
        // The menu is laid out in reference units and enlarged by a transform instead of by its
        // bounds; its backdrop needs the same one to stay aligned.
        const auto scale = juce::AffineTransform::scale (uiScale);
        menu.setTransform (scale);
        menu.getBackdrop().setTransform (scale);
    }

    // The stored width belongs to the user's layout and the persistent height, so it can differ
    // from the window's width while the browser forces the wide layout.
    processor.setWindowSizeEntries (getWidth(), scaledFromHeight (getPersistentHeight(), getLayoutWidth()),
                                    getPersistentHeight());

    const float w = (float) getWidth(), h = (float) getHeight();
    auto place = [&] (const ReferenceRect& r) -> juce::Rectangle<int>
    {
        // The casts cut off the fraction: at half the reference height, the browser's y of 23.5
        // becomes 11.75 and then 11.
        return { (int) (r.x * w / L), (int) (r.y * h / referenceHeight), (int) (r.w * w / L),
                 (int) (r.h * h / referenceHeight) };
    };

    // The panel keeps its share of the width: it fills the narrow layout and the left part of the
    // wide one.
    panel.setBounds (0, 0, (int) (w * panelWidth / L), getHeight());
    if (w > h)
        aboutBox.setBounds ((int) (w * 0.25f), (int) (h * 0.25f), (int) (w * 0.5f), (int) (h * 0.5f));
    else
        aboutBox.setBounds (0, (int) (h * 0.25f), getWidth(), (int) (h * 0.5f));

    placeComponent (toRectangle (menuButtonRect), menuButton, menuButtonLaf);
    placeComponent (toRectangle (abCopyButtonRect), abCopyButton, abCopyButtonLaf);
    placeComponent (toRectangle (abButtonRect), abButton, abButtonLaf);
    placeComponent (toRectangle (hpfPosButtonRect), hpfPosButton, hpfPosButtonLaf);
    placeComponent (toRectangle (layoutSwitchRect), layoutSwitch, layoutSwitchLaf);

    display.setBounds (place (displayRect));
    if (bankBar != nullptr)
        bankBar->setBounds (place (barRect));
    if (bankBrowser != nullptr)
        bankBrowser->setBounds (place (browserRect));
}

void PluginEditor::placeComponent (juce::Rectangle<float> design, juce::Button& button, LAFs::ButtonLAF& look)
{
    const float L = processor.getWindowMemory().layoutWidth;
    const float sx = designUnit * (float) getWidth() / L, sy = designUnit * (float) getHeight() / referenceHeight;
    button.setBounds ((int) (design.getX() * sx), (int) (design.getY() * sy), (int) (design.getWidth() * sx),
                      (int) (design.getHeight() * sy));
    // The look draws its image at the button's final size, so it is told after the bounds are set.
    look.setImageBounds ((float) button.getWidth(), (float) button.getHeight(), 0, 0, 0, 0);
}

void PluginEditor::moved()
{
    if (environment.vst3Module && constrainer != nullptr)
        centreInParent();
    if (displayUserArea() != lastDisplayArea)
        updateSizeLimits();
}

void PluginEditor::parentSizeChanged()
{
    if (environment.vst3Module && constrainer != nullptr)
        centreInParent();
}

void PluginEditor::centreInParent()
{
    auto* parent = getParentComponent();
    if (! environment.vst3Module || constrainer == nullptr || parent == nullptr)
        return;
    const auto p = getLocalArea (parent, parent->getLocalBounds());
    const int pw = p.getWidth(), ph = p.getHeight();
    if (pw < 1 || ph < 1)
        return;
    juce::Point<int> position;
    // If the parent is smaller in either direction, the position stays 0, 0 and the top left
    // corner remains in view. A parent 1000 wide and an editor 800 wide give an x of 100.
    if (pw >= getWidth() && ph >= getHeight())
        position = { (pw - getWidth()) / 2, (ph - getHeight()) / 2 };
    // Moving the editor calls moved, which comes back here; the comparison ends that round once
    // the position is right.
    if (position != getPosition())
        setTopLeftPosition (position);
}

void PluginEditor::fitToDisplay()
{
    const int h = getMaximumHeight();
    // This only shrinks: a window that already fits keeps its size.
    if (h >= 1 && h < getHeight())
        setSize (scaledFromHeight (h, processor.getWindowMemory().layoutWidth), h);
}

void PluginEditor::setScaleFactor (float newScale)
{
    // Must be read before the base class applies the new scale, or the comparison below would find
    // no change.
    const float previousScale = getDesktopScale (*this);
    juce::AudioProcessorEditor::setScaleFactor (newScale);
    if (constrainer == nullptr)
        return;

    fitToDisplay();
    updateSizeLimits();

    // The size is asked for again only when the scale changed: hosts repeat the same
    // scale when they attach the window, and a resize posted then can reach a host
    // window that is still being built or already torn down.
    if (std::abs (getDesktopScale (*this) - previousScale) < scaleTolerance)
        return;

    // The editor can be deleted before the message runs, so the callback holds a pointer that
    // becomes null instead of a plain this.
    juce::Component::SafePointer<PluginEditor> self (this);
    juce::MessageManager::callAsync (
        [self]
        {
            if (self == nullptr)
                return;
            auto& editor = *self;
            const int h = editor.getMaximumHeight();
            if (h > 0 && h < editor.getHeight())
                editor.setSize (editor.scaledFromHeight (h, editor.processor.getWindowMemory().layoutWidth), h);
            else if (editor.environment.vst3Module && editor.getHeight() > 1)
            {
                // The host takes the size again under the new scale.
                const int w = editor.getWidth(), hh = editor.getHeight();
                // Setting an unchanged size has no effect in JUCE, so the height goes down by one
                // pixel and back, for example 600, 599, 600.
                editor.setSize (w, hh - 1);
                editor.setSize (w, hh);
            }
        });
}

void PluginEditor::switchLayout()
{
    // Takes the height on screen and not the persistent one, so the window keeps its visible
    // height across the switch wherever the display allows it.
    setExtra (getHeight(), ids::wHeight);
    relayout (false);
    startTimer (layoutRepaintTimer, layoutRepaintPeriodMs);
}

void PluginEditor::writeTreeWidth()
{
    processor.setStateTreeWidth (getWidth());
}

void PluginEditor::writeWindowState (bool withTreeProperty)
{
    // The switch alone decides what is saved, so a wide layout forced by the open browser is
    // stored as narrow, with the narrow height. The 1 or 2 written here is what applyLayout reads
    // back.
    const bool wide = readToggleState (layoutSwitch);
    setExtra (wide ? 2 : 1, ids::plotterBtn);
    setExtra (getPersistentHeight(), ids::wHeight);
    setExtra (scaledFromHeight (getPersistentHeight(), wide ? wideWidth : narrowWidth), ids::wWidth);
    if (withTreeProperty)
        writeTreeWidth();
}
} // namespace t618::gui
