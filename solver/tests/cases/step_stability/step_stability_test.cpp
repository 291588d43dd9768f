// The critical time step of the element families against the element's
// own stability: a free body of a few elements, given random nodal
// velocities (no mean), runs some thousands of steps at DTSCAL 0.9 in each
// of the shapes the family has and for Poisson's ratio 0, 0.3, 0.35, 0.45,
// 0.49 (and at 0.8 for 0.3). The 3-D solids and solid-shells: cubes; a thin sheet,
// its height a twentieth of its width; a block whose top is sheared by its
// height; cells with one short side, which split into prisms and
// tetrahedra with a short side. The plane solids: the same in the plane
// (squares, a thin strip, a sheared strip, cells of a short side; for the
// triangles each cell cut along a diagonal), in plane strain and, for TR2D,
// also in axisymmetry with the mesh st_r_inner off the axis. The
// shells, a plate of unit squares (split into triangles): as thick as its
// elements, a twentieth of that, its cells sheared by their width, its
// cells of a short side. An increment above the element's stable one makes
// its highest mode grow by a factor each step, so the run stops (an
// inverted element, a value that is not finite) or the nodes move far
// beyond what their velocities carry them; a stable run keeps every
// displacement within a few times v t.
//
// The disabled test DISABLED_HighestStableFactors finds, per family, shape
// and Poisson's ratio, the highest stable DTSCAL by bisection and prints
// it (run it with --gtest_also_run_disabled_tests): it should lie between
// 1 and 1.5, the estimate being no more careful than it must be.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/free_body_runs.h"

namespace tk = vosk::testkit;

namespace {

constexpr double st_e = 210000.0, st_rho = 7.85e-9;
constexpr int st_steps = 2500;  // the run lasts about 0.6 to 0.9 of this many steps

using st_cell = std::vector<int>;
struct st_mesh {
  std::vector<std::array<double, 3>> x;  // node n + 1 at x[n]
  std::vector<st_cell> cells;
  double hmin = 1.0;  // the smallest spacing of the grid
};

enum class st_shape { cube, thin, sheared, short_side, jittered, small_cell, distorted };
constexpr st_shape st_shapes[] = {st_shape::cube, st_shape::thin, st_shape::sheared, st_shape::short_side};
const char* st_shape_name(st_shape s) {
  switch (s) {
    case st_shape::cube: return "cubes";
    case st_shape::thin: return "thin sheet";
    case st_shape::sheared: return "sheared block";
    case st_shape::short_side: return "short side";
    case st_shape::small_cell: return "small cell";
    case st_shape::distorted: return "distorted cube";
    default: return "jittered mesh";
  }
}

// 2 x 2 x 1 hexahedral cells (nodes 1-4 below, 5-8 above).
st_mesh st_box(st_shape s) {
  const double dy = s == st_shape::short_side ? 0.2 : 1.0, dz = s == st_shape::thin ? 0.05 : 1.0;
  const double shear = s == st_shape::sheared ? 1.0 : 0.0;
  st_mesh m;
  m.hmin = std::min(dy, dz);
  auto lab = [](int i, int j, int k) { return k * 9 + j * 3 + i + 1; };
  for (int k = 0; k <= 1; ++k)
    for (int j = 0; j <= 2; ++j)
      for (int i = 0; i <= 2; ++i) m.x.push_back({i * 1.0 + shear * k * dz, j * dy, k * dz});
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i)
      m.cells.push_back({lab(i, j, 0), lab(i + 1, j, 0), lab(i + 1, j + 1, 0), lab(i, j + 1, 0), lab(i, j, 1),
                         lab(i + 1, j, 1), lab(i + 1, j + 1, 1), lab(i, j + 1, 1)});
  return m;
}

// n x n plane quadrilateral cells of width 1 and height dy, each row
// shifted by shear times its height (counter-clockwise nodes, z = 0).
st_mesh st_plane(int n, double dy, double shear) {
  st_mesh m;
  m.hmin = std::min(dy, 1.0);
  auto lab = [n](int i, int j) { return j * (n + 1) + i + 1; };
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) m.x.push_back({i * 1.0 + shear * j * dy, j * dy, 0.0});
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) m.cells.push_back({lab(i, j), lab(i + 1, j), lab(i + 1, j + 1), lab(i, j + 1)});
  return m;
}

