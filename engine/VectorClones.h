#pragma once
// Marks a hot loop to be built for several instruction sets, the best picked when the program
// loads. The sanitizers' runtimes are not ready that early, so their builds keep one plain version.

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define VARNOK_VECTOR_CLONES
#else
#define VARNOK_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif
