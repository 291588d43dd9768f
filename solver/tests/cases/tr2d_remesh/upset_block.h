// The plane-strain block of the remeshing runs and the readers their checks
// share: a block of 2 x 1 on 4 x 2 squares (split into TR2D triangles along
// the diagonal from the lower left corner, or QUAD4 quadrilaterals) of a
// von Mises material with linear hardening, pressed between a base held
// across (its left corner also along) and a top moving down at 0.05; the
// density is low enough (1e-4) for the upset to be quasi-static, so that
// the state stays uniform. A remesh at t = 0.5 with elements of 0.5; the
// displacements of the top right corner (label 15) and of the base corners
// (1, 5) and the internal forces of the five base nodes are histories.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/testkit.h"

namespace vosk::upset {

struct block_options {
  bool quad = false;
  int ngaus = 2;               // QUAD4 points per direction
  std::string remesh = "";     // more words of the remesh card (TRANSF, SCPREC, ...)
  double elmsiz = 0.5;
  double endtm = 1.0;
};

inline int label(int i, int j) { return j * 5 + i + 1; }

inline std::string block(const block_options& o) {
  std::ostringstream d;
  d.precision(12);
  d << "TITLE: Upset block\nCONTROL: NDIME = 2, NDOFN = 2, NTYPE = 2\n"
    << "TIME: ENDTM = " << o.endtm << ", NCDLT = 10, DTSCAL = 0.8\nOUTPUT: TOUTD = 0.01, TOUTP = 0.01\nEND_CONTROL\n"
    << "MESH_MODIFICATION\nREMESH\nREFSET = 'BLOCK'\nELMSIZ = " << o.elmsiz << ", CRIT = 0, " << o.remesh
    << "TIME = 0.5\nEND_REMESH\nEND_MESHMO\n"
    << "GEOMETRY_DEFINITION\nGENERAL\nSET 'BLOCK'\n";
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 4; ++i) d << label(i, j) << " " << 0.5 * i << " " << 0.5 * j << "\n";
  d << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\n"
    << (o.quad ? "DEFINITION: MATNO = 1, MATYPE = 3, MISES, ELAPLA, IHLINE\n"
               : "DEFINITION: MATNO = 1, MISES, IHLINE, MATYPE = 1\n")
    << "YOUNG = 1000, POISS = 0.3, DENS = 1.0E-4\nUNIAX = 1.0, HARDS = 10.0\nEND_MATERIAL\n"
    << "SECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\nSET_DEFINITION\n";
  if (o.quad)
    d << "ELM_TYPE: QUAD4, ELSNAM = 'BLOCK', NELEM = 8\nNGAUS = " << o.ngaus << ", NREQS = 0\n";
  else
    d << "ELM_TYPE: TR2D, ELSNAM = 'BLOCK'\nNREQS = 0\n";
  int e = 0;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 4; ++i) {
      const int a = label(i, j), b = label(i + 1, j), c = label(i + 1, j + 1), f = label(i, j + 1);
      if (o.quad) {
        d << ++e << " 1 " << a << " " << b << " " << c << " " << f << "\n";
      } else {
        d << ++e << " 1 " << a << " " << b << " " << c << "\n";
        d << ++e << " 1 " << a << " " << c << " " << f << "\n";
      }
    }
  d << "END_ELEMENTS\nEND_SET\n"
    << "KINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int i = 0; i <= 4; ++i) d << label(i, 0) << (i == 0 ? " 1 1\n" : " 0 1\n");
  d << "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PRESS'\nCURVE_DATA, LTYPE = 1\n";
  for (int i = 0; i <= 4; ++i) d << label(i, 2) << " 0.0 -0.05\n";
  d << "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\n"
    << "HISTORY\nDISPLACEMENTS\n15 1 5\nEND_DISPLACEMENTS\nINTERNAL_FORCES\n1 2 3 4 5\nEND_INTERNAL_FORCES\n"
    << "END_HISTORY\nEND_STRATEGY\nEND_DATA\n";
  return d.str();
}