// Each cell as two prisms, or as six tetrahedra about its diagonal 1-7, or
// (a quadrilateral) as two triangles.
void st_prisms(st_mesh& m) {
  std::vector<st_cell> out;
  for (const st_cell& c : m.cells) {
    out.push_back({c[0], c[1], c[2], c[4], c[5], c[6]});
    out.push_back({c[0], c[2], c[3], c[4], c[6], c[7]});
  }
  m.cells = out;
}
void st_tetrahedra(st_mesh& m) {
  static constexpr int t[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
  std::vector<st_cell> out;
  for (const st_cell& c : m.cells)
    for (const auto& q : t) out.push_back({c[q[0]], c[q[1]], c[q[2]], c[q[3]]});
  m.cells = out;
}
void st_triangles(st_mesh& m) {
  std::vector<st_cell> out;
  for (const st_cell& c : m.cells) {
    out.push_back({c[0], c[1], c[2]});
    out.push_back({c[0], c[2], c[3]});
  }
  m.cells = out;
}

enum class st_kind { solid, plane, shell };
enum class st_cells { hexahedra, prisms, tetrahedra, quadrilaterals, triangles };
enum class st_material { elastic, elastic_plastic, solid_elastic, thermal };
struct st_family {
  const char* name;      // the test's name of it
  const char* elm_type;  // the ELM_TYPE word
  st_kind kind;
  st_cells cells;
  const char* options;  // the set's cards before its elements
  st_material material;
  bool nelem;  // the set card gives NELEM
  int ntype = 2;  // plane solids: 2 plane strain, 3 axisymmetric
};

// The inner radius of an axisymmetric mesh: a fifth of its cells' width, so
// that the hoop strain of the inner cells weighs.
constexpr double st_r_inner = 0.2;

const st_family st_families[] = {
    {"SOLAG", "SOLAG", st_kind::solid, st_cells::hexahedra, "NGAUS = 8\n", st_material::elastic, false},
    {"SSOLAG", "SSOLAG", st_kind::solid, st_cells::hexahedra, "NGAUS = 2\n", st_material::elastic, false},
    {"SPRISM", "SPRISM", st_kind::solid, st_cells::prisms, "NGAUS = 2\n", st_material::elastic, false},
    {"TSOLAG", "TSOLAG", st_kind::solid, st_cells::hexahedra, "", st_material::thermal, false},
    {"TSSOLA", "TSSOLA", st_kind::solid, st_cells::hexahedra, "NGAUS = 2\n", st_material::thermal, false},
    {"SOLID", "SOLID", st_kind::solid, st_cells::hexahedra, "NGAUS = 8, NREQS = 0\n", st_material::solid_elastic,
     true},
    {"PRISM", "PRISM", st_kind::solid, st_cells::prisms, "NGAUS = 2\n", st_material::elastic, false},
    {"TETRA standard", "TETRA", st_kind::solid, st_cells::tetrahedra, "STANDA\n", st_material::elastic, false},
    {"TETRA nodal", "TETRA", st_kind::solid, st_cells::tetrahedra, "NREQS = 0\n", st_material::elastic, false},
    {"QUAD4", "QUAD4", st_kind::plane, st_cells::quadrilaterals, "NGAUS = 2\n", st_material::solid_elastic, true},
    {"QUAD4 one point", "QUAD4", st_kind::plane, st_cells::quadrilaterals, "NGAUS = 1, STABS = 0.05\n",
     st_material::solid_elastic, true},
    {"QUADL", "QUADL", st_kind::plane, st_cells::quadrilaterals, "NGAUS = 4\n", st_material::elastic, false},
    {"LBST", "LBST", st_kind::shell, st_cells::triangles, "NREQS = 0\n", st_material::elastic_plastic, false},
    {"NBST", "NBST", st_kind::shell, st_cells::triangles, "NREQS = 0\n", st_material::elastic_plastic, false},
    {"TLBST", "TLBST", st_kind::shell, st_cells::triangles, "NREQS = 0\n", st_material::thermal, false},
    {"RBST", "RBST", st_kind::shell, st_cells::triangles, "NREQS = 0\n", st_material::elastic, false},
    {"BSQ", "BSQ", st_kind::shell, st_cells::quadrilaterals, "NREQS = 0\n", st_material::elastic_plastic, false},
    {"TR2D", "TR2D", st_kind::plane, st_cells::triangles, "NREQS = 0\n", st_material::elastic, false},
    {"TR2D axisymmetric", "TR2D", st_kind::plane, st_cells::triangles, "NREQS = 0\n", st_material::elastic, false, 3},
    {"TTR2D", "TTR2D", st_kind::plane, st_cells::triangles, "EULFRM, NREQS = 0\n", st_material::thermal, false},
};

struct st_case {
  std::string data;
  double endtm = 0.0, v0 = 0.0;
  int ndime = 3;
};

// The mesh of family f in shape s; thick the shell's thickness.
st_mesh st_mesh_of(const st_family& f, st_shape s, double& thick) {
  thick = 0.0;
  st_mesh m;
  if (f.kind == st_kind::solid && s == st_shape::distorted) {
    // a unit cube tending to a tetrahedron: its bottom face narrowed to
    // half its width along y, its top face to a tenth along x (the
    // smallest Jacobian at its points 0.53 of its largest); two of them
    // apart
    m.x = {{0, 0.25, 0}, {1, 0.25, 0}, {1, 0.75, 0}, {0, 0.75, 0},
           {0.45, 0, 1}, {0.55, 0, 1}, {0.55, 1, 1}, {0.45, 1, 1}};
    for (std::size_t n = 0; n < 8; ++n) {
      const auto p = m.x[n];
      m.x.push_back({p[0] + 2.0, p[1], p[2]});
    }
    m.cells = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}};
    m.hmin = 0.4;
  } else if (f.kind == st_kind::solid) {
    m = st_box(s);
  } else if (f.kind == st_kind::plane && s == st_shape::jittered) {
    // 4 x 4 unit squares, every node moved by up to 0.3 along each axis (the
    // nodes of the left side along it alone: an axisymmetric mesh stays off
    // the axis)
    m = st_plane(4, 1.0, 0.0);
    std::mt19937 gen(7u);
    for (auto& p : m.x)
      for (int i = p[0] > 0.0 ? 0 : 1; i < 2; ++i) p[std::size_t(i)] += (double(gen()) / 4294967295.0 * 2.0 - 1.0) * 0.3;
    m.hmin = 0.4;
  } else if (f.kind == st_kind::plane && s == st_shape::small_cell) {
    // 3 x 3 cells whose middle row and column are a fifth as wide: a small
    // cell amid cells five times its size
    m = st_plane(3, 1.0, 0.0);
    const double at[4] = {0.0, 1.0, 1.2, 2.2};
    for (auto& p : m.x) {
      p[0] = at[int(std::lround(p[0]))];
      p[1] = at[int(std::lround(p[1]))];
    }
    m.hmin = 0.2;
  } else if (f.kind == st_kind::plane) {
    m = st_plane(2, s == st_shape::thin ? 0.05 : s == st_shape::short_side ? 0.2 : 1.0,
                 s == st_shape::sheared ? 1.0 : 0.0);
  } else {
    m = st_plane(3, s == st_shape::short_side ? 0.2 : 1.0, s == st_shape::sheared ? 1.0 : 0.0);
    thick = s == st_shape::cube ? 1.0 : s == st_shape::thin ? 0.05 : 0.1;
    m.hmin = s == st_shape::short_side ? 0.2 : 1.0;
  }
  if (f.cells == st_cells::prisms) st_prisms(m);
  if (f.cells == st_cells::tetrahedra) st_tetrahedra(m);
  if (f.cells == st_cells::triangles) st_triangles(m);
  if (f.ntype == 3)
    for (auto& p : m.x) p[0] += st_r_inner;
  return m;
}

