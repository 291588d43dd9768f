// Constructors, destructors and writers of the geometry value types, and the
// kinds diagnostic.
#include <cstdio>
#include <iostream>
#include <new>
#include <string>

#include "cont4/geomdim.h"
#include "cont4/geomintersection.h"
#include "cont4/geomkinds.h"
#include "cont4/geomline.h"
#include "cont4/geomlinearalgebra.h"
#include "cont4/geomplane.h"
#include "cont4/geomvector.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"

namespace vosk {
namespace {

// Status code reported for a failed allocation (the runtime gives no other).
constexpr int geom_alloc_stat = 1;

// Makes the value when the pointer is unset, then resets it to the default.
template <class T>
bool geom_construct_value(std::unique_ptr<T>& ptr, const char* type_name) {
  try {
    if (!ptr) ptr = std::make_unique<T>();
    *ptr = T{};
    return true;
  } catch (const std::bad_alloc&) {
    fio::screen(fmt::ld(std::string("Error during allocating of ") + type_name + ". STAT: ", geom_alloc_stat));
    return false;
  }
}

// Frees the value when there is one; freeing cannot fail here.
template <class T>
bool geom_destruct_value(std::unique_ptr<T>& ptr) {
  ptr.reset();
  return true;
}

// The values in E15.7, separated by one blank.
std::string geom_e15_line(std::initializer_list<double> values) {
  std::string s;
  for (double v : values) {
    if (!s.empty()) s += ' ';
    s += fmt::E(v, 15, 7);
  }
  return s;
}

}  // namespace

namespace geomdim {

bool constructordefault_dim(std::unique_ptr<std::vector<double>>& ptr) {
  try {
    if (ptr)
      std::fill(ptr->begin(), ptr->end(), 0.0);
    else
      ptr = std::make_unique<std::vector<double>>(3, 0.0);
    return true;
  } catch (const std::bad_alloc&) {
    fio::screen(fmt::ld("Error during allocating of dimension(3). STAT: ", geom_alloc_stat));
    return false;
  }
}

bool destructordefault_dim(std::unique_ptr<std::vector<double>>& ptr) { return geom_destruct_value(ptr); }

void writeonscreen_dim(dimin dim0) { fio::screen(geom_e15_line({dim0[0], dim0[1], dim0[2]})); }
void writeonunit_dim(dimin dim0, int unit) { wline(unit, geom_e15_line({dim0[0], dim0[1], dim0[2]})); }

}  // namespace geomdim

namespace geomvector {

bool constructordefault_typevector3d(std::unique_ptr<typevector3d>& ptr) {
  return geom_construct_value(ptr, "typeVector3d");
}
bool destructordefault_typevector3d(std::unique_ptr<typevector3d>& ptr) { return geom_destruct_value(ptr); }

std::string line_of_typevector3d(const typevector3d& v) {
  return geom_e15_line({v.coord[0], v.coord[1], v.coord[2], v.length});
}
void writeonscreen_typevector3d(const typevector3d& vector) { fio::screen(line_of_typevector3d(vector)); }
void writeonunit_typevector3d(const typevector3d& vector, int unit) { wline(unit, line_of_typevector3d(vector)); }

}  // namespace geomvector

namespace geomline {

bool constructordefault_typeline3d(std::unique_ptr<typeline3d>& ptr) { return geom_construct_value(ptr, "typeLine3d"); }
bool destructordefault_typeline3d(std::unique_ptr<typeline3d>& ptr) { return geom_destruct_value(ptr); }

std::string line_of_typeline3d(const typeline3d& l) {
  return geom_e15_line({l.origin[0], l.origin[1], l.origin[2], l.slope.coord[0], l.slope.coord[1], l.slope.coord[2]});
}
void writeonscreen_typeline3d(const typeline3d& line) { fio::screen(line_of_typeline3d(line)); }
void writeonunit_typeline3d(const typeline3d& line, int unit) { wline(unit, line_of_typeline3d(line)); }

}  // namespace geomline

namespace geomplane {

bool constructordefault_typeplane(std::unique_ptr<typeplane>& ptr) { return geom_construct_value(ptr, "typePlane"); }
bool destructordefault_typeplane(std::unique_ptr<typeplane>& ptr) { return geom_destruct_value(ptr); }

std::string line_of_typeplane(const typeplane& p) {
  return geom_e15_line({p.constant, p.normal.coord[0], p.normal.coord[1], p.normal.coord[2], p.normal.length});
}
void writeonscreen_typeplane(const typeplane& plane) { fio::screen(line_of_typeplane(plane)); }
void writeonunit_typeplane(const typeplane& plane, int unit) { wline(unit, line_of_typeplane(plane)); }

}  // namespace geomplane

namespace geomintersection {

bool constructordefault_typeintersection3d(std::unique_ptr<typeintersection3d>& ptr) {
  return geom_construct_value(ptr, "typeIntersection3d");
}
bool destructordefault_typeintersection3d(std::unique_ptr<typeintersection3d>& ptr) { return geom_destruct_value(ptr); }

std::string line_of_typeintersection3d(const typeintersection3d& x) {
  return geom_e15_line({x.point[0], x.point[1], x.point[2], x.lambda}) + ' ' + std::string(x.gettype());
}
void writeonscreen_typeintersection3d(const typeintersection3d& intersection) {
  fio::screen(line_of_typeintersection3d(intersection));
}
void writeonunit_typeintersection3d(const typeintersection3d& intersection, int unit) {
  wline(unit, line_of_typeintersection3d(intersection));
}

}  // namespace geomintersection

namespace geomlinearalgebra {

bool constructordefault_geovector(std::unique_ptr<geovector>& ptr) { return geom_construct_value(ptr, "geoVector"); }
bool destructordefault_geovector(std::unique_ptr<geovector>& ptr) { return geom_destruct_value(ptr); }
bool constructordefault_geoline(std::unique_ptr<geoline>& ptr) { return geom_construct_value(ptr, "geoLine"); }
bool destructordefault_geoline(std::unique_ptr<geoline>& ptr) { return geom_destruct_value(ptr); }
bool constructordefault_geoplane(std::unique_ptr<geoplane>& ptr) { return geom_construct_value(ptr, "geoPlane"); }
bool destructordefault_geoplane(std::unique_ptr<geoplane>& ptr) { return geom_destruct_value(ptr); }
bool constructordefault_geointersection(std::unique_ptr<geointersection>& ptr) {
  return geom_construct_value(ptr, "geoIntersection");
}
bool destructordefault_geointersection(std::unique_ptr<geointersection>& ptr) { return geom_destruct_value(ptr); }

}  // namespace geomlinearalgebra

namespace geomkinds {

void testkinds() {
  const geork r = 1.0;
  const geoik i = 1;
  const geolk l = true;
  const geor4 r4 = 1.0f;
  const geor8 r8 = 1.0;
  fio::screen(fmt::ld("geork: ", int(sizeof(geork))));
  fio::screen(fmt::ld("geoik: ", int(sizeof(geoik))));
  fio::screen(fmt::ld("geolk: ", int(sizeof(geolk))));
  fio::screen(fmt::ld("geor4: ", int(sizeof(geor4))));
  fio::screen(fmt::ld("geor8: ", int(sizeof(geor8))));
  fio::screen(fmt::ld("real: ", r, " size: ", int(sizeof(r))));
  fio::screen(fmt::ld("integer: ", int(i), " size: ", int(sizeof(i))));
  fio::screen(fmt::ld("logical: ", bool(l), " size: ", int(sizeof(l))));
  fio::screen(fmt::ld("real(4): ", double(r4), " size: ", int(sizeof(r4))));
  fio::screen(fmt::ld("real(8): ", r8, " size: ", int(sizeof(r8))));
}

}  // namespace geomkinds
}  // namespace vosk
