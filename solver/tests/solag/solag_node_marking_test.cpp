// The refinement check of a SOLAG blank on a flat plate of contact-4 nodes
// (nodes 1 + i + j nx at (i, j, 0), two triangles a square) and tool
// surfaces whose refinement domains have their cells marked by hand around
// chosen nodes, with the target factor a cell asks for. The blank's
// reference lengths (4 unless a case says otherwise), levels and angles at
// the nodes are laid out by hand too; the thickness is 1, so a factor is
// the target length itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "cont4/cont4_db.h"
#include "cont4/mdomain.h"
#include "cont4/surface_fixture.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "solag/ele18_db.h"
#include "solag/refinement18.h"
#include "solag_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

constexpr double unset = std::numeric_limits<double>::max();

class SolagNodeMarking : public ::testing::Test {
 public:
  void SetUp() override { plate(10, 6); }

  // The blank and its set: every node able, length 4, level 0, angle 5.
  void plate(int nx, int ny) {
    cont4_db::ini_srf3(cont4_db::shead, cont4_db::stail);
    std::vector<tk::point3> x;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) x.push_back({double(i), double(j), 0.0});
    tk::surface_nodes(x);
    std::vector<tk::tri3> t;
    for (int j = 0; j + 1 < ny; ++j)
      for (int i = 0; i + 1 < nx; ++i) {
        const int a = 1 + i + j * nx;
        t.push_back({a, a + 1, a + 1 + nx});
        t.push_back({a, a + 1 + nx, a + nx});
      }
    auto s = tk::surface_of("BLANK", t);
    s->surfacetype = "BLANK";
    const int n = s->ncnod;
    s->computeinverseconnectivitymatrix();
    s->computeneighboringnodes();
    s->ncnodabletoberefined = n;
    s->nodesabletoberefined = ivec(n);
    s->isabletoberefined = lvec(n);
    s->reflengthcurrent = rvec(n);
    s->reflevel = ivec(n);
    for (int i = 1; i <= n; ++i) {
      s->nodesabletoberefined(i) = i;
      s->isabletoberefined(i) = true;
      s->reflengthcurrent(i) = 4.0;
    }
    s->freshmarkingarrays();
    s->angleatnodes.compute(n, [](int) { return 5.0; });
    s->angleatnodes.isnecessarytoupdate = false;  // the angles as laid out
    blank = s.get();
    cont4_db::add3_srf(std::move(s), cont4_db::shead, cont4_db::stail);
    extent = {double(nx), double(ny)};

    set.sname = "BLANK";
    set.initialminthickness = 1.0;
    set.initialmaxlengththicknessratio = 12.0;

