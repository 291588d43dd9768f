// A plane: the points x with normal . x + constant = 0. The normal is not
// normalised (through three points it is the raw cross product).
#pragma once

#include <memory>
#include <string>

#include "cont4/geomvector.h"

namespace vosk {

// Stores a plane as a normal vector and the constant that balances it, so the two belong together:
// scaling or reversing the normal without doing the same to the constant describes another plane.
// The builders all end in the one that takes a point and a normal, which derives the constant. The
// angle tests compare normals only and ignore the constant, so they tell nothing about the
// distance between planes. A default plane has a zero normal, has no direction and fails those
// tests.
struct typeplane {
  double constant = 0.0;
  typevector3d normal;

  typevector3d getnormal() const { return normal; }
  double getconstant() const { return constant; }
  void assign_typeplane(const typeplane& other) {
    constant = other.constant;
    normal.assign_typevector3d(other.normal);
  }
};

namespace geomplane {

// This is the angle between the normals, so one plane described with two reversed normals gives
// 180, not 0.
inline double getangle_2plane_typeplane(const typeplane& plane1, const typeplane& plane2) {
  return geomvector::getangle_2vector_typevector3d(plane1.normal, plane2.normal);
}
// Coinciding planes count as parallel too, and so do planes whose normals point opposite ways.
inline bool areparallel_2plane_withoutrefvalue_typeplane(const typeplane& p1, const typeplane& p2) {
  return geomreal::areparallel_1real_withoutrefvalue_anglefunctions(getangle_2plane_typeplane(p1, p2));
}
inline bool areparallel_2plane_withrefvalue_typeplane(const typeplane& p1, const typeplane& p2, double refvalue) {
  return geomreal::areparallel_1real_withrefvalue_anglefunctions(getangle_2plane_typeplane(p1, p2), refvalue);
}
inline bool areorthogonal_2plane_withoutrefvalue_typeplane(const typeplane& p1, const typeplane& p2) {
  return geomreal::areorthogonal_1real_withoutrefvalue_anglefunctions(getangle_2plane_typeplane(p1, p2));
}
inline bool areorthogonal_2plane_withrefvalue_typeplane(const typeplane& p1, const typeplane& p2, double refvalue) {
  return geomreal::areorthogonal_1real_withrefvalue_anglefunctions(getangle_2plane_typeplane(p1, p2), refvalue);
}
inline bool areopposite_2plane_withoutrefvalue_typeplane(const typeplane& p1, const typeplane& p2) {
  return geomreal::areopposite_1real_withoutrefvalue_anglefunctions(getangle_2plane_typeplane(p1, p2));
}
// A reference of 170 accepts normals between 170 and 180 degrees apart.
inline bool areopposite_2plane_withrefvalue_typeplane(const typeplane& p1, const typeplane& p2, double refvalue) {
  return geomreal::areopposite_1real_withrefvalue_anglefunctions(getangle_2plane_typeplane(p1, p2), refvalue);
}
// Planes are not compared: the answer is always false.
inline bool areequal_2plane_typeplane(const typeplane&, const typeplane&) { return false; }

inline typeplane initializerby1dimand1vector_typeplane(geomdim::dimin d, const typevector3d& vector) {
  typeplane p;
  p.normal.assign_typevector3d(vector);
  // Chosen so that d itself satisfies the plane equation, which is why the normal must be set
  // first. For d (0,0,2) and normal (0,0,3) the constant is -6, and 3 * 2 - 6 = 0.
  p.constant = -geomdim::innerproduct_2dim_dim(d, p.normal.coord);
  return p;
}
// Swapping the two vectors reverses the normal and the sign of the constant. Parallel vectors span
// no plane and give a zero normal.
inline typeplane initializerby1dimand2vector_typeplane(geomdim::dimin d, const typevector3d& vector1,
                                                       const typevector3d& vector2) {
  return initializerby1dimand1vector_typeplane(d, geomvector::crossproduct_typevector3d(vector1, vector2));
}
// The plane of a triangle in its vertex order.
inline typeplane initializerby3dim_typeplane(geomdim::dimin dim1, geomdim::dimin dim2, geomdim::dimin dim3) {
  // The first vertex anchors the constant; the other two would give the same value up to rounding.
  // Vertices on one straight line leave a zero normal.
  return initializerby1dimand1vector_typeplane(
      dim1, geomvector::initializerby1dim_typevector3d(geomdim::crossproduct_3dim_dim(dim1, dim2, dim3)));
}
inline typeplane initializerdefault_typeplane() { return typeplane{}; }

bool constructordefault_typeplane(std::unique_ptr<typeplane>& ptr);
bool destructordefault_typeplane(std::unique_ptr<typeplane>& ptr);

// One line: constant, normal x, y, z, normal length, each E15.7.
std::string line_of_typeplane(const typeplane& plane);
void writeonscreen_typeplane(const typeplane& plane);
void writeonunit_typeplane(const typeplane& plane, int unit);

}  // namespace geomplane
}  // namespace vosk
