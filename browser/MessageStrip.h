#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace t618::gui
{
/** The browser's message strip: an outcome sentence for 4 s, else the help of the
    control under the mouse, else the selected preset's detail line, else the
    browser's status. A click on the detail line asks to rename that preset. */
class MessageStrip : public juce::Component
{
public:
    static constexpr int messageDurationMs = 4000;

    /** clock: the millisecond counter the expiry is measured on. */
    explicit MessageStrip (std::function<juce::uint32()> clock);

    /** Where the strip sits and the browser's unit (its width over the design width). */
    void place (juce::Rectangle<int> bounds, float unit);

    /** Shows a sentence for 4 s; a newer one replaces it and starts the 4 s again. */
    void show (const juce::String& text);
    /** At a timer tick: a sentence whose 4 s have passed goes. */
    void expireMessage();
    /** Forgets the sentence at once. */
    void clearMessage();
    void setHoverText (const juce::String& text);
    void setDetail (const juce::String& text);

    const juce::String& getMessage() const { return message; }
    /** The millisecond-counter time the sentence goes at; 0 for none. */
    juce::uint32 getMessageExpiry() const { return messageExpiry; }
    bool isShowingMessage() const { return messageExpiry != 0 && message.isNotEmpty(); }
    const juce::String& getDetail() const { return detail; }
    /** The text the strip shows now. */
    juce::String getText() const;

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;

    /** The browser's status: what the strip shows when nothing else is. */
    std::function<juce::String()> getStatusText;
    /** Whether a detail line may be clicked: no panel open and a preset selected. */
    std::function<bool()> canOpenDetail;
    /** The detail line was clicked. */
    std::function<void()> onDetailClicked;

private:
    bool isOverDetail (juce::Point<int> p) const;

    const std::function<juce::uint32()> now;
    float unit = 1.0f;
    juce::String message;
    juce::uint32 messageExpiry = 0;
    juce::String hoverText;
    juce::String detail;
};
} // namespace t618::gui