    auto& ar = mautorefinement::autorefinement;
    ar.domainnumbers = 2;
    ar.domains.assign(2, {});
    ar.domains[0].name = "REF_0";
    ar.domains[1].name = "REF_1";
    ar.checkforrefinementviablankcurvature = true;
    ar.tolerangleblankdef = 1.5;
    ar.markneighbornodestorefine = false;
    ar.useminnumberofnodestorefine = true;
    ar.minnumberofnodestorefine = 50;
  }

  // A tool surface (no nodes of its own are needed) of the given type.
  surf3_db& tool(const std::string& name, const std::string& type = "TOOL") {
    auto s = std::make_unique<surf3_db>();
    s->sname = name;
    s->surfacetype = type;
    surf3_db& r = *s;
    cont4_db::add3_srf(std::move(s), cont4_db::shead, cont4_db::stail);
    return r;
  }

  // The tool's domain of a definition over the plate, cells of 0.5: every
  // node in a cell of its own.
  domain_& domain(surf3_db& s, const std::string& definition) {
    auto d = std::make_unique<domain_>();
    mdomain::initializershortbyminmaxpoints_domain_(*d, 1, s.sname + "_" + definition, {0.5, 0.5, 0.5},
                                                     {-0.5, -0.5, -0.5, extent[0] - 0.5, extent[1] - 0.5, 0.5});
    domain_& r = *d;
    mdomain::add_domain_(std::move(d), s.domainhead, s.domaintail);
    return r;
  }

  // The cells of the nodes marked "CURVE" or "BORDER" with the factor.
  void mark(domain_& d, const std::string& how, const std::vector<int>& nodes, double factor) {
    ivec ids(int(nodes.size()));
    rvec f(int(nodes.size()));
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      ids(int(k) + 1) = d.locatepointindomain(npo_db::coora.ptr(1, nodes[k]));
      ASSERT_GT(ids(int(k) + 1), 0);
      f(int(k) + 1) = factor;
    }
    d.info.markhexa(how, ids, f);
  }

  static std::vector<int> range(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
  }
  std::vector<int> marked() const {
    std::vector<int> v;
    for (int i = 1; i <= blank->ncnod; ++i)
      if (blank->ismarkedtoberefined(i)) v.push_back(i);
    return v;
  }
  // Candidate flags and the work list are clear between checks.
  void expect_clean() const {
    for (int i = 1; i <= blank->ncnod; ++i) {
      EXPECT_FALSE(blank->iscandidatetoberefined(i)) << i;
      EXPECT_EQ(blank->auxbag(i), 0) << i;
    }
  }

  tk::card_deck deck{""};
  surf3_db* blank = nullptr;
  ele18_set set;
  std::array<double, 2> extent{};
};

}  // namespace

