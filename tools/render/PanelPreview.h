#pragma once

#include "look/SwitchButton.h"
#include "panel/ButtonLAF.h"
#include "panel/IOMeter.h"
#include "panel/OpAmpLed.h"
#include "panel/PanelSlider.h"
#include "panel/SliderLAF.h"

#include <memory>
#include <vector>

namespace t618::render
{
/** The knob panel's widgets on its background at their design rectangles, with
    no processor behind them: every knob at a chosen position, every switch in a
    chosen state, a band switched off with its overlay. For pictures only. */
class PanelPreview : public juce::Component
{
public:
    PanelPreview();
    ~PanelPreview() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    struct Knob
    {
        std::unique_ptr<gui::LAFs::SliderLAF> look;
        std::unique_ptr<gui::PanelSlider> slider;
    };
    struct Switch
    {
        std::unique_ptr<gui::LAFs::ButtonLAF> look;
        std::unique_ptr<gui::SwitchButton> button;
    };

    void addKnob (int type, const juce::Rectangle<int>& rect, double position, bool lit = true);
    void addSwitch (int type, const juce::Rectangle<int>& rect, bool on, const juce::String& name = {});

    juce::Image background, lowMidOverlay;
    std::vector<Knob> knobs;
    std::vector<Switch> switches;
    std::unique_ptr<gui::IOMeter> meter;
    std::unique_ptr<gui::OpAmpLed> light;
};
} // namespace t618::render
