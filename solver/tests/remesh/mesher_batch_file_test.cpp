// The batch command file of the outside mesher, compared line by line with
// hand-written files: one contour with one polyline, a plate with a hole,
// NURBS lines, zone remeshing with merged sides, point conditions and
// structured lines, the problem type, the folder of the files and the stop
// for a fixity code that is not one digit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "input/name_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/ifx_db.h"
#include "remesh/bound_lines.h"
#include "remesh/meshmo_db.h"
#include "remesh/prenuq.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace mm = vosk::meshmo_db;

namespace {

using lines = std::vector<std::string>;
// Most commands are expected behind this prefix. The blank at its end counts, because the tests
// compare whole lines character by character.
const std::string E4 = "escape escape escape escape ";
const std::string LC = E4 + "data cond assign Line-Constraints change ";
const std::string PC = E4 + "data cond assign Point-Constraints change ";

// Builds the mesher's input directly in the global databases, runs prenuq on it and assembles the
// expected file from blocks. The input is global, so what one test sets would reach the next
// without the resets in SetUp and TearDown.
class MesherBatchFile : public ::testing::Test {
 protected:
  // The variable is removed because header() expects the default problem type, and a value
  // inherited from the shell would change that line. The paths and the name "plate" decide where
  // prenuq writes and what run() reads back.
  void SetUp() override {
    tk::reset_all();
    unsetenv("REMESH_PROBLEM_TYPE");
    ctrl_db::ndime = 2;
    ctrl_db::ndofn = 2;
    ifx_db::nd1 = 2;
    name_db::input_path = dir.path().string();
    name_db::output = "plate";
    // The batch file holds absolute names with forward slashes. canonical() also resolves symbolic
    // links, so a temporary folder reached through a link still compares equal.
    wd = std::filesystem::canonical(dir.path()).generic_string() + "/";
  }
  // The environment belongs to the whole process, and ProblemTypeFromTheEnvironment leaves the
  // variable set when it ends.
  void TearDown() override {
    unsetenv("REMESH_PROBLEM_TYPE");
    tk::reset_all();
  }

  // Contours of the given points (nlbnd points each), start points first.
  void contours(const std::vector<std::pair<double, double>>& p, std::vector<int> nl) {
    mm::nelbnd = int(p.size());
    mm::cdbnd.allocate(2, mm::nelbnd);
    for (int j = 1; j <= mm::nelbnd; ++j) mm::cdbnd(1, j) = p[j - 1].first, mm::cdbnd(2, j) = p[j - 1].second;
    mm::nlbnd.allocate(int(nl.size()));
    mm::lstrt.allocate(int(nl.size()));
    // The step adds the count of the contour just stored before l moves on, so s is the first
    // point of the next one: counts {4, 4} give the starts 1 and 5.
    for (int l = 1, s = 1; l <= int(nl.size()); s += nl[l - 1], ++l) mm::nlbnd(l) = nl[l - 1], mm::lstrt(l) = s;
    ifx_b.allocate(3, mm::nelbnd);
  }
  // Appends a polyline over the sides a to b with the fixity codes cx and cy. The count nplins is
  // kept by hand and has to stay in step with the list.
  static void line(int a, int b, int cx = 0, int cy = 0) {
    auto p = mm::new_pline();
    p->nfirst = a;
    p->nlast = b;
    p->ifix[0] = cx;
    p->ifix[1] = cy;
    mm::add_pline(std::move(p), mm::headp, mm::tailp);
    ++mm::nplins;
  }
  // Needs contours() and the polylines first. The scale 10000 turns a coordinate 0.5 into 5000 and
  // an element size 0.25 into 2500. A stop is recorded with EXPECT because the ASSERT macros
  // cannot be used in a function that returns a value.
  lines run(int nnode) {
    auto s = tk::catch_stop([&] { prenuq(10000.0, nnode, mm::nelbnd, mm::cdbnd, mm::nlbnd, ifx_b); });
    EXPECT_FALSE(s.stopped) << s.screen;
    return tk::lines_of(dir.file("plate.bnx"));
  }
  // The block common to the files. The problem type is its thirteenth line, index 12, which
  // ProblemTypeFromTheEnvironment reads by number, so a line added above it shifts that index.
  lines header(const std::string& ptype = "dravost_remesh") const {
    return {"*****SAVE MARK ",
            "*****SAVE STATE ",
            "MeshUntilEnd 1 ",
            "AllowAutomaticStructured 0 ",
            "MaintainOldMesh 1 ",
            "NoMeshFrozenLayers 1 ",
            "AutomaticCorrectSizes 0 ",
            "HighQualitySmoothing 0 ",
            "SizeTransitionsFactor 0.900000 ",
            "SurfaceMesher 1 ",
            "VolumeMesher 0 ",
            "*****END SAVE STATE ",
            E4 + "data defaults ProblemType " + ptype + " escape ",
            E4 + "Files SaveAs ",
            wd + "plate.nuq",
            "*****SAVE MARK .\\nuq\\plate"};
  }
  // The size comes in as finished text because its layout is part of the comparison: 17
  // significant digits and five trailing blanks, so 2500 has 13 decimals and 20000 has 12.
  lines closing(const std::string& kind, const std::string& size) const {
    return {"escape ", E4 + "Meshing ElemType " + kind + " 1: ", "escape ", "escape ", E4 + "Meshing Generate ",
            size, E4 + "Files WriteCalcFile ", wd + "plate.nms", E4 + "Quit ", "Yes"};
  }
  static lines polyline(const std::string& ab) {
    return {"escape ", E4 + "geometry create polyline ", " " + ab, "escape "};
  }
  // Joins the blocks in file order; comparing the result with the file also catches a missing,
  // extra or misplaced line.
  static lines cat(std::initializer_list<lines> parts) {
    lines r;
    for (const auto& p : parts) r.insert(r.end(), p.begin(), p.end());
    return r;
  }

