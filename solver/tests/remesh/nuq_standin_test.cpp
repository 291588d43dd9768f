// The stand-in outside mesher run on batch files that prenuq writes: the
// boundary lines become chains of element edges through their points, the
// elements fill the surface exactly and none is turned over, the conditions
// reach the nodes of the conditioned lines and points, runs repeat, a
// malformed batch file leaves no mesh file, and the fixture file is copied.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "input/name_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/ifx_db.h"
#include "remesh/bound_lines.h"
#include "remesh/meshmo_db.h"
#include "remesh/prenuq.h"
#include "remesh/rnmesh.h"
#include "testkit/cards.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace mm = vosk::meshmo_db;

namespace {

using xy_t = std::pair<double, double>;

// The mesh file as written, read without the solver's reader.
struct mesh_file {
  std::vector<xy_t> xy;
  int nnode = 0;
  std::vector<std::vector<int>> el;
  std::map<int, std::pair<int, int>> fix;
};

mesh_file parse(const std::string& path) {
  std::string text = tk::slurp(path);
  std::replace(text.begin(), text.end(), ',', ' ');
  std::istringstream f(text);
  mesh_file m;
  std::string w;
  int n = 0, ne = 0;
  f >> w >> n;
  EXPECT_EQ(w, "NUMNP=");
  for (int i = 0; i < n; ++i) {
    int k = 0;
    double x = 0, y = 0;
    f >> k >> x >> y;
    EXPECT_EQ(k, i + 1);
    m.xy.push_back({x, y});
  }
  std::string a, b;
  f >> a >> m.nnode >> b >> ne;
  EXPECT_EQ(a + b, "NNODE=NELEM=");
  for (int e = 0; e < ne; ++e) {
    int k = 0;
    f >> k;
    std::vector<int> v(std::size_t(m.nnode));
    for (int& x : v) f >> x;
    m.el.push_back(v);
  }
  f >> w;
  EXPECT_EQ(w, "NEWFIX");
  for (;;) {
    f >> w;
    if (!f || w == "ENDBOU") break;
    int cx = 0, cy = 0;
    f >> cx >> cy;
    m.fix[std::stoi(w)] = {cx, cy};
  }
  EXPECT_EQ(w, "ENDBOU");
  return m;
}

double cross(const xy_t& a, const xy_t& b, const xy_t& c) {
  return (b.first - a.first) * (c.second - a.second) - (b.second - a.second) * (c.first - a.first);
}

class NuqStandin : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    unsetenv("REMESH_PROBLEM_TYPE");
    unsetenv("NUQ_STANDIN_FIXTURE");
    ctrl_db::ndime = 2;
    ctrl_db::ndofn = 2;
    ifx_db::nd1 = 2;
    name_db::input_path = dir.path().string();
    name_db::output = "plate";
  }
  void TearDown() override {
    unsetenv("NUQ_STANDIN_FIXTURE");
    tk::reset_all();
  }

  // Contours of the points (nl points each), every side free, cut into
  // polylines (one per side in zone remeshing); then the batch file.
  void batch(const std::vector<xy_t>& p, const std::vector<int>& nl, int nnode, double size,
             const std::vector<std::array<int, 3>>& fixes = {}) {
    pts = p;
    counts = nl;
    mm::nelbnd = int(p.size());
    mm::cdbnd.allocate(2, mm::nelbnd);
    for (int j = 1; j <= mm::nelbnd; ++j) mm::cdbnd(1, j) = p[j - 1].first, mm::cdbnd(2, j) = p[j - 1].second;
    mm::nlbnd.allocate(int(nl.size()));
    for (int l = 1; l <= int(nl.size()); ++l) mm::nlbnd(l) = nl[std::size_t(l - 1)];
    ifx_b.allocate(3, mm::nelbnd);
    for (auto [j, cx, cy] : fixes) ifx_b(1, j) = cx, ifx_b(2, j) = cy;
    ivec fs(mm::nelbnd);
    fs.fill(1);
    plines(mm::nelbnd, mm::cdbnd, mm::nlbnd, fs, ifx_b);
    mm::r_elm_size = size;
    auto s = tk::catch_stop([&] { prenuq(10000.0, nnode, mm::nelbnd, mm::cdbnd, mm::nlbnd, ifx_b); });
    ASSERT_FALSE(s.stopped) << s.screen;
  }
  tk::run_result mesher() { return tk::run_program(VOSK_NUQ_EXE, {"-n", "-b", "plate.bnx"}, dir.path().string()); }
  mesh_file run_ok() {
    auto r = mesher();
    EXPECT_EQ(r.status, 0) << r.screen;
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("plate.nuq")));
    return parse(dir.file("plate.nms"));
  }

  // The contour sides (scaled) in order: side j from point j to the next
  // point of its contour.
  std::vector<std::pair<xy_t, xy_t>> sides() const {
    std::vector<std::pair<xy_t, xy_t>> s;
    for (std::size_t l = 0, f = 0; l < counts.size(); f += std::size_t(counts[l]), ++l)
      for (std::size_t i = 0; i < std::size_t(counts[l]); ++i) {
        const auto& a = pts[f + i];
        const auto& b = pts[f + (i + 1) % std::size_t(counts[l])];
        s.push_back({{a.first * 1e4, a.second * 1e4}, {b.first * 1e4, b.second * 1e4}});
      }
    return s;
  }
  // p on the side s, within the rounding of the mesh file's 15 digits
  // (1e-10 at the scaled size of 1e4).
  static bool on(const std::pair<xy_t, xy_t>& s, const xy_t& p) {
    const double len = std::hypot(s.second.first - s.first.first, s.second.second - s.first.second);
    const double t = ((p.first - s.first.first) * (s.second.first - s.first.first) +
                      (p.second - s.first.second) * (s.second.second - s.first.second)) / (len * len);
    const double off = 1e-12 + 1e-9 / len;
    return std::abs(cross(s.first, s.second, p)) <= 1e-9 * len * len + 1e-9 * len && t >= -off && t <= 1 + off;
  }

  // Every element turns counter-clockwise at each corner; the areas sum to
  // the area the contours enclose (even-odd); each side of the contours is
  // covered by boundary edges of the mesh end to end; every contour point
  // not in skip is a node.
  void check_mesh(const mesh_file& m, double area, const std::set<int>& skip = {},
                  std::vector<std::pair<xy_t, xy_t>> sd = {}) {
    ASSERT_FALSE(m.el.empty());
    double sum = 0.0;
    std::map<std::pair<int, int>, int> edges;
    for (const auto& e : m.el) {
      const std::size_t n = e.size();
      for (std::size_t i = 0; i < n; ++i) {
        ASSERT_GE(e[i], 1);
        ASSERT_LE(e[i], int(m.xy.size()));
        EXPECT_GT(cross(m.xy[std::size_t(e[(i + n - 1) % n] - 1)], m.xy[std::size_t(e[i] - 1)],
                        m.xy[std::size_t(e[(i + 1) % n] - 1)]),
                  0.0);
        ++edges[{std::min(e[i], e[(i + 1) % n]), std::max(e[i], e[(i + 1) % n])}];
      }
      for (std::size_t i = 1; i + 1 < n; ++i)
        sum += cross(m.xy[std::size_t(e[0] - 1)], m.xy[std::size_t(e[i] - 1)], m.xy[std::size_t(e[i + 1] - 1)]) / 2;
    }
    EXPECT_NEAR(sum, area * 1e8, 1e-12 * area * 1e8);
    if (sd.empty()) sd = sides();
    std::vector<double> covered(sd.size(), 0.0);
    for (const auto& [e, count] : edges) {
      EXPECT_LE(count, 2);
      if (count != 1) continue;
      const auto &a = m.xy[std::size_t(e.first - 1)], &b = m.xy[std::size_t(e.second - 1)];
      bool found = false;
      for (std::size_t s = 0; s < sd.size() && !found; ++s)
        if (on(sd[s], a) && on(sd[s], b)) covered[s] += std::hypot(b.first - a.first, b.second - a.second), found = true;
      EXPECT_TRUE(found) << "boundary edge " << e.first << "-" << e.second << " off the contours";
    }
    for (std::size_t s = 0; s < sd.size(); ++s) {
      const double len = std::hypot(sd[s].second.first - sd[s].first.first, sd[s].second.second - sd[s].first.second);
      EXPECT_NEAR(covered[s], len, 1e-12 * len + 1e-9) << "side " << s + 1;
    }
    for (std::size_t j = 0; j < pts.size(); ++j) {
      if (skip.count(int(j) + 1)) continue;
      // As the batch file and the mesh file round it (15 digits).
      const xy_t p{pts[j].first * 1e4, pts[j].second * 1e4};
      EXPECT_TRUE(std::any_of(m.xy.begin(), m.xy.end(), [&](const xy_t& q) {
        return std::hypot(q.first - p.first, q.second - p.second) <= 1e-9;
      })) << "point " << j + 1 << " is no node";
    }
  }

  // The nodes lying on the sides whose numbers are given.
  std::set<int> nodes_on(const mesh_file& m, const std::set<int>& side_numbers) const {
    const auto sd = sides();
    std::set<int> r;
    for (std::size_t n = 0; n < m.xy.size(); ++n)
      for (int s : side_numbers)
        if (on(sd[std::size_t(s - 1)], m.xy[n])) r.insert(int(n) + 1);
    return r;
  }
  // The edges of the mesh that one element alone has (its boundary).
  static std::vector<std::pair<xy_t, xy_t>> boundary_edges(const mesh_file& m) {
    std::map<std::pair<int, int>, int> count;
    for (const auto& e : m.el)
      for (std::size_t i = 0; i < e.size(); ++i)
        ++count[{std::min(e[i], e[(i + 1) % e.size()]), std::max(e[i], e[(i + 1) % e.size()])}];
    std::vector<std::pair<xy_t, xy_t>> r;
    for (const auto& [e, n] : count)
      if (n == 1) r.push_back({m.xy[std::size_t(e.first - 1)], m.xy[std::size_t(e.second - 1)]});
    return r;
  }
  static double length(const std::pair<xy_t, xy_t>& e) {
    return std::hypot(e.second.first - e.first.first, e.second.second - e.first.second);
  }
  // A batch file written by hand: the points, lines through them (a
  // NurbsLine each), surfaces of lines, structured divisions per line (0 by
  // the size), quadrilaterals (or the element type given) at the size,
  // with the codes (line, x, y) on lines.
  void hand_batch(const std::vector<xy_t>& p, const std::vector<std::vector<int>>& lines,
                  const std::vector<std::vector<int>>& surfaces, const std::vector<int>& ndiv, double size,
                  const char* type = "Quadril", const std::vector<std::array<int, 3>>& held = {}) {
    pts = p;
    const std::string E4 = "escape escape escape escape ";
    std::ostringstream b;
    b.precision(17);
    b << E4 << "Files SaveAs \n" << dir.file("plate.nuq") << "\n" << E4 << "geometry create point \n";
    for (const auto& [x, y] : p) b << x * 1e4 << " " << y * 1e4 << " 0\n";
    for (const auto& l : lines) {
      b << "escape \n" << E4 << "geometry create NurbsLine \nJoin \n";
      for (std::size_t i = 0; i + 1 < l.size(); ++i) b << l[i] << "\n";
      b << "LastPoint \n" << l.back() << "\n";
    }
    b << "escape \n" << E4 << "geometry create NurbsSurface \n";
    for (const auto& f : surfaces) {
      for (int k : f) b << k << "\n";
      b << "escape \n";
    }
    for (auto [k, cx, cy] : held)
      b << E4 << "data cond assign Line-Constraints change " << cx << " 0.0 " << cy << " 0.0 0 0.0\n " << k
        << "\nescape \n";
    b << E4 << "Meshing Structured Lines \n";
    for (std::size_t k = 0; k < ndiv.size(); ++k)
      if (ndiv[k] > 0) b << ndiv[k] << "\n" << k + 1 << "\nescape \n";
    b << "escape \n" << E4 << "Meshing ElemType " << type << " 1: \nescape \n" << E4 << "Meshing Generate \n"
      << size * 1e4 << "\n" << E4 << "Files WriteCalcFile \n" << dir.file("plate.nms") << "\n" << E4 << "Quit \nYes\n";
    tk::spit(dir.file("plate.bnx"), b.str());
  }
  // The sides joining points a and b (1-based), scaled.
  std::pair<xy_t, xy_t> side(int a, int b) const {
    const auto &p = pts[std::size_t(a - 1)], &q = pts[std::size_t(b - 1)];
    return {{p.first * 1e4, p.second * 1e4}, {q.first * 1e4, q.second * 1e4}};
  }
  static std::set<int> keys(const mesh_file& m) {
    std::set<int> r;
    for (const auto& [n, c] : m.fix) r.insert(n);
    return r;
  }

  tk::tmpdir dir;
  imat ifx_b;
  std::vector<xy_t> pts;
  std::vector<int> counts;
};

