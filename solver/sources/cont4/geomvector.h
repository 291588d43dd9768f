// A 3-D vector that carries its own length. Every initialiser, setter and
// arithmetic operation recomputes the stored length after changing the
// coordinates; the operations that read the length trust the stored value.
#pragma once

#include <memory>
#include <string>

#include "cont4/geomdim.h"

namespace vosk {

// Keeps a coordinate triple and its length in step, so that angles and normalisation need no new
// square root. The setters write the coordinates and then refresh the length, and the operators
// forward to static functions that build a fresh result through those setters. Copying takes the
// stored length as it is. Code that writes coord directly must refresh the length itself, or the
// angle, normalisation and equality functions work with a stale value.
struct typevector3d {
  double length = 0.0;
  geomdim::dim coord{0.0, 0.0, 0.0};

  // this = (1/length) * this; a zero vector is left unchanged.
  void normalize();
  double getlength() const { return length; }
  // The caller must keep icoord within 1 to 3; it is shifted to the zero-based array, so 1 reads x
  // and 3 reads z.
  double getonecoord_typevector3d(int icoord) const { return coord[icoord - 1]; }  // icoord 1 to 3
  geomdim::dim getallcoord_typevector3d() const { return coord; }
  double getcoord(int icoord) const { return getonecoord_typevector3d(icoord); }
  geomdim::dim getcoord() const { return coord; }

  // The norm is taken over all three coordinates after the write: setting coordinate 2 of (3,0,0)
  // to 4 changes the length from 3 to 5.
  void setonecoord_typevector3d(int icoord, double value) {
    coord[icoord - 1] = value;
    length = geomdim::norm_1dim_dim(coord);
  }
  // Replaces the whole triple before taking one norm, which is cheaper than three
  // single-coordinate writes with a norm each.
  void setallcoordby3real_typevector3d(double value1, double value2, double value3) {
    coord = {value1, value2, value3};
    length = geomdim::norm_1dim_dim(coord);
  }
  // The three values are passed on by value before anything is written, so d may refer to this
  // vector's own coordinates.
  void setallcoordby1dim_typevector3d(geomdim::dimin d) { setallcoordby3real_typevector3d(d[0], d[1], d[2]); }
  void setcoord(int icoord, double value) { setonecoord_typevector3d(icoord, value); }
  void setcoord(double value1, double value2, double value3) {
    setallcoordby3real_typevector3d(value1, value2, value3);
  }
  void setcoord(geomdim::dimin d) { setallcoordby1dim_typevector3d(d); }

  // Copies the length instead of recomputing it, so a stale length in other would be carried over.
  void assign_typevector3d(const typevector3d& other) {
    length = other.length;
    coord = other.coord;
  }