// Which nodes a check marks, with their targets, on the plate: one case per
// row, each from the same start.
TEST_F(SolagNodeMarking, CandidatesTargetsAndMarks) {
  const struct {
    const char* what;
    std::function<void(SolagNodeMarking&)> setup;
    bool result;
    std::vector<int> marked;
    std::vector<std::pair<int, double>> targets;  // nodes whose target is not the unset one
  } cases[] = {
      {"a guide surface gives no candidate",
       [](SolagNodeMarking& f) {
         surf3_db& g = f.tool("GUIDE", "GUIDE");
         f.mark(f.domain(g, "REF_0"), "CURVE", range(1, 60), 1.0);
         mautorefinement::autorefinement.useminnumberofnodestorefine = false;
       },
       false, {}, {}},
      {"two tools claiming a node leave the smaller target",
       [](SolagNodeMarking& f) {
         f.mark(f.domain(f.tool("PUNCH"), "REF_0"), "CURVE", {7, 8}, 3.0);
         f.mark(f.domain(f.tool("DIE"), "REF_0"), "BORDER", {7}, 2.0);
         mautorefinement::autorefinement.useminnumberofnodestorefine = false;
       },
       true, {7, 8}, {{7, 2.0}, {8, 3.0}}},
      {"a length equal to the target is no candidate",
       [](SolagNodeMarking& f) {
         f.blank->reflengthcurrent(9) = 2.0;
         f.mark(f.domain(f.tool("PUNCH"), "REF_0"), "CURVE", {9}, 2.0);
         mautorefinement::autorefinement.useminnumberofnodestorefine = false;
       },
       false, {}, {}},
      {"a cell without either flag asks for nothing",
       [](SolagNodeMarking& f) {
         f.mark(f.domain(f.tool("PUNCH"), "REF_0"), "CLOSE", {9}, 1.0);
         mautorefinement::autorefinement.useminnumberofnodestorefine = false;
       },
       false, {}, {}},
      {"bending off and no second domain: candidates unmarked, targets kept without the minimum",
       [](SolagNodeMarking& f) {
         f.mark(f.domain(f.tool("PUNCH"), "REF_0"), "CURVE", {1, 2}, 1.0);
         mautorefinement::autorefinement.checkforrefinementviablankcurvature = false;
         mautorefinement::autorefinement.useminnumberofnodestorefine = false;
       },
       false, {}, {{1, 1.0}, {2, 1.0}}},
      {"bending off and no second domain: the minimum rejects and resets the targets",
       [](SolagNodeMarking& f) {
         f.mark(f.domain(f.tool("PUNCH"), "REF_0"), "CURVE", range(1, 55), 1.0);
         mautorefinement::autorefinement.checkforrefinementviablankcurvature = false;
       },
       false, {}, {}},
      {"an angle equal to the tolerance marks, a smaller one does not",
       [](SolagNodeMarking& f) {
         f.mark(f.domain(f.tool("PUNCH"), "REF_0"), "CURVE", {11, 12}, 1.0);
         f.blank->angleatnodes.value(11) = 1.5;
         f.blank->angleatnodes.value(12) = 1.4999;
         mautorefinement::autorefinement.useminnumberofnodestorefine = false;
       },
       true, {11}, {{11, 1.0}, {12, 1.0}}},
      {"49 marks against a minimum of 50 reject",
       [](SolagNodeMarking& f) {
         f.mark(f.domain(f.tool("PUNCH"), "REF_0"), "CURVE", range(1, 50), 1.0);
         f.blank->angleatnodes.value(50) = 0.0;
       },
       false, {}, {}},
      {"50 marks against a minimum of 50 pass",
       [](SolagNodeMarking& f) { f.mark(f.domain(f.tool("PUNCH"), "REF_0"), "CURVE", range(1, 50), 1.0); }, true,
       range(1, 50), [] {
         std::vector<std::pair<int, double>> t;
         for (int i = 1; i <= 50; ++i) t.push_back({i, 1.0});
         return t;
       }()},
      {"one second-domain mark on a candidate passes whatever the count",
       [](SolagNodeMarking& f) {
         surf3_db& p = f.tool("PUNCH");
         f.mark(f.domain(p, "REF_0"), "CURVE", {1, 2, 3}, 3.0);
         f.mark(f.domain(p, "REF_1"), "CURVE", {2}, 1.0);
         mautorefinement::autorefinement.checkforrefinementviablankcurvature = false;
       },
       true, {2}, {{1, 3.0}, {2, 1.0}, {3, 3.0}}},
      {"a second-domain mark on a node that is no candidate does not make the check true",
       [](SolagNodeMarking& f) {
         surf3_db& p = f.tool("PUNCH");
         f.mark(f.domain(p, "REF_0"), "CURVE", {1, 2, 3}, 3.0);
         f.mark(f.domain(p, "REF_1"), "CURVE", {20}, 1.0);
         mautorefinement::autorefinement.checkforrefinementviablankcurvature = false;
       },
       false, {20}, {{1, 3.0}, {2, 3.0}, {3, 3.0}, {20, 1.0}}},
      {"the second domains are ignored below a length-to-thickness ratio of 10",
       [](SolagNodeMarking& f) {
         surf3_db& p = f.tool("PUNCH");
         f.mark(f.domain(p, "REF_0"), "CURVE", {1, 2, 3}, 3.0);
         f.mark(f.domain(p, "REF_1"), "CURVE", {2}, 1.0);
         f.set.initialmaxlengththicknessratio = 9.5;
       },
       false, {}, {}},
      {"the second domains are ignored at level 1",
       [](SolagNodeMarking& f) {
         surf3_db& p = f.tool("PUNCH");
         f.mark(f.domain(p, "REF_0"), "CURVE", {1, 2, 3}, 3.0);
         f.mark(f.domain(p, "REF_1"), "CURVE", {2}, 1.0);
         f.blank->reflevel(2) = 1;
       },
       false, {}, {}},
      {"second-domain marks stay when there is no candidate",
       [](SolagNodeMarking& f) { f.mark(f.domain(f.tool("PUNCH"), "REF_1"), "CURVE", {20}, 1.0); }, false, {20},
       {{20, 1.0}}},
  };
  for (const auto& c : cases) {
    testkit::reset_all();
    plate(10, 6);
    c.setup(*this);
    EXPECT_EQ(checkrefinement18(set, false), c.result) << c.what;
    EXPECT_EQ(marked(), c.marked) << c.what;
    for (int i = 1; i <= blank->ncnod; ++i) {
      double want = unset;
      for (const auto& t : c.targets)
        if (t.first == i) want = t.second;
      EXPECT_EQ(blank->reflengthtarget(i), want) << c.what << ": node " << i;
    }
    expect_clean();
  }
}

