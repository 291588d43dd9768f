// Refinement data of contact-4 surfaces: reference lengths, levels, target
// factors with their smoothing, the refinable nodes of a blank with the
// debug files, and the refinement parameter getters they read.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "cont4/cont4_db.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "surface_fixture.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// A surface of n nodes for the target factors: curvature and angle caches
// hold the given values (switches off), neighbour lists as given (surface
// node indices).
std::unique_ptr<surf3_db> c4r_graph(const std::vector<double>& curvature, const std::vector<double>& angle,
                                    const std::vector<std::vector<int>>& neighbours) {
  auto s = std::make_unique<surf3_db>();
  s->ncnod = int(curvature.size());
  s->curvatureatnodes.compute(s->ncnod, [&](int i) { return curvature[std::size_t(i - 1)]; });
  s->angleatnodes.compute(s->ncnod, [&](int i) { return angle[std::size_t(i - 1)]; });
  s->curvatureatnodes.isnecessarytoupdate = false;
  s->angleatnodes.isnecessarytoupdate = false;
  s->neighboringnodes.allocate(10, s->ncnod);
  for (int i = 1; i <= s->ncnod; ++i) {
    const auto& l = neighbours[std::size_t(i - 1)];
    s->neighboringnodes(1, i) = int(l.size());
    for (std::size_t p = 0; p < l.size(); ++p) s->neighboringnodes(int(p) + 2, i) = l[p];
  }
  return s;
}

std::vector<double> c4r_factors(const surf3_db& s) {
  std::vector<double> f;
  for (int i = 1; i <= s.ncnod; ++i) f.push_back(s.reflengthtargetfactoratnodes(i));
  return f;
}

// Runs in a fresh folder that becomes the working directory meanwhile.
struct c4r_in_folder {
  tk::tmpdir dir;
  std::filesystem::path back = std::filesystem::current_path();
  c4r_in_folder() { std::filesystem::current_path(dir.path()); }
  ~c4r_in_folder() { std::filesystem::current_path(back); }
};

}  // namespace

TEST(SurfaceRefinementData, ReferenceLengthsAndLevels) {
  tk::card_deck deck("");
  // Node 1 with neighbours at 1 (node 2), 3 (node 3) and 2 (node 4); node 5
  // is on no triangle. Node 2: edges to 1 (1) and 3 (sqrt 10).
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 3, 0}, {-2, 0, 0}, {5, 5, 5}});
  auto s = tk::surface_of("BLANK", {{1, 2, 3}, {1, 3, 4}});
  s->ncnod = 5;
  s->lcnod.resize(5);
  s->lcnod(5) = 5;
  s->nr(5) = 5;
  s->computeinverseconnectivitymatrix();
  s->computereflengthcurrent();
  EXPECT_EQ(s->reflengthcurrent(1), 3.0);
  EXPECT_DOUBLE_EQ(s->reflengthcurrent(2), std::sqrt(10.0));
  EXPECT_EQ(s->reflengthcurrent(5), 0.0);
  // With the nodal values of the refinement, they are copied.
  npo_db::reflengthcurrent.allocate(5);
  npo_db::reflevel.allocate(5);
  for (int n = 1; n <= 5; ++n) {
    npo_db::reflengthcurrent(n) = 0.5 * n;
    npo_db::reflevel(n) = 10 + n;
  }
  s->computereflengthcurrent();
  s->computereflevel();
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(s->reflengthcurrent(i), 0.5 * i);
    EXPECT_EQ(s->reflevel(i), 10 + i);
  }
  npo_db::reflengthcurrent.deallocate();
  npo_db::reflevel.deallocate();
}

