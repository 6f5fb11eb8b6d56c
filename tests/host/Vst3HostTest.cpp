// Loads the built bundle through the framework's VST 3 hosting, as a host would.

#include <gtest/gtest.h>

#include "common/MessagePump.h"
#include "host/HostTestSupport.h"
#include "host/OpenedModule.h"

#include <cmath>
#include <memory>

using namespace hosttest;

namespace
{
// Stops at the first NaN or infinity in the buffer. A buffer with no channels or no samples counts
// as finite, so callers must pass one that holds audio for the answer to mean anything.
bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}
} // namespace

// Reads the description without creating an instance, so what is checked here is what a host can
// list before it loads the plug-in for a track.
TEST (Vst3Host, DescribesItselfAsTheProductDoes)
{
    // A VST 3 bundle is a folder. Asserting it first ends the test with the path that was looked
    // for, instead of a row of mismatched strings when the bundle was not built.
    ASSERT_TRUE (bundlePath().isDirectory()) << bundlePath().getFullPathName();
    Host host;
    EXPECT_EQ (host.description.name, "T618 Solenne");
    EXPECT_EQ (host.description.manufacturerName, "Norvale Circuits");
    EXPECT_EQ (host.description.version, "3.1.5");
    // The two category words are looked for as substrings, so their order and whatever stands
    // between them are left open.
    EXPECT_TRUE (host.description.category.contains ("EQ")) << host.description.category;
    EXPECT_TRUE (host.description.category.contains ("Filter")) << host.description.category;
    EXPECT_FALSE (host.description.isInstrument);
    EXPECT_EQ (host.description.numInputChannels, 2);
    EXPECT_EQ (host.description.numOutputChannels, 2);
}

