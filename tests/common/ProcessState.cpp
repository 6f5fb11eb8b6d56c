/*
 * Resets per-process state layer by layer, through calls compiled in only for the layers whose
 * macro is nonzero. An undefined macro counts as 0 in #if, so that layer's headers and resets drop
 * out together without an error.
 */
#include "common/ProcessState.h"

// T618_TEST_LINKS_<LAYER> says which layers this binary links (tests/CMakeLists.txt).
#if T618_TEST_LINKS_DSP
#include "dsp/SimdDispatch.h"
#endif
#if T618_TEST_LINKS_BANK
#include "bank/BankPaths.h"
#include "bank/SettingsFile.h"
#include "bank/UnreadableSettings.h"
#endif
#if T618_TEST_LINKS_CORE
#include "core/GlobalSettingsLoader.h"
#endif
#if T618_TEST_LINKS_PANEL
#include "panel/BandOverlays.h"
#endif
#if T618_TEST_LINKS_DISPLAY
#include "display/AnalyserFloor.h"
#endif

namespace t618test
{
void resetProcessState()
{
#if T618_TEST_LINKS_DSP
    // Forcing the detected level replaces whatever level an earlier test forced.
    t618::dsp::simd::forceForTests (t618::dsp::simd::detected());
#endif
#if T618_TEST_LINKS_BANK
    t618::bank::resetBankRootForTests();
    t618::bank::resetPendingSettingsForTests();
    t618::bank::resetSettingsNoticeForTests();
#endif
#if T618_TEST_LINKS_CORE
    t618::core::resetGlobalSettingsForTests();
#endif
#if T618_TEST_LINKS_PANEL
    t618::gui::BandOverlays::resetBoxesForTests();
#endif
#if T618_TEST_LINKS_DISPLAY
    // This goes through the ordinary setter, with the default passed in explicitly.
    t618::gui::setAnalyserFloor (t618::gui::defaultAnalyserFloor);
#endif
}
} // namespace t618test
