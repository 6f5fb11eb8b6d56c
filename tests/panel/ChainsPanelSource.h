#pragma once

#include "FakePanelSource.h"
#include "core/ParameterListeners.h"
#include "core/SignalChains.h"

namespace t618test
{
/** The panel's stand-in over the real chains: every parameter change reaches both
    chains at once, as the instance hands it on (its housekeeping copies "main" into
    "iir"), so a test follows the panel's edits into what the chains hold. Nothing
    is measured and no audio runs. */
struct ChainsPanelSource : FakePanelSource
{
    WindowChains& getWindowChains() noexcept override { return signal; }

    t618::core::SignalChains signal { [] {} };
    t618::core::ParameterListeners listeners { parameters, [this] (t618::param::Index index, float value)
                                               {
                                                   signal.getMain().setParameter (index, value);
                                                   signal.getIir().setParameter (index, value);
                                               } };
};
} // namespace t618test