  tk::tmpdir dir;
  std::string wd;
  imat ifx_b;
};

// Scaled coordinates as written, 25 characters wide with a mantissa below one: 1 becomes 10000,
// shown as 0.1E+05. The minus sign of M1 takes one of the leading blanks.
const std::string Z = "    0.000000000000000E+00";
const std::string P1 = "    0.100000000000000E+05";
const std::string P2 = "    0.200000000000000E+05";
const std::string P3 = "    0.300000000000000E+05";
const std::string P4 = "    0.400000000000000E+05";
const std::string P05 = "    0.500000000000000E+04";
const std::string M1 = "   -0.100000000000000E+05";
// A number right-aligned in 11 columns after one blank, so 5 gives eleven blanks and the digit.
// The longest int, with its sign, has 11 characters, so the padding count cannot go below zero.
std::string n11(int v) {
  std::string s = std::to_string(v);
  return " " + std::string(11 - s.size(), ' ') + s;
}

TEST_F(MesherBatchFile, OneContourOnePolyline) {
  // The x of point 1 is 1e-104: times the scale below 1e-99, written as 0.
  contours({{1e-104, 0}, {1, 0}, {1, 0.5}, {0, 0.5}}, {4});
  line(1, 4);
  mm::r_elm_size = 0.25;
  lines expect = cat({header(),
                      {E4 + "geometry create line ", Z + Z + Z, P1 + Z + Z, P1 + P05 + Z, Z + P05 + Z, "Join     1"},
                      polyline("1:4"),
                      {"escape ", "escape escape escape utilities collapse model yes ", "escape ",
                       "escape escape escape geometry delete point 1: "},
                      {"escape escape escape ", E4 + "geometry create NurbsSurface ", n11(5), "escape "},
                      closing("Triangle", "   2500.0000000000000     ")});
  EXPECT_EQ(run(3), expect);
  // The mesher works in the folder of the batch file.
  EXPECT_EQ(wd, prenuq_workdir());
  EXPECT_EQ(wd.find('\\'), std::string::npos);
  // Looks at the last two characters only: the folder must end in one slash, not two.
  EXPECT_EQ(wd.substr(wd.size() - 2).find("//"), std::string::npos);
}

TEST_F(MesherBatchFile, ProblemTypeFromTheEnvironment) {
  contours({{0, 0}, {1, 0}, {1, 1}}, {3});
  line(1, 3);
  mm::r_elm_size = 0.25;
  for (auto [value, shown] : {std::pair<const char*, std::string>{"", "dravost_remesh"}, {"forming2d", "forming2d"}}) {
    // The last argument makes setenv overwrite, so the second round replaces the value of the
    // first.
    setenv("REMESH_PROBLEM_TYPE", value, 1);
    auto got = run(3);
    ASSERT_GE(got.size(), 13u);
    EXPECT_EQ(got[12], E4 + "data defaults ProblemType " + shown + " escape ");
  }
}

TEST_F(MesherBatchFile, PlateWithHoleIsOneSurface) {
  // Outer contour clockwise, then counter-clockwise: the hole joins the plate
  // either way (in the second case through the hole's own test, the plate's
  // surface number is kept and number 2 writes nothing).
  const std::vector<std::vector<std::pair<double, double>>> outer = {{{0, 0}, {0, 3}, {3, 3}, {3, 0}},
                                                                      {{0, 0}, {3, 0}, {3, 3}, {0, 3}}};
  for (const auto& o : outer) {
    auto p = o;
    for (auto q : {std::pair<double, double>{1, 1}, {2, 1}, {2, 2}, {1, 2}}) p.push_back(q);
    contours(p, {4, 4});
    // contours() leaves the polyline list alone, so the second round would append to the eight of
    // the first. The list and its count are cleared together.
    mm::delete_pline(mm::headp, mm::tailp);
    mm::nplins = 0;
    // Only side 2 carries a code, and only side 2 gets a condition line; here sides with zero
    // codes write none, unlike in the NURBS test.
    for (int k = 1; k <= 8; ++k) line(k, k, k == 2 ? 1 : 0, 0);
    mm::r_elm_size = 0.5;
    auto pt = [](double v) {
      return v == 0 ? Z : v == 1 ? P1 : v == 2 ? P2 : P3;
    };
    lines pts = {E4 + "geometry create line "};
    for (int j = 1; j <= 4; ++j) pts.push_back(pt(p[j - 1].first) + pt(p[j - 1].second) + Z);
    pts.push_back("Join     1");
    pts.push_back(E4 + "geometry create line ");
    for (int j = 5; j <= 8; ++j) pts.push_back(pt(p[j - 1].first) + pt(p[j - 1].second) + Z);
    // A Join goes back to the first point of its own contour, which for the hole is 5, after the
    // four outer points.
    pts.push_back("Join     5");
    lines pl;
    for (int k = 1; k <= 8; ++k) {
      auto one = polyline(std::to_string(k) + ":" + std::to_string(k));
      pl.insert(pl.end(), one.begin(), one.end());
    }
    lines surf = {"escape escape escape ", E4 + "geometry create NurbsSurface "};
    for (int k = 1; k <= 8; ++k) surf.push_back(n11(k));
    surf.push_back("escape ");
    lines expect = cat({header(), pts, pl, {LC + "1 0.0 0 0.0 0 0.0", n11(2), "escape "}, surf,
                        closing("Triangle", "   5000.0000000000000     ")});
    EXPECT_EQ(run(3), expect);
  }
}

TEST_F(MesherBatchFile, NurbsLinesOfAQuadrilateralSet) {
  mm::ltype = 2;
  contours({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {4});
  // Two polylines cover the four sides. Each NURBS line runs on to the start of the next, so 1:2
  // ends at point 3 and 3:4 ends at point 1, which closes the contour.
  line(1, 2);
  line(3, 4);
  mm::r_elm_size = 0.25;
  lines expect = cat({header(),
                      {E4 + "geometry create point ", Z + Z + Z, P1 + Z + Z, P1 + P1 + Z, Z + P1 + Z},
                      {"escape ", E4 + "geometry create NurbsLine ", "Join ", n11(1), n11(2), "LastPoint ", n11(3),
                       "escape "},
                      {"escape ", E4 + "geometry create NurbsLine ", "Join ", n11(3), n11(4), "LastPoint ", n11(1),
                       "escape "},
                      // all-zero codes still get their condition lines
                      {LC + "0 0.0 0 0.0 0 0.0", n11(1), "escape ", LC + "0 0.0 0 0.0 0 0.0", n11(2), "escape "},
                      {"escape escape escape ", E4 + "geometry create NurbsSurface ", n11(1), n11(2), "escape "},
                      closing("Quadril", "   2500.0000000000000     ")});
  EXPECT_EQ(run(4), expect);
}

TEST_F(MesherBatchFile, ZoneMergesShortSidesAndWritesSizes) {
  // Element size 2. Side 2 (length 1) ends at the corner 3: it is merged
  // backward into side 1, which becomes line 6 from point 1 to point 3.
  // Side 3 is not free; side 4 (length 5) gets 2.5 -> 3 divisions.
  mm::r_elm_zone = true;
  contours({{0, 0}, {3, 0}, {4, 0}, {4, 2}, {-1, 2}}, {5});
  // Points 4 and 5 are both fixed in x. Side 4 joins them and is the only side expected to get a
  // line condition; sides 3 and 5 have one fixed end each.
  ifx_b(1, 4) = 1;
  ifx_b(1, 5) = 1;
  ivec fs(5);
  for (int j : {1, 2, 4, 5}) fs(j) = 1;
  // The polylines come from plines here, not from line(), and are expected as one per side.
  plines(mm::nelbnd, mm::cdbnd, mm::nlbnd, fs, ifx_b);
  mm::r_elm_size = 2.0;
  lines pl;
  for (int k = 1; k <= 5; ++k) {
    auto one = polyline(std::to_string(k) + ":" + std::to_string(k));
    pl.insert(pl.end(), one.begin(), one.end());
  }
  lines expect = cat({header(),
                      {E4 + "geometry create line ", Z + Z + Z, P3 + Z + Z, P4 + Z + Z, P4 + P2 + Z, M1 + P2 + Z,
                       "Join     1"},
                      pl,
                      {LC + "1 0.0 0 0.0 0 0.0", n11(4), "escape "},
                      {"escape escape escape ", E4 + "geometry create NurbsSurface ", n11(1), n11(2), n11(3), n11(4),
                       n11(5), "escape "},
                      {"escape ", E4 + "utilities Collapse points ", n11(2), "escape "},
                      {PC + "1 0.0 0 0.0 0 0.0", n11(4), "escape ", PC + "1 0.0 0 0.0 0 0.0", n11(5), "escape "},
                      {"escape ", E4 + "Meshing Structured Lines ", n11(2), n11(6), "escape ", n11(1), n11(3),
                       "escape ", n11(3), n11(4), "escape ", n11(1), n11(5), "escape "},
                      closing("Triangle", "   20000.000000000000     ")});
  EXPECT_EQ(run(3), expect);
}

TEST_F(MesherBatchFile, ZoneForwardMergeUpToOneAndAQuarterSizes) {
  // Element size 2 along a straight bottom of unit sides: from point 1 the
  // points 2 and 3 are collapsed (point 3 lies 1 size away, point 4 1.5).
  mm::r_elm_zone = true;
  contours({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 2}, {0, 2}}, {6});
  ivec fs(6);
  fs.fill(1);
  plines(mm::nelbnd, mm::cdbnd, mm::nlbnd, fs, ifx_b);
  mm::r_elm_size = 2.0;
  // Only the collapse and the structured lines are searched for in the output; the rest of the
  // file is not compared in this test.
  auto got = run(3);
  lines want = {"escape ", E4 + "utilities Collapse points ", n11(2), n11(3), "escape "};
  auto at = std::search(got.begin(), got.end(), want.begin(), want.end());
  ASSERT_NE(at, got.end());
  // Line 1 is now line 8 (6 + 2 removed), 1.5 sizes long: 2 divisions;
  // sides 4, 5, 6 are 1, 1.5 and 1 sizes long.
  lines structured = {"escape ", E4 + "Meshing Structured Lines ", n11(2), n11(8), "escape ", n11(1), n11(4),
                      "escape ", n11(2), n11(5), "escape ", n11(1), n11(6), "escape "};
  EXPECT_NE(std::search(got.begin(), got.end(), structured.begin(), structured.end()), got.end());
}

TEST_F(MesherBatchFile, FixityCodeOfTwoDigitsStopsBeforeWriting) {
  contours({{0, 0}, {1, 0}, {1, 1}}, {3});
  line(1, 3);
  ifx_b(2, 2) = 12;
  // Calls prenuq directly because run() would count the stop as a failure.
  auto s = tk::catch_stop([&] { prenuq(10000.0, 3, mm::nelbnd, mm::cdbnd, mm::nlbnd, ifx_b); });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE((s.message + s.screen).find("PRENUQ"), std::string::npos);
  // The folder is new for each test, so a batch file found here could only come from this call.
  EXPECT_FALSE(std::filesystem::exists(dir.file("plate.bnx")));
}

}  // namespace