// Plate 3 x 3 with a hole 1 x 1; its bottom points fixed in y, so that the
// bottom side is a polyline with the code (0, 1).
const std::vector<xy_t> plate = {{0, 0}, {3, 0}, {3, 3}, {0, 3}, {1, 1}, {2, 1}, {2, 2}, {1, 2}};
const std::vector<std::array<int, 3>> bottom_fixed = {{1, 0, 1}, {2, 0, 1}};

TEST_F(NuqStandin, PlateWithHoleInTrianglesAndQuadrilaterals) {
  struct variant {
    const char* what;
    int ltype, nnode;
  };
  for (auto v : {variant{"polylines, triangles", 1, 3}, variant{"NURBS lines, quadrilaterals", 2, 4}}) {
    SCOPED_TRACE(v.what);
    SetUp();
    mm::ltype = v.ltype;
    batch(plate, {4, 4}, v.nnode, 0.3, bottom_fixed);
    const auto m = run_ok();
    EXPECT_EQ(m.nnode, v.nnode);
    check_mesh(m, 8.0);
    // The nodes of the bottom side are fixed in y, no other node is fixed.
    const auto bottom = nodes_on(m, {1});
    EXPECT_EQ(keys(m), bottom);
    for (const auto& [n, c] : m.fix) EXPECT_EQ(c, (std::pair<int, int>{0, 1}));
    // Sides are cut into parts of about the size. Triangles: 3 / 0.3 = 10
    // parts of an outer side, 1 / 0.3 -> 3 of a side of the hole. The
    // triangles of quadrilaterals are made at 0.6, 5 and 1.67 -> 2 parts,
    // each then halved.
    EXPECT_EQ(bottom.size(), 11u);
    EXPECT_EQ(nodes_on(m, {5}).size(), v.nnode == 4 ? 5u : 4u);
  }
}

