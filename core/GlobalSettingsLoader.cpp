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

void loadGlobalSettings()
{
    static std::once_flag loaded;
    std::call_once (loaded,
                    []
                    {
                        copyLegacySettingsFiles();
                        migrateLegacyGlobals();
                        readGlobalGuiSettings (globalGuiSettings());
                    });
}
} // namespace t618::core
