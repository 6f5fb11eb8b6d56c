// The preset bar: its boxes, presses, the changed dot and the "(deleted)" mark.

#include "BrowserTestSupport.h"

#include "browser/PresetBar.h"

using namespace browsertest;

// Calls the preset bar's methods directly, with no window or running timer. Presses go through
// mouseDown, and the bar's callbacks tally them in steps and toggles. The loaded preset is changed
// through the target the bar was built on, then timerCallback is called by hand so the bar looks
// again. Drawing is checked by the bar's reported boxes and by one pixel of a snapshot.
struct PresetBarFixture : BrowserFixture
{
    void SetUp() override
    {
        BrowserFixture::SetUp();
        bar = std::make_unique<PresetBar> (*target);
        bar->setBounds (0, 0, 420, 21);
        bar->onStep = [this] (int d) { steps.add (d); };
        bar->onToggleBrowser = [this] { ++toggles; };
    }

    void TearDown() override
    {
        // The bar was built on *target, so it goes before the base fixture is torn down.
        bar.reset();
        BrowserFixture::TearDown();
    }

    void pressAt (int x, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        bar->mouseDown (mouseAt (*bar, { (float) x, 10.0f }, mods));
    }

    std::unique_ptr<PresetBar> bar;
    juce::Array<int> steps;
    int toggles = 0;
};

TEST_F (PresetBarFixture, ANewBarShowsInitAndItsBoxesFollowTheHeight)
{
    EXPECT_EQ (bar->getPresetName(), "INIT");
    EXPECT_EQ (bar->getLeftArrowBox(), juce::Rectangle<int> (0, 0, 20, 21));
    EXPECT_EQ (bar->getRightArrowBox(), juce::Rectangle<int> (400, 0, 20, 21));
    // 420 less two arrows of 20 leaves 380; a gap of 2 beside each arrow leaves 376, starting at x
    // = 22.
    EXPECT_EQ (bar->getNameBox(), juce::Rectangle<int> (22, 0, 376, 21));

    bar->setSize (30, 21); // too narrow: the left arrow keeps its width first
    EXPECT_EQ (bar->getLeftArrowBox().getWidth(), 20);
    EXPECT_EQ (bar->getRightArrowBox().getWidth(), 10);
    EXPECT_EQ (bar->getNameBox().getWidth(), 0);
}

TEST_F (PresetBarFixture, ArrowsStepWithAnyButtonAndTheNameTogglesOnlyWithTheLeft)
{
    // 5 lies in the left arrow (0 to 20), 410 in the right (400 to 420) and 200 in the name box.
    // The right press at 200 must leave both tallies alone, hence one toggle from two presses
    // there.
    pressAt (5);
    pressAt (410, juce::ModifierKeys::rightButtonModifier);
    pressAt (200, juce::ModifierKeys::rightButtonModifier);
    pressAt (200);
    EXPECT_EQ (steps, juce::Array<int> ({ -1, 1 }));
    EXPECT_EQ (toggles, 1);
}

TEST_F (PresetBarFixture, TheDeletedMarkFollowsTheLoadedFile)
{
    const auto warm = writePreset (*target, "Warm");
    target->getLoadedPreset().record (warm, "Warm", bank::readLoadedFileStamp (warm));
    bar->timerCallback();
    EXPECT_FALSE (bar->isFileMissing());

    warm.deleteFile();
    bar->timerCallback();
    EXPECT_TRUE (bar->isFileMissing());

    // The loaded record is not renewed: a file back at the same path is enough to clear the mark.
    writePreset (*target, "Warm");
    bar->timerCallback();
    EXPECT_FALSE (bar->isFileMissing());
}

TEST_F (PresetBarFixture, ATrashedPresetStaysMarkedWhileItsNameIsLoaded)
{
    const auto warm = bankFile ("Warm.T618Preset");
    // No file is recorded here and none was written, so the mark can only come from
    // noteMissingFile.
    target->getLoadedPreset().record (juce::File(), "Warm", {});
    target->getLoadedPreset().noteMissingFile (warm, "Warm");
    bar->timerCallback();
    EXPECT_TRUE (bar->isFileMissing());

    target->getLoadedPreset().setName ("Other");
    bar->timerCallback();
    EXPECT_FALSE (bar->isFileMissing());
}

TEST_F (PresetBarFixture, TheChangedDotSitsLeftOfTheTextButNeverPastTheBoxEdge)
{
    bar->setPresetName ("Warm");
    EXPECT_TRUE (bar->getDotBounds().isEmpty());
    bar->setModified (true);
    const auto dot = bar->getDotBounds();
    EXPECT_FLOAT_EQ (dot.getWidth(), 6.0f);
    EXPECT_FLOAT_EQ (dot.getCentreY(), 10.5f);

    const auto image = bar->createComponentSnapshot (bar->getLocalBounds(), true, 1.0f);
    // toInt cuts 10.5 to 10, still well inside the 6-pixel dot, so no blended edge pixel is
    // compared.
    const auto c = dot.getCentre().toInt();
    EXPECT_EQ (image.getPixelAt (c.x, c.y).getARGB(), 0xff02637au);

    // 200 characters overfill the box, so the dot stops 6 inside its left edge, at 28.
    bar->setPresetName (juce::String::repeatedString ("Long name ", 20));
    EXPECT_FLOAT_EQ (bar->getDotBounds().getX(), (float) bar->getNameBox().getX() + 6.0f);
}