TEST(SurfaceRefinementData, TargetFactors) {
  tk::card_deck deck("");
  // Sharp angles everywhere: the factor of the curvature band stays.
  const std::vector<std::vector<int>> chain = {{2}, {1, 3}, {2, 4}, {3, 5}, {4}};
  auto s = c4r_graph({50, 1000, 5000, 6000, 100000}, {80, 80, 80, 80, 80}, chain);
  s->computereflengthtargetfactoratnodes();
  EXPECT_EQ(c4r_factors(*s), (std::vector<double>{16, 8, 4, 2, 2}));
  // Switched off: the factor of the sharpest band everywhere.
  mautorefinement::autorefinement.isactivereflengthtargetfactor = false;
  s->computereflengthtargetfactoratnodes();
  EXPECT_EQ(c4r_factors(*s), (std::vector<double>(5, 2.0)));
  mautorefinement::autorefinement.isactivereflengthtargetfactor = true;

  // Smoothing (curvature 6000 gives factor 2, 1000 gives 8).
  struct row {
    const char* what;
    std::vector<double> curvature, angle;
    std::vector<std::vector<int>> neighbours;
    std::vector<double> want;
  } rows[] = {
      {"an isolated 2 among 8s is raised",
       {6000, 1000, 1000, 1000},
       {10, 10, 10, 10},
       {{2, 3, 4}, {1, 3}, {1, 4}, {1, 2}},
       {8, 8, 8, 8}},
      {"a sharp node keeps its factor",
       {6000, 1000, 1000, 1000},
       {72, 10, 10, 10},
       {{2, 3, 4}, {1, 3}, {1, 4}, {1, 2}},
       {2, 8, 8, 8}},
      {"a 2 among 2s stays", {6000, 6000, 6000}, {10, 10, 10}, {{2, 3}, {1, 3}, {1, 2}}, {2, 2, 2}},
      // Node 1's 2-neighbour 2 has only 2s before the last entry of its
      // list, so node 1 is not smoothed (nor is node 2).
      {"the last neighbour is not examined", {6000, 6000, 1000}, {10, 10, 10}, {{2, 3}, {1, 3}, {1, 2}}, {2, 2, 8}},
      {"a differing neighbour first in the list", {6000, 6000, 1000}, {10, 10, 10}, {{2, 3}, {3, 1}, {1, 2}}, {8, 2, 8}},
  };
  for (const row& r : rows) {
    auto g = c4r_graph(r.curvature, r.angle, r.neighbours);
    g->computereflengthtargetfactoratnodes();
    EXPECT_EQ(c4r_factors(*g), r.want) << r.what;
  }
}

TEST(SurfaceRefinementData, ParameterGettersAndTheirMessages) {
  tk::card_deck deck("");
  const auto& ar = mautorefinement::autorefinement;
  int n = -1;
  EXPECT_TRUE(ar.getvalueinteger(n, "numberOfRefLevelAllowed"));
  EXPECT_EQ(n, 4);
  EXPECT_TRUE(ar.getvalueinteger(n, "domainNumbers"));
  EXPECT_EQ(n, 0);
  double f = 0.0;
  struct band {
    double c, f;
  } bands[] = {{100.0, 16}, {100.5, 8}, {1500.0, 8}, {5000.0, 4}, {5000.5, 2}};
  for (const band& b : bands) {
    EXPECT_TRUE(ar.getvaluereal(f, "refLengthFactorByCurvature", std::nullopt, std::nullopt, b.c));
    EXPECT_EQ(f, b.f) << b.c;
  }
  mautorefinement::labeloffinestmeshdentity = 1;  // "SFINE"
  EXPECT_TRUE(ar.getvaluereal(f, "refLengthFactorByCurvature", std::nullopt, std::nullopt, 50.0));
  EXPECT_EQ(f, 4.0);
  std::vector<double> range;
  EXPECT_TRUE(ar.getvaluerealdim(range, "refLengthTargetFactorRangeFull"));
  EXPECT_EQ(range, (std::vector<double>{4.0, 2.0, 1.0, 0.5}));

  // Unknown names leave the value and say so on the screen.
  n = 7;
  f = 7.0;
  std::string name = "kept";
  const auto stop = tk::catch_stop([&] {
    EXPECT_FALSE(ar.getvalueinteger(n, "noSuchInteger"));
    EXPECT_FALSE(ar.getvaluereal(f, "noSuchReal"));
    EXPECT_FALSE(ar.getvaluechar(name, "domainNames", 1));
  });
  EXPECT_FALSE(stop.stopped);
  EXPECT_EQ(stop.screen,
            " Variable [noSuchInteger] not found in GET:INTEGERS\n"
            " Variable [noSuchReal] not found in GET:REALS\n"
            " Variable [domainNames] not found in GET:CHAR\n");
  EXPECT_EQ(n, 7);
  EXPECT_EQ(f, 7.0);
  EXPECT_EQ(name, "kept");
}

