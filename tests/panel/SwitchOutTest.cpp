// Section switch-out: Ctrl+Alt over a section takes it out of both chains until
// neither key is held, as the keys are now.

#include "PluginGUITestSupport.h"
#include "core/SignalChains.h"
#include "dsp/SubProcessor.h"
#include "panel/RealtimeModifiers.h"

#include <cstdlib>

using namespace t618;
using namespace t618test;

namespace
{
// Each list holds the three controls of one band's section, the count that expectSection takes.
const juce::String* const lbControls[] = { &ids::eq1FreqSldr, &ids::eq1StpFreqSldr, &ids::eq1GainSldr };
const juce::String* const hbControls[] = { &ids::eq4FreqSldr, &ids::eq4StpFreqSldr, &ids::eq4GainSldr };
} // namespace

struct SwitchOutFixture : PanelFixture
{
    // Places the panel's mouse, not the real pointer. Nothing happens until the next tick, and the
    // id must belong to a section control because the result is dereferenced.
    void hover (const juce::String& id) { panel->mouse = panel->getSectionControl (id)->getBounds().getCentre(); }

    // Checks both sides of a switch-out: what the panel shows and the engage flag in each of the
    // two chains. Taking the array by reference keeps its length, which the range-for needs.
    void expectSection (const juce::String* const (&controls)[3], bool engaged)
    {
        for (const auto* id : controls)
        {
            auto* c = panel->getSectionControl (*id);
            EXPECT_EQ (c->isEnabled(), engaged) << *id;
            // JUCE stores a component's alpha in eight bits, so 0.5 reads back about 0.002 off;
            // the tolerance allows for that.
            EXPECT_NEAR (c->getAlpha(), engaged ? 1.0f : 0.5f, 0.005f) << *id;
            for (const int chain : { (int) WindowChains::mainChain, (int) WindowChains::iirChain })
                EXPECT_EQ (instance.chains.getEngageFlag (chain, *id), engaged ? 1 : 0) << *id << " chain " << chain;
        }
    }
};

TEST_F (SwitchOutFixture, CtrlAltSwitchesSectionsOutUntilBothKeysAreUp)
{
    panel->hold (ctrlAlt);
    hover (ids::eq1GainSldr);
    panel->tick();
    expectSection (lbControls, false);
    expectSection (hbControls, true);

    // Moving on with the keys still held adds the second section and does not bring back the
    // first.
    hover (ids::eq4FreqSldr);
    panel->tick();
    expectSection (lbControls, false);
    expectSection (hbControls, false);

    // One key of the two is enough to hold what is already out; only releasing both restores it.
    panel->hold (ctrlOnly);
    panel->tick();
    expectSection (lbControls, false);
    expectSection (hbControls, false);

    panel->hold ({});
    panel->tick();
    expectSection (lbControls, true);
    expectSection (hbControls, true);
}

TEST_F (SwitchOutFixture, OverNoSectionNothingChanges)
{
    panel->hold (ctrlAlt);
    // The band's on switch belongs to no section, so this covers held keys with the mouse over an
    // ordinary control.
    panel->mouse = panel->getBand (0).onSwitch.getBounds().getCentre();
    panel->tick();
    for (const auto* id : gui::SwitchOutSections::switchableControls())
        EXPECT_TRUE (panel->getSectionControl (*id)->isEnabled()) << *id;
}

TEST_F (SwitchOutFixture, KeysReleasedWhileAnotherWindowHadTheFocusPutTheSectionBack)
{
    panel->hold (ctrlAlt);
    hover (ids::hpfSldr);
    panel->tick();
    ASSERT_FALSE (panel->getSectionControl (ids::hpfSldr)->isEnabled());

    // The framework's cached keys never saw the release; the keys as they are now did.
    juce::ModifierKeys::currentModifiers = ctrlAlt;
    // The cached modifiers still claim both keys are down, so the section returns only if the tick
    // goes by the realtime keys.
    panel->realtime = {};
    panel->tick();
    EXPECT_TRUE (panel->getSectionControl (ids::hpfSldr)->isEnabled());
    EXPECT_EQ (instance.chains.getEngageFlag (WindowChains::mainChain, ids::hpfSldr), 1);
}

// Hovers the last control of each section, while StaysDimmedWhileSwitchedOut hovers the first. The
// keys stay down throughout, so by the end all sections are out together and a single release must
// restore them all.
TEST_F (SwitchOutFixture, EverySectionSwitchesOutByAnyOfItsControls)
{
    panel->hold (ctrlAlt);
    for (const auto& section : gui::SwitchOutSections::sections())
    {
        hover (*section.back());
        panel->tick();
        for (const auto* id : section)
            EXPECT_FALSE (panel->getSectionControl (*id)->isEnabled()) << *id;
    }
    panel->hold ({});
    panel->tick();
    for (const auto* id : gui::SwitchOutSections::switchableControls())
        EXPECT_EQ (instance.chains.getEngageFlag (WindowChains::iirChain, *id), 1) << *id;
}

TEST_F (PanelFixture, SectionsAreWrittenToMainThenIir)
{
    panel->hold (ctrlAlt);
    panel->mouse = panel->getSectionControl (ids::mixSldr)->getBounds().getCentre();
    panel->tick();
    const auto calls = recorder->take();
    // Three pairs of writes, all for the same id: even positions go to the main chain and odd ones
    // to the IIR chain, each with flag 0.
    ASSERT_EQ (calls.size(), 6u);
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ (calls[i], juce::String ("engage ") + (i % 2 == 0 ? "main" : "iir") + " " + ids::mixSldr + "=0");

    panel->tick(); // already out: nothing more
    EXPECT_TRUE (recorder->take().empty());
}

