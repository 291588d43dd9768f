// A straight line: the points origin + lambda * slope. The slope is not
// normalised, so a line built through two points has the second at lambda 1.
#pragma once

#include <memory>
#include <string>

#include "cont4/geomvector.h"

namespace vosk {

struct typeline3d {
  geomdim::dim origin{0.0, 0.0, 0.0};
  typevector3d slope;

  geomdim::dim getorigin() const { return origin; }
  typevector3d getslope() const { return slope; }
  geomdim::dim getslopeasdim() const { return slope.coord; }
  // With origin (1,0,0) and slope (2,0,0), lambda 0.5 gives (2,0,0), which is one unit away, not
  // half a unit.
  geomdim::dim getpoint(double lambda) const {
    return {origin[0] + lambda * slope.coord[0], origin[1] + lambda * slope.coord[1],
            origin[2] + lambda * slope.coord[2]};
  }
  void setorigin(geomdim::dimin d) { origin = {d[0], d[1], d[2]}; }
  void assign_typeline3d(const typeline3d& other) {
    origin = other.origin;
    slope.assign_typevector3d(other.slope);
  }
  // The length is computed anew from the triple here, whereas the vector setter below copies the
  // length its argument already stores.
  void setslopebydim_typeline3d(geomdim::dimin d) { slope = geomvector::initializerby1dim_typevector3d(d); }
  void setslopebyvector_typeline3d(const typevector3d& vector) { slope.assign_typevector3d(vector); }
  void setslope(geomdim::dimin d) { setslopebydim_typeline3d(d); }
  void setslope(const typevector3d& vector) { setslopebyvector_typeline3d(vector); }
};

namespace geomline {

// The sense of each slope counts: reversing one line turns an angle a into 180 - a.
inline double getangle_2line_typeline3d(const typeline3d& line1, const typeline3d& line2) {
  return geomvector::getangle_2vector_typevector3d(line1.slope, line2.slope);
}
inline bool areparallel_2line_withoutrefvalue_typeline3d(const typeline3d& l1, const typeline3d& l2) {
  return geomreal::areparallel_1real_withoutrefvalue_anglefunctions(getangle_2line_typeline3d(l1, l2));
}
// The reference is in degrees and either sense passes: 5 accepts angles from 0 to 5 and from 175
// to 180.
inline bool areparallel_2line_withrefvalue_typeline3d(const typeline3d& l1, const typeline3d& l2, double refvalue) {
  return geomreal::areparallel_1real_withrefvalue_anglefunctions(getangle_2line_typeline3d(l1, l2), refvalue);
}
inline bool areorthogonal_2line_withoutrefvalue_typeline3d(const typeline3d& l1, const typeline3d& l2) {
  return geomreal::areorthogonal_1real_withoutrefvalue_anglefunctions(getangle_2line_typeline3d(l1, l2));
}
// A smaller reference widens the test: 80 accepts angles from 80 to 100.
inline bool areorthogonal_2line_withrefvalue_typeline3d(const typeline3d& l1, const typeline3d& l2, double refvalue) {
  return geomreal::areorthogonal_1real_withrefvalue_anglefunctions(getangle_2line_typeline3d(l1, l2), refvalue);
}
inline bool areopposite_2line_withoutrefvalue_typeline3d(const typeline3d& l1, const typeline3d& l2) {
  return geomreal::areopposite_1real_withoutrefvalue_anglefunctions(getangle_2line_typeline3d(l1, l2));
}
inline bool areopposite_2line_withrefvalue_typeline3d(const typeline3d& l1, const typeline3d& l2, double refvalue) {
  return geomreal::areopposite_1real_withrefvalue_anglefunctions(getangle_2line_typeline3d(l1, l2), refvalue);
}
// Lines are not compared: the answer is always false.
inline bool areequal_2line_typeline3d(const typeline3d&, const typeline3d&) { return false; }

inline typeline3d initializerby1dimand1vector_typeline3d(geomdim::dimin d, const typevector3d& vector) {
  typeline3d l;
  l.setorigin(d);
  l.setslopebyvector_typeline3d(vector);
  return l;
}
// The slope is dim2 minus dim1, so (1,0,0) and (3,0,0) give slope (2,0,0) with length 2. Two equal
// points give a zero slope, for which the angle tests answer false.
inline typeline3d initializerby2dim_typeline3d(geomdim::dimin dim1, geomdim::dimin dim2) {
  return initializerby1dimand1vector_typeline3d(dim1, geomvector::initializerby2dim_typevector3d(dim1, dim2));
}
inline typeline3d initializerdefault_typeline3d() { return typeline3d{}; }

bool constructordefault_typeline3d(std::unique_ptr<typeline3d>& ptr);
bool destructordefault_typeline3d(std::unique_ptr<typeline3d>& ptr);

// One line: origin x, y, z, slope x, y, z, each E15.7, separated by one blank.
std::string line_of_typeline3d(const typeline3d& line);
void writeonscreen_typeline3d(const typeline3d& line);
void writeonunit_typeline3d(const typeline3d& line, int unit);

}  // namespace geomline
}  // namespace vosk
