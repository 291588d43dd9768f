// Stateless operations on triples of reals (a point or a vector in space,
// a "dim"): products, norm, determinant, linear combination, projection,
// angles in degrees, distance, the tolerant angle tests and the point-in-
// triangle test. They run inside the contact search's parallel loops: pure,
// inline, allocation-free, results returned by value. Nothing normalises its
// inputs or results unless it says so.
#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "cont4/geomreal.h"

namespace vosk::geomdim {

using dim = std::array<double, 3>;

// A triple passed in: three contiguous reals, from a dim, a C array or a
// column of a coordinate array (a pointer to its first component).
struct dimin {
  const double* p;
  dimin(const double* q) : p(q) {}                 // NOLINT: a pointer to x, y, z
  dimin(const dim& a) : p(a.data()) {}             // NOLINT
  double operator[](int i) const { return p[i]; }  // 0 x, 1 y, 2 z
};

inline double innerproduct_2dim_dim(dimin dim1, dimin dim2) {
  return dim1[0] * dim2[0] + dim1[1] * dim2[1] + dim1[2] * dim2[2];
}

inline dim crossproduct_2dim_dim(dimin dim1, dimin dim2) {
  return {dim1[1] * dim2[2] - dim1[2] * dim2[1], dim1[2] * dim2[0] - dim1[0] * dim2[2],
          dim1[0] * dim2[1] - dim1[1] * dim2[0]};
}

// (dim2 - dim1) x (dim3 - dim1): the normal of the triangle in its vertex
// order, twice its area long.
inline dim crossproduct_3dim_dim(dimin dim1, dimin dim2, dimin dim3) {
  const dim u{dim2[0] - dim1[0], dim2[1] - dim1[1], dim2[2] - dim1[2]};
  const dim v{dim3[0] - dim1[0], dim3[1] - dim1[1], dim3[2] - dim1[2]};
  return crossproduct_2dim_dim(u, v);
}

inline double norm_1dim_dim(dimin dim0) { return std::sqrt(innerproduct_2dim_dim(dim0, dim0)); }

// Determinant of the matrix whose rows are the three triples.
inline double determinant_3dim_dim(dimin dim1, dimin dim2, dimin dim3) {
  return innerproduct_2dim_dim(dim1, crossproduct_2dim_dim(dim2, dim3));
}

// (c1, c2, c3) with dim0 = c1 dim1 + c2 dim2 + c3 dim3, by Cramer's rule; the
// zero triple when the determinant is exactly 0.
inline dim linearcombination_3dim_dim(dimin dim0, dimin dim1, dimin dim2, dimin dim3) {
  const double det_a = determinant_3dim_dim(dim1, dim2, dim3);
  if (det_a == 0.0) return {0.0, 0.0, 0.0};
  const double inv_det_a = 1.0 / det_a;
  return {determinant_3dim_dim(dim0, dim2, dim3) * inv_det_a, determinant_3dim_dim(dim1, dim0, dim3) * inv_det_a,
          determinant_3dim_dim(dim1, dim2, dim0) * inv_det_a};
}

// Projection of dim1 on the direction of dim2; the zero triple when dim2 is.
inline dim project_2dim_dim(dimin dim1, dimin dim2) {
  const double d22 = innerproduct_2dim_dim(dim2, dim2);
  if (d22 == 0.0) return {0.0, 0.0, 0.0};
  const double f = innerproduct_2dim_dim(dim1, dim2) / d22;
  return {f * dim2[0], f * dim2[1], f * dim2[2]};
}

// Angle in degrees from a cosine. The clamp lets a not-a-number cosine pass
// unchanged (a zero vector must fail every angle test, not look parallel).
inline double angle_of_cosine_dim(double cs) {
  if (cs > 1.0) cs = 1.0;
  if (cs < -1.0) cs = -1.0;
  return std::acos(cs) * geomreal::rad2deg;
}

inline double getangle_2dim_dim(dimin dim1, dimin dim2) {
  const double d = innerproduct_2dim_dim(dim1, dim2);
  const double len1 = std::sqrt(innerproduct_2dim_dim(dim1, dim1));
  const double len2 = std::sqrt(innerproduct_2dim_dim(dim2, dim2));
  return angle_of_cosine_dim(d / (len1 * len2));
}

// Angle at the vertex dim2 between dim1 - dim2 and dim3 - dim2.
inline double getangle_3dim_dim(dimin dim1, dimin dim2, dimin dim3) {
  const dim u{dim1[0] - dim2[0], dim1[1] - dim2[1], dim1[2] - dim2[2]};
  const dim v{dim3[0] - dim2[0], dim3[1] - dim2[1], dim3[2] - dim2[2]};
  return getangle_2dim_dim(u, v);
}

inline double getdistance_2dim_dim(dimin dim1, dimin dim2) {
  const dim d{dim2[0] - dim1[0], dim2[1] - dim1[1], dim2[2] - dim1[2]};
  return norm_1dim_dim(d);
}

inline bool areparallel_2dim_withoutrefvalue_dim(dimin dim1, dimin dim2) {
  return geomreal::areparallel_1real_withoutrefvalue_anglefunctions(getangle_2dim_dim(dim1, dim2));
}
inline bool areparallel_2dim_withrefvalue_dim(dimin dim1, dimin dim2, const double& refvalue) {
  return geomreal::areparallel_1real_withrefvalue_anglefunctions(getangle_2dim_dim(dim1, dim2), refvalue);
}
inline bool areorthogonal_2dim_withoutrefvalue_dim(dimin dim1, dimin dim2) {
  return geomreal::areorthogonal_1real_withoutrefvalue_anglefunctions(getangle_2dim_dim(dim1, dim2));
}
inline bool areorthogonal_2dim_withrefvalue_dim(dimin dim1, dimin dim2, const double& refvalue) {
  return geomreal::areorthogonal_1real_withrefvalue_anglefunctions(getangle_2dim_dim(dim1, dim2), refvalue);
}
inline bool areopposite_2dim_withoutrefvalue_dim(dimin dim1, dimin dim2) {
  return geomreal::areopposite_1real_withoutrefvalue_anglefunctions(getangle_2dim_dim(dim1, dim2));
}
inline bool areopposite_2dim_withrefvalue_dim(dimin dim1, dimin dim2, const double& refvalue) {
  return geomreal::areopposite_1real_withrefvalue_anglefunctions(getangle_2dim_dim(dim1, dim2), refvalue);
}

inline bool areclose_2dim_dim(dimin dim1, dimin dim2, const double& refdistance) {
  return geomreal::issmallerequal_2real_anglefunctions(getdistance_2dim_dim(dim1, dim2), refdistance);
}

// Area coordinates (a1, a2, a3) of the point dim0 in the triangle dim1, dim2,
// dim3, judged by its orthogonal projection on the triangle's plane. A
// triangle of zero area has no finite inverse area and contains nothing.
inline bool isinside_1dimin3dim_withnormalizedareas_dim(dimin dim0, dimin dim1, dimin dim2, dimin dim3,
                                                        dim& normalizedareas) {
  const dim u{dim2[0] - dim1[0], dim2[1] - dim1[1], dim2[2] - dim1[2]};
  const dim v{dim3[0] - dim1[0], dim3[1] - dim1[1], dim3[2] - dim1[2]};
  const dim w{dim0[0] - dim1[0], dim0[1] - dim1[1], dim0[2] - dim1[2]};
  const dim n = crossproduct_2dim_dim(u, v);
  const double invarea = 1.0 / norm_1dim_dim(n);
  const dim un{n[0] * invarea, n[1] * invarea, n[2] * invarea};
  const double a3 = innerproduct_2dim_dim(crossproduct_2dim_dim(u, w), un) * invarea;
  const double a2 = innerproduct_2dim_dim(crossproduct_2dim_dim(w, v), un) * invarea;
  const double a1 = 1.0 - a2 - a3;
  normalizedareas = {a1, a2, a3};
  if (!std::isfinite(invarea)) return false;
  return !(a1 < 0.0) && !(a2 < 0.0) && !(a3 < 0.0);
}

inline bool isinside_1dimin3dim_withoutnormalizedareas_dim(dimin dim0, dimin dim1, dimin dim2, dimin dim3) {
  dim areas;
  return isinside_1dimin3dim_withnormalizedareas_dim(dim0, dim1, dim2, dim3, areas);
}

// A real array behind a pointer: set to zeros when it exists (whatever its
// length), else made with three zeros. True on success; a failure writes
// "Error during allocating of dimension(3). STAT: " and its code.
bool constructordefault_dim(std::unique_ptr<std::vector<double>>& ptr);
// Frees the array when there is one and leaves the pointer unset.
bool destructordefault_dim(std::unique_ptr<std::vector<double>>& ptr);

// One line: the three values in (E15.7,1X,E15.7,1X,E15.7).
void writeonscreen_dim(dimin dim0);
void writeonunit_dim(dimin dim0, int unit);

}  // namespace vosk::geomdim
