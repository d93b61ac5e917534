#pragma once
// Marks a hot loop to be built for several instruction sets, the best picked when the program
// loads. The sanitizers' runtimes are not ready that early, so their builds keep one plain version.

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define VARNOK_VECTOR_CLONES
#else
#define VARNOK_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif

// Marks a version of a hot loop with 16 float lanes. It is chosen at run time (wideVectorsInUse),
// not when the program loads, so every build can carry it.
#define VARNOK_WIDE_VECTORS __attribute__((target("avx512f")))

// A loop's body, written once and inlined into each version, so each is built for its
// instruction set.
#define VARNOK_INLINED_KERNEL __attribute__((always_inline)) inline
