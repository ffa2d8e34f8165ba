// Keeps a step's rarer work out of the frame that calls it, so that the common frame stays short.
#pragma once

// With link-time optimisation the whole frame can be inlined into one function, whose entry then
// saves every register the rarest path needs, on every frame. Work kept out of line pays for its
// own registers only when it runs.
#if defined(_MSC_VER)
#define VCC_OUT_OF_LINE __declspec(noinline)
#else
#define VCC_OUT_OF_LINE __attribute__((noinline))
#endif
