// Selects by bit masks for loops that a compiler is to take two or more
// points at a time: a mask is a double of all ones (a NaN that is never
// computed with) or of zeros, and a pick takes the bits of one of two values
// where the mask has them. A loop that chose between values with branches
// (or with several selects on one condition, which compilers turn back into
// branches) would run one point at a time.
#pragma once

#include <bit>
#include <cstdint>

// The hot loops that run over points or lanes are built twice on x86-64 with
// GCC, for AVX2 and for the base instruction set, and the processor picks
// one when the program starts. Neither contracts a product and a sum into
// one rounding (-ffp-contract=off), so both give the same bits. The
// attribute goes on the definition only: the clones are local to their
// file, and a caller elsewhere calls the one the processor was given.
// A build may define VOSK_LANES_CLONES empty itself (-DVOSK_LANES_CLONES=)
// to run the base build alone, so that both can be compared on one machine.
#ifndef VOSK_LANES_CLONES
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define VOSK_LANES_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VOSK_LANES_CLONES
#endif
#endif
// The loops such a function calls: inlined into each build of it, so that
// they take its vectors.
#define VOSK_LANES_INLINE inline __attribute__((always_inline))

namespace vosk {

// The mask of a condition.
inline double lane_mask(bool c) { return c ? std::bit_cast<double>(~std::uint64_t(0)) : 0.0; }

// Whether a mask is set.
inline bool lane_set(double mask) { return std::bit_cast<std::uint64_t>(mask) != 0; }

// a where the mask is set, else b.
inline double lane_pick(double mask, double a, double b) {
  const std::uint64_t k = std::bit_cast<std::uint64_t>(mask);
  return std::bit_cast<double>((k & std::bit_cast<std::uint64_t>(a)) | (~k & std::bit_cast<std::uint64_t>(b)));
}

}  // namespace vosk
