#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace t618test
{
/** What a component paints, itself and its children, at scale 1. */
inline juce::Image render (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

/** Whether two images hold the same pixels. */
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                return false;
    return true;
}

/** Whether every pixel of an image is fully transparent. */
inline bool allTransparent (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

/** Keeps a look-and-feel set on a component for a scope, so neither outlives the other's use. */
struct ScopedLook
{
    ScopedLook (juce::Component& c, juce::LookAndFeel& look) : component (c) { component.setLookAndFeel (&look); }
    ~ScopedLook() { component.setLookAndFeel (nullptr); }
    juce::Component& component;
};

/** A mouse event on a component at a point, with the given modifiers. */
inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> p,
                                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, p, now, 1, false);
}

/** How many text editors a component and its children hold: each blinks a caret and
    keeps the framework polling the pointer while it exists, seen or not. */
inline int countTextEditors (juce::Component& c)
{
    auto count = dynamic_cast<juce::TextEditor*> (&c) != nullptr ? 1 : 0;
    for (auto* child : c.getChildren())
        count += countTextEditors (*child);
    return count;
}
} // namespace t618test