TEST(SurfaceRefinementData, RefinableNodesAndTheirDebugFiles) {
  tk::card_deck deck("");
  c4r_in_folder here;
  ctrl_db::istep = 120;
  // Longest edges: node 1 2.5, nodes 2 and 3 sqrt(8.0625) = 2.839...
  tk::surface_nodes({{0, 0, 0}, {2.5, 0, 0}, {0, -1.25, 0.5}});
  auto s = tk::surface_of("BLANK1", {{1, 2, 3}});
  s->computeinverseconnectivitymatrix();
  s->computereflengthcurrent();
  const double inf = std::numeric_limits<double>::max();
  struct row {
    double refvalue;
    std::vector<int> nodes;
  } rows[] = {{0.0, {1, 2, 3}}, {-1.0, {1, 2, 3}}, {2.5, {1, 2, 3}}, {2.6, {2, 3}}, {inf, {}}};
  for (const row& r : rows) {
    s->computenodesabletoberefined(r.refvalue);
    EXPECT_EQ(s->ncnodabletoberefined, int(r.nodes.size())) << r.refvalue;
    std::vector<int> got;
    for (int j = 1; j <= s->ncnodabletoberefined; ++j) got.push_back(s->nodesabletoberefined(j));
    EXPECT_EQ(got, r.nodes) << r.refvalue;
    EXPECT_EQ(s->isabletoberefined.allocated(), !r.nodes.empty()) << r.refvalue;
  }
  // A length that is not a number counts.
  s->reflengthcurrent(1) = std::numeric_limits<double>::quiet_NaN();
  s->computenodesabletoberefined(2.6);
  EXPECT_EQ(s->ncnodabletoberefined, 3);
  s->computereflengthcurrent();

  // With debugging on: the largest double gives no node and no file; a
  // threshold of 2.6 gives both files, written anew over older ones.
  mautorefinement::autorefinement.debugautorefinement = true;
  s->computenodesabletoberefined(inf);
  EXPECT_TRUE(std::filesystem::is_empty(here.dir.path()));
  tk::spit("nodesAbleToBeRefined_BLANK1_istep_120.res", std::string(5000, 'x'));
  s->computenodesabletoberefined(2.6);
  EXPECT_EQ(tk::slurp("nodesAbleToBeRefined_BLANK1_istep_120.msh"),
            " MESH \"mesh_BLANK1\" dimension 3 ElemType Triangle Nnode 3\n"
            " Coordinates\n"
            "         1   0.0000000E+00  0.0000000E+00  0.0000000E+00\n"
            "         2   0.2500000E+01  0.0000000E+00  0.0000000E+00\n"
            "         3   0.0000000E+00 -0.1250000E+01  0.5000000E+00\n"
            " End Coordinates\n"
            " Elements\n"
            "         1         1         2         3\n"
            " End Elements\n");
  EXPECT_EQ(tk::slurp("nodesAbleToBeRefined_BLANK1_istep_120.res"),
            " NuQ Post Results File 1.0\n"
            " result \"nodesAbleToBeRefined\" \"iteration\" 1 scalar onnodes\n"
            " componentnames \"nodesAbleToBeRefined\"\n"
            " values\n"
            "         1   0.0000000E+00\n"
            "         2   0.1000000E+01\n"
            "         3   0.1000000E+01\n"
            " end values\n");
  // A name that would leave the folder stops the run.
  s->sname = "../BLANK1";
  const auto stop = tk::catch_stop([&] { s->computenodesabletoberefined(2.6); });
  EXPECT_TRUE(stop.stopped);
  EXPECT_NE(stop.message.find("../BLANK1"), std::string::npos);
}
