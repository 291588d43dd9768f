// The fixed-field lines of the NuQ mesh and result texts written by the
// contact-4 diagnostics and the domain plots.
#pragma once

#include <initializer_list>
#include <string>

#include "input/fmt.h"
#include "input/runend.h"

namespace vosk::nuq {

// I10, 1X, E15.7, 1X, E15.7, 1X, E15.7
inline std::string node_spaced(int label, double x, double y, double z) {
  return fmt::I(label, 10) + " " + fmt::E(x, 15, 7) + " " + fmt::E(y, 15, 7) + " " + fmt::E(z, 15, 7);
}
// I10, 1X, 3E15.7
inline std::string node_packed(int label, double x, double y, double z) {
  return fmt::I(label, 10) + " " + fmt::E(x, 15, 7) + fmt::E(y, 15, 7) + fmt::E(z, 15, 7);
}
// I10, 1X, E15.7
inline std::string scalar(int label, double v) { return fmt::I(label, 10) + " " + fmt::E(v, 15, 7); }
// I10, 1X, I10
inline std::string ipair(int label, int v) { return fmt::I(label, 10) + " " + fmt::I(v, 10); }
// I10, 1X, I10, 1X, I10, 1X, I10
inline std::string triangle(int e, int a, int b, int c) {
  return fmt::I(e, 10) + " " + fmt::I(a, 10) + " " + fmt::I(b, 10) + " " + fmt::I(c, 10);
}
// nI10
inline std::string ints(std::initializer_list<long long> v) {
  std::string s;
  for (long long i : v) s += fmt::I(i, 10);
  return s;
}

// The eight corners of the box lo..hi as node lines (I10, 1X, 3E15.7)
// labelled a + 1 .. a + 8: (x0,y0,z0), (x1,y0,z0), (x1,y0,z1), (x0,y0,z1),
// (x0,y1,z0), (x0,y1,z1), (x1,y1,z1), (x1,y1,z0).
inline void box_corners(int unit, int a, const double* lo, const double* hi) {
  const double c[8][3] = {{lo[0], lo[1], lo[2]}, {hi[0], lo[1], lo[2]}, {hi[0], lo[1], hi[2]},
                          {lo[0], lo[1], hi[2]}, {lo[0], hi[1], lo[2]}, {lo[0], hi[1], hi[2]},
                          {hi[0], hi[1], hi[2]}, {hi[0], hi[1], lo[2]}};
  for (int k = 0; k < 8; ++k) wline(unit, node_packed(a + k + 1, c[k][0], c[k][1], c[k][2]));
}
// The connectivity of the hexahedron on the corners b + 1 .. b + 8 (face
// z = z0, then face z = z1), as 10-column fields.
inline std::string hexa_nodes(int b) {
  return ints({b + 2, b + 8, b + 5, b + 1, b + 3, b + 7, b + 6, b + 4});
}

}  // namespace vosk::nuq