TEST_F(NuqStandin, OneContourOfOnePolylineAndSlantedSides) {
  // A single polyline round a trapezoid (the batch file ends the lines with
  // "collapse model" and "delete point 1:", which change nothing).
  batch({{0, 0}, {2, 0}, {1.5, 1}, {0.25, 1}}, {4}, 3, 0.2);
  const auto m = run_ok();
  check_mesh(m, (2.0 + 1.25) / 2.0);
  EXPECT_TRUE(m.fix.empty());
}

TEST_F(NuqStandin, TwoPlatesSideBySideAreTwoSurfaces) {
  // Neither box lies inside the other: two surfaces, meshed apart.
  batch({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {4, 0}, {4, 0.5}, {2, 0.5}}, {4, 4}, 3, 0.25);
  const auto m = run_ok();
  check_mesh(m, 1.0 + 1.0);
  // No element joins the two plates.
  for (const auto& e : m.el) {
    bool left = false, right = false;
    for (int n : e) (m.xy[std::size_t(n - 1)].first <= 10000 ? left : right) = true;
    EXPECT_FALSE(left && right);
  }
}

TEST_F(NuqStandin, ZoneWithCollapsedPointsStructuredLinesAndPointConditions) {
  // The zone case of the batch file, size 2: point 2 is collapsed (sides 1
  // and 2 make line 6 of 2 divisions, so (2, 0) is a node and (3, 0) not);
  // side 3 (1 size long) stays one edge, side 4 (2.5 sizes) takes 3
  // divisions, side 5 one. Points 4 (1, 0), 5 (1, 1) and 1 (0, 1) are fixed:
  // line 4 gets the codes (1, 0) its ends share, line 5 (0, 1); point
  // conditions at 1, 4 and 5.
  mm::r_elm_zone = true;
  batch({{0, 0}, {3, 0}, {4, 0}, {4, 2}, {-1, 2}}, {5}, 3, 2.0, {{4, 1, 0}, {5, 1, 1}, {1, 0, 1}});
  const auto m = run_ok();
  // Line 6 runs straight from point 1 to point 3.
  auto sd = sides();
  sd[0].second = sd[1].second;
  sd.erase(sd.begin() + 1);
  check_mesh(m, 9.0, {2}, sd);
  EXPECT_NE(std::find(m.xy.begin(), m.xy.end(), xy_t{20000, 0}), m.xy.end());
  EXPECT_EQ(std::find(m.xy.begin(), m.xy.end(), xy_t{30000, 0}), m.xy.end());
  EXPECT_EQ(nodes_on(m, {4}).size(), 4u);
  EXPECT_EQ(nodes_on(m, {3}).size(), 2u);
  EXPECT_EQ(nodes_on(m, {5}).size(), 2u);
  // The conditions: every node of line 4 (1, 0); the later line 5 at point
  // 5, then the point condition (1, 1) there; point 1 (0, 1).
  std::map<int, std::pair<int, int>> want;
  for (int n : nodes_on(m, {4})) want[n] = {1, 0};
  auto node = [&](double x, double y) {
    return int(std::find(m.xy.begin(), m.xy.end(), xy_t{x * 1e4, y * 1e4}) - m.xy.begin()) + 1;
  };
  want[node(-1, 2)] = {1, 1};
  want[node(0, 0)] = {0, 1};
  EXPECT_EQ(m.fix, want);
}

