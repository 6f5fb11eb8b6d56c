// Controls bound to parameters through the panel's own attachments: the host's
// changes made off the message thread (automation, from the audio thread) only set
// the parameter's bit in the processor's change mask, and the control shows them at
// the window's next frame; on the message thread they show at once, and the user's
// edits reach the host in gestures. A control comes and goes without touching the
// parameter's listeners, whose lock the audio thread holds while it tells them.

#include "AudioThreadChange.h"
#include "common/MessagePump.h"
#include "common/StubProcessor.h"
#include "common/TestNames.h"
#include "panel/FrameButtonAttachment.h"
#include "panel/FrameSliderAttachment.h"

#include <atomic>
#include <chrono>
#include <map>
#include <ostream>
#include <thread>

using namespace t618;
using namespace t618test;

namespace
{
const juce::String gainId { "gain" }, switchId { "switch" };

/** A processor with one ranged and one on/off parameter, and what the host hears of them. */
struct Parameters : StubProcessor, juce::AudioProcessorListener
{
    Parameters() { addListener (this); }
    ~Parameters() override { removeListener (this); }

    // What the host hears from the message thread (the audio thread's own changes are the host's).
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            heard[index] += "c";
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { heard[index] += "["; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { heard[index] += "]"; }
    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}

    juce::AudioProcessorValueTreeState state {
        *this,
        nullptr,
        "T",
        { std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { gainId, 1 }, "Gain",
                                                       juce::NormalisableRange<float> (-20.0f, 20.0f, 0.5f), 0.0f),
          std::make_unique<juce::AudioParameterBool> (juce::ParameterID { switchId, 1 }, "Switch", false) }
    };
    core::ParameterChangeMask changes { *this };
    std::map<int, juce::String> heard;
};

//==============================================================================
enum class Control
{
    slider,
    button
};

void PrintTo (Control c, std::ostream* out)
{
    *out << (c == Control::slider ? "Slider" : "Button");
}

/** A control of the case's kind bound to its parameter. */
struct BoundControl
{
    BoundControl (Parameters& p, Control kind)
    {
        if (kind == Control::slider)
            slider = std::make_unique<FrameSliderBinding> (p);
        else
            button = std::make_unique<FrameButtonBinding> (p);
    }

    struct FrameSliderBinding
    {
        explicit FrameSliderBinding (Parameters& p) : attachment (*p.state.getParameter (gainId), p.changes, control) {}
        juce::Slider control;
        gui::FrameSliderAttachment attachment;
    };
    struct FrameButtonBinding
    {
        explicit FrameButtonBinding (Parameters& p) : attachment (*p.state.getParameter (switchId), p.changes, control)
        {
        }
        juce::ToggleButton control;
        gui::FrameButtonAttachment attachment;
    };

    /** What the control shows, in the parameter's range. */
    float shown() const
    {
        return slider != nullptr ? (float) slider->control.getValue()
                                 : (button->control.getToggleState() ? 1.0f : 0.0f);
    }
    bool applyPending()
    {
        return slider != nullptr ? slider->attachment.applyPending() : button->attachment.applyPending();
    }

    std::unique_ptr<FrameSliderBinding> slider;
    std::unique_ptr<FrameButtonBinding> button;
};

struct FrameAttachmentChange : ::testing::TestWithParam<Control>
{
    Parameters p;
    BoundControl bound { p, GetParam() };
    juce::RangedAudioParameter& parameter { *p.state.getParameter (GetParam() == Control::slider ? gainId : switchId) };
    // The value set: 10 dB on the gain, on for the switch.
    const float normalised = GetParam() == Control::slider ? 0.75f : 1.0f;
    const float plain = GetParam() == Control::slider ? 10.0f : 1.0f;
};
} // namespace

TEST_P (FrameAttachmentChange, FromTheAudioThreadItShowsAtTheNextFrame)
{
    ASSERT_EQ (bound.shown(), 0.0f);
    AudioThreadChange change (parameter, normalised);
    pumpMessages (20); // nothing was posted for the message loop to deliver
    EXPECT_EQ (bound.shown(), 0.0f) << "not before the frame";
    EXPECT_TRUE (bound.applyPending());
    EXPECT_EQ (bound.shown(), plain);
    EXPECT_FALSE (bound.applyPending()) << "once";
}

TEST_P (FrameAttachmentChange, FromTheAudioThreadItAllocatesNothingAndWaitsForNothing)
{
    if (! AllocationFailure::canFail() || ! SystemCallCounter::canCount())
        GTEST_SKIP() << "a sanitizer build keeps the allocator and the C library's calls";
    pumpMessages (20); // the set-up's own messages delivered
    AudioThreadChange change (parameter, normalised);
    EXPECT_EQ (change.allocated, 0);
    EXPECT_EQ (change.systemCalls, 0) << "a message posted writes to the message loop's socket";
    EXPECT_EQ (change.contendedLocks, 0);
}

