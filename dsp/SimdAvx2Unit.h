#pragma once

// Included last by every *Avx2.cpp: a file compiled for AVX2 may hold no inline
// code of the framework's, which the linker could then hand to baseline callers.
#if defined(JUCE_CORE_H_INCLUDED)
#error "a file compiled for AVX2 includes the framework"
#endif
