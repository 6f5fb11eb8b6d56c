#pragma once

#include "core/GlobalGuiSettings.h"

namespace t618::core
{
/** Once per process, by the first processor: the GUI settings read into
    globalGuiSettings(), then the one-time migration (older settings files copied,
    older settings taken over), whose keys are taken into globalGuiSettings() too,
    later when the settings file is busy. Callers that come while the first is at it
    wait for it; later calls only start the settings retry again for writes still
    deferred (bank::resumeDeferredWrites). */
void loadGlobalSettings();

/** Test hook: the next loadGlobalSettings() loads again, as the first of a process
    does, into settings put back to their defaults. */
void resetGlobalSettingsForTests();

/** Reads every GUI key of the settings file into settings, by each key's rule. */
void readGlobalGuiSettings (GlobalGuiSettings& settings);
} // namespace t618::core
