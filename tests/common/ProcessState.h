#pragma once

namespace t618test
{
/** Puts back what the code under test keeps once per process (the bank root, the
    settings writes left to the retry, the settings notice, the shared GUI settings
    and whether they were loaded, the measured overlay boxes, the analyser floor), as
    a fresh process has it. TestMain calls it around every test, together with a fresh
    home folder, so a test sees only what it set up. Compiled per test binary for the
    layers that binary links. */
void resetProcessState();
} // namespace t618test