TEST (Vst3Host, AcceptsOnlyMatchingMonoOrStereoBuses)
{
    Host host;
    auto p = host.create();
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->getBusCount (true), 1);
    EXPECT_EQ (p->getBusCount (false), 1);
    EXPECT_EQ (p->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (p->getMainBusNumOutputChannels(), 2);
    EXPECT_FALSE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
    EXPECT_EQ (p->getTailLengthSeconds(), 0.0);

    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool ok;
    };
    // Input and output must have the same channel count, and that count must be one or two: mono
    // to stereo fails on the first rule, stereo to 5.1 on both.
    const Case cases[] = { { Set::mono(), Set::mono(), true },
                           { Set::stereo(), Set::stereo(), true },
                           { Set::mono(), Set::stereo(), false },
                           { Set::stereo(), Set::create5point1(), false } };
    for (const auto& c : cases)
    {
        // One bus each way, matching the bus counts checked above, so a refusal can come from the
        // channel sets alone and not from the number of buses.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p->checkBusesLayoutSupported (layout), c.ok)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (Vst3Host, ListsTheParametersWithTheirNamesAndTexts)
{
    Host host;
    auto p = host.create();
    ASSERT_NE (p, nullptr);

    EXPECT_EQ (p->getParameters().size(), 42);
    // Names are gathered without repeats and then counted: if two of the 42 parameters shared a
    // name, the list would hold 41. Other tests look parameters up by name, so a repeated one
    // would leave it open which of them they change.
    juce::StringArray names;
    for (auto* param : p->getParameters())
        names.addIfNotAlreadyThere (param->getName (100));
    EXPECT_EQ (names.size(), 42) << "parameter names must be unique";

    struct Row
    {
        const char* name;
        const char* defaultText;
    };
    // Texts of a newly created instance, before anything is set. They pin the formatting along
    // with the default: thousands as K, the unit on the main output, and OFF where a filter's
    // frequency rests at its end.
    const Row rows[] = { { "Bypass", "OFF" },          { "LB Freq", "80" },   { "HMB Freq", "2.5K" },
                         { "LB Gain", "0.0" },         { "HP Freq", "OFF" },  { "LP Freq", "OFF" },
                         { "Main Out", "0.0dB" },      { "Mix", "0% D" },     { "LS SW", "LS ON" },
                         { "HPF Pos", "Post Hammer" }, { "HB Type", "Peak" }, { "LS Gain", "0.00" } };
    for (const auto& r : rows)
    {
        auto* param = findParameter (*p, r.name);
        ASSERT_NE (param, nullptr) << r.name;
        EXPECT_EQ (param->getCurrentValueAsText(), r.defaultText) << r.name;
    }
}

// Goes from text to normalised value and back to text, then through a saved state into a second
// instance. The second instance starts at the defaults, so the changed texts can only come from
// the state.
TEST (Vst3Host, SetsValuesByTextAndRestoresState)
{
    Host host;
    auto p = host.create();
    ASSERT_NE (p, nullptr);

    auto* freq = findParameter (*p, "HMB Freq");
    auto* lpf = findParameter (*p, "LP Freq");
    auto* ls = findParameter (*p, "LS SW");
    ASSERT_TRUE (freq != nullptr && lpf != nullptr && ls != nullptr);

    // Typed with a small k and read back as 4.2K, so parsing must accept either case while the
    // display keeps to one. The value makes a full trip: text to a normalised 0 to 1 value, to the
    // plug-in's own formatting.
    freq->setValueNotifyingHost (freq->getValueForText ("4.2k"));
    // This parameter has nine discrete steps, so the text has to land on one of them; reading back
    // 3.5K shows that it was not moved to a neighbour.
    lpf->setValueNotifyingHost (lpf->getValueForText ("3.5k"));
    ls->setValueNotifyingHost (ls->getValueForText ("LS OFF"));
    EXPECT_EQ (freq->getCurrentValueAsText(), "4.2K");
    EXPECT_EQ (lpf->getCurrentValueAsText(), "3.5K");
    EXPECT_EQ (ls->getCurrentValueAsText(), "LS OFF");

    juce::MemoryBlock state;
    p->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto q = host.create();
    ASSERT_NE (q, nullptr);
    q->setStateInformation (state.getData(), (int) state.getSize());
    // Gives the message thread 50 ms before the values are read, so that updates delivered through
    // messages after the restore are in place.
    t618test::pumpMessages (50);
    EXPECT_EQ (findParameter (*q, "HMB Freq")->getCurrentValueAsText(), "4.2K");
    EXPECT_EQ (findParameter (*q, "LP Freq")->getCurrentValueAsText(), "3.5K");
    EXPECT_EQ (findParameter (*q, "LS SW")->getCurrentValueAsText(), "LS OFF");
}

// Takes one instance through nine set-ups, three rates by three block sizes, so it also covers
// preparing again after a release, with whatever the earlier set-up left behind.
TEST (Vst3Host, ProcessesAtSeveralRatesAndBlockSizes)
{
    Host host;
    auto p = host.create();
    ASSERT_NE (p, nullptr);

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const int block : { 32, 512, 1024 })
        {
            p->setPlayConfigDetails (2, 2, rate, block);
            p->prepareToPlay (rate, block);
            juce::AudioBuffer<float> buffer (2, block);
            juce::MidiBuffer midi;
            // Over the eight blocks the gain parameter moves in steps of an eighth, from 0 to
            // 0.875 normalised, one step before each block. The sine's phase runs on through n *
            // block, so at 32 samples block 1 starts at sample 32 and the input has no jump at the
            // seams.
            for (int n = 0; n < 8; ++n)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < block; ++i)
                        buffer.setSample (ch, i, 0.25f * (float) std::sin (0.01 * (i + n * block)));
                // Automate while audio runs, as a host would.
                if (auto* gain = findParameter (*p, "LMB Gain"))
                    gain->setValue ((float) n / 8.0f);
                p->processBlock (buffer, midi);
                // Checked after each block and fatal, so the message names the set-up where a bad
                // sample first appeared instead of repeating it for the blocks that follow.
                ASSERT_TRUE (allFinite (buffer)) << rate << " Hz, block " << block;
            }
            // Ends this set-up before the next pass prepares the same instance with another rate
            // or block size.
            p->releaseResources();
        }
}