TEST_P (FrameAttachmentChange, OnTheMessageThreadItShowsAtOnceAndDropsAnOlderOne)
{
    AudioThreadChange older (parameter, normalised);
    parameter.setValueNotifyingHost (0.25f);
    EXPECT_EQ (bound.shown(), parameter.convertFrom0to1 (0.25f));
    EXPECT_FALSE (bound.applyPending()) << "the audio thread's older value stays unshown";
    EXPECT_EQ (bound.shown(), parameter.convertFrom0to1 (0.25f));
}

INSTANTIATE_TEST_SUITE_P (FrameAttachment, FrameAttachmentChange, ::testing::Values (Control::slider, Control::button),
                          PrintedName());

//==============================================================================
namespace
{
/** An audio thread inside a parameter's listeners, as the host's automation keeps it
    there: it holds their lock until let go (or a while has passed, so that a control
    that does wait for it still ends the test). */
struct AudioThreadInsideTheListeners : juce::AudioProcessorParameter::Listener
{
    AudioThreadInsideTheListeners (juce::RangedAudioParameter& p, float normalised) : parameter (p)
    {
        parameter.addListener (this);
        audio = std::thread ([this, normalised] { parameter.sendValueChangedMessageToListeners (normalised); });
        while (! inside.load())
            std::this_thread::yield();
    }
    ~AudioThreadInsideTheListeners() override
    {
        letGo = true;
        audio.join();
        parameter.removeListener (this);
    }

    void parameterValueChanged (int, float) override
    {
        inside = true;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (2);
        while (! letGo.load() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    void parameterGestureChanged (int, bool) override {}

    juce::RangedAudioParameter& parameter;
    std::atomic<bool> inside { false }, letGo { false };
    std::thread audio;
};

struct FrameAttachmentLifetime : ::testing::TestWithParam<Control>
{
    Parameters p;
    juce::RangedAudioParameter& parameter { *p.state.getParameter (GetParam() == Control::slider ? gainId : switchId) };
};
} // namespace

TEST_P (FrameAttachmentLifetime, ComesAndGoesWithoutWaitingForTheAudioThread)
{
    if (! SystemCallCounter::canCount())
        GTEST_SKIP() << "a sanitizer build keeps the C library's calls";
    AudioThreadInsideTheListeners audio (parameter, 1.0f);
    SystemCallCounter waits;
    std::make_unique<BoundControl> (p, GetParam()).reset(); // the window opens and closes
    const int contendedLocks = waits.contendedLocks();
    EXPECT_EQ (contendedLocks, 0) << "the window's opening or closing waited for the audio thread";
}

TEST_P (FrameAttachmentLifetime, TellingItFromTheAudioThreadTakesNoLockOfItsOwn)
{
    if (! MutexLockCounter::isCounting())
        GTEST_SKIP() << "a sanitizer build keeps pthread_mutex_lock";
    const int withoutControl = AudioThreadChange (parameter, 1.0f).locks;
    BoundControl opened (p, GetParam());
    const int withControl = AudioThreadChange (parameter, 0.0f).locks;
    // Asking the framework whether a thread is the message thread locks a mutex that
    // the message thread takes all the time.
    EXPECT_EQ (withControl, withoutControl);
}

INSTANTIATE_TEST_SUITE_P (FrameAttachment, FrameAttachmentLifetime,
                          ::testing::Values (Control::slider, Control::button), PrintedName());

//==============================================================================
TEST (FrameAttachment, ADragIsOneGestureAndAClickAnother)
{
    Parameters p;
    BoundControl slider (p, Control::slider), button (p, Control::button);
    {
        juce::Slider::ScopedDragNotification drag (slider.slider->control);
        for (const double db : { 1.0, 2.0, 3.0 })
            slider.slider->control.setValue (db, juce::sendNotificationSync);
    }
    button.button->control.triggerClick();
    pumpMessages (20);
    button.button->control.triggerClick(); // off again
    pumpMessages (20);
    EXPECT_EQ (p.heard[0], "[ccc]");
    EXPECT_EQ (p.heard[1], "[c][c]");
}

TEST (FrameAttachment, TheSliderTakesTheParametersRangeTextAndDefault)
{
    Parameters p;
    BoundControl bound (p, Control::slider);
    auto& s = bound.slider->control;
    EXPECT_EQ (s.getMinimum(), -20.0);
    EXPECT_EQ (s.getMaximum(), 20.0);
    EXPECT_EQ (s.getInterval(), 0.5);
    EXPECT_EQ (s.getDoubleClickReturnValue(), 0.0);
    EXPECT_EQ (s.getTextFromValue (2.5), p.state.getParameter (gainId)->getText (0.5625f, 0));
    s.setValue (3.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (p.state.getRawParameterValue (gainId)->load(), 3.0f);
}

TEST (FrameAttachment, GoesWhileTheAudioThreadWrites)
{
    Parameters p;
    auto& parameter = *p.state.getParameter (gainId);
    std::atomic<bool> stop { false };
    std::thread audio (
        [&]
        {
            for (int n = 0; ! stop.load(); ++n)
                parameter.sendValueChangedMessageToListeners ((float) (n % 100) / 100.0f);
        });
    for (int i = 0; i < 2000; ++i)
        BoundControl (p, Control::slider).applyPending();
    stop = true;
    audio.join();
    SUCCEED() << "no call reached an attachment that was gone (shown under AddressSanitizer)";
}