// No contact-4 surface bears the set's name: false, and nothing changes.
TEST_F(SolagNodeMarking, NoBlankSurface) {
  mark(domain(tool("PUNCH"), "REF_0"), "CURVE", {1}, 1.0);
  set.sname = "SHEET";
  EXPECT_FALSE(checkrefinement18(set, false));
  EXPECT_TRUE(marked().empty());
  EXPECT_EQ(blank->reflengthtarget(1), unset);
}

// Neighbours of a marked candidate take its target when asked for by both
// the argument and the parameter; they count towards the minimum, and their
// marks stay when the check is rejected all the same.
TEST_F(SolagNodeMarking, NeighboursOfMarkedCandidates) {
  auto& ar = mautorefinement::autorefinement;
  ar.markneighbornodestorefine = true;
  ar.minnumberofnodestorefine = 8;
  mark(domain(tool("PUNCH"), "REF_0"), "CURVE", {23}, 1.5);  // node (2, 2)
  blank->isabletoberefined(24) = false;
  // The triangles around node 23 bring 22, 24, 12, 13, 33 and 34.
  EXPECT_FALSE(checkrefinement18(set, false));
  EXPECT_TRUE(marked().empty());

  EXPECT_FALSE(checkrefinement18(set, true));  // 1 + 5 marks < 8: rejected
  EXPECT_EQ(marked(), (std::vector<int>{12, 13, 22, 33, 34}));
  for (int q : {12, 13, 22, 33, 34}) EXPECT_EQ(blank->reflengthtarget(q), 1.5) << q;
  EXPECT_EQ(blank->reflengthtarget(23), unset);

  ar.minnumberofnodestorefine = 6;
  for (int q : {12, 13, 22, 33, 34}) blank->ismarkedtoberefined(q) = false;
  EXPECT_TRUE(checkrefinement18(set, true));
  EXPECT_EQ(marked(), (std::vector<int>{12, 13, 22, 23, 33, 34}));
  expect_clean();
}