// The data file of a free body of family f and shape s, Poisson's ratio nu,
// step factor dtscal; its end time about st_steps increments of the
// dilatational wave across the smallest spacing (half the plate's cells for
// the shells, whose membrane wave crosses their triangles' heights).
st_case st_data(const st_family& f, st_shape s, double nu, double dtscal) {
  double thick = 0.0;
  const st_mesh m = st_mesh_of(f, s, thick);
  const int ndime = f.kind == st_kind::plane ? 2 : 3;
  const bool thermal = f.material == st_material::thermal;
  // POISS = 0 of the thermal material reads as no value: a ratio that rounds to it
  if (thermal && nu == 0.0) nu = 1.0e-4;
  const double lambda = st_e * nu / ((1.0 + nu) * (1.0 - 2.0 * nu)), mu = st_e / (2.0 * (1.0 + nu));
  const double cd = std::sqrt((lambda + 2.0 * mu) / st_rho);
  st_case c;
  c.endtm = st_steps * dtscal * m.hmin / cd * (f.kind == st_kind::shell ? 0.5 : 0.6);
  c.v0 = 1.0e-4 * cd;
  c.ndime = ndime;

  // Velocities from a fixed seed, their mean taken out (no drift of the body).
  const std::vector<std::array<double, 3>> v = tk::free_body_velocities(m.x.size(), ndime, c.v0);

  std::ostringstream d;
  d.precision(12);
  d << "TITLE: free body\nCONTROL: NDIME = " << ndime << ", NDOFN = " << ndime
    << (f.kind == st_kind::plane ? ", NTYPE = " + std::to_string(f.ntype) : "") << ", OFFAEM" << (thermal ? ", COUPLE, NDOFT = 1" : "")
    << "\nTIME: ENDTM = " << c.endtm << ", DTSCAL = " << dtscal << "\nOUTPUT: TOUTD = " << c.endtm / 10.0 << "\n"
    << (thermal ? "THERMAL: TDTUSE = 0\n" : "") << "END_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'BODY'\n";
  for (std::size_t n = 0; n < m.x.size(); ++n) {
    d << n + 1;
    for (int i = 0; i < ndime; ++i) d << " " << m.x[n][std::size_t(i)];
    d << "\n";
  }
  d << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\n";
  switch (f.material) {
    case st_material::thermal:
      d << "DEFINITION: MATNO = 1, MATYPE = 4, ISOTRO, MISES, IHNONE, THERMA\nDENS = " << st_rho
        << ", YOUNG = " << st_e << ", POISS = " << nu << "\nUNIAX = 1.0E9\nHCAPC = 4.6E8, HCOND = 50\n";
      break;
    case st_material::elastic_plastic:
      d << "DEFINITION: MATNO = 1, MISES, IHLINE, MATYPE = 1\nYOUNG = " << st_e << ", POISS = " << nu
        << ", DENS = " << st_rho << "\nUNIAX = 1.0E9, HARDS = 1000\n";
      break;
    default:
      d << "DEFINITION: MATNO = 1, MATYPE = " << (f.material == st_material::solid_elastic ? "3, ELASTI" : "1")
        << "\nYOUNG = " << st_e << ", POISS = " << nu << ", DENS = " << st_rho << "\n";
  }
  d << "END_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = ";
  if (f.kind == st_kind::shell)
    d << "SHELL2\nNUMAT = 1, THICK = " << thick << ", NLAYR = 3\n";
  else
    d << "SOLID\nNUMAT = 1\n";
  d << "END_SECTION\nSET_DEFINITION\nELM_TYPE: " << f.elm_type << ", ELSNAM = 'BODY'";
  if (f.nelem) d << ", NELEM = " << m.cells.size();
  d << "\n" << f.options;
  for (std::size_t e = 0; e < m.cells.size(); ++e) {
    d << e + 1 << " 1";
    for (int n : m.cells[e]) d << " " << n;
    d << "\n";
  }
  tk::write_free_body_end(d, m.x.size(), v, ndime);
  c.data = d.str();
  return c;
}

