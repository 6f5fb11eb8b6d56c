#include "tools/render/BrowserPreview.h"

#include "bank/BankPaths.h"
#include "bank/Favourites.h"
#include "bank/PresetFile.h"
#include "browser/ZRBankBar.h"
#include "browser/ZRBankBrowser.h"
#include "core/PluginProcessor.h"
#include "look/InlineMenuHost.h"
#include "model/Identifiers.h"
#include "tests/common/MessagePump.h"

namespace t618::render
{
namespace
{
struct SamplePreset
{
    const char* path;
    const char* note;
    const char* tags;
    bool starred;
};

// A small studio bank: enough folders to indent, stars, and descriptions to read.
const SamplePreset samples[] = {
    { "Bass/Warm DI", "Round low end for a DI bass, a little drive on the transformer.", "bass, warm", true },
    { "Bass/Pick Attack", "Lifts the pick click around 2.5 kHz, tames the boom.", "bass, bright", false },
    { "Drums/Kick Thump", "Sub weight with a tight high-pass on the overheads bleed.", "drums, punch", false },
    { "Drums/Snare Crack", "Crack at 4 kHz, body at 200 Hz.", "drums, bright", false },
    { "Drums/Room/Warm Room", "Dark room mics with the top rolled off.", "drums, warm, room", true },
    { "Drums/Room/Wide Air", "Air shelf for the far room pair.", "drums, air", false },
    { "Keys/Warm Rhodes", "Fills out the low mids of an electric piano without mud.", "keys, warm", true },
    { "Keys/Upright Piano", "Takes the boxiness out of a close upright.", "keys", false },
    { "Mix Bus/Glue", "Gentle tilt and a touch of drive for the whole mix.", "bus, glue", true },
    { "Mix Bus/Warm Tape", "Tape-like low bump and softened top.", "bus, warm, tape", false },
    { "Vocals/Lead/Warm Lead", "Chest warmth and a smooth presence lift for a lead vocal.", "vocal, warm", true },
    { "Vocals/Lead/De-Box", "Cuts 400 Hz box and adds air above 10 kHz.", "vocal, air", false },
    { "Vocals/Backing Wash", "Thins backing vocals so the lead sits on top.", "vocal", false },
    { "Guitars/Warm Crunch", "Body for a crunchy rhythm guitar.", "guitar, warm", false },
};

/** The editor's menu surface for the picture: nothing is ever chosen. */
struct PictureHost : juce::Component, gui::InlineMenuHost
{
    void showInlineMenu (juce::Component&, juce::Point<int>, std::vector<gui::InlineMenu::Page>,
                         std::function<void (int)>) override
    {
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff16181b)); }
};

void writeSampleBank (core::PluginProcessor& processor)
{
    const auto root = bank::getBankRoot();
    for (const auto& s : samples)
    {
        const auto file = root.getChildFile (juce::String (s.path) + ids::presetExtension);
        file.getParentDirectory().createDirectory();
        auto record = processor.capturePresetData (file.getFileNameWithoutExtension(), s.note);
        record.tags = juce::StringArray::fromTokens (s.tags, ",", {});
        record.tags.trim();
        bank::writePresetFile (file, record, nullptr);
        if (s.starred && ! bank::isInFavourites (file))
        {
            juce::String error;
            bank::toggleFavourite (file, error);
        }
    }
}
} // namespace

juce::Image renderBrowserPicture (int browserWidth)
{
    core::PluginProcessor processor;
    writeSampleBank (processor);

    const auto u = (float) browserWidth / (float) gui::ZRBankBrowser::designWidth;
    const auto margin = juce::roundToInt (12.0f * u);
    const auto barHeight = juce::roundToInt (26.0f * u);
    const auto browserHeight = juce::roundToInt ((float) gui::ZRBankBrowser::designHeight * u);

    PictureHost host;
    host.setSize (browserWidth + 2 * margin, browserHeight + barHeight + 3 * margin);

    gui::ZRBankBar bar (processor);
    host.addAndMakeVisible (bar);
    bar.setBounds (margin, margin, browserWidth, barHeight);

    gui::ZRBankBrowser browser (processor);
    host.addChildComponent (browser);
    browser.setBounds (margin, 2 * margin + barHeight, browserWidth, browserHeight);
    browser.setBrowserVisible (true);
    browser.getIndex().waitUntilIdle (-1);
    t618test::pumpMessages (50);

    browser.getSearch().getField()->setText ("warm", false);
    browser.getSearch().run();
    browser.rebuildLists(); // as the next index does: the folder list marks the Search row
    const auto chosen =
        browser.getBankView().rowOf (bank::getBankRoot().getChildFile ("Vocals/Lead/Warm Lead.T618Preset"));
    browser.getLoader().loadRow (chosen, false);
    browser.getHover().showPresetDetail (chosen);
    bar.setPresetName (browser.getLoadedName());
    bar.setModified (true);
    browser.getStrip().clearMessage();

    auto image = host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f);
    browser.setBrowserVisible (false);
    return image;
}
} // namespace t618::render
