// Selects by bit masks for loops that a compiler is to take two or more
// points at a time: a mask is a double of all ones (a NaN that is never
// computed with) or of zeros, and a pick takes the bits of one of two values
// where the mask has them. A loop that chose between values with branches
// (or with several selects on one condition, which compilers turn back into
// branches) would run one point at a time.
#pragma once

#include <bit>
#include <cstdint>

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