// Runs the case (testkit/free_body_runs.h): empty when it ended normally
// with every displacement within 5 v t (v the largest velocity, sqrt(ndime)
// v0), else why not.
std::string st_run(const st_family& f, st_shape s, double nu, double dtscal) {
  const st_case c = st_data(f, s, nu, dtscal);
  return tk::free_body_run(c.data, c.ndime, c.v0, c.endtm);
}

constexpr double st_poisson[] = {0.0, 0.3, 0.35, 0.45, 0.49};

class StepStability : public testing::TestWithParam<int> {};

// Every shape and Poisson's ratio at DTSCAL 0.9; at 0.8, which a linear
// central-difference step stable at 0.9 keeps stable, nu = 0.3 only.
TEST_P(StepStability, AFreeBodyWithRandomVelocitiesStaysBoundedAtDtscal08And09) {
  const st_family& f = st_families[GetParam()];
  for (st_shape s : st_shapes)
    for (double nu : st_poisson)
      for (double dtscal : {0.8, 0.9}) {
        if (dtscal == 0.8 && nu != 0.3) continue;
        const std::string why = st_run(f, s, nu, dtscal);
        EXPECT_EQ(why, "") << f.name << ", " << st_shape_name(s) << ", nu " << nu << ", DTSCAL " << dtscal;
      }
}

