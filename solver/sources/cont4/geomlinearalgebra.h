// Relations between the geometry value types and plain triples: mixed
// products, angles and tolerant tests between vectors, lines (their slopes)
// and planes (their normals), projections on a plane and the intersection of
// a line with a plane. The extended types geovector, geoline, geoplane and
// geointersection are the value types themselves (they add nothing).
#pragma once

#include <memory>

#include "cont4/geomintersection.h"
#include "cont4/geomline.h"
#include "cont4/geomplane.h"
#include "cont4/geomvector.h"

namespace vosk {

using geovector = typevector3d;
using geoline = typeline3d;
using geoplane = typeplane;
using geointersection = typeintersection3d;

namespace geomlinearalgebra {

// ---- initialisers, constructors and destructors of the extended types ----
inline geovector initializerby2dim_geovector(geomdim::dimin dim1, geomdim::dimin dim2) {
  return geomvector::initializerby2dim_typevector3d(dim1, dim2);
}
inline geovector initializerby1dim_geovector(geomdim::dimin d) { return geomvector::initializerby1dim_typevector3d(d); }
inline geovector initializerbycoord_geovector(double x1, double x2, double x3) {
  return geomvector::initializerbycoord_typevector3d(x1, x2, x3);
}
inline geovector initializerdefault_geovector() { return geomvector::initializerdefault_typevector3d(); }
inline geoline initializerby1dimand1vector_geoline(geomdim::dimin d, const typevector3d& vector) {
  return geomline::initializerby1dimand1vector_typeline3d(d, vector);
}
inline geoline initializerby2dim_geoline(geomdim::dimin dim1, geomdim::dimin dim2) {
  return geomline::initializerby2dim_typeline3d(dim1, dim2);
}
inline geoline initializerdefault_geoline() { return geomline::initializerdefault_typeline3d(); }
inline geoplane initializerby1dimand2vector_geoplane(geomdim::dimin d, const typevector3d& vector1,
                                                     const typevector3d& vector2) {
  return geomplane::initializerby1dimand2vector_typeplane(d, vector1, vector2);
}
inline geoplane initializerby1dimand1vector_geoplane(geomdim::dimin d, const typevector3d& vector) {
  return geomplane::initializerby1dimand1vector_typeplane(d, vector);
}
inline geoplane initializerby3dim_geoplane(geomdim::dimin dim1, geomdim::dimin dim2, geomdim::dimin dim3) {
  return geomplane::initializerby3dim_typeplane(dim1, dim2, dim3);
}
inline geoplane initializerdefault_geoplane() { return geomplane::initializerdefault_typeplane(); }
inline geointersection initializerdefault_geointersection() {
  return geomintersection::initializerdefault_typeintersection3d();
}

bool constructordefault_geovector(std::unique_ptr<geovector>& ptr);
bool destructordefault_geovector(std::unique_ptr<geovector>& ptr);
bool constructordefault_geoline(std::unique_ptr<geoline>& ptr);
bool destructordefault_geoline(std::unique_ptr<geoline>& ptr);
bool constructordefault_geoplane(std::unique_ptr<geoplane>& ptr);
bool destructordefault_geoplane(std::unique_ptr<geoplane>& ptr);
bool constructordefault_geointersection(std::unique_ptr<geointersection>& ptr);
bool destructordefault_geointersection(std::unique_ptr<geointersection>& ptr);

// ---- mixed products ----
inline double innerproduct_dim_vector_mlinearalgebra(geomdim::dimin d, const typevector3d& vector) {
  return geomdim::innerproduct_2dim_dim(d, vector.coord);
}
inline double innerproduct_vector_dim_mlinearalgebra(const typevector3d& vector, geomdim::dimin d) {
  return geomdim::innerproduct_2dim_dim(vector.coord, d);
}
inline typevector3d crossproduct_dim_vector_mlinearalgebra(geomdim::dimin d, const typevector3d& vector) {
  return geomvector::initializerby1dim_typevector3d(geomdim::crossproduct_2dim_dim(d, vector.coord));
}
inline typevector3d crossproduct_vector_dim_mlinearalgebra(const typevector3d& vector, geomdim::dimin d) {
  return geomvector::initializerby1dim_typevector3d(geomdim::crossproduct_2dim_dim(vector.coord, d));
}

// ---- angles between directions: a vector, a line's slope, a plane's normal ----
inline double getangle_vector_line_mlinearalgebra(const typevector3d& vector, const typeline3d& line) {
  return geomvector::getangle_2vector_typevector3d(vector, line.slope);
}
inline double getangle_line_vector_mlinearalgebra(const typeline3d& line, const typevector3d& vector) {
  return geomvector::getangle_2vector_typevector3d(line.slope, vector);
}
inline double getangle_vector_plane_mlinearalgebra(const typevector3d& vector, const typeplane& plane) {
  return geomvector::getangle_2vector_typevector3d(vector, plane.normal);
}
inline double getangle_plane_vector_mlinearalgebra(const typeplane& plane, const typevector3d& vector) {
  return geomvector::getangle_2vector_typevector3d(plane.normal, vector);
}
inline double getangle_line_plane_mlinearalgebra(const typeline3d& line, const typeplane& plane) {
  return geomvector::getangle_2vector_typevector3d(line.slope, plane.normal);
}
inline double getangle_plane_line_mlinearalgebra(const typeplane& plane, const typeline3d& line) {
  return geomvector::getangle_2vector_typevector3d(plane.normal, line.slope);
}

// ---- the default tolerant tests on those angles ----
#define VOSK_GEOMLA_TESTS(A, B, TA, TB)                                                                             \
  inline bool areparallel_##A##_##B##_mlinearalgebra(const TA& a, const TB& b) {                                    \
    return geomreal::areparallel_1real_withoutrefvalue_anglefunctions(getangle_##A##_##B##_mlinearalgebra(a, b));   \
  }                                                                                                                 \
  inline bool areorthogonal_##A##_##B##_mlinearalgebra(const TA& a, const TB& b) {                                  \
    return geomreal::areorthogonal_1real_withoutrefvalue_anglefunctions(getangle_##A##_##B##_mlinearalgebra(a, b)); \
  }                                                                                                                 \
  inline bool areopposite_##A##_##B##_mlinearalgebra(const TA& a, const TB& b) {                                    \
    return geomreal::areopposite_1real_withoutrefvalue_anglefunctions(getangle_##A##_##B##_mlinearalgebra(a, b));   \
  }
VOSK_GEOMLA_TESTS(vector, line, typevector3d, typeline3d)
VOSK_GEOMLA_TESTS(line, vector, typeline3d, typevector3d)
VOSK_GEOMLA_TESTS(vector, plane, typevector3d, typeplane)
VOSK_GEOMLA_TESTS(plane, vector, typeplane, typevector3d)
VOSK_GEOMLA_TESTS(line, plane, typeline3d, typeplane)
VOSK_GEOMLA_TESTS(plane, line, typeplane, typeline3d)
#undef VOSK_GEOMLA_TESTS

// ---- intersection and projections ----

// The line meets the plane at origin + lambda * slope. A slope within 0.05
// degrees of perpendicular to the normal (the line runs parallel to the plane)
// gives the default intersection "no "; otherwise the type is "in " when
// lambda lies in [-0.00001, 1.00001] and "out" else (also for a lambda that is
// not finite, as a zero slope or normal gives).
inline typeintersection3d intersect_line_plane_mlinearalgebra(const typeline3d& line, const typeplane& plane) {
  typeintersection3d result;
  const typevector3d slope = line.getslope();
  const typevector3d normal = plane.getnormal();
  const double angle = geomvector::getangle_2vector_typevector3d(slope, normal);
  if (geomreal::areorthogonal_1real_withoutrefvalue_anglefunctions(angle)) return result;
  result.type = {'o', 'u', 't'};
  const double raux1 = geomdim::innerproduct_2dim_dim(normal.coord, line.origin);
  const double raux2 = geomvector::innerproduct_typevector3d(normal, slope);
  const double lambda = -(raux1 + plane.constant) / raux2;
  result.lambda = lambda;
  result.point = {line.origin[0] + lambda * slope.coord[0], line.origin[1] + lambda * slope.coord[1],
                  line.origin[2] + lambda * slope.coord[2]};
  if (lambda >= -0.00001 && lambda <= 1.0 + 0.00001) result.type = {'i', 'n', ' '};
  return result;
}

// Where the line through the point along the direction meets the plane,
// whether on the segment or not. A direction parallel to the plane gives the
// point itself.
inline geomdim::dim project_dim_plane_withdirection_mlinearalgebra(geomdim::dimin d, const typeplane& plane,
                                                                   const typevector3d& direction) {
  const typeintersection3d x =
      intersect_line_plane_mlinearalgebra(geomline::initializerby1dimand1vector_typeline3d(d, direction), plane);
  if (x.type[0] == 'n' && x.type[1] == 'o' && x.type[2] == ' ') return {d[0], d[1], d[2]};
  return x.point;
}

// The foot of the perpendicular from the point on the plane.
inline geomdim::dim project_dim_plane_withoutdirection_mlinearalgebra(geomdim::dimin d, const typeplane& plane) {
  return project_dim_plane_withdirection_mlinearalgebra(d, plane, plane.normal);
}

// The component of the vector in the plane: the vector minus its projection
// on the normal.
inline typevector3d project_vector_plane_mlinearalgebra(const typevector3d& vector, const typeplane& plane) {
  return vector - geomvector::project_2vector_typevector3d(vector, plane.normal);
}

}  // namespace geomlinearalgebra
}  // namespace vosk