TEST_F(NuqStandin, RunsRepeatAndTheSolverReadsTheFile) {
  batch(plate, {4, 4}, 3, 0.3, bottom_fixed);
  ASSERT_EQ(mesher().status, 0);
  const std::string first = tk::slurp(dir.file("plate.nms"));
  ASSERT_EQ(mesher().status, 0);
  EXPECT_EQ(tk::slurp(dir.file("plate.nms")), first);
  // The solver's reader takes the file: the nodes come back divided by the
  // scale; the fixities go to the new labels.
  const auto m = parse(dir.file("plate.nms"));
  tk::card_deck deck(first);
  ctrl_db::ndime = 2;
  ifx_db::nd1 = 2;
  mm::maxnn = 1000;
  rnmesh(10000.0, false);
  ASSERT_EQ(mm::numpn, int(m.xy.size()));
  for (int n = 1; n <= mm::numpn; ++n) {
    EXPECT_EQ(mm::coorn(1, n), m.xy[std::size_t(n - 1)].first / 10000.0);
    EXPECT_EQ(mm::coorn(2, n), m.xy[std::size_t(n - 1)].second / 10000.0);
  }
  EXPECT_EQ(mm::ne_new, int(m.el.size()));
  newfix();
  EXPECT_EQ(ifx_db::nifx, int(m.fix.size()));
  EXPECT_EQ(ifx_db::head->ifix(1), 1000 + m.fix.begin()->first);
}

TEST_F(NuqStandin, MalformedBatchLeavesNoMeshFile) {
  batch(plate, {4, 4}, 3, 0.3);
  const auto good = tk::lines_of(dir.file("plate.bnx"));
  auto find = [&](const std::string& s) {
    for (std::size_t i = 0; i < good.size(); ++i)
      if (good[i] == s) return i;
    ADD_FAILURE() << s;
    return std::size_t(0);
  };
  const std::string E4 = "escape escape escape escape ";
  const std::size_t surf = find(E4 + "geometry create NurbsSurface ");
  struct bad {
    const char* what;
    std::size_t at;  // line replaced
    std::string by;
    bool insert = false;  // inserted before it instead
  };
  // An unknown command; a surface missing one of its lines (its loops do
  // not close: found while meshing); the hole's corner (2, 2) moved out to
  // (4, 2), across the plate's side; a non-number in the element size.
  const std::size_t gen = find(E4 + "Meshing Generate ");
  const std::string P2 = "    0.200000000000000E+05", P4 = "    0.400000000000000E+05",
                    Z = "    0.000000000000000E+00";
  for (const auto& b : {bad{"unknown command", find(E4 + "Files SaveAs "), E4 + "geometry create sphere ", true},
                        bad{"open loop", surf + 1, "escape "}, bad{"crossing loops", find(P2 + P2 + Z), P4 + P2 + Z},
                        bad{"size", gen + 1, " size"}}) {
    SCOPED_TRACE(b.what);
    auto lines = good;
    if (b.insert) lines.insert(lines.begin() + std::ptrdiff_t(b.at), b.by);
    else lines[b.at] = b.by;
    std::filesystem::remove(dir.file("plate.nms"));
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    tk::spit(dir.file("plate.bnx"), text);
    const auto r = mesher();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.screen.find("nuq.exe: "), std::string::npos) << r.screen;
    EXPECT_FALSE(std::filesystem::exists(dir.file("plate.nms")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("plate.nms.part")));
  }
}

TEST_F(NuqStandin, FixtureFileIsCopied) {
  batch(plate, {4, 4}, 3, 0.3);
  const std::string fixture = "NUMNP= 3\n1 0 0\n2 1 0\n3 0 1\nNNODE= 3, NELEM= 1\n1 1 2 3\nNEWFIX\nENDBOU\n";
  tk::spit(dir.file("fixture.txt"), fixture);
  setenv("NUQ_STANDIN_FIXTURE", dir.file("fixture.txt").c_str(), 1);
  ASSERT_EQ(mesher().status, 0);
  EXPECT_EQ(tk::slurp(dir.file("plate.nms")), fixture);
  // A fixture that does not exist: an error and no mesh file.
  std::filesystem::remove(dir.file("plate.nms"));
  setenv("NUQ_STANDIN_FIXTURE", dir.file("none.txt").c_str(), 1);
  EXPECT_NE(mesher().status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("plate.nms")));
}

// Quadrilaterals of about the size asked for: on a square at 1/24 and
// 1/48, the plate with its hole at 0.1 and an L of three unit squares at
// 0.05 the count is within a quarter of the area over the size squared (576,
// 2304, 800, 1200), and the boundary keeps its chain at the size (a side of
// the square cut into 24 or 48 edges).
TEST_F(NuqStandin, QuadrilateralsOfAboutTheSize) {
  const std::vector<xy_t> ell = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  const std::vector<xy_t> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  struct shape {
    const char* what;
    const std::vector<xy_t>& p;
    std::vector<int> nl;
    double size, area;
    int side_edges;
  };
  for (const shape& c : {shape{"square at 1/24", square, {4}, 1.0 / 24, 1.0, 24},
                         shape{"square at 1/48", square, {4}, 1.0 / 48, 1.0, 48},
                         shape{"plate with hole", plate, {4, 4}, 0.1, 8.0, 0},
                         shape{"L of three unit squares", ell, {6}, 0.05, 3.0, 0}}) {
    SCOPED_TRACE(c.what);
    SetUp();
    mm::ltype = 2;
    batch(c.p, c.nl, 4, c.size);
    const auto m = run_ok();
    check_mesh(m, c.area);
    const double want = c.area / (c.size * c.size);
    EXPECT_NEAR(double(m.el.size()) / want, 1.0, 0.25) << m.el.size() << " quadrilaterals for " << want;
    if (c.side_edges > 0) {
      EXPECT_EQ(nodes_on(m, {1}).size(), std::size_t(c.side_edges + 1));
    }
  }
}