TEST (Vst3Host, ReportsTheLatencyAndDelaysAudioByIt)
{
    Host host;
    {
        // Right after creation, before any preparation, the plug-in already reports the
        // 44.1 kHz latency (asked as a host asks it, from the plug-in's audio processor).
        auto fresh = host.create();
        ASSERT_NE (fresh, nullptr);
        // Declared after the instance and in the same inner scope, so it is destroyed before the
        // plug-in it was taken from, and both are gone before the rates below are tried.
        PluginAudioProcessor audio (*fresh);
        ASSERT_NE (audio.get(), nullptr);
        EXPECT_EQ (audio->getLatencySamples(), 18u);
    }

    struct Case
    {
        double rate;
        int latency;
    };
    // The latency depends on the rate: 18 samples at 44.1 and 48 kHz, 12 at 96 kHz and none at 192
    // kHz. A new instance for each rate keeps one rate's latency from being mistaken for the next
    // one's.
    for (const auto& c : { Case { 44100.0, 18 }, Case { 48000.0, 18 }, Case { 96000.0, 12 }, Case { 192000.0, 0 } })
    {
        auto p = host.create (c.rate, 256);
        ASSERT_NE (p, nullptr);
        p->setPlayConfigDetails (2, 2, c.rate, 256);
        p->prepareToPlay (c.rate, 256);
        // The plug-in announces a changed latency through the host's restart call.
        for (int tries = 0; tries < 100 && p->getLatencySamples() != c.latency; ++tries)
            t618test::pumpMessages (10);
        // The wait above ends as soon as the value is right and gives up after 100 rounds of 10
        // ms, about a second. A latency that is not announced therefore fails here and cannot hang
        // the test.
        EXPECT_EQ (p->getLatencySamples(), c.latency) << c.rate;

        // An impulse at the default settings: nothing comes out before the latency.
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        buffer.clear();
        // A single full-scale sample at position 0 on both channels, so an output index is
        // directly the delay in samples.
        buffer.setSample (0, 0, 1.0f);
        buffer.setSample (1, 0, 1.0f);
        p->processBlock (buffer, midi);
        ASSERT_TRUE (allFinite (buffer));
        float peak = 0.0f;
        // Starts at -1 so that an output of pure silence also fails the position check at 192 kHz,
        // where the latency is 0 and a start value of 0 would pass.
        int peakAt = -1;
        for (int i = 0; i < 256; ++i)
        {
            // At 48 kHz this covers samples 0 to 17, which must stay below 1e-9. At 192 kHz the
            // condition is never true and only the peak checks below apply.
            if (i < c.latency)
            {
                EXPECT_LT (std::abs (buffer.getSample (0, i)), 1.0e-9f) << c.rate << " Hz, sample " << i;
            }
            // The strict comparison keeps the earliest of several equal peaks.
            if (std::abs (buffer.getSample (0, i)) > peak)
            {
                peak = std::abs (buffer.getSample (0, i));
                peakAt = i;
            }
        }
        EXPECT_GT (peak, 0.1f) << c.rate;
        // A lower bound and not an equality: filters may spread the impulse and put its largest
        // sample after the latency, but a peak before it would mean that the reported figure is
        // too large.
        EXPECT_GE (peakAt, c.latency) << c.rate;
        p->releaseResources();
    }
}

// A host that asks for more buses than the plug-in has (a side-chain input, say) is
// told no and keeps the plug-in's own: told yes, it would send audio on buses the
// plug-in never took, and the track would fall silent with no word said.
TEST (Vst3Host, RefusesMoreBusesThanItHasAndKeepsPlaying)
{
    using namespace Steinberg;
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    Host host;
    auto p = host.create (rate, block);
    ASSERT_NE (p, nullptr);
    {
        // Talks to the plug-in's own interface directly, so the answers are the plug-in's and not
        // those of the framework's hosting code. The scope ends this access before playback
        // starts.
        PluginAudioProcessor audio (*p);
        ASSERT_NE (audio.get(), nullptr);
        Vst::SpeakerArrangement two[] { Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo };
        Vst::SpeakerArrangement one[] { Vst::SpeakerArr::kStereo };
        // Two buses are offered on one side at a time, so a plug-in that checked just its inputs
        // or just its outputs would fail one of these calls.
        EXPECT_EQ (audio->setBusArrangements (two, 2, one, 1), kResultFalse) << "two inputs, one output";
        EXPECT_EQ (audio->setBusArrangements (one, 1, two, 2), kResultFalse) << "one input, two outputs";
        // Starts at 0, which is not the stereo arrangement, so a call that reports success without
        // writing an answer fails the comparison below.
        Vst::SpeakerArrangement kept = 0;
        EXPECT_EQ (audio->getBusArrangement (Vst::kInput, 0, kept), kResultOk);
        EXPECT_EQ (kept, Vst::SpeakerArr::kStereo);
    }

    // A 1 kHz sine at half scale still passes at the defaults.
    p->prepareToPlay (rate, block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    for (int n = 0; n < 16; ++n)
    {
        // At 48 kHz a 1 kHz period is 48 samples, so a block holds 5 1/3 periods. Counting the
        // phase from n * block + i carries it across the seams; starting from 0 in each block
        // would add a click that could raise the peak.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample (ch, i,
                                  0.5f
                                      * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0
                                                          * (double) (n * block + i) / rate));
        p->processBlock (buffer, midi);
        // Blocks 0 to 7, 2048 samples or about 43 ms, are left out so that the latency and the
        // start of the filters do not count. The magnitude is the larger of the two channels.
        if (n >= 8)
            peak = juce::jmax (peak, buffer.getMagnitude (0, block));
    }
    // The input peaks at 0.5, so the signal may lose up to about 6 dB. Silence, the failure this
    // test is for, gives 0.
    EXPECT_GT (peak, 0.25f);
    p->releaseResources();
}

// The parameter is the layout: true for wide, false for narrow.
class Vst3HostEditor : public ::testing::TestWithParam<bool>
{
};

