// The intersection of a line with a plane: a three-character type ("no " no
// intersection, "in " on the segment lambda 0 to 1 within the tolerance, "out"
// elsewhere), the line parameter and the point.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "cont4/geomdim.h"

namespace vosk {

struct typeintersection3d {
  std::array<char, 3> type{'n', 'o', ' '};
  double lambda = 0.0;
  geomdim::dim point{0.0, 0.0, 0.0};

  std::string_view gettype() const { return std::string_view(type.data(), 3); }
  geomdim::dim getpoint() const { return point; }
  double getlambda() const { return lambda; }
  // The code cut or blank-padded to three characters.
  void settype(std::string_view t) {
    for (std::size_t i = 0; i < 3; ++i) type[i] = i < t.size() ? t[i] : ' ';
  }
  void setpoint(geomdim::dimin d) { point = {d[0], d[1], d[2]}; }
  void setlambda(double l) { lambda = l; }
  void assign_typeintersection3d(const typeintersection3d& other) {
    type = other.type;
    lambda = other.lambda;
    point = other.point;
  }
};

namespace geomintersection {

inline typeintersection3d initializerdefault_typeintersection3d() { return typeintersection3d{}; }

bool constructordefault_typeintersection3d(std::unique_ptr<typeintersection3d>& ptr);
bool destructordefault_typeintersection3d(std::unique_ptr<typeintersection3d>& ptr);

// One line: point x, y, z, lambda (E15.7 each), one blank, the type.
std::string line_of_typeintersection3d(const typeintersection3d& intersection);
void writeonscreen_typeintersection3d(const typeintersection3d& intersection);
void writeonunit_typeintersection3d(const typeintersection3d& intersection, int unit);

}  // namespace geomintersection
}  // namespace vosk