// A loop cut into lines of one side each (a regular polygon turning 18 or
// 17.1 degrees at each point, every point a corner) at the size of its
// sides. A count that is even for the loop leaves every line one edge: the
// 20 sides stay 20 boundary edges (halving each line of odd count would
// give 40 of half the size); an odd loop halves one side only, 22 edges of
// which two are half. The count stays within a quarter of area / size^2:
// n R^2 sin(2 pi / n) / 2 over (2 R sin(pi / n))^2 = 31.57 and 34.83.
TEST_F(NuqStandin, AnEvenCountPerLoopLeavesLinesOfOneSideWhole) {
  struct row {
    int n;
    std::size_t edges, halves;
    double want;
  };
  for (const row& r : {row{20, 20, 0, 31.57}, row{21, 22, 2, 34.83}}) {
    SCOPED_TRACE(r.n);
    SetUp();
    std::vector<xy_t> p;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < r.n; ++i) p.push_back({std::cos(2 * pi * i / r.n), std::sin(2 * pi * i / r.n)});
    const double side = 2 * std::sin(pi / r.n);
    batch(p, {r.n}, 4, side);
    const auto m = run_ok();
    check_mesh(m, r.n * std::sin(2 * pi / r.n) / 2);
    const auto be = boundary_edges(m);
    EXPECT_EQ(be.size(), r.edges);
    std::size_t halves = 0;
    for (const auto& e : be) {
      const double f = length(e) / (side * 1e4);
      EXPECT_TRUE(std::abs(f - 1) < 1e-9 || std::abs(f - 0.5) < 1e-9) << f;
      halves += std::abs(f - 0.5) < 1e-9;
    }
    EXPECT_EQ(halves, r.halves);
    EXPECT_NEAR(double(m.el.size()) / r.want, 1.0, 0.25) << m.el.size();
  }
}

// A block whose held base (5 sides of 1.04 on a straight line, 5.2 long)
// makes the loop's count odd, its other sides lines of one side each (a
// corner at every point) and a top of 6: the base is cut evenly into 6
// edges of 0.867 (the squared logarithm of edge over size, 6 x 0.0205 =
// 0.123, comes nearer than 4 of 1.3 or than halving a side of 1), so that
// every corner of the base and top stays between two quadrilaterals' sides.
// Its inner points are no nodes; its ends are, and its 7 nodes lie on it,
// held; no other node is held; 16 boundary edges, none shorter than 0.867.
TEST_F(NuqStandin, AStraightHeldLineTakesTheLoopsOddCount) {
  const std::vector<xy_t> p = {{0, 0},    {1.04, 0},  {2.08, 0}, {3.12, 0},     {4.16, 0},
                               {5.2, 0},  {5.5, 0.95}, {5.2, 1.9}, {-0.8, 1.9}, {-0.7, 0.95}};
  std::vector<std::array<int, 3>> held;
  for (int j = 1; j <= 6; ++j) held.push_back({j, 1, 1});
  batch(p, {10}, 4, 1.0, held);
  const auto m = run_ok();
  // The trapezoid (0,0) (5.2,0) (5.2,1.9) (-0.8,1.9), 10.64, and the two
  // bulges beside it, triangles of 1.9 x 0.3 / 2 and |0.1 x -1.9 - -0.95 x
  // 0.8| / 2, 0.285 each.
  const double area = 10.64 + 0.285 + 0.285;
  check_mesh(m, area, {2, 3, 4, 5},
             {side(1, 6), side(6, 7), side(7, 8), side(8, 9), side(9, 10), side(10, 1)});
  const auto base = nodes_on(m, {1, 2, 3, 4, 5});
  ASSERT_EQ(base.size(), 7u);
  std::set<double> xs;
  for (int n : base) xs.insert(std::round(m.xy[std::size_t(n - 1)].first * 1e3) / 1e3);
  std::set<double> want;
  for (int j = 0; j <= 6; ++j) want.insert(std::round(52000.0 * j / 6 * 1e3) / 1e3);
  EXPECT_EQ(xs, want);
  EXPECT_EQ(keys(m), base);
  for (const auto& [n, c] : m.fix) EXPECT_EQ(c, (std::pair<int, int>{1, 1}));
  const auto be = boundary_edges(m);
  EXPECT_EQ(be.size(), 16u);
  for (const auto& e : be) EXPECT_GT(length(e), 0.866 * 1e4);
}

// Two surfaces on one line: a square 3 x 3 and a triangle beside it share
// the side x = 3. The line takes its nodes once, so the mesh is one across
// it: each of its edges is a side of two quadrilaterals, one on each side,
// and no quadrilateral reaches over it.
TEST_F(NuqStandin, ALineOfTwoSurfacesHasTheSameNodesFromBoth) {
  hand_batch({{0, 0}, {3, 0}, {3, 3}, {0, 3}, {5.5, 1.5}}, {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {3, 5}, {5, 2}},
             {{1, 2, 3, 4}, {2, 5, 6}}, {}, 1.0);
  const auto m = run_ok();
  check_mesh(m, 9.0 + 3.0 * 2.5 / 2, {}, {side(1, 2), side(3, 4), side(4, 1), side(3, 5), side(5, 2)});
  std::map<std::pair<int, int>, std::vector<int>> on_line;  // edges on x = 3: the elements' sides
  for (const auto& e : m.el) {
    bool left = false, right = false;
    for (int n : e) {
      const double x = m.xy[std::size_t(n - 1)].first;
      left = left || x < 3e4 - 1e-6;
      right = right || x > 3e4 + 1e-6;
    }
    EXPECT_FALSE(left && right) << "a quadrilateral over the shared line";
    for (std::size_t i = 0; i < 4; ++i) {
      const int a = e[i], b = e[(i + 1) % 4];
      if (std::abs(m.xy[std::size_t(a - 1)].first - 3e4) < 1e-6 && std::abs(m.xy[std::size_t(b - 1)].first - 3e4) < 1e-6)
        on_line[{std::min(a, b), std::max(a, b)}].push_back(right ? 1 : 0);
    }
  }
  double covered = 0.0;
  for (const auto& [ab, sidesof] : on_line) {
    ASSERT_EQ(sidesof.size(), 2u);
    EXPECT_NE(sidesof[0], sidesof[1]);
    covered += std::abs(m.xy[std::size_t(ab.second - 1)].second - m.xy[std::size_t(ab.first - 1)].second);
  }
  EXPECT_NEAR(covered, 3e4, 1e-6);
}