// The whole window (panel, display, browser and bar) opens in the host's window,
// runs its timers and closes cleanly, in the layout the user chose last.
TEST_P (Vst3HostEditor, OpensAndClosesTheWholeWindowInEitherLayout)
{
    T618_WINDOW_TEST_IN_OWN_PROCESS();
    const bool wide = GetParam();
    // Stored before the instance and its editor exist, because the size of the newly made editor
    // is what shows that the choice was picked up.
    storeLastLayout (wide);

    Host host;
    auto p = host.create();
    ASSERT_NE (p, nullptr);
    ASSERT_TRUE (p->hasEditor());
    // The second pass opens a window on a processor whose first editor is already destroyed, which
    // shows anything the first one left behind.
    for (int opening = 0; opening < 2; ++opening)
    {
        // createEditorIfNeeded() hands back the current editor while one exists, so the reset at
        // the end of the pass is what makes the second pass build a new one. The pointer is
        // declared after the instance, so on an early return too the editor goes before its
        // processor.
        std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        // The reference shapes: 1092 x 689 wide, 372 x 689 narrow.
        EXPECT_EQ (editor->getHeight(), 689);
        EXPECT_EQ (editor->getWidth(), wide ? 1092 : 372);
        juce::DocumentWindow window ("T618 Solenne", juce::Colours::black, 0, false);
        // The window shows the editor without owning it; the unique_ptr stays the owner. Were the
        // content owned, it would be deleted twice.
        window.setContentNonOwned (editor.get(), true);
        window.addToDesktop();
        window.setVisible (true);
        // Long enough for timers and repaints to run while the window is shown; a fault in them
        // would surface here.
        t618test::pumpMessages (400);
        EXPECT_TRUE (window.isShowing());
        window.setVisible (false);
        // Detached before the editor is destroyed, so the window does not still have it as content
        // when it goes.
        window.clearContentComponent();
        editor.reset();
        t618test::pumpMessages (50);
    }

    // The layout stays with the session.
    juce::MemoryBlock state;
    p->getStateInformation (state);
    EXPECT_GT (state.getSize(), 0u);
}

// The lambda turns the bool into the end of the test's name, giving
// OpensAndClosesTheWholeWindowInEitherLayout/Wide and /Narrow, which can be picked with a filter.
INSTANTIATE_TEST_SUITE_P (Vst3Host, Vst3HostEditor, ::testing::Values (false, true),
                          [] (const auto& layout)
                          { return layout.param ? std::string ("Wide") : std::string ("Narrow"); });

//==============================================================================
// What a host stores about the plug-in: the class it instantiates, the ids and the
// order of the parameters, what each normalised value means, and the programs.
// None of it may change with a refactor; sessions saved in hosts depend on it.

