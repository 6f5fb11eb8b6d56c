#include "look/FontLookAndFeel.h"

#include "look/FallbackTypeface.h"
#include "resources/Resources.h"

namespace t618::gui
{
namespace
{
// The shared-instance record: owns nothing, so the editors' references decide the lifetime.
struct SharedRecord
{
    juce::SpinLock lock;
    std::weak_ptr<FontLookAndFeel> instance;
};

SharedRecord& sharedRecord()
{
    static SharedRecord record;
    return record;
}

// One set of system faces for both Inter faces, scaled to Inter's em.
std::shared_ptr<FallbackFaces> makeFallbacks()
{
    const FreeTypeFace inter (resources::InterMedium_ttf, (size_t) resources::InterMedium_ttfSize);
    return std::make_shared<FallbackFaces> (inter.heightInEms());
}

// An embedded Inter face that hands what it lacks to the system's faces.
juce::Typeface::Ptr interWithFallback (const void* data, int size, std::shared_ptr<FallbackFaces> fallbacks)
{
    return new FallbackTypeface (juce::Typeface::createSystemTypefaceFor (data, (size_t) size), data, (size_t) size,
                                 std::move (fallbacks));
}
} // namespace

std::shared_ptr<FontLookAndFeel> FontLookAndFeel::getShared()
{
    auto& record = sharedRecord();
    // The framework's spin lock retries 20 times, then yields between tries.
    const juce::SpinLock::ScopedLockType hold (record.lock);
    if (auto live = record.instance.lock())
        return live;
    auto created = std::make_shared<FontLookAndFeel>();
    record.instance = created;
    return created;
}

FontLookAndFeel::FontLookAndFeel()
{
    const auto fallbacks = makeFallbacks();
    mediumTypeface = interWithFallback (resources::InterMedium_ttf, resources::InterMedium_ttfSize, fallbacks);
    italicTypeface =
        interWithFallback (resources::InterSemiBoldItalic_ttf, resources::InterSemiBoldItalic_ttfSize, fallbacks);
    // The framework empties its typeface cache when the default face changes.
    setDefaultSansSerifTypeface (mediumTypeface);
}

FontLookAndFeel::~FontLookAndFeel()
{
    italicTypeface = nullptr;
    mediumTypeface = nullptr;
}

juce::Typeface::Ptr FontLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (font.isItalic() && font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName()
        && italicTypeface != nullptr)
        return italicTypeface;
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}
} // namespace t618::gui