// A disc of 16 points 2 from its centre, its top point pulled in to
// (0, 1.5), every side a line of one structured division (about the size,
// 0.78): a notch, a reflex corner of 48.9 degrees, between corners of 58.2
// and the rest of 22.5. The quadrilaterals at the notch are convex at the
// first try, their angles there summing to its inner angle, and the 16
// divisions stay (a second try keeping every corner would double them).
TEST_F(NuqStandin, TheQuadrilateralsAtANotchAreConvex) {
  const double pi = 3.14159265358979323846;
  std::vector<xy_t> p = {{0, 1.5}};
  for (int i = 1; i < 16; ++i) p.push_back({2 * std::cos(pi / 2 + pi * i / 8), 2 * std::sin(pi / 2 + pi * i / 8)});
  std::vector<std::vector<int>> lines;
  std::vector<int> loop;
  for (int i = 1; i <= 16; ++i) lines.push_back({i, i % 16 + 1}), loop.push_back(i);
  hand_batch(p, lines, {loop}, std::vector<int>(16, 1), 0.78);
  const auto m = run_ok();
  std::vector<std::pair<xy_t, xy_t>> sd;
  double area = 0.0;
  for (int i = 1; i <= 16; ++i) {
    sd.push_back(side(i, i % 16 + 1));
    const auto &a = p[std::size_t(i - 1)], &b = p[std::size_t(i % 16)];
    area += (a.first * b.second - b.first * a.second) / 2;
  }
  check_mesh(m, area, {}, sd);
  EXPECT_EQ(boundary_edges(m).size(), 16u);
  int d = 0;
  for (std::size_t n = 0; n < m.xy.size(); ++n)
    if (std::hypot(m.xy[n].first, m.xy[n].second - 15000) < 1e-9) d = int(n) + 1;
  ASSERT_GT(d, 0);
  double sum = 0.0;
  for (const auto& e : m.el)
    for (std::size_t i = 0; i < 4; ++i)
      if (e[i] == d) {
        const auto &q = m.xy[std::size_t(e[(i + 3) % 4] - 1)], &c = m.xy[std::size_t(d - 1)],
                   &r = m.xy[std::size_t(e[(i + 1) % 4] - 1)];
        const double a = std::atan2(cross(c, r, q), (r.first - c.first) * (q.first - c.first) +
                                                       (r.second - c.second) * (q.second - c.second));
        EXPECT_GT(a, 0.0);
        EXPECT_LT(a, pi);
        sum += a;
      }
  // The sides from (0, 1.5) to (-+0.765, 1.848) open 2 atan(0.765 / 0.348)
  // above it.
  const double nx = 2 * std::cos(5 * pi / 8), ny = 2 * std::sin(5 * pi / 8) - 1.5;
  EXPECT_NEAR(sum, 2 * pi - 2 * std::atan(-nx / ny), 1e-9);
}