namespace
{
// Writes the 16 bytes in storage order as 32 capital digits. The cast to unsigned char matters
// where char is signed: 0xAB would otherwise widen to a negative int and print as FFFFFFAB. The
// padding keeps 0x01 as 01, so the digits stay aligned.
juce::String hexOf (const Steinberg::TUID cid)
{
    juce::String s;
    for (int k = 0; k < 16; ++k)
        s << juce::String::toHexString ((int) (unsigned char) cid[k]).paddedLeft ('0', 2).toUpperCase();
    return s;
}

// Doubles as the real step count, which the tests expect to be 2.
constexpr int kSwitch = 2;     // two steps, discrete
// A marker, not a count to compare: for these rows the tests expect the framework's default number
// of steps, which is how it reports a parameter without steps.
constexpr int kContinuous = 0; // no steps
// Any other count: a ranged value in that many discrete steps.

struct HostParameterRow
{
    juce::uint32 vstId; // the id hosts store automation and values under
    const char* name;
    int steps;
    // Compared within 1e-6, which is why the rows give six or seven digits.
    float defaultNormalised;
    // Entry k belongs to kTextPositions[k]; the two must keep the same length and order.
    const char* textAt[4]; // at normalised 0, 0.25, 0.5 and 1
};

// The row's place is part of what is checked: row i is compared with the plug-in's parameter i, so
// a row moved, added or removed must match the plug-in's own order. The quarter and half positions
// also pin the rounding. Switches read off at 0.25 and on at 0.5; with three steps, 0.25 lies
// halfway between the first and second and reads as the second, Punchx2.
const HostParameterRow kHostRows[] {
    { 1838776206u, "Dump Info", kSwitch, 0.0f, { " ", " ", " ", " " } },
    { 574867860u, "Bypass", kSwitch, 0.0f, { "OFF", "OFF", "ON", "ON" } },
    { 1955168443u, "Polarity", kSwitch, 0.0f, { "OFF", "OFF", "ON", "ON" } },
    { 869035024u, "OS", kSwitch, 0.0f, { "OFF", "OFF", "ON", "ON" } },
    { 827533209u, "LB SW", kSwitch, 1.0f, { "OFF", "OFF", "ON", "ON" } },
    { 422859896u, "LMB SW", kSwitch, 1.0f, { "OFF", "OFF", "ON", "ON" } },
    { 18186583u, "HMB SW", kSwitch, 1.0f, { "OFF", "OFF", "ON", "ON" } },
    { 1760996918u, "HB SW", kSwitch, 1.0f, { "OFF", "OFF", "ON", "ON" } },
    { 2005417255u, "LB Step SW", kSwitch, 1.0f, { "OFF", "OFF", "ON", "ON" } },
    { 1163348282u, "LMB Step SW", kSwitch, 1.0f, { "OFF", "OFF", "ON", "ON" } },
    { 1414172500u, "HMB Step SW", kSwitch, 1.0f, { "OFF", "OFF", "ON", "ON" } },
    { 645300515u, "HB Step SW", kSwitch, 1.0f, { "OFF", "OFF", "ON", "ON" } },
    { 700349944u, "LB Freq", kContinuous, 0.468205f, { "20", "33", "91", "420" } },
    { 503836439u, "LMB Freq", kContinuous, 0.439941f, { "70", "128", "303", "1.0K" } },
    { 307322934u, "HMB Freq", kContinuous, 0.302477f, { "800", "2.1K", "4.5K", "11.5K" } },
    { 110809429u, "HB Freq", kContinuous, 0.532299f, { "2.5K", "4.7K", "8.4K", "18.5K" } },
    { 646534481u, "LB Gain", kContinuous, 0.5f, { "-12.0", "-3.8", "0.0", "12.0" } },
    { 450020976u, "LMB Gain", kContinuous, 0.5f, { "-12.0", "-3.8", "0.0", "12.0" } },
    { 253507471u, "HMB Gain", kContinuous, 0.5f, { "-12.0", "-3.8", "0.0", "12.0" } },
    { 56993966u, "HB Gain", kContinuous, 0.5f, { "-12.0", "-3.8", "0.0", "12.0" } },
    { 1223151126u, "Hammer SW", kSwitch, 0.0f, { "OFF", "OFF", "ON", "ON" } },
    { 1512149190u, "Voicing", kContinuous, 0.5f, { "-100.0", "-50.0", "0.0", "100.0" } },
    { 2064547288u, "HP SW", kSwitch, 1.0f, { "OFF", "OFF", "ON", "ON" } },
    { 139326135u, "HP Freq", 13, 0.0f, { "OFF", "40", "80", "400" } },
    { 1278493268u, "LP SW", kSwitch, 1.0f, { "OFF", "OFF", "ON", "ON" } },
    { 575725392u, "LP Freq", 9, 1.0f, { "800", "5K", "8K", "OFF" } },
    { 156054825u, "Tremor Gain", kContinuous, 0.0f, { "0.00", "0.25", "0.50", "1.00" } },
    { 1553375675u, "Main Out", kContinuous, 0.5f, { "-12.0dB", "-6.0dB", "0.0dB", "12.0dB" } },
    { 2060087281u, "Trim Out", kContinuous, 0.5f, { "-12.0dB", "-6.0dB", "0.0dB", "12.0dB" } },
    { 1546271911u, "LB Type", 3, 0.0f, { "Punchx1", "Punchx2", "Punchx2", "Peak" } },
    { 1919324154u, "LMB Type", 3, 0.0f, { "Punchx1", "Punchx2", "Punchx2", "Peak" } },
    { 295745428u, "HMB Type", 3, 0.5f, { "Punchx1", "Punchx2", "Punchx2", "Peak" } },
    { 144142755u, "HB Type", 3, 1.0f, { "Punchx1", "Punchx2", "Punchx2", "Peak" } },
    { 151097175u, "LS SW", kSwitch, 1.0f, { "LS OFF", "LS OFF", "LS ON", "LS ON" } },
    { 1891241784u, "LS Freq", kContinuous, 0.0838526f, { "20", "514", "1.6K", "5.0K" } },
    { 425896919u, "LS Gain", kContinuous, 0.517282f, { "-50.00", "-35.12", "-2.75", "100.00" } },
    { 937151195u, "HS SW", kSwitch, 1.0f, { "HS OFF", "HS OFF", "HS ON", "HS ON" } },
    { 489112628u, "HS Freq", kContinuous, 0.554069f, { "60", "4.5K", "9.0K", "18.0K" } },
    { 1837426321u, "HS Gain", kContinuous, 0.517282f, { "-50.00", "-35.12", "-2.75", "100.00" } },
    { 1008693113u, "Mix", kContinuous, 0.0f, { "0% D", "25% D", "50% D", "100% D" } },
    { 1112643275u, "Dual Mono", kSwitch, 0.0f, { "OFF", "OFF", "ON", "ON" } },
    { 695394018u, "HPF Pos", kSwitch, 1.0f, { "Pre Hammer", "Pre Hammer", "Post Hammer", "Post Hammer" } },
};

constexpr float kTextPositions[] { 0.0f, 0.25f, 0.5f, 1.0f };

// True for the rows with 13, 9 and 3 steps, false for both markers.
bool isStepped (const HostParameterRow& r)
{
    return r.steps != kSwitch && r.steps != kContinuous;
}
} // namespace

