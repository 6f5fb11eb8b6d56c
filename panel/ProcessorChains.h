/*
 * Declares the adapter through which the panel reaches the processor's chains by way of an
 * abstract interface, so panel code can work without knowing the processor's types.
 */
#pragma once

#include "panel/PanelChains.h"

namespace t618::core
{
// Declarations are enough because the class holds only references to these types.
class PluginProcessor;
class WindowChains;
} // namespace t618::core

namespace t618::gui
{
/** The panel's view of the processor's two chains, "main" and "iir". */
class ProcessorChains : public PanelChains
{
public:
    explicit ProcessorChains (core::PluginProcessor& processor);

    void setHuntBand (int chain, int band) override;
    int getHuntBand (int chain) const override;
    void exchangeHuntMode (int chain, int mode) override;
    float getStoredBandGain (int chain, int band) const override;
    void setParameter (int chain, param::Index index, float value) override;
    void setSectionEngaged (int chain, const juce::String& id, int value) override;
    int getEngageFlag (int chain, const juce::String& id) const override;
    void requestRemeasure() override;
    float takeOpAmpPeak() override;

private:
    // Both are borrowed, so the processor and its chains must outlive this object.
    core::PluginProcessor& processor;
    core::WindowChains& chains;

    JUCE_DECLARE_NON_COPYABLE (ProcessorChains)
};
} // namespace t618::gui