// Simple polygons whose nodes lie nearly in line, which the cutting into
// triangles must take: random star-shaped polygons (their sides cut into
// nodes rounded off the sides), a side bulged by a sagitta of 1e-9 to 1e-3
// either way, runs of points on one line (on an axis, and slanted, where
// the points are rounded off it), runs jittered off a line by 1e-13 to
// 1e-5, random stars with star holes and a hole near a side. Each in
// triangles and in quadrilaterals:
// every element turns counter-clockwise at each corner, the elements cover
// the polygon's area (by the trapezoid rule here) and its sides, every
// point is a node, and the nodes held are those on the first side, which
// is held in y (the last try for quadrilaterals splits it into new nodes). The stand-in of before failed 4 of the stars in
// triangles and 12 in quadrilaterals, and 17 of the jittered runs.
TEST_F(NuqStandin, EverySimplePolygonIsMeshed) {
  struct shape {
    std::string what;
    std::vector<xy_t> outer;
    std::vector<std::vector<xy_t>> holes;
    std::vector<double> sizes;
  };
  std::vector<shape> shapes;
  std::mt19937_64 g(2101);
  auto uni = [&](double a, double b) { return a + (b - a) * double(g() >> 11) * 0x1p-53; };
  auto str = [](double v) {
    std::ostringstream o;
    o << v;
    return o.str();
  };
  constexpr double pi = 3.14159265358979323846;
  // n points round (cx, 0) at radii r0 to r1, the gaps between their
  // angles under gap (below pi: the polygon is star-shaped round the
  // centre, so simple).
  auto star = [&](std::size_t n, double cx, double r0, double r1, double gap) {
    std::vector<double> a(n);
    for (bool ok = false; !ok;) {
      for (double& t : a) t = uni(0.0, 2.0 * pi);
      std::sort(a.begin(), a.end());
      ok = a.front() + 2.0 * pi - a.back() < gap;
      for (std::size_t i = 1; i < n; ++i) ok = ok && a[i] - a[i - 1] < gap;
    }
    std::vector<xy_t> p;
    for (double t : a) {
      const double r = uni(r0, r1);
      p.push_back({cx + r * std::cos(t), r * std::sin(t)});
    }
    return p;
  };
  for (int k = 0; k < 300; ++k) {
    const std::size_t n = 3 + std::size_t(g() % 28);
    shapes.push_back({"star " + std::to_string(k), star(n, 0.0, 0.3, 1.0, 0.95 * pi), {}, {uni(0.05, 0.4)}});
  }
  // Stars with one or two star holes: gaps under pi / 2 keep the outer
  // loop 0.6 cos(pi / 4) = 0.42 or more from the centre, and the holes
  // (0.15 at most round x = -0.2 and 0.2) inside that.
  for (int k = 0; k < 200; ++k) {
    const std::size_t n = 8 + std::size_t(g() % 18);
    shape s{"holed star " + std::to_string(k), star(n, 0.0, 0.6, 1.0, 0.5 * pi), {}, {}};
    for (double cx : {-0.2, 0.2})
      if (k % 3 != 0 || cx < 0.0) s.holes.push_back(star(3 + std::size_t(g() % 10), cx, 0.03, 0.15, 0.95 * pi));
    s.sizes = {uni(0.03, 0.3)};
    shapes.push_back(s);
  }
  const std::vector<double> sizes = {0.05, 0.13, 0.4};
  for (double sag : {1e-9, 1e-6, 1e-3, -1e-9, -1e-6, -1e-3})
    for (int m : {7, 60}) {
      shape s{"bulge " + str(sag) + " of " + std::to_string(m), {{0, 0}, {1, 0}}, {}, sizes};
      for (int i = 0; i <= m; ++i) {
        const double x = 1.0 - double(i) / m;
        s.outer.push_back({x, 1.0 + 4.0 * sag * x * (1.0 - x)});
      }
      shapes.push_back(s);
    }
  for (int m : {5, 101}) {
    shape s{"on the axis " + std::to_string(m), {}, {}, sizes}, t{"slanted " + std::to_string(m), {}, {}, sizes};
    for (int i = 0; i < m; ++i) {
      s.outer.push_back({double(i) / m, 0.0});
      t.outer.push_back({double(i) / m, 0.3 * i / m});
    }
    s.outer.insert(s.outer.end(), {{1, 0}, {1, 1}, {0, 1}});
    t.outer.insert(t.outer.end(), {{1, 0.3}, {0.4, 1}});
    shapes.push_back(s);
    shapes.push_back(t);
  }
  for (double j : {1e-13, 1e-11, 1e-9, 1e-7, 1e-5})
    for (int m : {13, 90}) {
      std::vector<double> xs(static_cast<std::size_t>(m));
      for (double& x : xs) x = uni(0.0, 1.0);
      std::sort(xs.begin(), xs.end());
      // The top side dented up, down or not by 1e-4 at each point.
      shape top{"jittered top " + str(j) + " of " + std::to_string(m), {{0, 0}, {1, 0}}, {}, sizes};
      shape line{"jittered slant " + str(j) + " of " + std::to_string(m), {{0, 0}}, {}, sizes};
      for (auto it = xs.rbegin(); it != xs.rend(); ++it)
        top.outer.push_back({*it, 1.0 + 4e-4 * *it * (1.0 - *it) * double(int(g() % 3) - 1) + j * uni(-1, 1)});
      top.outer.push_back({0, 1});
      for (double x : xs) line.outer.push_back({x, 0.37 * x + j * uni(-1, 1)});
      line.outer.insert(line.outer.end(), {{1, 0.37}, {0.4, 1}});
      shapes.push_back(top);
      shapes.push_back(line);
    }
  for (double d : {1e-2, 1e-4, 1e-6}) {
    const std::vector<xy_t> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    shapes.push_back({"hole near the bottom " + str(d), square, {{{0.3, d}, {0.3, 0.3}, {0.7, 0.3}, {0.7, d}}}, sizes});
    shapes.push_back(
        {"hole near the right " + str(d), square, {{{1 - d, 0.3}, {0.6, 0.3}, {0.6, 0.7}, {1 - d, 0.7}}}, sizes});
  }

  // Twice the signed area by the trapezoid rule.
  auto trapezoids = [](const std::vector<xy_t>& p) {
    long double s = 0.0L;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const auto &a = p[i], &b = p[(i + 1) % p.size()];
      s += ((long double)b.first - a.first) * ((long double)b.second + a.second);
    }
    return double(-s);
  };
  std::vector<std::string> failed;
  int every_node = 0;  // quadrilateral meshes made by the last try
  for (const auto& sh : shapes)
    for (const char* type : {"Triangle", "Quadril"})
      for (double size : sh.sizes) {
        const std::string what = sh.what + ", " + type + " at " + std::to_string(size);
        SCOPED_TRACE(what);
        std::vector<const std::vector<xy_t>*> loops = {&sh.outer};
        std::vector<xy_t> p = sh.outer;
        double area = std::abs(trapezoids(sh.outer)) / 2.0;
        for (const auto& h : sh.holes) {
          loops.push_back(&h);
          p.insert(p.end(), h.begin(), h.end());
          area -= std::abs(trapezoids(h)) / 2.0;
        }
        pts = p;
        std::vector<std::vector<int>> lines;
        std::vector<std::pair<xy_t, xy_t>> sd;
        for (const auto* loop : loops) {
          const int first = int(lines.size()) + 1, n = int(loop->size());
          for (int i = 0; i < n; ++i) {
            lines.push_back({first + i, first + (i + 1) % n});
            sd.push_back(side(first + i, first + (i + 1) % n));
          }
        }
        std::vector<int> all(lines.size());
        std::iota(all.begin(), all.end(), 1);
        std::filesystem::remove(dir.file("plate.nms"));
        hand_batch(p, lines, {all}, {}, size, type, {{1, 0, 1}});
        const auto r = mesher();
        if (r.status != 0) {
          failed.push_back(what + ": " + r.screen.substr(r.screen.rfind("nuq.exe:")));
          continue;
        }
        every_node += r.screen.find("again with every boundary node a corner") != std::string::npos;
        const auto m = parse(dir.file("plate.nms"));
        EXPECT_EQ(m.nnode, *type == 'T' ? 3 : 4);
        check_mesh(m, area, {}, sd);
        std::set<int> first;
        for (std::size_t n = 0; n < m.xy.size(); ++n)
          if (on(sd[0], m.xy[n])) first.insert(int(n) + 1);
        EXPECT_EQ(keys(m), first);
        for (const auto& [n, c] : m.fix) EXPECT_EQ(c, (std::pair<int, int>{0, 1}));
      }
  std::string list;
  for (const auto& f : failed) list += f;
  EXPECT_TRUE(failed.empty()) << failed.size() << " failed:\n" << list;
  EXPECT_GT(every_node, 0);
}