  static typevector3d addvector_typevector3d(const typevector3d& vector1, const typevector3d& vector2);
  // The constant is added to each coordinate, not along the direction: (1,2,3) plus 1 gives
  // (2,3,4).
  static typevector3d addconstanta_typevector3d(const typevector3d& vector, double value);
  static typevector3d addconstantb_typevector3d(double value, const typevector3d& vector);
  static typevector3d subvector_typevector3d(const typevector3d& vector1, const typevector3d& vector2);
  static typevector3d subconstanta_typevector3d(const typevector3d& vector, double value);
  static typevector3d subconstantb_typevector3d(double value, const typevector3d& vector);
  static typevector3d scalarproducta_typevector3d(const typevector3d& vector, double scalar);
  static typevector3d scalarproductb_typevector3d(double scalar, const typevector3d& vector);
  // No test for a zero divisor: the coordinates become infinite or not a number.
  static typevector3d scalardivision_typevector3d(const typevector3d& vector, double scalar);
};

// A vector from its coordinates, with its length.
inline typevector3d make_typevector3d(double x, double y, double z) {
  // Going through the setter gives every arithmetic result a matching length; filling the fields
  // directly would leave the length at 0.
  typevector3d v;
  v.setallcoordby3real_typevector3d(x, y, z);
  return v;
}

inline typevector3d typevector3d::addvector_typevector3d(const typevector3d& a, const typevector3d& b) {
  return make_typevector3d(a.coord[0] + b.coord[0], a.coord[1] + b.coord[1], a.coord[2] + b.coord[2]);
}
inline typevector3d typevector3d::addconstanta_typevector3d(const typevector3d& v, double value) {
  return make_typevector3d(v.coord[0] + value, v.coord[1] + value, v.coord[2] + value);
}
inline typevector3d typevector3d::addconstantb_typevector3d(double value, const typevector3d& v) {
  return make_typevector3d(value + v.coord[0], value + v.coord[1], value + v.coord[2]);
}
inline typevector3d typevector3d::subvector_typevector3d(const typevector3d& a, const typevector3d& b) {
  return make_typevector3d(a.coord[0] - b.coord[0], a.coord[1] - b.coord[1], a.coord[2] - b.coord[2]);
}
inline typevector3d typevector3d::subconstanta_typevector3d(const typevector3d& v, double value) {
  return make_typevector3d(v.coord[0] - value, v.coord[1] - value, v.coord[2] - value);
}
// The order matters here, unlike in the sum: 5 minus (1,2,3) gives (4,3,2), and a value of 0
// negates the vector.
inline typevector3d typevector3d::subconstantb_typevector3d(double value, const typevector3d& v) {
  return make_typevector3d(value - v.coord[0], value - v.coord[1], value - v.coord[2]);
}
inline typevector3d typevector3d::scalarproducta_typevector3d(const typevector3d& v, double scalar) {
  return make_typevector3d(v.coord[0] * scalar, v.coord[1] * scalar, v.coord[2] * scalar);
}
// A negative scalar reverses the direction, yet the length stays positive because it is recomputed
// from the new coordinates, not multiplied by the scalar.
inline typevector3d typevector3d::scalarproductb_typevector3d(double scalar, const typevector3d& v) {
  return make_typevector3d(scalar * v.coord[0], scalar * v.coord[1], scalar * v.coord[2]);
}
inline typevector3d typevector3d::scalardivision_typevector3d(const typevector3d& v, double scalar) {
  return make_typevector3d(v.coord[0] / scalar, v.coord[1] / scalar, v.coord[2] / scalar);
}

inline void typevector3d::normalize() {
  // The stored length decides, not the coordinates. The product is a separate vector, so reading
  // from this object while replacing it does no harm. (3,0,4) with length 5 becomes (0.6,0,0.8);
  // its new length is recomputed and may differ from 1 by rounding.
  if (length != 0.0) assign_typevector3d(scalarproductb_typevector3d(1.0 / length, *this));
}

inline typevector3d operator+(const typevector3d& a, const typevector3d& b) {
  return typevector3d::addvector_typevector3d(a, b);
}
inline typevector3d operator+(const typevector3d& a, double s) { return typevector3d::addconstanta_typevector3d(a, s); }
inline typevector3d operator+(double s, const typevector3d& a) { return typevector3d::addconstantb_typevector3d(s, a); }
inline typevector3d operator-(const typevector3d& a, const typevector3d& b) {
  return typevector3d::subvector_typevector3d(a, b);
}
inline typevector3d operator-(const typevector3d& a, double s) { return typevector3d::subconstanta_typevector3d(a, s); }
inline typevector3d operator-(double s, const typevector3d& a) { return typevector3d::subconstantb_typevector3d(s, a); }
// The star only scales. Products of two vectors are the named inner and cross product functions
// below.
inline typevector3d operator*(const typevector3d& a, double s) {
  return typevector3d::scalarproducta_typevector3d(a, s);
}
inline typevector3d operator*(double s, const typevector3d& a) {
  return typevector3d::scalarproductb_typevector3d(s, a);
}
inline typevector3d operator/(const typevector3d& a, double s) {
  return typevector3d::scalardivision_typevector3d(a, s);
}

namespace geomvector {

// Works on the coordinates alone, so the stored lengths have no influence: (1,2,3) and (4,5,6)
// give 32.
inline double innerproduct_typevector3d(const typevector3d& vector1, const typevector3d& vector2) {
  return geomdim::innerproduct_2dim_dim(vector1.coord, vector2.coord);
}
// Swapping the arguments negates the result. Parallel vectors give a zero vector, up to rounding.
inline typevector3d crossproduct_typevector3d(const typevector3d& vector1, const typevector3d& vector2) {
  typevector3d v;
  v.setallcoordby1dim_typevector3d(geomdim::crossproduct_2dim_dim(vector1.coord, vector2.coord));
  return v;
}
// Returns a bare triple without a length; build a vector from it before asking for an angle.
inline geomdim::dim linearcombination_3vector_typevector3d(const typevector3d& vector, const typevector3d& vector1,
                                                           const typevector3d& vector2, const typevector3d& vector3) {
  return geomdim::linearcombination_3dim_dim(vector.coord, vector1.coord, vector2.coord, vector3.coord);
}
// Gives the part of vector1 that lies along vector2, so the arguments are not interchangeable.
// Subtracting it from vector1 leaves the part perpendicular to vector2.
inline typevector3d project_2vector_typevector3d(const typevector3d& vector1, const typevector3d& vector2) {
  typevector3d v;
  v.setallcoordby1dim_typevector3d(geomdim::project_2dim_dim(vector1.coord, vector2.coord));
  return v;
}
// The angle from the dot product and the two stored lengths.
inline double getangle_2vector_typevector3d(const typevector3d& vector1, const typevector3d& vector2) {
  // Dividing by both lengths makes the quotient a cosine, so neither vector has to be normalised
  // first. For (1,0,0) and (1,1,0) it is 1 / 1.41421, about 0.7071, hence 45 degrees. A zero
  // vector makes it 0 / 0, not a number, which the tolerant tests answer with false.
  return geomdim::angle_of_cosine_dim(geomdim::innerproduct_2dim_dim(vector1.coord, vector2.coord) /
                                      (vector1.length * vector2.length));
}

// This test and its relatives below pass only coordinates on, so unlike the angle function above
// they do not depend on the stored lengths.
inline bool areparallel_2vector_withoutrefvalue_typevector3d(const typevector3d& v1, const typevector3d& v2) {
  return geomdim::areparallel_2dim_withoutrefvalue_dim(v1.coord, v2.coord);
}
inline bool areparallel_2vector_withrefvalue_typevector3d(const typevector3d& v1, const typevector3d& v2,
                                                          double refvalue) {
  return geomdim::areparallel_2dim_withrefvalue_dim(v1.coord, v2.coord, refvalue);
}
inline bool areorthogonal_2vector_withoutrefvalue_typevector3d(const typevector3d& v1, const typevector3d& v2) {
  return geomdim::areorthogonal_2dim_withoutrefvalue_dim(v1.coord, v2.coord);
}
inline bool areorthogonal_2vector_withrefvalue_typevector3d(const typevector3d& v1, const typevector3d& v2,
                                                            double refvalue) {
  return geomdim::areorthogonal_2dim_withrefvalue_dim(v1.coord, v2.coord, refvalue);
}
inline bool areopposite_2vector_withoutrefvalue_typevector3d(const typevector3d& v1, const typevector3d& v2) {
  return geomdim::areopposite_2dim_withoutrefvalue_dim(v1.coord, v2.coord);
}
inline bool areopposite_2vector_withrefvalue_typevector3d(const typevector3d& v1, const typevector3d& v2,
                                                          double refvalue) {
  return geomdim::areopposite_2dim_withrefvalue_dim(v1.coord, v2.coord, refvalue);
}

// Equal when the two coordinate triples lie within 0.00001 times the stored
// length of vector1 of each other (so the zero vector first equals nothing
// but a zero vector).
inline bool areequal_2vector_typevector3d(const typevector3d& vector1, const typevector3d& vector2) {
  // The tolerance follows vector1 only, so swapping the arguments can change the answer near the
  // limit. A length of 1000 allows a deviation of 0.01.
  return geomdim::areclose_2dim_dim(vector1.coord, vector2.coord, 0.00001 * vector1.length);
}

// Corner test: an angle over 90 degrees (the projection of vector1 on vector2
// opposite to vector2) is always a corner; otherwise angle >= refangle.
inline bool arecorner_2vector_withrefvalue_typevector3d(const typevector3d& vector1, const typevector3d& vector2,
                                                        double refangle) {
  const geomdim::dim p = geomdim::project_2dim_dim(vector1.coord, vector2.coord);
  // This comes before the comparison so that a reference above 90 cannot exclude an obtuse angle:
  // 100 degrees is a corner even with refangle 120.
  if (geomdim::areopposite_2dim_withoutrefvalue_dim(p, vector2.coord)) return true;
  // Reached for angles up to 90 degrees: with refangle 30, an angle of 45 is a corner and one of
  // 20 is not.
  return geomreal::arecorne_1real_withrefvalue_anglefunctions(getangle_2vector_typevector3d(vector1, vector2),
                                                              refangle);
}
inline bool arecorner_2vector_withoutrefvalue_typevector3d(const typevector3d& vector1, const typevector3d& vector2) {
  return arecorner_2vector_withrefvalue_typevector3d(vector1, vector2, geomreal::corner_angle);
}

// Points from dim1 to dim2, so the order sets the sign: (1,1,1) and (4,5,1) give (3,4,0) with
// length 5.
inline typevector3d initializerby2dim_typevector3d(geomdim::dimin dim1, geomdim::dimin dim2) {
  return make_typevector3d(dim2[0] - dim1[0], dim2[1] - dim1[1], dim2[2] - dim1[2]);
}
inline typevector3d initializerby1dim_typevector3d(geomdim::dimin d) { return make_typevector3d(d[0], d[1], d[2]); }
inline typevector3d initializerbycoord_typevector3d(double x1, double x2, double x3) {
  return make_typevector3d(x1, x2, x3);
}
// Coordinates and length are all zero and therefore already agree, so no norm is needed.
inline typevector3d initializerdefault_typevector3d() { return typevector3d{}; }

// A value behind a pointer: made when unset, then reset to the default.
bool constructordefault_typevector3d(std::unique_ptr<typevector3d>& ptr);
bool destructordefault_typevector3d(std::unique_ptr<typevector3d>& ptr);

// One line: x, y, z, length, each E15.7, separated by one blank.
std::string line_of_typevector3d(const typevector3d& vector);
void writeonscreen_typevector3d(const typevector3d& vector);
void writeonunit_typevector3d(const typevector3d& vector, int unit);

}  // namespace geomvector
}  // namespace vosk