// A mesh file of the outside mesher: coordinates divided by the scale.
struct mesh {
  std::vector<std::array<double, 2>> x;
  std::vector<std::vector<int>> el;
};

inline mesh read_nms(const std::string& path, double scale = 10000.0) {
  mesh m;
  std::ifstream f(path);
  std::string line;
  auto count = [](const std::string& l, const std::string& key) {
    const std::size_t at = l.find(key);
    return at == std::string::npos ? -1 : std::stoi(l.substr(at + key.size()));
  };
  while (std::getline(f, line) && count(line, "NUMNP=") < 0) {
  }
  const int nn = count(line, "NUMNP=");
  for (int k = 0; k < nn && std::getline(f, line); ++k) {
    std::istringstream s(line);
    int n = 0;
    double x = 0, y = 0;
    s >> n >> x >> y;
    m.x.push_back({x / scale, y / scale});
  }
  std::getline(f, line);
  const int nnode = count(line, "NNODE="), ne = count(line, "NELEM=");
  for (int e = 0; e < ne && std::getline(f, line); ++e) {
    std::istringstream s(line);
    int n = 0;
    s >> n;
    std::vector<int> c(std::size_t(std::max(nnode, 0)));
    for (int& v : c) s >> v;
    m.el.push_back(c);
  }
  return m;
}

// The boundary contours of a batch file: the points of every "geometry
// create line" (or point) block, unscaled.
inline std::vector<std::vector<std::array<double, 2>>> read_bnx_loops(const std::string& path, double scale = 10000.0) {
  std::vector<std::vector<std::array<double, 2>>> loops;
  std::ifstream f(path);
  std::string line;
  bool in = false;
  while (std::getline(f, line)) {
    if (line.find("geometry create line") != std::string::npos) {
      loops.emplace_back();
      in = true;
      continue;
    }
    if (!in) continue;
    std::istringstream s(line);
    double x = 0, y = 0, z = 0;
    if (line.find('E') != std::string::npos && (s >> x >> y >> z))
      loops.back().push_back({x / scale, y / scale});
    else
      in = false;
  }
  return loops;
}

// Area enclosed by the contours (their signed areas added, made positive).
inline double enclosed_area(const std::vector<std::vector<std::array<double, 2>>>& loops) {
  double a = 0.0;
  for (const auto& l : loops)
    for (std::size_t k = 0; k < l.size(); ++k) {
      const auto& p = l[k];
      const auto& q = l[(k + 1) % l.size()];
      a += p[0] * q[1] - q[0] * p[1];
    }
  return std::abs(0.5 * a);
}

// Sum of the element areas of a mesh (a quadrilateral as its two
// triangles 1-2-3 and 1-3-4), each taken positive.
inline double mesh_area(const mesh& m) {
  double a = 0.0;
  auto tri = [&](int i, int j, int k) {
    const auto &p = m.x[std::size_t(i - 1)], &q = m.x[std::size_t(j - 1)], &r = m.x[std::size_t(k - 1)];
    return 0.5 * ((q[0] - p[0]) * (r[1] - p[1]) - (r[0] - p[0]) * (q[1] - p[1]));
  };
  for (const auto& e : m.el) {
    double s = tri(e[0], e[1], e[2]);
    if (e.size() == 4) s += tri(e[0], e[2], e[3]);
    a += std::abs(s);
  }
  return a;
}

// The values of every "Total Mass of the System" line of a listing.
inline std::vector<double> total_masses(const std::string& rsn) {
  std::vector<double> v;
  for (const std::string& l : testkit::lines_of(rsn)) {
    const std::size_t at = l.find("Total Mass of the System");
    if (at != std::string::npos) v.push_back(std::stod(l.substr(l.find(':', at) + 1)));
  }
  return v;
}

}  // namespace vosk::upset