// The debug files come only with a true answer: the blank's mesh with the
// tools' refinement cells after it, and the six results per blank node
// before the candidate flags are cleared.
TEST_F(SolagNodeMarking, DebugFilesOnlyOnATrueAnswer) {
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(deck.dir().path());
  testkit::reset_all();
  plate(3, 2);
  auto& ar = mautorefinement::autorefinement;
  ar.debugautorefinement = true;
  ar.useminnumberofnodestorefine = false;
  ctrl_db::istep = 800;
  surf3_db& punch = tool("PUNCH");
  domain_& d = domain(punch, "REF_0");
  mark(d, "CURVE", {2}, 1.0);
  blank->angleatnodes.value(2) = 1.0;  // not bent: false
  EXPECT_FALSE(checkrefinement18(set, false, 3));
  EXPECT_FALSE(std::filesystem::exists("markNodeToBeRefined__step_800_iref_3_BLANK.msh"));
  EXPECT_FALSE(std::filesystem::exists("markNodeToBeRefined__step_800_iref_3_BLANK.res"));

  blank->angleatnodes.value(2) = 2.5;
  blank->reflengthcurrent(5) = 0.75;
  blank->reflevel(6) = 12;
  EXPECT_TRUE(checkrefinement18(set, false, 3));
  std::filesystem::current_path(old);
  const std::string stem = deck.dir().file("markNodeToBeRefined__step_800_iref_3_BLANK");
  const std::vector<std::string> msh = tk::lines_of(stem + ".msh");
  ASSERT_GE(msh.size(), 2u);
  EXPECT_EQ(msh[0], " MESH \"BLANK\" dimension 3 ElemType Triangle Nnode 3");
  EXPECT_EQ(msh[2].substr(0, 10), "         1");
  EXPECT_TRUE(tk::has_line(msh, " MESH \"PUNCH_REF_0\" dimension 3 ElemType Hexahedra Nnode 8"));
  EXPECT_TRUE(tk::has_line(msh, " MESH \"PUNCH_REF_0_ActiveHexas\" dimension 3 ElemType Hexahedra Nnode 8"));
  // The tool's nodes are numbered on from the blank's six.
  const int at = tk::line_at(msh, " MESH \"PUNCH_REF_0\" dimension 3 ElemType Hexahedra Nnode 8");
  EXPECT_EQ(msh[std::size_t(at) + 2].substr(0, 10), "         7");
  // The domain box is element 1 of the tool's blocks.
  EXPECT_EQ(msh[std::size_t(at) + 12].substr(0, 10), "         1");

  const std::string e0 = "   0.0000000E+00", e1 = "   0.1000000E+01", e4 = "   0.4000000E+01";
  const auto block = [](const std::string& name, const std::vector<std::string>& values) {
    std::string t = " result \"" + name + "\" \"iteration\" 1 scalar onnodes\n componentnames \"" + name +
                    "\"\n values\n";
    for (std::size_t i = 0; i < values.size(); ++i) t += "         " + std::to_string(i + 1) + values[i] + "\n";
    return t + " end values\n";
  };
  EXPECT_EQ(tk::slurp(stem + ".res"),
            " NuQ Post Results File 1.0\n" + block("isCandidateToBeRefined", {e0, e1, e0, e0, e0, e0}) +
                block("isMarkedToBeRefined", {e0, e1, e0, e0, e0, e0}) +
                block("refLengthCurrent", {e4, e4, e4, e4, "   0.7500000E+00", e4}) +
                block("refLengthTarget", {"   0.1797693+309", e1, "   0.1797693+309", "   0.1797693+309",
                                          "   0.1797693+309", "   0.1797693+309"}) +
                block("refLevel", {"  0", "  0", "  0", "  0", "  0", " 12"}) +
                block("angleAtNode", {"   0.5000000E+01", "   0.2500000E+01", "   0.5000000E+01", "   0.5000000E+01",
                                      "   0.5000000E+01", "   0.5000000E+01"}));
  expect_clean();
}

// Through the SOLAG dispatcher every set stores its answer, and the task
// answers true when any set asks for a refinement.
TEST_F(SolagNodeMarking, CheckTaskStoresEachSetsAnswer) {
  ele18_set& b = tk::solag_positioned_set("BLANK", {{1, {1, 2, 12, 11, 21, 22, 32, 31}}});
  ele18_set& o = tk::solag_positioned_set("OTHER", {{1, {1, 2, 12, 11, 21, 22, 32, 31}}});
  for (ele18_set* s : {&b, &o}) {
    s->initialminthickness = 1.0;
    s->initialmaxlengththicknessratio = 12.0;
    s->refine = true;
  }
  esets_db::nelms(18) = 2;
  esets_db::elsets();
  mautorefinement::autorefinement.useminnumberofnodestorefine = false;
  mark(domain(tool("PUNCH"), "REF_0"), "CURVE", {7}, 1.0);
  bool answer = false;
  elemnt(etask::AUTOREFINEMENT_CHECK, {.flag1 = &answer});
  EXPECT_TRUE(answer);
  EXPECT_TRUE(b.refine);
  EXPECT_FALSE(o.refine);

  for (int i = 1; i <= blank->ncnod; ++i) blank->reflengthcurrent(i) = 0.5;
  answer = false;
  elemnt(etask::AUTOREFINEMENT_CHECK, {.flag1 = &answer});
  EXPECT_FALSE(answer);
  EXPECT_FALSE(b.refine);
}