// Needs no panel, only chains with an empty callback. Both ids get flag 0 in the main chain, but
// the output gain belongs to no section, so its flag is ignored; for the voicing control the main
// chain's flag alone is enough to report it out.
TEST (SwitchOutSections, AnIdWithoutASectionIsAlwaysEngaged)
{
    core::SignalChains chains ([] {});
    chains.setSectionEngaged (core::WindowChains::mainChain, ids::outGainSldr, 0);
    EXPECT_TRUE (gui::SwitchOutSections::isSectionEngaged (chains, ids::outGainSldr));
    chains.setSectionEngaged (core::WindowChains::mainChain, ids::voicingSldr, 0);
    EXPECT_FALSE (gui::SwitchOutSections::isSectionEngaged (chains, ids::voicingSldr));
}

// Pins the literal id texts and their order, so renaming an id or reordering the sections fails
// here.
TEST (SwitchOutSections, TheSwitchableControlsAreTheChainsEngageIdsInSectionOrder)
{
    const auto& controls = gui::SwitchOutSections::switchableControls();
    const char* const order[] = { "zr_t618_lpf_btn",      "zr_t618_eq4freq_sldr", "zr_t618_eq4stpfreq_sldr",
                                  "zr_t618_eq4gain_sldr", "zr_t618_eq3freq_sldr", "zr_t618_eq3stpfreq_sldr",
                                  "zr_t618_eq3gain_sldr", "zr_t618_eq2freq_sldr", "zr_t618_eq2stpfreq_sldr",
                                  "zr_t618_eq2gain_sldr", "zr_t618_eq1freq_sldr", "zr_t618_eq1stpfreq_sldr",
                                  "zr_t618_eq1gain_sldr", "zr_t618_hpf_sldr",     "zr_t618_lsfreq_sldr",
                                  "zr_t618_lsfgain_sldr", "zr_t618_hsfreq_sldr",  "zr_t618_lsgain_sldr",
                                  "zr_t618_trgain_btn",   "zr_t618_mix_sldr",     "zr_t618_voicing_sldr" };
    // Stops the test on a different count, since the loop below indexes order by the position in
    // controls.
    ASSERT_EQ (controls.size(), std::size (order));
    for (size_t i = 0; i < controls.size(); ++i)
    {
        EXPECT_EQ (*controls[i], order[i]);
        bool known = false;
        // Every switchable id must be one the chains keep an engage flag for, or switching it out
        // would have no flag to set.
        for (const auto* id : dsp::ChainControls::engageFlagIds())
            known = known || *id == *controls[i];
        EXPECT_TRUE (known) << *controls[i];
    }
}

TEST_F (SwitchOutFixture, ClosingThePanelPutsEverySectionBack)
{
    panel->hold (ctrlAlt);
    for (const auto* id : { &ids::eq2GainSldr, &ids::trGainSldr, &ids::hsGainSldr })
    {
        hover (*id);
        panel->tick();
    }
    // The keys are still held, so no release brings the sections back; closing the panel has to.
    // The chains belong to the instance and live on, and would otherwise stay switched out with no
    // panel to restore them.
    panel.reset();
    for (const int chain : { (int) WindowChains::mainChain, (int) WindowChains::iirChain })
        for (const auto* id : gui::SwitchOutSections::switchableControls())
            EXPECT_EQ (instance.chains.getEngageFlag (chain, *id), 1) << *id << " chain " << chain;
}

TEST (RealtimeModifiers, NothingIsHeldOnAFreshDisplay)
{
    // The real keyboard state comes from the X server, so without a display the test is skipped
    // and not failed.
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X server to ask";
    // Whatever the framework's cache says, the keys and buttons are asked for as they are now.
    juce::ModifierKeys::currentModifiers = ctrlAlt;
    // The cache was just set to Ctrl+Alt, so an answer taken from it would fail. The test assumes
    // nobody is holding these keys or a mouse button while it runs.
    EXPECT_FALSE (gui::realtimeModifiers().isCtrlDown());
    EXPECT_FALSE (gui::realtimeModifiers().isAltDown());
    EXPECT_FALSE (gui::realtimeModifiers().isAnyMouseButtonDown());
    juce::ModifierKeys::currentModifiers = {};
}

//==============================================================================
const char* const sectionNames[] = { "LowPass",  "HB",        "HMB",    "LMB", "LB",     "HighPass",
                                     "LowShelf", "HighShelf", "Tremor", "Mix", "Voicing" };

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
struct EverySection : SwitchOutFixture, ::testing::WithParamInterface<int>
{
};

TEST_P (EverySection, StaysDimmedWhileSwitchedOut)
{
    const auto& section = gui::SwitchOutSections::sections()[(size_t) GetParam()];
    panel->hold (ctrlAlt);
    hover (*section.front());
    for (int t = 0; t < 2; ++t) // the second tick keeps the switches' own alphas in step too
        panel->tick();
    panel->hold (ctrlOnly); // one key released: still out
    panel->tick();
    // Checks every control of the section, not just the hovered one, since a section is dimmed as
    // a whole.
    for (const auto* id : section)
    {
        auto* c = panel->getSectionControl (*id);
        EXPECT_FALSE (c->isEnabled()) << *id;
        EXPECT_NEAR (c->getAlpha(), 0.5f, 0.005f) << *id;
    }
}

// The parameter indexes both sections() and sectionNames, and Range leaves out its upper end. A
// new section therefore needs a name at the same position, made of letters and digits only, as
// GoogleTest requires unique, plain test names.
INSTANTIATE_TEST_SUITE_P (Sections, EverySection, ::testing::Range (0, gui::SwitchOutSections::numSections),
                          [] (const ::testing::TestParamInfo<int>& section)
                          { return std::string (sectionNames[section.param]); });
