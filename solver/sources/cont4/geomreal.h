// Tolerant comparisons of angles in degrees. Every parallel, orthogonal,
// opposite and corner test of the geometry library ends in one of these.
// The defaults are cosines: parallel within 0.05 degrees of 0 or 180,
// orthogonal within 0.05 degrees of 90, opposite within 0.05 degrees of 180,
// a corner at 30 degrees or more. A reference angle r replaces the default:
// parallel when |cos a| >= cos r, orthogonal when |cos a| <= cos r, opposite
// when cos a <= cos r, corner when a >= r. Every comparison is false for a
// not-a-number angle, so an angle with a zero vector fails every test.
#pragma once

#include <cmath>

namespace vosk::geomreal {

inline constexpr double deg2rad = 0.017453292519943295;
inline constexpr double rad2deg = 57.29577951308232;
inline constexpr double cos_parallel = 0.9999996192282494;       // cos 0.05
inline constexpr double cos_orthogonal = 0.0008726645152351565;  // cos 89.95
inline constexpr double cos_opposite = -0.9999996192282494;      // cos 179.95
inline constexpr double corner_angle = 30.0;

inline bool islargerequal_2real_anglefunctions(const double& value1, const double& value2) { return value1 >= value2; }
inline bool issmallerequal_2real_anglefunctions(const double& value1, const double& value2) { return value1 <= value2; }

inline bool areparallel_1real_withoutrefvalue_anglefunctions(const double& value) {
  return std::abs(std::cos(value * deg2rad)) >= cos_parallel;
}
inline bool areparallel_1real_withrefvalue_anglefunctions(const double& value, const double& refvalue) {
  return std::abs(std::cos(value * deg2rad)) >= std::cos(refvalue * deg2rad);
}
inline bool areorthogonal_1real_withoutrefvalue_anglefunctions(const double& value) {
  return std::abs(std::cos(value * deg2rad)) <= cos_orthogonal;
}
inline bool areorthogonal_1real_withrefvalue_anglefunctions(const double& value, const double& refvalue) {
  return std::abs(std::cos(value * deg2rad)) <= std::cos(refvalue * deg2rad);
}
inline bool areopposite_1real_withoutrefvalue_anglefunctions(const double& value) {
  return std::cos(value * deg2rad) <= cos_opposite;
}
inline bool areopposite_1real_withrefvalue_anglefunctions(const double& value, const double& refvalue) {
  return std::cos(value * deg2rad) <= std::cos(refvalue * deg2rad);
}
inline bool arecorne_1real_withoutrefvalue_anglefunctions(const double& value) { return value >= corner_angle; }
inline bool arecorne_1real_withrefvalue_anglefunctions(const double& value, const double& refvalue) {
  return value >= refvalue;
}

}  // namespace vosk::geomreal