INSTANTIATE_TEST_SUITE_P(Families, StepStability, testing::Range(0, int(std::size(st_families))),
                         [](const testing::TestParamInfo<int>& i) {
                           std::string n = st_families[i.param].name;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

// The plane solids' bounds also hold for irregular elements with
// neighbours of every shape: a plane mesh of jittered squares, and a small
// cell amid large ones (whose nodes' masses the triangles' patches and
// QUADL's elements share with the large ones).
TEST(StepStabilityTriangles, AJitteredMeshAndASmallCellStayBoundedAtDtscal09) {
  for (const st_family& f : st_families) {
    if (f.kind != st_kind::plane) continue;
    for (st_shape s : {st_shape::jittered, st_shape::small_cell})
      for (double nu : {0.0, 0.3, 0.49})
        EXPECT_EQ(st_run(f, s, nu, 0.9), "") << f.name << ", " << st_shape_name(s) << ", nu " << nu;
  }
}

// Nor is it more careful than it must be on the jittered mesh: it fails at
// DTSCAL 1.5 (the vertices' own thirds of their elements' masses left it
// stable to 1.51-1.59).
TEST(StepStabilityTriangles, AJitteredMeshFailsAtDtscal15) {
  for (const st_family& f : st_families) {
    if (f.cells != st_cells::triangles || f.kind != st_kind::plane) continue;
    for (double nu : {0.0, 0.3, 0.49}) EXPECT_NE(st_run(f, st_shape::jittered, nu, 1.5), "") << f.name << ", nu " << nu;
  }
}

// The hexahedra take the distorted cube, the solid-shells (SSOLAG, TSSOLA)
// with the stiffening of their narrow faces (which without it took them
// unstable from DTSCAL 0.3 on).
bool st_distorted_row(const st_family& f) { return f.cells == st_cells::hexahedra; }

// The hexahedra's bound also holds for a strongly distorted cell, whose
// centre strains couple with its hourglass modes (stable at DTSCAL 0.9 only
// with the growth of the bound by the distortion: without it the cube ran
// stable to 0.754, 0.896 and 0.943 at nu 0, 0.3 and 0.49).
TEST(StepStabilityHexahedra, ADistortedCubeStaysBoundedAtDtscal09) {
  for (const st_family& f : st_families) {
    if (!st_distorted_row(f)) continue;
    for (double nu : {0.0, 0.3, 0.49})
      EXPECT_EQ(st_run(f, st_shape::distorted, nu, 0.9), "") << f.name << ", distorted cube, nu " << nu;
  }
}

// The highest stable DTSCAL by bisection between 0.3 and 3 (to 1/512 of
// the interval), per family, shape and Poisson's ratio.
TEST(StepStabilityFactors, DISABLED_HighestStableFactors) {
  for (const st_family& f : st_families) {
    std::vector<st_shape> shapes(std::begin(st_shapes), std::end(st_shapes));
    if (f.kind == st_kind::plane) shapes.insert(shapes.end(), {st_shape::jittered, st_shape::small_cell});
    if (st_distorted_row(f)) shapes.push_back(st_shape::distorted);
    for (st_shape s : shapes)
      tk::print_highest_stable_factors(std::string(f.name) + ", " + st_shape_name(s), st_poisson,
                                       [&](double nu, double x) { return st_run(f, s, nu, x).empty(); });
  }
}

}  // namespace
