/*
 * Checks how long the shared look-and-feel lives and which typeface it picks for a font. Callers
 * hold it through shared pointers: it dies with the last of them, and the next request makes
 * another. Default sans-serif text gets one of its two own faces, by style, while a named family
 * gets neither.
 */
#include "look/FontLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using t618::gui::FontLookAndFeel;

TEST (SharedLookAndFeel, LivesWhileAnEditorHoldsIt)
{
    // A weak pointer sees whether the instance lives without keeping it alive.
    std::weak_ptr<FontLookAndFeel> watch;
    {
        auto first = FontLookAndFeel::getShared();
        auto second = FontLookAndFeel::getShared();
        EXPECT_EQ (first, second);
        watch = first;
        first.reset();
        EXPECT_FALSE (watch.expired()) << "closing one editor keeps the instance";
    }
    EXPECT_TRUE (watch.expired()) << "closing both destroys it";
    auto third = FontLookAndFeel::getShared();
    EXPECT_NE (third, nullptr);
    // A weak pointer that has expired stays so, even if the new instance should land at the old
    // address.
    EXPECT_TRUE (watch.expired());
}

TEST (SharedLookAndFeel, EveryThreadGetsTheOneInstance)
{
    // Held throughout, so the instance can't die between two threads and be replaced by another.
    auto held = FontLookAndFeel::getShared();
    // Sized before the threads start: each writes only its own element, and nothing is reallocated
    // under them.
    std::vector<std::shared_ptr<FontLookAndFeel>> seen (8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back ([&seen, i] { seen[i] = FontLookAndFeel::getShared(); });
    // Joining comes before reading, as it makes the threads' writes visible here.
    for (auto& t : threads)
        t.join();
    for (const auto& s : seen)
        EXPECT_EQ (s, held);
}

struct FaceCase
{
    const char* label;
    juce::Font font;
    bool italicFace;
};

TEST (TypefaceChoice, ItalicDefaultTextGetsTheItalicFaceAndOtherDefaultTextTheMedium)
{
    auto look = FontLookAndFeel::getShared();
    ASSERT_NE (look->mediumTypeface, nullptr);
    ASSERT_NE (look->italicTypeface, nullptr);

    // The framework's placeholder name for its default family, which is how the look recognises
    // text that asked for no particular font.
    const auto sans = juce::Font::getDefaultSansSerifFontName();
    const FaceCase cases[] = {
        { "italic", juce::Font (sans, 14.0f, juce::Font::italic), true },
        { "bold italic", juce::Font (sans, 14.0f, juce::Font::bold | juce::Font::italic), true },
        { "oblique", juce::Font (sans, "Oblique", 14.0f), true },
        { "plain", juce::Font (sans, 14.0f, juce::Font::plain), false },
        { "bold", juce::Font (sans, 14.0f, juce::Font::bold), false },
    };
    for (const auto& c : cases)
    {
        const auto face = look->getTypefaceForFont (c.font);
        EXPECT_EQ (face.get(), (c.italicFace ? look->italicTypeface : look->mediumTypeface).get()) << c.label;
    }
}

// The font is italic, so this also shows that the family is considered and not the style alone.
TEST (TypefaceChoice, ANamedFamilyGoesToTheSystem)
{
    auto look = FontLookAndFeel::getShared();
    const auto face = look->getTypefaceForFont (juce::Font ("DejaVu Sans", 14.0f, juce::Font::italic));
    EXPECT_NE (face.get(), look->italicTypeface.get());
    EXPECT_NE (face.get(), look->mediumTypeface.get());
}

TEST (TypefaceChoice, AsTheProcessDefaultItDrawsDefaultTextInInter)
{
    auto look = FontLookAndFeel::getShared();
    juce::LookAndFeel::setDefaultLookAndFeel (look.get());
    // Typefaces already resolved are cached, so without this the fonts below could still get faces
    // chosen before the look was installed.
    juce::Typeface::clearTypefaceCache();
    EXPECT_EQ (juce::Font (14.0f).getTypefacePtr().get(), look->mediumTypeface.get());
    EXPECT_EQ (juce::Font (14.0f, juce::Font::italic).getTypefacePtr().get(), look->italicTypeface.get());
    // The default goes back before the local pointer lets go of the look, and the cache is emptied
    // again so that later tests don't get its faces.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}
} // namespace
