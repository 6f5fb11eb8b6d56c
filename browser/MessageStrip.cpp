#include "browser/MessageStrip.h"

#include "browser/BrowserPalette.h"
#include "look/ScriptText.h"

#include <utility>

namespace t618::gui
{
namespace
{
constexpr int maxLines = 2;

/** Whether millisecond-counter time now lies after deadline, across the counter's wrap. */
bool hasPassed (juce::uint32 now, juce::uint32 deadline)
{
    return (juce::int32) (now - deadline) > 0;
}
} // namespace

MessageStrip::MessageStrip (std::function<juce::uint32()> clock) : now (std::move (clock))
{
    // A click here changes no keyboard focus, as a click on the browser's own face.
    setMouseClickGrabsKeyboardFocus (false);
    // Its rounded fill's anti-aliased edge reaches a hair past its bounds, as it did
    // when the browser painted the strip itself: it is not clipped away.
    setPaintingIsUnclipped (true);
}

void MessageStrip::place (juce::Rectangle<int> bounds, float browserUnit)
{
    unit = browserUnit;
    setBounds (bounds);
}

void MessageStrip::show (const juce::String& text)
{
    message = text;
    messageExpiry = now() + (juce::uint32) messageDurationMs;
    repaint();
}

void MessageStrip::expireMessage()
{
    if (messageExpiry != 0 && hasPassed (now(), messageExpiry))
        clearMessage();
}

void MessageStrip::clearMessage()
{
    messageExpiry = 0;
    message.clear();
    repaint();
}

void MessageStrip::setHoverText (const juce::String& text)
{
    if (std::exchange (hoverText, text) != text)
        repaint();
}

void MessageStrip::setDetail (const juce::String& text)
{
    detail = text;
    repaint();
}

juce::String MessageStrip::getText() const
{
    if (isShowingMessage())
        return message;
    if (hoverText.isNotEmpty())
        return hoverText;
    if (detail.isNotEmpty())
        return detail;
    return getStatusText ? getStatusText() : juce::String();
}

void MessageStrip::paint (juce::Graphics& g)
{
    using namespace browserColours;
    const auto strip = getLocalBounds();
    g.setColour (get (nameBoxFill));
    g.fillRoundedRectangle (strip.toFloat(), 4.0f * unit);

    const auto m = juce::roundToInt (10.0f * unit), v = juce::roundToInt (4.0f * unit);
    const auto textArea = strip.reduced (juce::jmin (m, strip.getWidth() / 2), juce::jmin (v, strip.getHeight() / 2));
    g.setColour (get (brightText));
    g.setFont (15.0f * unit);
    ScriptText::drawFittedText (g, getText(), textArea, juce::Justification::centredLeft, maxLines);
}

bool MessageStrip::isOverDetail (juce::Point<int> p) const
{
    return getLocalBounds().contains (p) && ! isShowingMessage() && hoverText.isEmpty() && canOpenDetail
           && canOpenDetail();
}

void MessageStrip::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent != this || ! isOverDetail (e.getPosition()))
        return;
    if (onDetailClicked)
        onDetailClicked();
}

void MessageStrip::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (isOverDetail (e.getPosition()) ? juce::MouseCursor::PointingHandCursor
                                                   : juce::MouseCursor::NormalCursor);
}
} // namespace t618::gui
