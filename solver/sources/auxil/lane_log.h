// The natural logarithm for loops that take several points at a time: the
// same arithmetic on every lane and on every processor, without a call or
// a table, so that a loop over points vectorises and a point's value does
// not depend on the loop or the processor that computed it. Within an ulp
// of the correctly rounded logarithm (the library's) on every positive
// double; 0 gives -inf, a negative value or NaN gives NaN, +inf gives +inf.
//
// x = 2^k m with m in [sqrt(2)/2, sqrt(2)), f = m - 1, s = f / (2 + f):
// log(1 + f) = f - f^2/2 + s (f^2/2 + R(s^2)), R the minimax polynomial of
// degree 14 in s, and log(x) = k ln2 + log(1 + f) with ln2 in two parts.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

#include "auxil/lane_select.h"

namespace vosk {

VOSK_LANES_INLINE double lane_log(double x) {
  constexpr double ln2_hi = 6.93147180369123816490e-01;  // 0x3fe62e42 fee00000
  constexpr double ln2_lo = 1.90821492927058770002e-10;  // 0x3dea39ef 35793c76
  constexpr double lg1 = 6.666666666666735130e-01, lg2 = 3.999999999940941908e-01,
                   lg3 = 2.857142874366239149e-01, lg4 = 2.222219843214978396e-01,
                   lg5 = 1.818357216161805012e-01, lg6 = 1.531383769920937332e-01,
                   lg7 = 1.479819860511658591e-01;
  constexpr double two52 = 4503599627370496.0;
  // Subnormal values are scaled into the normal range first (by 2^54), and
  // the exponent of the scale is taken off again with the bias. The scale
  // comes from the comparison's mask by integer arithmetic: a select would
  // keep the loop from taking several points at a time.
  const std::uint64_t bx = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t tiny = std::uint64_t(0) - std::uint64_t(bx < 0x0010000000000000);
  const std::uint64_t sb = 0x3ff0000000000000 + (tiny & 0x0360000000000000);
  const double y = x * std::bit_cast<double>(sb);
  const std::uint64_t b = std::bit_cast<std::uint64_t>(y);
  const std::uint64_t hx = b >> 32;
  // The mantissa's high word taken to [sqrt(2)/2, sqrt(2)), and the exponent
  // field raised by one when it was halved.
  const std::uint64_t mh = hx & 0x000fffff;
  const std::uint64_t i = (mh + 0x95f64) & 0x100000;
  const std::uint64_t e = (hx >> 20) + (i >> 20);
  const double m = std::bit_cast<double>(((mh | (i ^ 0x3ff00000)) << 32) | (b & 0xffffffff));
  // The exponent as a double, exactly (the fields are below 2^11), without
  // an integer conversion.
  const std::uint64_t bias = sb >> 52;
  const double k = (std::bit_cast<double>(0x4330000000000000 | e) - two52) -
                   (std::bit_cast<double>(0x4330000000000000 | bias) - two52);
  const double f = m - 1.0;
  const double hfsq = 0.5 * f * f;
  const double s = f / (2.0 + f);
  const double z = s * s, w = z * z;
  const double t1 = w * (lg2 + w * (lg4 + w * lg6));
  const double t2 = z * (lg1 + w * (lg3 + w * (lg5 + w * lg7)));
  const double r = t2 + t1;
  const double v = k * ln2_hi - ((hfsq - (s * (hfsq + r) + k * ln2_lo)) - f);
  // The values the arithmetic above does not give, from masks of the bits
  // (for the same reason): -inf at +-0, NaN below zero and at NaN, +inf at
  // +inf.
  const std::uint64_t zero = std::uint64_t(0) - std::uint64_t((bx << 1) == 0);
  const std::uint64_t bad = std::uint64_t(0) - std::uint64_t(bx > 0x7ff0000000000000);
  const std::uint64_t inf = std::uint64_t(0) - std::uint64_t(bx == 0x7ff0000000000000);
  const std::uint64_t special = zero | bad | inf;
  const std::uint64_t to = (zero & 0xfff0000000000000) | (~zero & bad & 0x7ff8000000000000) | (inf & bx);
  return std::bit_cast<double>((std::bit_cast<std::uint64_t>(v) & ~special) | to);
}

}  // namespace vosk