TEST (Vst3HostIdentity, TheFactoryOffersTheSameClassIds)
{
    t618test::OpenedModule module;
    // dlerror() adds the loader's own reason, such as an unresolved symbol, to the failure.
    ASSERT_NE (module.handle, nullptr) << dlerror();
    ASSERT_NE (module.factory, nullptr);
    ASSERT_EQ (module.factory->countClasses(), 2);

    struct ClassRow
    {
        const char* category;
        const char* cid;
    };
    // A host finds the plug-in of a saved project by these ids, so a changed digit makes it a
    // different plug-in to the host. The rows are compared by index, which pins the order of the
    // classes too, and the digits are capitals because hexOf() writes capitals.
    const ClassRow expected[] { { "Audio Module Class", "ABCDEF019182FAEB4E72766C4B766F74" },
                                { "Component Controller Class", "ABCDEF011234ABCD4E72766C4B766F74" } };
    for (int i = 0; i < 2; ++i)
    {
        Steinberg::PClassInfo info {};
        ASSERT_EQ (module.factory->getClassInfo (i, &info), Steinberg::kResultOk);
        EXPECT_STREQ (info.category, expected[i].category);
        EXPECT_STREQ (info.name, "T618 Solenne");
        EXPECT_EQ (hexOf (info.cid), expected[i].cid) << info.category;
    }
}

TEST (Vst3HostIdentity, ParameterIdsOrderAndMeaningsStayPut)
{
    Host host;
    auto p = host.create();
    ASSERT_NE (p, nullptr);
    // Fatal, since the loop below uses one index for both the table and the plug-in's list.
    ASSERT_EQ (p->getParameters().size(), (int) std::size (kHostRows));

    for (int i = 0; i < (int) std::size (kHostRows); ++i)
    {
        const auto& r = kHostRows[i];
        // The hosted type is asked for because it carries the parameter's id, which the host's
        // general parameter list does not offer.
        auto* param = p->getHostedParameter (i);
        ASSERT_NE (param, nullptr);
        // The framework gives the id as decimal text, so the number is turned into a string before
        // the two are compared.
        EXPECT_EQ (param->getParameterID(), juce::String (r.vstId)) << "position " << i;
        EXPECT_EQ (param->getName (100), r.name) << "position " << i;
        EXPECT_NEAR (param->getDefaultValue(), r.defaultNormalised, 1.0e-6f) << r.name;
        // Asks for the text a position would have without moving the parameter to it, so the rows
        // do not affect one another.
        for (size_t k = 0; k < std::size (kTextPositions); ++k)
            EXPECT_EQ (param->getText (kTextPositions[k], 100), r.textAt[k]) << r.name << " at " << kTextPositions[k];

        if (r.steps == kSwitch)
        {
            EXPECT_TRUE (param->isDiscrete()) << r.name;
            EXPECT_EQ (param->getNumSteps(), 2) << r.name;
        }
        else if (r.steps == kContinuous)
        {
            EXPECT_FALSE (param->isDiscrete()) << r.name;
            EXPECT_EQ (param->getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps()) << r.name;
        }
        // The stepped rows are pinned by TheStepIndicesAndBandTypesAreDiscrete.
    }
}

// The step indices and band types reach hosts as discrete values in 13, 9 and 3
// steps, so hosts draw and automate them in steps and a reloaded session shows
// what was set.
TEST (Vst3HostIdentity, TheStepIndicesAndBandTypesAreDiscrete)
{
    Host host;
    auto p = host.create();
    ASSERT_NE (p, nullptr);
    for (int i = 0; i < (int) std::size (kHostRows); ++i)
    {
        const auto& r = kHostRows[i];
        if (! isStepped (r))
            continue;
        auto* param = p->getHostedParameter (i);
        EXPECT_TRUE (param->isDiscrete()) << r.name;
        EXPECT_EQ (param->getNumSteps(), r.steps) << r.name;
    }
}

TEST (Vst3HostIdentity, TheSingleProgramIsNotPublishedAsAProgramList)
{
    // The processor has one program, "Default"; the VST 3 client publishes a program
    // list only for more than one, so a host sees none and stores none.
    Host host;
    auto p = host.create();
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->getNumPrograms(), 0);
    EXPECT_EQ (p->getCurrentProgram(), 0);
}

