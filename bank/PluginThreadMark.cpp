/*
 * Keeps one flag per thread; each object restores the value it found, so nested marks unwind.
 */
#include "bank/PluginThreadMark.h"

namespace t618::bank
{
namespace
{
thread_local bool marked = false;
} // namespace

PluginThreadMark::PluginThreadMark() : wasMarked (marked)
{
    marked = true;
}

PluginThreadMark::~PluginThreadMark()
{
    marked = wasMarked;
}

bool PluginThreadMark::isMarked() noexcept
{
    return marked;
}
} // namespace t618::bank
