// The NuQ diagnostic writers of contact 4 and of the box domains, against
// texts written out by hand for small fixtures: domain meshes chained by
// their node labels, the cube-grid plot, the surface mesh with its domains
// and its property results, the surface block, the contact-state plot over
// several steps, and the neighbour and curvature plots.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cont4/cont4_db.h"
#include "cont4/cscm_standalone.h"
#include "cont4/mdomain.h"
#include "input/fio.h"
#include "input/name_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "surface_fixture.h"
#include "testkit/testkit.h"

using namespace vosk;
using lines = std::vector<std::string>;

namespace {

// The fixed fields by hand: E15.7 of the few values used here.
std::string plotstest_e(double v) {
  // The comparisons are exact, so a fixture may only use coordinates listed here. Any other value
  // fails the test at the bottom and returns an empty text. Negative zero compares equal to 0.0
  // and gets the text without a sign.
  if (v == 0.0) return "  0.0000000E+00";
  if (v == 1.0) return "  0.1000000E+01";
  if (v == 2.0) return "  0.2000000E+01";
  if (v == -1.0) return " -0.1000000E+01";
  if (v == 0.5) return "  0.5000000E+00";
  if (v == -0.5) return " -0.5000000E+00";
  if (v == 1.5) return "  0.1500000E+01";
  if (v == 2.5) return "  0.2500000E+01";
  if (v == 3.0) return "  0.3000000E+01";
  ADD_FAILURE() << "no hand value for " << v;
  return "";
}

// A domain laid out by hand: box (0,0,0)-(2,1,1) of two unit cells along x.
std::unique_ptr<domain_> plotstest_domain(const std::string& name, bool secondmarked) {
  auto d = std::make_unique<domain_>();
  d->name = name;
  d->pmin = {0, 0, 0};
  d->pmax = {2, 1, 1};
  // Box, sides and divisions must agree: an extent of 2 by 1 by 1 with unit sides gives 2 by 1 by
  // 1 divisions, hence nhexa 2.
  d->sides = {1, 1, 1};
  d->ndiv = {2, 1, 1};
  d->nhexa = 2;
  // The cell records are set up for both cells before one of them can be marked.
  d->info.initialize(2);
  if (secondmarked) {
    // Cell 2 is the one from x = 1 to x = 2, which is why plotstest_cell_nodes starts at x0 = 1.
    // Without the mark the domain has no active cell, and the tests use that for their second
    // domain.
    ivec ids(1);
    ids(1) = 2;
    rvec f(1);
    f(1) = 3.0;
    d->info.markhexa("CURVE", ids, f);
  }
  return d;
}

// Node lines of the box (0,0,0)-(2,1,1) and of its second cell
// (1,0,0)-(2,1,1), labels a + 1 .. a + 8.
lines plotstest_corner_nodes(int a, double x0) {
  // The order of the corners fixes the connectivity in the expected element lines. There the
  // corners appear as 2 8 5 1 and then 3 7 6 4, which is first the face z = 0 and then the face z
  // = 1, both starting at (2, 0, 0).
  const double c[8][3] = {{x0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {x0, 0, 1}, {x0, 1, 0}, {x0, 1, 1}, {2, 1, 1}, {2, 1, 0}};
  lines l;
  for (int k = 0; k < 8; ++k) {
    // The label is right-aligned in ten columns and followed by one blank, so label 16 gets eight
    // blanks in front. A label of more than ten digits would make the unsigned blank count wrap
    // around.
    std::string s = std::string(10 - std::to_string(a + k + 1).size(), ' ') + std::to_string(a + k + 1) + " ";
    for (double v : c[k]) s += plotstest_e(v);
    l.push_back(s);
  }
  return l;
}
// Both helpers share the upper x of 2. Only the lower x differs, 0 for the whole box and 1 for its
// second cell.
lines plotstest_box_nodes(int a) { return plotstest_corner_nodes(a, 0.0); }
lines plotstest_cell_nodes(int a) { return plotstest_corner_nodes(a, 1.0); }

// Joins blocks of expected lines in file order. The left side is taken by value, so constants such
// as plotstest_mesh_lines stay unchanged. A bare braced list cannot be an operand of +, so the
// blocks are spelled lines{...}.
lines operator+(lines a, const lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Runs each test from reset global state and inside a temporary directory, because the writers are
// given relative file names and the tests read the results back by the same names.
class DiagnosticPlots : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::reset_all();
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
  }
  void TearDown() override {
    // Units are closed while the temporary directory is still the current one. The old directory
    // is restored here because the member dir is destroyed only after TearDown, and by then it
    // must no longer be the working directory.
    fio::close_all();
    std::filesystem::current_path(old);
    testkit::reset_all();
  }
  int open(const std::string& name) {
    // The replace status starts the file empty. A failed open is reported but does not end the
    // test, so the unit number is returned in either case.
    const int u = fio::free_unit();
    EXPECT_EQ(fio::open(u, name, {fio::form::formatted, fio::status::replace}), 0);
    return u;
  }
  testkit::tmpdir dir;
  std::filesystem::path old;
};

// The label counter holds the last node number used and is handed from one call to the next. D1
// takes 1 to 8 for its box and 9 to 16 for its marked cell, so D2 begins at 17 and ends at 24.
TEST_F(DiagnosticPlots, TwoDomainsInARowChainTheirNodeLabels) {
  auto d1 = plotstest_domain("D1", true);
  auto d2 = plotstest_domain("D2", false);
  const int u = open("d.msh");
  int label = 0;
  mdomain::plotdomainnuq_domain_(u, *d1, d1->info.poshexas, &label);
  EXPECT_EQ(label, 16);
  mdomain::plotdomainnuq_domain_(u, *d2, d2->info.poshexas, &label);
  EXPECT_EQ(label, 24);  // no marked cell: raised by 8
  fio::close(u);
  // A box element is numbered like its first node, 1 for D1 and 17 for D2, while a marked cell
  // keeps its own cell number 2. D2 has no marked cell but still gets an empty cube mesh with all
  // its section lines.
  const lines expected =
      lines{" MESH \"doMAinD1\" dimension 3 Elemtype Hexahedra Nnode 8", " Coordinates"} + plotstest_box_nodes(0) +
      lines{" end Coordinates", " Elements",
            "         1         2         8         5         1         3         7         6         4",
            " end Elements", " MESH \"cube_D1\" dimension 3 Elemtype Hexahedra Nnode 8", " Coordinates"} +
      plotstest_cell_nodes(8) +
      lines{" end Coordinates", " Elements",
            "         2        10        16        13         9        11        15        14        12",
            " end Elements", " MESH \"doMAinD2\" dimension 3 Elemtype Hexahedra Nnode 8", " Coordinates"} +
      plotstest_box_nodes(16) +
      lines{" end Coordinates", " Elements",
            "        17        18        24        21        17        19        23        22        20",
            " end Elements", " MESH \"cube_D2\" dimension 3 Elemtype Hexahedra Nnode 8", " Coordinates",
            " end Coordinates", " Elements", " end Elements"};
  EXPECT_EQ(testkit::lines_of("d.msh"), expected);
}

TEST_F(DiagnosticPlots, CubeGridPlotWritesTheBoxAndTheListedCubes) {
  // Entry 2 is nonzero, so cube 2 is expected in the plot; entry 1 is never set, and no cube is
  // expected for it. The element line carries the position 2 and not the stored 7, so the value
  // only serves as a mark.
  ivec hexasid(2);
  hexasid(2) = 7;
  const int u = open("g.msh");
  int label = 0;
  cscm_mod::plotcubesarch(u, geomdim::dim{0, 0, 0}, geomdim::dim{2, 1, 1}, 1.0, {2, 1, 1}, 2, hexasid, &label);
  fio::close(u);
  EXPECT_EQ(label, 16);
  // These section ends are written with a capital E, unlike those of the domain plot, and the
  // comparison is exact to the letter.
  const lines expected =
      lines{" MESH \"DOMAIN\" dimension 3 ElemType Hexahedra Nnode 8", " Coordinates"} + plotstest_box_nodes(0) +
      lines{" End Coordinates", " Elements",
            "         1         2         8         5         1         3         7         6         4",
            " End Elements", " MESH \"DOMAIN-CUBES\" dimension 3 ElemType Hexahedra Nnode 8", " Coordinates"} +
      plotstest_cell_nodes(8) +
      lines{" End Coordinates", " Elements",
            "         2        10        16        13         9        11        15        14        12",
            " End Elements"};
  EXPECT_EQ(testkit::lines_of("g.msh"), expected);
}

TEST_F(DiagnosticPlots, DomainSummariesOnAUnitAndInAFileOfTheirOwn) {
  auto d = plotstest_domain("D1", true);
  d->id = 5;
  // This unit is only reserved, not opened: the writer gets the number together with the directory
  // and creates the file itself.
  const int u = fio::free_unit();
  std::filesystem::create_directory("out");
  // The trailing blanks of the directory must not reach the path. The id is right-aligned in ten
  // columns within the file name, so id 5 comes after nine blanks.
  mdomain::writeonfilepath_domain_(*d, u, "out  ");
  const std::string name = "out/domain_         5.txt";
  ASSERT_TRUE(std::filesystem::exists(name));
  const lines l = testkit::lines_of(name);
  ASSERT_EQ(l.size(), 10u);
  EXPECT_EQ(l[0], " id =            5");
  EXPECT_EQ(l[2], " nDiv =            2           1           1");
  // Two lines bear the same caption and differ only in their count: 2, as many as the box has
  // cells, and then 1, as many as are marked.
  EXPECT_EQ(l[7], "              Num.Hexa w/ info:            2");
  EXPECT_EQ(l[8], "              Num.Hexa w/ info:            1");

  const int v = open("s.txt");
  mdomain::writeonfile_domain_(*d, v);
  fio::close(v);
  const lines s = testkit::lines_of("s.txt");
  ASSERT_EQ(s.size(), 14u);
  // The name is compared with its padding: D1 and 32 blanks make 34 characters.
  EXPECT_EQ(s[0], " domain Name: D1" + std::string(32, ' '));
  // One record, two indexed cells: (20 + 8 + 152) / 1e6 MB.
  EXPECT_EQ(s[12], "   1.8000000000000001E-004  MBytes");
  EXPECT_EQ(s[13], "");
}

// ---- surfaces ----

class SurfacePlots : public DiagnosticPlots {
 protected:
  // The base set-up has to run first, since its reset would otherwise wipe the nodes and the
  // surface made here. The nodes form a unit square, cut into two triangles that share the edge
  // 2-3.
  void SetUp() override {
    DiagnosticPlots::SetUp();
    testkit::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    cont4_db::add3_srf(testkit::surface_of("S", {{1, 2, 3}, {2, 4, 3}}), cont4_db::shead, cont4_db::stail);
    s = cont4_db::shead.get();
  }
  // Points into the surface list without owning the surface. The list is empty after the reset, so
  // its head is the surface just added.
  surf3_db* s = nullptr;
};

// The ten lines after the mesh header. The header is left out because the name in it differs
// between the writers, "Sa" in the surface plot and "S" in the contact, neighbour and curvature
// plots.
const lines plotstest_mesh_lines = {
    " Coordinates",
    "         1   0.0000000E+00   0.0000000E+00   0.0000000E+00",
    "         2   0.1000000E+01   0.0000000E+00   0.0000000E+00",
    "         3   0.0000000E+00   0.1000000E+01   0.0000000E+00",
    "         4   0.1000000E+01   0.1000000E+01   0.0000000E+00",
    " End Coordinates",
    " Elements",
    "         1          1          2          3",
    "         2          2          4          3",
    " End Elements"};

TEST_F(SurfacePlots, SurfacePlotWithTwoDomainsAndItsPropertyResults) {
  mdomain::add_domain_(plotstest_domain("S_REF_0", true), s->domainhead, s->domaintail);
  mdomain::add_domain_(plotstest_domain("S_REF_1", false), s->domainhead, s->domaintail);
  // An older result file goes even without results.
  testkit::spit("S_12.res", "old");
  s->plot(std::nullopt, false, 12);
  EXPECT_FALSE(std::filesystem::exists("S_12.res"));
  const lines m = testkit::lines_of("S_12.msh");
  // The surface takes 11 lines. The first domain takes 28, as its box and its marked cell are 14
  // lines each. The second takes 19: 14 for the box and 5 for a cube mesh without nodes or
  // elements.
  ASSERT_EQ(m.size(), 11u + 28u + 19u);
  EXPECT_EQ(lines(m.begin(), m.begin() + 11), lines{" MESH \"Sa\" dimension 3 ElemType Triangle Nnode 3"} + plotstest_mesh_lines);
  // The first domain node is ncnod + 2; the second domain goes on from the
  // last node of the first.
  EXPECT_EQ(m[13], plotstest_box_nodes(5)[0]);
  EXPECT_EQ(m[27], plotstest_cell_nodes(13)[0]);
  EXPECT_EQ(m[41], plotstest_box_nodes(21)[0]);

  // Results: only the arrays that exist get a block.
  ctrl_db::istep = 7;
  s->angleatnodes.compute(4, [](int i) { return i == 4 ? 90.0 : 0.0; });
  // One border edge from node 2 to node 4: both its end nodes show the value 2 in the result and
  // the other nodes 0.
  s->edgesborder.allocate(2, 1);
  s->edgesborder(1, 1) = 2, s->edgesborder(2, 1) = 4;
  s->plot("", true);
  ASSERT_TRUE(std::filesystem::exists("S.res"));
  const lines r = testkit::lines_of("S.res");
  const lines tail = {
      " Result \"AnglesAtNodes\" Istep 7 Scalar OnNodes",
      " ResultRangesTable \"AnglesAtNodes\"",
      " Values",
      "         1   0.0000000E+00",
      "         2   0.0000000E+00",
      "         3   0.0000000E+00",
      "         4   0.9000000E+02",
      " End Values",
      " Result \"EdgesBorder\" Istep 7 Scalar OnNodes",
      " ResultRangesTable \"EdgesBorder\"",
      " Values",
      "         1          0",
      "         2          2",
      "         3          0",
      "         4          2",
      " End Values"};
  ASSERT_EQ(r.size(), 12u + 18u + tail.size());
  EXPECT_EQ(r[0], " NuQ Post Results File 1.0");
  EXPECT_EQ(r[7], "  Natural Coordinates: Given ");
  EXPECT_EQ(r[13], " 0.0 - 2.0 : \"No Angle\"");
  EXPECT_EQ(lines(r.end() - long(tail.size()), r.end()), tail);
}

TEST_F(SurfacePlots, SurfaceBlockCarriesNodeAndElementNumbersAndNumbersCellsByGridPosition) {
  mdomain::add_domain_(plotstest_domain("S_REF_0", true), s->domainhead, s->domaintail);
  mdomain::add_domain_(plotstest_domain("S_REF_1", false), s->domainhead, s->domaintail);
  const int u = open("b.msh");
  // Both counters hold the last number used. Nodes go on from 11: four of the surface, eight of
  // the first box, eight of its cell, eight of the second box, up to 38. Elements go on from 4:
  // two triangles and two boxes, up to 7. The active cell does not advance the element counter
  // because it carries its grid position 2.
  int n = 10, e = 3;
  cont4_db::plotsurf_b_surf3_db(*s, u, &n, &e, true);
  fio::close(u);
  EXPECT_EQ(n, 10 + 4 + 8 + 8 + 8);
  EXPECT_EQ(e, 3 + 2 + 2);
  const lines b = testkit::lines_of("b.msh");
  // The head is written out instead of reusing plotstest_mesh_lines, because the coordinates here
  // are spaced differently and nodes and elements start from the counters.
  const lines head = {" MESH \"S\" dimension 3 ElemType Triangle Nnode 3",
                      " Coordinates",
                      "        11   0.0000000E+00  0.0000000E+00  0.0000000E+00",
                      "        12   0.1000000E+01  0.0000000E+00  0.0000000E+00",
                      "        13   0.0000000E+00  0.1000000E+01  0.0000000E+00",
                      "        14   0.1000000E+01  0.1000000E+01  0.0000000E+00",
                      " End Coordinates",
                      " Elements",
                      "         4        11        12        13",
                      "         5        12        14        13",
                      " End Elements",
                      " MESH \"S_REF_0\" dimension 3 ElemType Hexahedra Nnode 8",
                      " Coordinates"};
  const lines domain1 =
      head + plotstest_box_nodes(14) +
      lines{" End Coordinates", " Elements",
            "         6        16        22        19        15        17        21        20        18",
            " End Elements", " MESH \"S_REF_0_ActiveHexas\" dimension 3 ElemType Hexahedra Nnode 8", " Coordinates"} +
      plotstest_cell_nodes(22) +
      lines{" End Coordinates", " Elements",
            "         2        24        30        27        23        25        29        28        26         3",
            " End Elements", " MESH \"S_REF_1\" dimension 3 ElemType Hexahedra Nnode 8", " Coordinates"} +
      plotstest_box_nodes(30) +
      lines{" End Coordinates", " Elements",
            "         7        32        38        35        31        33        37        36        34",
            " End Elements"};
  EXPECT_EQ(b, domain1);
}

TEST_F(SurfacePlots, SurfaceOnGivenCoordinatesNumbersItsNodesFromTheCounter) {
  // Only the z of nodes 1 and 4 is set; the others are expected as zeros. The plot has to take
  // these coordinates and not the global ones, where all four nodes have z = 0.
  rmat x(3, 4);
  x(3, 1) = 1.0, x(3, 4) = 2.0;
  const int u = open("c.msh");
  // Nodes become 6 to 9 and the connectivity moves with them, so triangle 2 4 3 is written as 7 9
  // 8. The elements themselves are still numbered from 1.
  int label = 5;
  cont4_db::plotsurfbycoordinates_surf3_db(u, *s, x, " LOW ", &label);
  fio::close(u);
  EXPECT_EQ(label, 9);
  EXPECT_EQ(testkit::lines_of("c.msh"),
            (lines{" MESH \"S_LOWa\" dimension 3 ElemType Triangle Nnode 3", " Coordinates",
                   "         6   0.0000000E+00   0.0000000E+00   0.1000000E+01",
                   "         7   0.0000000E+00   0.0000000E+00   0.0000000E+00",
                   "         8   0.0000000E+00   0.0000000E+00   0.0000000E+00",
                   "         9   0.0000000E+00   0.0000000E+00   0.2000000E+01", " End Coordinates", " Elements",
                   "         1          6          7          8", "         2          7          9          8",
                   " End Elements"}));
}

TEST_F(SurfacePlots, ContactStatePlotAtTheFirstCallSilentAt250AppendingAt300) {
  // The blanks around the input name must not appear in the file names, which are cs_run1.post.msh
  // and cs_run1.post.res.
  name_db::input = " run1 ";
  auto p = std::make_unique<pair3_db>();
  p->slave = "S";
  p->master = "T";
  p->islav = 1;
  p->gap_out.allocate(6, 4);
  p->gap_out(3, 1) = 1.0, p->gap_out(4, 1) = -0.5;  // penetrated along z
  p->gap_out(3, 2) = 1.0, p->gap_out(4, 2) = 0.5;   // open: no gap record
  p->clasproj.allocate(4);
  p->clasproj(1) = 13;
  // The list takes over the pair, so p is empty from here on and everything has to be filled in
  // before.
  cont4_db::add_pair3(std::move(p), cont4_db::headp, cont4_db::tailp);
  rmat f(3, 4);
  // Only node 2 carries a force, and the fcont block is expected to list that node alone, whereas
  // tn lists all four nodes.
  f(3, 2) = -1.0;
  ctrl_db::istep = 40;
  cont4_db::plot_contact(npo_db::coora, f);
  const lines mesh = testkit::lines_of("cs_run1.post.msh");
  EXPECT_EQ(mesh, lines{" MESH \"S\" dimension 3 ElemType Triangle Nnode 3"} + plotstest_mesh_lines);
  const lines r1 = testkit::lines_of("cs_run1.post.res");
  ASSERT_GE(r1.size(), 20u);
  EXPECT_EQ(r1[16], " 10.5 - 11.5 :\"c11 Border penetrated, segm2segm FORCE\"");
  EXPECT_EQ(r1[19], " End ResultRangesTable");
  // The STgap vector is the direction times the gap: (0, 0, 1) times -0.5. The zero components
  // come out as negative zeros, hence the minus signs in their texts. The last entry compares only
  // the title of the STnearn block.
  const lines first = {" Result \"Displacement\" Istep 40 Vector OnNodes",
                       " ComponentNames \"X\" \"Y\" \"Z\"",
                       " Values",
                       "         1   0.0000000E+00   0.0000000E+00   0.0000000E+00",
                       "         2   0.0000000E+00   0.0000000E+00   0.0000000E+00",
                       "         3   0.0000000E+00   0.0000000E+00   0.0000000E+00",
                       "         4   0.0000000E+00   0.0000000E+00   0.0000000E+00",
                       " End Values",
                       " Result \"tn\" Istep 40 Vector OnNodes",
                       " Values",
                       "         1   0.0000000E+00  0.0000000E+00  0.0000000E+00",
                       "         2   0.0000000E+00  0.0000000E+00  0.0000000E+00",
                       "         3   0.0000000E+00  0.0000000E+00  0.0000000E+00",
                       "         4   0.0000000E+00  0.0000000E+00  0.0000000E+00",
                       " End Values",
                       " Result \"fcont\" Istep 40 Vector OnNodes",
                       " Values",
                       "         2   0.0000000E+00  0.0000000E+00 -0.1000000E+01",
                       " End Values",
                       " Result \"STgap\" Istep 40 Vector OnNodes",
                       " ComponentNames \"X\" \"Y\" \"Z\"",
                       " Values",
                       "         1  -0.0000000E+00  -0.0000000E+00  -0.5000000E+00",
                       " End Values",
                       " Result \"STclasProjection\" Istep 40 scalar OnNodes",
                       " ResultRangesTable \"clasTable\"",
                       " Values",
                       "         1         13",
                       "         2          0",
                       "         3          0",
                       "         4          0",
                       " End Values",
                       " Result \"nodesBorder\" Istep 40 Vector OnNodes",
                       " Values",
                       " End Values",
                       " Result \"STisDisableContact\" Istep 40 Scalar OnNodes",
                       " Values",
                       "         1   0.0000000E+00",
                       "         2   0.0000000E+00",
                       "         3   0.0000000E+00",
                       "         4   0.0000000E+00",
                       " End Values",
                       " Result \"STnearn\" Istep 40 scalar OnNodes"};
  ASSERT_GE(r1.size(), 20u + first.size());
  EXPECT_EQ(lines(r1.begin() + 20, r1.begin() + 20 + long(first.size())), first);

  // Step 250: nothing; step 300: one more set, displacement from the first call.
  ctrl_db::istep = 250;
  // Node 2 moves from x = 1 to x = 2 before the silent step. If that step took new reference
  // coordinates, the displacement at step 300 would be 0 instead of 1.
  npo_db::coora(1, 2) = 2.0;
  cont4_db::plot_contact(npo_db::coora, f);
  EXPECT_EQ(testkit::lines_of("cs_run1.post.res"), r1);
  ctrl_db::istep = 300;
  // The mesh file is removed so that its absence after the call shows it was not written again.
  std::filesystem::remove("cs_run1.post.msh");
  cont4_db::plot_contact(npo_db::coora, f);
  EXPECT_FALSE(std::filesystem::exists("cs_run1.post.msh"));
  const lines r2 = testkit::lines_of("cs_run1.post.res");
  ASSERT_GT(r2.size(), r1.size() + 5);
  // The earlier content must still be there line for line, with the new set after it.
  EXPECT_EQ(lines(r2.begin(), r2.begin() + long(r1.size())), r1);
  EXPECT_EQ(r2[r1.size()], " Result \"Displacement\" Istep 300 Vector OnNodes");
  EXPECT_EQ(r2[r1.size() + 4], "         2   0.1000000E+01   0.0000000E+00   0.0000000E+00");
  // Later sets: nearn before clasProjection, no nodesBorder.
  std::vector<std::string> order;
  // The text up to and including the opening quote is 9 characters long, so the name runs from
  // position 9 to the next quote. For "tn" that quote is at 11, which leaves two characters.
  for (std::size_t i = r1.size(); i < r2.size(); ++i)
    if (r2[i].starts_with(" Result \"")) order.push_back(r2[i].substr(9, r2[i].find('"', 9) - 9));
  EXPECT_EQ(order, (std::vector<std::string>{"Displacement", "tn", "fcont", "STgap", "STnearn", "STclasProjection",
                                             "STisDisableContact"}));
}

TEST_F(SurfacePlots, NeighbourPlotShowsNeighboursBordersAndNormals) {
  // Side i of a triangle joins its corners i + 1 and i + 2, counted cyclically. The four entries
  // not set name no neighbour, which makes those sides borders.
  s->nhseg.allocate(3, 2);
  s->nhseg(1, 1) = 2;  // side 2-3 of triangle 1
  s->nhseg(2, 2) = 1;  // side 3-2 of triangle 2
  // The last result block shows the segment normals, so they are computed before the plot.
  s->computenormalatsegments();
  cont4_db::plotnhseg(*s, npo_db::coora);
  EXPECT_EQ(testkit::lines_of("nhseg_S.post.msh"), lines{" MESH \"S\" dimension 3 ElemType Triangle Nnode 3"} + plotstest_mesh_lines);
  const lines r = testkit::lines_of("nhseg_S.post.res");
  // After 12 header lines come three blocks of nine lines, each a title, a Values line, three
  // lines for each of the two triangles and an end line. The normals have one line per triangle
  // and make a block of five.
  ASSERT_EQ(r.size(), 12u + 3 * (3 + 6) + (3 + 2));
  // Triangle 1: centroid (1/3, 1/3, 0); side 1 midpoint (1/2, 1/2, 0);
  // triangle 2's centroid (2/3, 2/3, 0).
  const std::string z3 = "  0.0000000E+00  0.0000000E+00  0.0000000E+00";
  // The values are vectors from the centroid of the triangle. To the midpoint of side 1 it is 1/2
  // - 1/3 = 1/6 in x and y, and to the centroid of the neighbour 2/3 - 1/3 = 1/3. Sides 2 and 3
  // have no neighbour and give zeros.
  EXPECT_EQ(r[12], " Result \"vecinos\" Istep 1 Vector OnGaussPoints GaussTri");
  EXPECT_EQ(r[14], "         1   0.1666667E+00  0.1666667E+00  0.0000000E+00");
  EXPECT_EQ(r[15], z3);
  EXPECT_EQ(r[16], z3);
  EXPECT_EQ(r[23], "         1   0.3333333E+00  0.3333333E+00  0.0000000E+00");
  // Borders of triangle 1: side 2 (3-1) midpoint (0, 1/2, 0), side 3 (1-2) (1/2, 0, 0).
  EXPECT_EQ(r[30], " Result \"Borders\" Istep 1 Vector OnGaussPoints GaussTri");
  // Side 1 has a neighbour and gives zero here. Side 2 gives (0 - 1/3, 1/2 - 1/3) and side 3 gives
  // (1/2 - 1/3, 0 - 1/3).
  EXPECT_EQ(r[32], "         1   0.0000000E+00  0.0000000E+00  0.0000000E+00");
  EXPECT_EQ(r[33], " -0.3333333E+00  0.1666667E+00  0.0000000E+00");
  EXPECT_EQ(r[34], "  0.1666667E+00 -0.3333333E+00  0.0000000E+00");
  EXPECT_EQ(r[39], " Result \"normalAtSegments\" Istep 1 Vector OnGaussPoints GaussTri1");
  EXPECT_EQ(r[41], "         1   0.0000000E+00  0.0000000E+00  0.1000000E+01");
}

TEST_F(SurfacePlots, CurvaturePlotWritesItsMeshOnceAndDisplacementsFromTheFirstCall) {
  s->curvaturesatsegments.compute(2, [](int i) { return i == 1 ? geomdim::dim{1, 2, 3} : geomdim::dim{0, 0, 0}; });
  ctrl_db::istep = 3;
  cont4_db::plotcurved(*s, npo_db::coora);
  const lines r1 = testkit::lines_of("curved_S.post.res");
  // Triangle 1 has the corner values 1, 2 and 3, which make up the last three lines. The first
  // three are means of two corners: (1 + 3) / 2, (1 + 2) / 2 and (2 + 3) / 2.
  const lines block1 = {" Result \"curvature\" Istep 3 scalar OnGaussPoints GaussTri",
                        " Values",
                        "         1   0.2000000E+01",
                        "  0.1500000E+01",
                        "  0.2500000E+01",
                        "  0.1000000E+01",
                        "  0.2000000E+01",
                        "  0.3000000E+01"};
  // Five header lines, a title, a Values line, six values for each of the two triangles and an end
  // line. The first call writes no displacement block.
  ASSERT_EQ(r1.size(), 5u + 2 + 12 + 1);
  EXPECT_EQ(r1[2], " Number Of Gauss Points: 6");
  EXPECT_EQ(lines(r1.begin() + 5, r1.begin() + 13), block1);

  std::filesystem::remove("curved_S.post.msh");
  ctrl_db::istep = 4;
  // A copy is moved, so the global coordinates stay as they were at the first call. Node 4 goes
  // from z = 0 to z = -1, and that is the displacement expected.
  rmat x = npo_db::coora;
  x(3, 4) = -1.0;
  cont4_db::plotcurved(*s, x);
  EXPECT_FALSE(std::filesystem::exists("curved_S.post.msh"));
  const lines r2 = testkit::lines_of("curved_S.post.res");
  // The second call adds 8 lines of displacements, which are three lines of heading, four nodes
  // and an end line, and then 15 lines of curvature laid out as in the first call.
  ASSERT_EQ(r2.size(), r1.size() + 8 + 15);
  EXPECT_EQ(r2[r1.size()], " Result \"Displacement\" Istep 4 Vector OnNodes");
  EXPECT_EQ(r2[r1.size() + 6], "         4   0.0000000E+00   0.0000000E+00  -0.1000000E+01");
  EXPECT_EQ(r2[r1.size() + 8], " Result \"curvature\" Istep 4 scalar OnGaussPoints GaussTri");
}

}  // namespace
