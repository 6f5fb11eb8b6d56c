#include "core/GlobalSettingsLoader.h"

#include "bank/SettingsFile.h"
#include "core/LegacySettingsMigration.h"

#include <mutex>

namespace t618::core
{
void readGlobalGuiSettings (GlobalGuiSettings& settings)
{
    // One read of the whole file, so the keys come from one version of it.
    settings.applyStoredValues (bank::readAllSettings());
}

namespace
{
struct LoadState
{
    std::mutex lock;
    bool loaded = false;
};

LoadState& loadState()
{
    static LoadState state;
    return state;
}
} // namespace

void loadGlobalSettings()
{
    auto& state = loadState();
    const std::lock_guard<std::mutex> hold (state.lock);
    bank::resumeDeferredWrites();
    if (state.loaded)
        return;
    // What a process that quit while the file was busy kept beside it goes in first.
    bank::writeKeptSettings();
    // The keys as stored now, then as the migration leaves them: at once, or when the
    // settings retry makes it because another writer kept the file busy (the host's
    // thread that makes the first processor never waits long for the lock).
    readGlobalGuiSettings (globalGuiSettings());
    migrateLegacyGlobals ([] (const juce::StringPairArray& keys) { globalGuiSettings().applyStoredValues (keys); });
    state.loaded = true;
}

void resetGlobalSettingsForTests()
{
    auto& state = loadState();
    const std::lock_guard<std::mutex> hold (state.lock);
    state.loaded = false;
    globalGuiSettings().resetForTests();
}
} // namespace t618::core
