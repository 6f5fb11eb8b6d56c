/*
 * Keeps one level for the whole process in an atomic, starting from the default.
 */
#include "display/AnalyserFloor.h"

#include <atomic>

namespace t618::gui
{
namespace
{
std::atomic<float> floorDb { defaultAnalyserFloor };
}

float getAnalyserFloor() noexcept
{
    return floorDb.load();
}

void setAnalyserFloor (float db) noexcept
{
    floorDb.store (db);
}
} // namespace t618::gui
