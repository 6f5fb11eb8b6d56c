#pragma once

#include "look/ShapedTextEditor.h"

#include <functional>

namespace t618::gui
{
/** The search box: a one-line text editor that offers every key to its owner first. */
class SearchEditor : public ShapedTextEditor
{
public:
    bool keyPressed (const juce::KeyPress& key) override;

    /** Asked first; true means the key was consumed. */
    std::function<bool (const juce::KeyPress&)> onKey;
};
} // namespace t618::gui
