/*
 * Draws two pictures of the preset browser over sample presets written to disk. Constructing the
 * scene writes the samples through its own processor and lays out the bar and the browser. Opening
 * it shows the browser, waits for the index and pumps messages; loading then finds a preset by its
 * path, and the snapshot draws the host with both widgets in it. The preset files have to be on
 * disk before the scene opens, because later steps look up rows in the bank view. The second
 * picture adds its own presets between constructing and opening.
 */
#include "tools/render/BrowserPreview.h"

#include "bank/BankPaths.h"
#include "bank/Favourites.h"
#include "bank/PresetFile.h"
#include "browser/PresetBar.h"
#include "browser/PresetBrowser.h"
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
    // Relative to the bank root and without the extension. Slashes make folders: "Drums/Room/Warm
    // Room" is the preset Warm Room, two folders down.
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

// Nothing in the processor is changed between captures here, so the records are told apart by
// name, note and tags.
void writeSampleBank (core::PluginProcessor& processor)
{
    const auto root = bank::getBankRoot();
    for (const auto& s : samples)
    {
        const auto file = root.getChildFile (juce::String (s.path) + ids::presetExtension);
        file.getParentDirectory().createDirectory();
        auto record = processor.getPresets().capturePresetData (file.getFileNameWithoutExtension(), s.note);
        // Splitting "bass, warm" at the comma leaves the second tag with a leading space, which
        // the trim below removes.
        record.tags = juce::StringArray::fromTokens (s.tags, ",", {});
        record.tags.trim();
        bank::writePresetFile (file, record, nullptr);
        // The call below toggles, so a preset that is already starred has to be skipped. A second
        // scene over the same bank would otherwise take the stars off again.
        if (s.starred && ! bank::isInFavourites (file))
        {
            juce::String error;
            bank::toggleFavourite (file, error);
        }
    }
}

/** The preset bar over the open browser, over the bank written first. */
struct BrowserScene
{
    explicit BrowserScene (int browserWidth)
    {
        writeSampleBank (processor);
        // The layout scales with the browser width: at twice the design width u is 2, the margin
        // 24 pixels and the bar 52 pixels high.
        const auto u = (float) browserWidth / (float) gui::PresetBrowser::designWidth;
        const auto margin = juce::roundToInt (12.0f * u);
        const auto barHeight = juce::roundToInt (26.0f * u);
        const auto browserHeight = juce::roundToInt ((float) gui::PresetBrowser::designHeight * u);
        // The height holds three margins: above the bar, between bar and browser, and below the
        // browser.
        host.setSize (browserWidth + 2 * margin, browserHeight + barHeight + 3 * margin);
        host.addAndMakeVisible (bar);
        bar.setBounds (margin, margin, browserWidth, barHeight);
        // Added hidden, since open() is what shows it.
        host.addChildComponent (browser);
        browser.setBounds (margin, 2 * margin + barHeight, browserWidth, browserHeight);
    }

    ~BrowserScene() { browser.setBrowserVisible (false); }

    void open()
    {
        browser.setBrowserVisible (true);
        // The wait comes before the pump, so that messages posted while indexing can be delivered
        // before a caller looks up a row.
        browser.getIndex().waitUntilIdle (-1);
        t618test::pumpMessages (50);
    }

    /** Loads a preset of the list, as a click does, with its detail shown. */
    void load (const juce::String& relative)
    {
        // The row is found in the view as it stands, so the scene has to be open, with the preset
        // already indexed.
        const auto chosen =
            browser.getBankView().rowOf (bank::getBankRoot().getChildFile (relative + ids::presetExtension));
        browser.getLoader().loadRow (chosen, false);
        browser.getHover().showPresetDetail (chosen);
        bar.setPresetName (browser.getLoadedName());
        // Set by hand so the bar is pictured in its modified state, although the preset has only
        // just been loaded.
        bar.setModified (true);
        browser.getStrip().clearMessage();
    }

    juce::Image snapshot() { return host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f); }

    // Declared first because the bar and the browser are built from its presets. Members are
    // destroyed in reverse order, so it also outlives them.
    core::PluginProcessor processor;
    PictureHost host;
    gui::PresetBar bar { processor.getPresets() };
    gui::PresetBrowser browser { processor.getPresets() };
};

// Names in scripts whose letters join, reorder or stack.
const char* const namesInScripts[] = {
    "\xd8\xa8\xd9\x8a\xd8\xa7\xd9\x86\xd9\x88 \xd8\xaf\xd8\xa7\xd9\x81\xd8\xa6", // بيانو دافئ
    "\xd7\xa4\xd7\xa1\xd7\xa0\xd7\xaa\xd7\xa8 12 \xd7\x97\xd7\x9d",              // פסנתר 12 חם
    "\xeb\x94\xb0\xeb\x9c\xbb\xed\x95\x9c \xed\x94\xbc\xec\x95\x84\xeb\x85\xb8", // 따뜻한 피아노
    "\xe0\xb9\x80\xe0\xb8\x9b\xe0\xb8\xb5\xe0\xb8\xa2\xe0\xb9\x82\xe0\xb8\x99\xe0\xb8\xad\xe0\xb8\xb8\xe0\xb9\x88\xe0"
    "\xb8\x99", // เปียโนอุ่น
    "\xe0\xa4\x97\xe0\xa4\xb0\xe0\xa5\x8d\xe0\xa4\xae "
    "\xe0\xa4\xaa\xe0\xa4\xbf\xe0\xa4\xaf\xe0\xa4\xbe\xe0\xa4\xa8\xe0\xa5\x8b", // गर्म पियानो
    "\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7\xe0\xa4\xae\xe0\xa4\xbe \xd8\xac\xd8\xaf\xd8\xa7", // क्षमा جدا
};
// A folder named in Hebrew: קלידים
const char* const scriptsFolder = "\xd7\xa7\xd7\x9c\xd7\x99\xd7\x93\xd7\x99\xd7\x9d";
} // namespace

juce::Image renderBrowserPicture (int browserWidth)
{
    BrowserScene scene (browserWidth);
    scene.open();
    // The false keeps the field from sending its change message; the search is started by the
    // explicit run() below instead.
    scene.browser.getSearch().getField()->setText ("warm", false);
    scene.browser.getSearch().run();
    scene.browser.rebuildLists(); // as the next index does: the folder list marks the Search row
    scene.load ("Vocals/Lead/Warm Lead");
    return scene.snapshot();
}

juce::Image renderBrowserScriptsPicture (int browserWidth)
{
    BrowserScene scene (browserWidth);
    const auto folder = juce::String::fromUTF8 (scriptsFolder);
    for (const auto* name : namesInScripts)
    {
        const auto file =
            bank::getBankRoot().getChildFile (folder + "/" + juce::String::fromUTF8 (name) + ids::presetExtension);
        file.getParentDirectory().createDirectory();
        bank::writePresetFile (
            file, scene.processor.getPresets().capturePresetData (file.getFileNameWithoutExtension(), {}), nullptr);
    }
    // Opened only after the loop, so the index meets the new folder together with the samples.
    scene.open();
    // The folder's place in the view's list serves as its row, so it is looked up after indexing.
    const auto folderRow = scene.browser.getBankView().getFolders().indexOf (bank::getBankRoot().getChildFile (folder));
    scene.browser.getLists().showFolder (folderRow);
    scene.load (folder + "/" + juce::String::fromUTF8 (namesInScripts[0]));
    return scene.snapshot();
}
} // namespace t618::render