// A pentagon with a sharp corner at (1.3, 1.31) whose first mesh, passing
// by corners of 60 degrees or less, has a quadrilateral that is not convex:
// the mesh is made again keeping every corner, a note on standard error
// says so, and the mesh is sound.
TEST_F(NuqStandin, AFailedQuadrilateralMeshIsMadeAgainWithItsCornersKept) {
  const std::vector<xy_t> p = {{1.1, 1.11}, {1.3, 1.31}, {-1.4, -1.15}, {-0.71, -1.71}, {-0.3, -1.67}};
  hand_batch(p, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}}, {{1, 2, 3, 4, 5}}, {}, 0.5);
  const auto r = mesher();
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("nuq.exe: note: a quadrilateral that is not convex was made"), std::string::npos) << r.screen;
  double area = 0.0;
  for (std::size_t i = 0; i < p.size(); ++i)
    area += (p[i].first * p[(i + 1) % 5].second - p[(i + 1) % 5].first * p[i].second) / 2;
  check_mesh(parse(dir.file("plate.nms")), area, {}, {side(1, 2), side(2, 3), side(3, 4), side(4, 5), side(5, 1)});
}

// The zone the upset block's sheared corner gives at size 0.3 (the corner
// moved to 4.25 here, exact in the batch file's digits): its kept
// border sides (1 and 1.41 long, one division each) are far longer than
// 2 x 1.4 sizes, so no triangle on them can have inner sides of the size.
// The mesher must end within seconds, meshing the zone with the structured
// counts.
TEST_F(NuqStandin, AZoneWithBorderSidesManySizesLongEnds) {
  pts = {{4, 1}, {4, 0}, {3, 1}, {2, 1}, {3, 2}, {4.25, 2}};
  counts = {6};
  const std::string E4 = "escape escape escape escape ";
  auto run = [&](const char* type, int ndiv5) {
    const int ndiv[6] = {3, 1, 1, 1, ndiv5, 3};
    std::ostringstream b;
    b << E4 << "Files SaveAs \n" << dir.file("zone.nuq") << "\n" << E4 << "geometry create line \n";
    for (const auto& [x, y] : pts) b << x * 1e4 << " " << y * 1e4 << " 0\n";
    b << "Join     1\nescape \n";
    for (int k = 1; k <= 6; ++k) b << E4 << "geometry create polyline \n " << k << ":" << k << "\nescape \nescape \n";
    b << E4 << "geometry create NurbsSurface \n";
    for (int k = 1; k <= 6; ++k) b << k << "\n";
    b << "escape \n" << E4 << "Meshing Structured Lines \n";
    for (int k = 1; k <= 6; ++k) b << ndiv[k - 1] << "\n" << k << "\nescape \n";
    b << "escape \n" << E4 << "Meshing ElemType " << type << " 1: \nescape \nescape \n"
      << E4 << "Meshing Generate \n3000.0\n" << E4 << "Files WriteCalcFile \n" << dir.file("zone.nms") << "\n"
      << E4 << "Quit \nYes\n";
    tk::spit(dir.file("zone.bnx"), b.str());
    std::filesystem::remove(dir.file("zone.nms"));
    return tk::run_program("/usr/bin/timeout", {"20", VOSK_NUQ_EXE, "-n", "-b", "zone.bnx"}, dir.path().string());
  };
  for (const char* type : {"Triangle", "Quadril"}) {
    SCOPED_TRACE(type);
    const auto r = run(type, 4);
    ASSERT_EQ(r.status, 0) << r.screen;
    const auto m = parse(dir.file("zone.nms"));
    // Shoelace area of the six points: 2.125.
    check_mesh(m, 2.125);
    const bool quads = *type == 'Q';
    EXPECT_EQ(m.nnode, quads ? 4 : 3);
    // Triangles keep every structured count: the border sides 2, 3 and 4
    // stay single edges. Quadrilaterals: the loop runs clockwise; the
    // triangles must take the corners at points 2, 4 and 6 (convex, 135,
    // 135 and 104 degrees) and 3 (reflex, 45), and may pass by 5 (convex,
    // 45) and 1 (reflex, 14). Between the kept corners the counts must be
    // even: sides 2 and 3 (1 each) take 2, sides 4 and 5 (1 + 4) one more
    // on side 4 (1.41 long, 2 parts nearer the size 0.3 than 1) rather than
    // on side 5 (1.25, 4 parts of 0.31); sides 6 and 1 (3 + 3) stay.
    std::vector<int> got;
    for (int side = 1; side <= 6; ++side) got.push_back(int(nodes_on(m, {side}).size()) - 1);
    if (quads) EXPECT_EQ(got, (std::vector<int>{3, 2, 2, 2, 4, 3}));
    else EXPECT_EQ(got, (std::vector<int>{3, 1, 1, 1, 4, 3}));
  }
  // Side 5 cut into five million parts: more nodes than the mesher takes,
  // an error on standard error and no mesh file, well within the limit.
  const auto r = run("Triangle", 5000000);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.screen.find("nuq.exe: more than"), std::string::npos) << r.screen;
  EXPECT_FALSE(std::filesystem::exists(dir.file("zone.nms")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("zone.nms.part")));
}

}  // namespace