namespace
{
/** The host's state blob with our session chunk replaced. */
juce::MemoryBlock withSession (const juce::MemoryBlock& hostState, const juce::XmlElement& session)
{
    // The host state is XML in the framework's binary form, with the plug-in's own state as base64
    // text inside the IComponent element. It must be a state an instance returned: the element is
    // used without a check.
    auto host = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    juce::MemoryBlock chunk;
    // The session is packed in the same binary XML form before it is encoded, so there are two
    // layers: binary XML inside base64 text inside binary XML.
    juce::AudioProcessor::copyXmlToBinary (session, chunk);
    auto* component = host->getChildByName ("IComponent");
    // The old text has to go first, because adding text appends an element and the old chunk would
    // still stand before the new one. What else the host state holds is carried over as it was.
    component->deleteAllTextElements();
    component->addTextElement (chunk.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*host, result);
    return result;
}
} // namespace

TEST (Vst3HostSession, EveryValueAndTheLoadedPresetSurviveASaveAndRestore)
{
    if (! inAProcessOfItsOwn())
        return;
    // A preset in the bank the hosted module uses (under this test's XDG_DATA_HOME).
    const auto bank = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}))
                          .getChildFile ("Norvale Circuits/T618 Solenne/Presets");
    // The path below the bank folder is the same text that is later written to the session as the
    // loaded path; the two must agree.
    const auto preset = bank.getChildFile ("Host/Round Trip.T618Preset");
    ASSERT_TRUE (preset.getParentDirectory().createDirectory());
    juce::MemoryBlock presetBytes;
    // An empty T618 element in binary XML is the whole preset. The test follows its name and path,
    // not its contents.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("T618"), presetBytes);
    ASSERT_TRUE (preset.replaceWithData (presetBytes.getData(), presetBytes.getSize()));

    Host host;
    auto p = host.create();
    ASSERT_NE (p, nullptr);

    // Every parameter away from its default.
    auto& params = p->getParameters();
    ASSERT_EQ (params.size(), 42);
    for (auto* param : params)
    {
        const float d = param->getDefaultValue();
        // Switches flip, so a default of 1 becomes 0. The others go to the far side: 0.468 becomes
        // 0.8, while 0.5 is not below the limit and becomes 0.2. The target is at least 0.3 from
        // the default, enough that rounding to one of 3, 9 or 13 steps does not bring it back.
        param->setValueNotifyingHost (param->getNumSteps() == 2 ? 1.0f - d : (d < 0.5f ? 0.8f : 0.2f));
    }

    // The preset is loaded through a restore that names it.
    juce::MemoryBlock state;
    p->getStateInformation (state);
    auto session = sessionOf (state);
    ASSERT_NE (session, nullptr);
    // Name and path are not parameters, so they are written into the session by hand. The rest of
    // it holds the values just set, and the restore therefore keeps them.
    session->setAttribute ("zr_t618_loadedname", "Round Trip");
    session->setAttribute ("zr_t618_loadedpath", "Host/Round Trip.T618Preset");
    const auto withPreset = withSession (state, *session);
    p->setStateInformation (withPreset.getData(), (int) withPreset.getSize());
    t618test::pumpMessages (50);

    juce::MemoryBlock saved;
    // Saved again after the restore, so the second instance receives what the plug-in itself wrote
    // and not the session edited above.
    p->getStateInformation (saved);
    auto q = host.create();
    ASSERT_NE (q, nullptr);
    q->setStateInformation (saved.getData(), (int) saved.getSize());
    t618test::pumpMessages (50);

    for (int i = 0; i < params.size(); ++i)
    {
        // Both sides are the host's normalised values, compared to within a few float steps.
        EXPECT_FLOAT_EQ (q->getParameters()[i]->getValue(), params[i]->getValue()) << params[i]->getName (100);
        // Guards the comparison above: had the first instance fallen back to its defaults, a new
        // instance would match it without restoring anything.
        EXPECT_NE (params[i]->getValue(), params[i]->getDefaultValue()) << params[i]->getName (100);
    }

    juce::MemoryBlock restored;
    // The preset's name and path cannot be read through parameters, so the second instance is
    // asked to save and its session is examined.
    q->getStateInformation (restored);
    auto qSession = sessionOf (restored);
    ASSERT_NE (qSession, nullptr);
    EXPECT_EQ (qSession->getStringAttribute ("zr_t618_loadedname"), "Round Trip");
    EXPECT_EQ (qSession->getStringAttribute ("zr_t618_loadedpath"), "Host/Round Trip.T618Preset");
}

