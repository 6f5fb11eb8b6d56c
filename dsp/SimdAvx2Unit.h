#pragma once

// Included last by every *Avx2.cpp and *Avx512.cpp: a file compiled for a wider
// instruction set than the baseline may hold no inline code of the framework's,
// which the linker could then hand to baseline callers.
#if defined(JUCE_CORE_H_INCLUDED)
#error "a file compiled for AVX2 or AVX-512 includes the framework"
#endif