// A session a newer version saved, restored while the window is open, changed and
// saved again keeps what that version put inside the entries this one knows (a
// parameter's attributes and elements, an extra's attribute, the preset baseline's
// attributes, entries and elements), as well as what it added around them.
TEST (Vst3HostSession, ANewerSessionKeepsWhatItPutInsideKnownEntriesWithTheWindowOpen)
{
    T618_WINDOW_TEST_IN_OWN_PROCESS();
    // Parsing gives null for a missing or malformed file, and the assertion then stops the test
    // before any window is opened.
    const auto newer = juce::parseXML (juce::File (T618_SESSION_DATA_DIR).getChildFile ("session-newer-version.xml"));
    ASSERT_NE (newer, nullptr);

    Host host;
    auto p = host.create();
    ASSERT_NE (p, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    juce::DocumentWindow window ("T618 Solenne", juce::Colours::black, 0, false);
    window.setContentNonOwned (editor.get(), true);
    window.addToDesktop();
    window.setVisible (true);
    t618test::pumpMessages (200);

    juce::MemoryBlock state;
    // Taken just for its outer layer: the session inside is replaced at once by the newer one, so
    // the plug-in gets it wrapped as its host would deliver it.
    p->getStateInformation (state);
    const auto restored = withSession (state, *newer);
    p->setStateInformation (restored.getData(), (int) restored.getSize());
    t618test::pumpMessages (100);
    auto* mix = findParameter (*p, "Mix");
    ASSERT_NE (mix, nullptr);
    // Changes a value after the restore, so the save has to combine a new value with the kept
    // entries; handing back the restored text unchanged would fail the check on Mix.
    mix->setValueNotifyingHost (0.6f);
    t618test::pumpMessages (100);

    juce::MemoryBlock saved;
    // Saved while the editor is still open, so whatever it writes to the session is part of what
    // is checked.
    p->getStateInformation (saved);
    window.setVisible (false);
    window.clearContentComponent();
    editor.reset();
    t618test::pumpMessages (50);

    const auto session = sessionOf (saved);
    ASSERT_NE (session, nullptr);
    // Finds the first child with the tag and, unless the id is empty, with that id. A null parent
    // gives null, so calls can be nested: a missing PARAM entry shows up as a missing Modulation
    // element and not as a crash.
    const auto childOf = [] (const juce::XmlElement* parent, const juce::String& tag, const juce::String& id)
    {
        const juce::XmlElement* found = nullptr;
        if (parent != nullptr)
            for (auto* c : parent->getChildWithTagNameIterator (tag))
                if (found == nullptr && (id.isEmpty() || c->getStringAttribute ("id") == id))
                    found = c;
        return found;
    };

    const auto* mixEntry = childOf (session.get(), "PARAM", "zr_t618_mix_sldr");
    ASSERT_NE (mixEntry, nullptr);
    // The session stores Mix in its own units from 0 to 100, so 0.6 normalised is saved as 60.
    EXPECT_FLOAT_EQ ((float) mixEntry->getDoubleAttribute ("value"), 60.0f) << "the change was saved";
    EXPECT_EQ (session->getStringAttribute ("zr_t618_zoom"), "1.25");
    EXPECT_NE (childOf (session.get(), "Snapshots", {}), nullptr);

    // This entry was not touched after the restore, unlike Mix, and must still carry two
    // attributes besides its value.
    const auto* gain = childOf (session.get(), "PARAM", "zr_t618_eq1gain_sldr");
    ASSERT_NE (gain, nullptr);
    EXPECT_EQ (gain->getStringAttribute ("curve"), "tilt");
    EXPECT_EQ (gain->getStringAttribute ("automation"), "latch");
    const auto* modulation = childOf (childOf (session.get(), "PARAM", "zr_t618_hpf_sldr"), "Modulation", {});
    ASSERT_NE (modulation, nullptr);
    EXPECT_EQ (modulation->getStringAttribute ("source"), "lfo 2");
    const auto* width = childOf (session.get(), "EXTRA", "zr_t618_wwidth");
    ASSERT_NE (width, nullptr);
    EXPECT_EQ (width->getStringAttribute ("scale"), "1.5");

    const auto* baseline = childOf (session.get(), "PresetBaseline", {});
    ASSERT_NE (baseline, nullptr);
    EXPECT_EQ (baseline->getStringAttribute ("source"), "factory");
    EXPECT_EQ (baseline->getStringAttribute ("rev"), "7");
    // Looks inside the baseline and not the session's top level: the same id also names a PARAM
    // entry there, with other attributes.
    const auto* gainBaseline = childOf (baseline, "V", "zr_t618_eq1gain_sldr");
    ASSERT_NE (gainBaseline, nullptr);
    EXPECT_EQ (gainBaseline->getStringAttribute ("locked"), "1");
    EXPECT_NE (childOf (baseline, "V", "zr_t618_eq5gain_sldr"), nullptr);
    EXPECT_NE (childOf (baseline, "V", "zr_t618_drive_sldr"), nullptr);
    ASSERT_NE (childOf (baseline, "Morph", {}), nullptr);
    EXPECT_EQ (childOf (baseline, "Morph", {})->getStringAttribute ("amount"), "0.25");
}
