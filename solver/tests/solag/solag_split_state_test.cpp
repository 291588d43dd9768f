// What a split passes on: the Gauss-point state the children take from
// their parent, the nodal arrays of the new nodes, the hanging-node table
// with the constraint that holds the hanging nodes on their edges, the
// fixities of new border nodes, the wear, and the debug files of a pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "mainp/arisfi.h"
#include "mainp/arisin.h"
#include "mainp/ctrl_db.h"
#include "mainp/ifx_db.h"
#include "mainp/kinc_db.h"
#include "mainp/nar_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "matdb/mat_dba.h"
#include "solag/ele18_db.h"
#include "solag/geometry18.h"
#include "solag/refinement18.h"
#include "solag/split18.h"
#include "solag_fixture.h"
#include "solag_geometry_fixture.h"
#include "solag_split_fixture.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

class SolagSplitState : public tk::split_test {
 protected:
  // Section 1 on a material of type mtype with nvar internal variables.
  static void section(int mtype, int nvar) {
    mat_dba::mater& mat = tk::add_material(1, mtype, {}, {210000.0, 0.3});
    tk::solag_section(1, 0, &mat).iprop(2) = nvar;
  }
};

// Parent values that tell their Gauss point and entry apart.
double st_value(int kind, int point, int i, int j = 0) { return 1000.0 * kind + 10.0 * point + i + 0.1 * j; }

void fill_parent(ele18& e, int ngaus, int nvar, bool gsp0) {
  for (int g = 1; g <= ngaus; ++g)
    for (int i = 1; i <= 6; ++i) {
      e.stint(i, g) = st_value(1, g, i);
      e.st2pk(i, g) = st_value(2, g, i);
    }
  e.gausv.allocate(nvar, ngaus);
  for (int g = 1; g <= ngaus; ++g)
    for (int i = 1; i <= nvar; ++i) e.gausv(i, g) = st_value(3, g, i);
  e.presseff = 7.5;
  e.press0 = 2.5;
  e.angle(1) = 30.0;
  e.angle(3) = -10.0;
  if (!gsp0) return;
  e.exist_gsp0 = true;
  e.g0.allocate(3, 3, ngaus);
  e.geff.allocate(3, 3, ngaus);
  e.stran0.allocate(6, ngaus);
  e.straneff.allocate(6, ngaus);
  e.tstran0.allocate(2, ngaus);
  e.tstraneff.allocate(2, ngaus);
  for (int g = 1; g <= ngaus; ++g) {
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) {
        e.g0(i, j, g) = 1.0;
        e.geff(i, j, g) = st_value(4, g, i, j);
      }
    for (int i = 1; i <= 6; ++i) {
      e.stran0(i, g) = 1.0;
      e.straneff(i, g) = st_value(5, g, i);
    }
    for (int i = 1; i <= 2; ++i) {
      e.tstran0(i, g) = 1.0;
      e.tstraneff(i, g) = st_value(6, g, i);
    }
  }
}

// Moves the ends of each hanging node's edge and lets the kinematic
// conditions put the hanging nodes back: the slave equations of the
// numbering (arisin) and the step update (arisfi).
void hold_hanging_nodes(const std::vector<tk::point3>& moves) {
  const int npoin = ctrl_db::npoin;
  ctrl_db::ndofn = 3;
  npo_db::ifpre.allocate(3, npoin);
  kinc_db::nndpd.allocate(3, kinc_db::naris);
  pass_ivec npsdf, nesdf;
  pass_rvec ftsdf;
  npsdf(1) = 1;
  int j = 1;
  arisin(kinc_db::naris, npsdf, nesdf, ftsdf, kinc_db::nndpd, 0, j);
  kinc_db::nsdof = j - 1;
  kinc_db::npsdf.allocate(j);
  for (int k = 1; k <= j; ++k) kinc_db::npsdf(k) = npsdf.get(k);
  const int m = kinc_db::npsdf(j);
  kinc_db::nesdf.allocate(m);
  kinc_db::ftsdf.allocate(m);
  for (int k = 1; k < m; ++k) {
    kinc_db::nesdf(k) = nesdf.get(k);
    kinc_db::ftsdf(k) = ftsdf.get(k);
  }
  for (int n = 1; n <= npoin; ++n)
    for (int d = 1; d <= 3; ++d) npo_db::coora(d, n) += moves[std::size_t(n - 1) % moves.size()][std::size_t(d - 1)];
  arisfi(kinc_db::naris, npo_db::coora, kinc_db::nndpd.ptr(1, 1), npo_db::euler);
}

}  // namespace

// Every Gauss point of child c holds the values of the parent's point
// (3, 1, 4, 2)(c): stresses, effective deformation data, internal
// variables; the offsets start at zero, presseff is copied and press0 not;
// the parent keeps its connectivity and children but no arrays.
TEST_F(SolagSplitState, ChildrenTakeTheParentsPoints) {
  for (const int ngaus : {8, 4}) {
    SCOPED_TRACE(ngaus);
    tk::split_fresh();
    section(5, 6);
    tk::split_mesh m;
    m.box({0, 0, 0}, {2, 2, 1});
    ele18_set& s = m.build();
    s.ngaus = ngaus;
    fill_parent(m.at(1), ngaus, 6, true);
    const fvec<int, 8> lnods = m.at(1).lnods;
    m.at(1).split = true;
    split(m);
    const int from[4] = {3, 1, 4, 2};
    for (int c = 1; c <= 4; ++c) {
      SCOPED_TRACE(c);
      const ele18& e = m.at(1 + c);
      const int p = from[c - 1];
      ASSERT_TRUE(e.exist_gsp0);
      ASSERT_TRUE(e.gausv.allocated() && e.g0.allocated() && e.stran0.allocated() && e.tstran0.allocated());
      EXPECT_EQ(e.gausv.size(1), 6);
      EXPECT_EQ(e.gausv.size(2), ngaus);
      EXPECT_EQ(e.geff.size(3), ngaus);
      for (int g = 1; g <= ngaus; ++g) {
        for (int i = 1; i <= 6; ++i) {
          EXPECT_EQ(e.stint(i, g), st_value(1, p, i));
          EXPECT_EQ(e.st2pk(i, g), st_value(2, p, i));
          EXPECT_EQ(e.gausv(i, g), st_value(3, p, i));
          EXPECT_EQ(e.straneff(i, g), st_value(5, p, i));
          EXPECT_EQ(e.stran0(i, g), 0.0);
        }
        for (int j = 1; j <= 3; ++j)
          for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(e.geff(i, j, g), st_value(4, p, i, j));
            EXPECT_EQ(e.g0(i, j, g), 0.0);
          }
        for (int i = 1; i <= 2; ++i) {
          EXPECT_EQ(e.tstraneff(i, g), st_value(6, p, i));
          EXPECT_EQ(e.tstran0(i, g), 0.0);
        }
        EXPECT_EQ(e.dvol(g), 0.0);
      }
      EXPECT_EQ(e.presseff, 7.5);
      EXPECT_EQ(e.press0, 0.0);
      EXPECT_EQ(e.angle(1), 30.0);
      EXPECT_EQ(e.angle(3), -10.0);
      EXPECT_FALSE(e.gauss);
      EXPECT_FALSE(e.nfdas.allocated() || e.jacin.allocated());  // no solid-shell form
    }
    const ele18& parent = m.at(1);
    EXPECT_FALSE(parent.active);
    EXPECT_TRUE(parent.split);
    EXPECT_FALSE(parent.exist_gsp0);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(parent.lnods(i), lnods(i));
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(parent.children(c), 1 + c);
    EXPECT_FALSE(parent.gausv.allocated() || parent.g0.allocated() || parent.geff.allocated() ||
                 parent.stran0.allocated() || parent.straneff.allocated() || parent.tstran0.allocated() ||
                 parent.tstraneff.allocated() || parent.nfdas.allocated() || parent.jacin.allocated());
  }
}

// Without exist_gsp0 the children have none of the six offset arrays; with
// the solid-shell form they get nfdas and jacin, zero; a parent without
// internal variables gives children without them.
TEST_F(SolagSplitState, ArraysTheChildrenGet) {
  section(5, 6);
  tk::split_mesh m;
  m.box({0, 0, 0}, {2, 2, 1});
  ele18_set& s = m.build();
  s.ngaus = 4;
  s.shell = true;
  m.at(1).split = true;
  split(m);
  for (int c = 2; c <= 5; ++c) {
    const ele18& e = m.at(c);
    EXPECT_FALSE(e.exist_gsp0);
    EXPECT_FALSE(e.g0.allocated() || e.geff.allocated() || e.stran0.allocated() || e.straneff.allocated() ||
                 e.tstran0.allocated() || e.tstraneff.allocated() || e.gausv.allocated());
    ASSERT_TRUE(e.nfdas.allocated() && e.jacin.allocated());
    EXPECT_EQ(e.nfdas.size(1) * e.nfdas.size(2) * e.nfdas.size(3), 2 * 8 * 4);
    EXPECT_EQ(e.jacin.size(3), 4);
    for (double v : e.nfdas) EXPECT_EQ(v, 0.0);
  }
}

// The forming-limit variable nvar - 3 of a type-1 material is cleared in
// the children when smoothing points and the forming-limit output are on;
// every other variable, and every variable in the other cases, is copied.
TEST_F(SolagSplitState, FormingLimitVariableIsCleared) {
  const struct {
    int mtype, smooth;
    bool tfd;
    bool cleared;
  } cases[] = {{1, 52, true, true}, {1, 1, true, false}, {1, 52, false, false}, {5, 52, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mtype) + " " + std::to_string(c.smooth) + " " + std::to_string(c.tfd));
    tk::split_fresh();
    mat_dba::reset();
    section(c.mtype, 7);
    mat_dba::nsmoothpoints = c.smooth;
    outp_db::tfdpost = c.tfd;
    tk::split_mesh m;
    m.box({0, 0, 0}, {2, 2, 1});
    m.build().ngaus = 8;
    fill_parent(m.at(1), 8, 7, false);
    m.at(1).split = true;
    split(m);
    for (int ch = 2; ch <= 5; ++ch)
      for (int g = 1; g <= 8; ++g)
        for (int i = 1; i <= 7; ++i) {
          const double want = c.cleared && i == 4 ? 0.0 : st_value(3, std::array{3, 1, 4, 2}[std::size_t(ch - 2)], i);
          EXPECT_EQ(m.at(ch).gausv(i, g), want) << ch << " " << g << " " << i;
        }
  }
  outp_db::tfdpost = true;
}

// The new nodes in every nodal array: labels, the four coordinate arrays,
// velocities, temperatures and nodal systems of fields linear in x, y and z
// reproduced at every new node of a distorted sheet, the old labels kept,
// contact flags of new nodes off; the children's volumes add up to their
// parents'.
TEST_F(SolagSplitState, FieldsOfTheNewNodes) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> shake(-0.12, 0.12);
  tk::split_mesh m;
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 3; ++i) m.box({double(i), 0, 0.5 * k}, {i + 1.0, 1, 0.5 * (k + 1)});
  ele18_set& s = m.build();
  s.ngaus = 8;
  const int npoin = ctrl_db::npoin;
  // Reference coordinates moved at random; the other arrays linear maps
  // of them.
  for (int n = 1; n <= npoin; ++n)
    for (int d = 1; d <= 3; ++d) npo_db::coord(d, n) += shake(gen);
  const auto lin = [](const double* x, double a, double b, double c, double e) {
    return a * x[0] + b * x[1] + c * x[2] + e;
  };
  ctrl_db::ndofn = 3;
  ctrl_db::itemp = true;
  ctrl_db::ndoft = 1;
  ctrl_db::neulr = 3;
  npo_db::coora.allocate(3, npoin);
  npo_db::coorc.allocate(3, npoin);
  npo_db::coors.allocate(3, npoin);
  npo_db::velnp.allocate(3, npoin);
  npo_db::tempe.allocate(1, npoin);
  npo_db::dtemp.allocate(1, npoin);
  npo_db::eule0.allocate(3, npoin);
  npo_db::euler.allocate(3, npoin);
  npo_db::isabletocontact.allocate(npoin);
  npo_db::isabletocontact.fill(true);
  struct field {
    rmat* a;
    double c[4];
  };
  const std::vector<field> fields = {{&npo_db::coora, {1.1, 0.1, -0.2, 0.3}}, {&npo_db::coorc, {0.9, 0.2, 0.1, -1.0}},
                                     {&npo_db::coors, {1.0, -0.3, 0.4, 2.0}}, {&npo_db::velnp, {3.0, -2.0, 0.5, 1.5}},
                                     {&npo_db::tempe, {20.0, 5.0, -7.0, 300.0}}, {&npo_db::dtemp, {0.1, 0.2, 0.3, 0.4}},
                                     {&npo_db::eule0, {0.5, 0.25, 0.125, 1.0}}, {&npo_db::euler, {-0.5, 0.75, 1.0, 0.0}}};
  for (const field& f : fields)
    for (int n = 1; n <= npoin; ++n)
      for (int d = 1; d <= int(f.a->size(1)); ++d)
        (*f.a)(d, n) = lin(npo_db::coord.ptr(1, n), f.c[0] * d, f.c[1], f.c[2] * d, f.c[3] + d);
  const ivec labels = npo_db::label;
  int istop = 0;
  gaus18(s, istop);
  double before = 0.0;
  for (int p = 1; p <= 6; ++p)
    if (p % 3 != 2)
      for (int g = 1; g <= 8; ++g) before += m.at(p).dvol(g);
  // The outer stacks, so the middle one stays and the faces against it
  // carry hanging nodes.
  for (int p : {1, 3, 4, 6}) m.at(p).split = true;
  splitpass18(s, 7, 1, pass);
  const int npoinnew = ctrl_db::npoin;
  EXPECT_EQ(npoinnew, npoin + pass.nnewnode);
  ASSERT_EQ(npo_db::label.size(), npoinnew);
  for (int n = 1; n <= npoin; ++n) EXPECT_EQ(npo_db::label(n), labels(n));
  for (int n = 1; n <= pass.nnewnode; ++n) EXPECT_EQ(npo_db::label(npoin + n), 100010000 + n);
  ASSERT_EQ(npo_db::oldlb.size(), npoin);
  for (int n = 1; n <= npoin; ++n) EXPECT_EQ(npo_db::oldlb(n), labels(n));
  EXPECT_EQ(ctrl_db::npoio, npoin);
  for (const field& f : fields) {
    ASSERT_EQ(f.a->size(2), npoinnew);
    for (int n = npoin + 1; n <= npoinnew; ++n)
      for (int d = 1; d <= int(f.a->size(1)); ++d) {
        const double want = lin(npo_db::coord.ptr(1, n), f.c[0] * d, f.c[1], f.c[2] * d, f.c[3] + d);
        EXPECT_NEAR((*f.a)(d, n), want, 1e-12 * (1.0 + std::abs(want))) << n << " " << d;
      }
  }
  ASSERT_EQ(npo_db::isabletocontact.size(), npoinnew);
  for (int n = 1; n <= npoinnew; ++n) EXPECT_EQ(npo_db::isabletocontact(n), n <= npoin) << n;

  // The children's geometry from the reference coordinates.
  s.gauss = false;
  gaus18(s, istop);
  EXPECT_EQ(istop, 0);
  double after = 0.0;
  for (int p = 7; p <= s.nelem; ++p) {
    double v = 0.0;
    for (int g = 1; g <= 8; ++g) v += m.at(p).dvol(g);
    EXPECT_GT(v, 0.0);
    after += v;
  }
  EXPECT_NEAR(after, before, 1e-12 * before);
}

// A distorted parent: its four children are its trilinear map on its
// quarters, so their volumes add up to its own, and a uniform stress state
// stays uniform.
TEST_F(SolagSplitState, DistortedParentKeepsItsVolume) {
  std::mt19937 gen(5);
  for (int trial = 0; trial < 6; ++trial) {
    SCOPED_TRACE(trial);
    tk::split_fresh();
    const tk::hex8 h = tk::geo_random_hex(gen, 0.2);
    ele18_set& s = tk::geo_set({h});
    ctrl_db::ndime = 3;
    npo_db::coora = npo_db::coord;
    computeinverseconnectivity18(s);
    int istop = 0;
    gaus18(s, istop);
    ele18& parent = *s.pelems(1).p;
    double before = 0.0;
    for (int g = 1; g <= 8; ++g) {
      before += parent.dvol(g);
      for (int i = 1; i <= 6; ++i) parent.stint(i, g) = 10.0 * i;
    }
    parent.split = true;
    splitelements18(s, 1, 1);
    s.gauss = false;
    const bool keep = true;
    gaus18(s, istop, &keep);
    double after = 0.0;
    for (int p = 2; p <= 5; ++p)
      for (int g = 1; g <= 8; ++g) {
        after += s.pelems(p).p->dvol(g);
        for (int i = 1; i <= 6; ++i) EXPECT_EQ(s.pelems(p).p->stint(i, g), 10.0 * i);
      }
    EXPECT_NEAR(after, before, 1e-12 * before);
    EXPECT_NEAR(after, tk::geo_volume(h), 1e-10 * before);
  }
}

// Refinement data at the nodes of the children: the largest length and the
// lowest level of the elements at each node, so a corner shared with an
// unsplit neighbour keeps the neighbour's values; one element's nodes
// alone take the children's.
TEST_F(SolagSplitState, LengthsAndLevelsAtTheNodes) {
  tk::split_mesh m;
  m.box({0, 0, 0}, {2, 2, 1});
  m.box({2, 0, 0}, {4, 2, 1});  // across face 3
  m.build();
  const int npoin = ctrl_db::npoin;
  npo_db::reflengthcurrent.allocate(npoin);
  npo_db::reflengthcurrent.fill(2.0);
  npo_db::reflevel.allocate(npoin);
  m.at(1).split = true;
  split(m);
  ASSERT_EQ(npo_db::reflengthcurrent.size(), ctrl_db::npoin);
  ASSERT_EQ(npo_db::reflevel.size(), ctrl_db::npoin);
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    const tk::point3& x = m.xn(n);
    const bool shared = x[0] == 2.0 && (x[1] == 0.0 || x[1] == 2.0);
    const bool children = x[0] < 2.0 || (x[0] == 2.0 && x[1] == 1.0);
    SCOPED_TRACE(n);
    if (shared || !children) {
      EXPECT_EQ(npo_db::reflengthcurrent(n), 2.0);
      EXPECT_EQ(npo_db::reflevel(n), 0);
    } else {
      EXPECT_EQ(npo_db::reflengthcurrent(n), 1.0);
      EXPECT_EQ(npo_db::reflevel(n), 1);
    }
  }
}

// Arrays of models without temperatures or nodal systems stay as they are;
// wear is kept for the nodes that had it and starts at 0 for the new ones,
// and exists after a pass whatever its state before.
TEST_F(SolagSplitState, ArraysLeftAloneAndWear) {
  for (const bool wear : {true, false}) {
    SCOPED_TRACE(wear);
    tk::split_fresh();
    tk::split_mesh m;
    m.box({0, 0, 0}, {1, 1, 1});
    m.build();
    ctrl_db::itemp = false;
    ctrl_db::neulr = 0;
    npo_db::tempe.allocate(1, 1);
    npo_db::tempe(1, 1) = 4.0;
    npo_db::euler.allocate(1, 1);
    if (wear) {
      npo_db::wwear.allocate(8);
      for (int n = 1; n <= 8; ++n) npo_db::wwear(n) = 0.5 * n;
    }
    m.at(1).split = true;
    split(m);
    EXPECT_EQ(npo_db::tempe.size(1) * npo_db::tempe.size(2), 1);
    EXPECT_EQ(npo_db::tempe(1, 1), 4.0);
    EXPECT_EQ(npo_db::euler.size(2), 1);
    EXPECT_FALSE(npo_db::eule0.allocated() || npo_db::dtemp.allocated() || npo_db::velnp.allocated());
    ASSERT_EQ(npo_db::wwear.size(), 18);
    for (int n = 1; n <= 18; ++n) EXPECT_EQ(npo_db::wwear(n), wear && n <= 8 ? 0.5 * n : 0.0) << n;
  }
}

// The hanging nodes of a split beside an unsplit element hang between the
// ends of that element's edges, and the kinematic conditions hold them in
// the middle of the edges when the nodes move; the old records of the nodes
// that a later pass frees go, those it makes on the far side come.
TEST_F(SolagSplitState, HangingNodesFollowTheirEdges) {
  tk::split_mesh m;
  m.box({0, 0, 0}, {1, 1, 1});
  m.box({1, 0, 0}, {2, 1, 1});
  m.box({2, 0, 0}, {3, 1, 1});
  m.build();
  m.at(1).split = true;
  split(m);
  ASSERT_EQ(kinc_db::naris, 2);
  const int first[2] = {pass.newnodes(1, 3), pass.newnodes(1, 4)};  // face 3, bottom and top
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(chnode_quiet(nar_db::nardat(1, k)), first[k - 1]);
    // The ends of the neighbour's edge on x = 1: nodes 2 and 3 (bottom) or
    // 6 and 7 (top) of the first element.
    EXPECT_EQ(chnode_quiet(nar_db::nardat(2, k)), m.at(1).lnods(k == 1 ? 2 : 6));
    EXPECT_EQ(chnode_quiet(nar_db::nardat(3, k)), m.at(1).lnods(k == 1 ? 3 : 7));
  }
  tk::split_check_hanging(m);
  {
    // The nodes move apart; the hanging ones follow their edges.
    hold_hanging_nodes({{0.01, -0.02, 0.03}, {-0.04, 0.05, 0.0}, {0.0, 0.07, -0.01}});
    for (int k = 1; k <= 2; ++k) {
      const int h = chnode_quiet(nar_db::nardat(1, k)), a = chnode_quiet(nar_db::nardat(2, k));
      const int b = chnode_quiet(nar_db::nardat(3, k));
      for (int d = 1; d <= 3; ++d)
        EXPECT_NEAR(npo_db::coora(d, h), 0.5 * (npo_db::coora(d, a) + npo_db::coora(d, b)), 1e-14) << k;
    }
    npo_db::coora = npo_db::coord;  // back to the boxes
  }
  // The middle element split: its face against the first takes the hanging
  // nodes and frees them, its face against the third makes two new ones.
  m.at(2).split = true;
  split(m, 2);
  EXPECT_EQ(kinc_db::naris, 2);
  for (int k = 1; k <= 2; ++k) EXPECT_NE(chnode_quiet(nar_db::nardat(1, k)), first[k - 1]);
  tk::split_check_all(m);
}

// A new border node takes the fixity of the less constrained end of its
// edge when both ends have one (the first end on a tie), none when one end
// has none; every end is looked up once in the fixity list.
TEST_F(SolagSplitState, FixitiesOfBorderNodes) {
  tk::split_mesh m;
  m.box({0, 0, 0}, {1, 1, 1});
  m.build();
  ifx_db::nd1 = 3;
  // (label, codes) of the corners; corner 3 and 5 have none.
  const int fixed[][4] = {{1, 1, 1, 1}, {2, 0, 0, 1}, {4, 0, 1, 0}, {6, 1, 0, 0}, {7, 1, 1, 0}, {8, 0, 1, 1}};
  for (const auto& f : fixed) {
    std::unique_ptr<ifx_db::ifx_nod> r;
    ifx_db::new_ifx(r);
    for (int i = 0; i < 4; ++i) r->ifix(i + 1) = f[i];
    ifx_db::add_ifx(std::move(r), ifx_db::head, ifx_db::tail);
    ++ifx_db::nifx;
  }
  m.at(1).split = true;
  split(m);
  // The edges of the new nodes 1 .. 8: 1-2, 5-6, 2-3, 6-7, 3-4, 7-8, 4-1,
  // 8-5. Fixed: 1-2 (node 2: sum 1 < 3), 6-7 (node 6: 1 < 2), 7-8 (a tie at
  // 2: node 7, the first), 4-1 (node 4).
  const struct {
    int newnode;
    int codes[3];
  } want[] = {{1, {0, 0, 1}}, {4, {1, 0, 0}}, {6, {1, 1, 0}}, {7, {0, 1, 0}}};
  EXPECT_EQ(ifx_db::nifx, 6 + 4);
  int k = 0;
  for (const ifx_db::ifx_nod* r = ifx_db::head.get(); r; r = r->next.get(), ++k) {
    if (k < 6) continue;
    ASSERT_LT(k - 6, 4);
    const auto& w = want[k - 6];
    EXPECT_EQ(r->ifix(1), pass.newnodes(2, w.newnode));
    for (int d = 0; d < 3; ++d) EXPECT_EQ(r->ifix(d + 2), w.codes[d]) << w.newnode;
  }
  EXPECT_EQ(k, 10);
  // Ends looked up: 1, 2 (edge 1-2), 5 (5-6, none: 6 not asked), 3 (2-3),
  // 6, 7 (6-7), 8 (7-8), 4 (4-1); the edges 3-4 and 8-5 reach an end
  // already known to have none.
  EXPECT_EQ(pass.nfixlookups, 8);
}

// Two elements that touch along one vertical edge: every corner fixed, so
// every border node of both gets a fixity, more entries than twice the
// records the list held.
TEST_F(SolagSplitState, FixitiesBeyondTwiceTheRecords) {
  tk::split_mesh m;
  m.box({0, 0, 0}, {1, 1, 1});
  m.box({1, 1, 0}, {2, 2, 1});
  m.build();
  ifx_db::nd1 = 3;
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    std::unique_ptr<ifx_db::ifx_nod> r;
    ifx_db::new_ifx(r);
    r->ifix(1) = npo_db::label(n);
    r->ifix(2) = 1;
    r->ifix(3 + n % 2) = 1;
    ifx_db::add_ifx(std::move(r), ifx_db::head, ifx_db::tail);
    ++ifx_db::nifx;
  }
  ASSERT_EQ(ifx_db::nifx, 14);
  m.at(1).split = m.at(2).split = true;
  split(m);
  EXPECT_EQ(ifx_db::nifx, 14 + 16);
  EXPECT_EQ(pass.nfixlookups, 14);
}

// With the debug switch on, a pass writes the neighbour table, the hanging
// nodes and the refined mesh under stems that carry the step, the pass and
// the set's name.
TEST_F(SolagSplitState, DebugFiles) {
  tk::split_mesh m;
  m.box({0, 0, 0}, {1, 1, 1});
  m.box({1, 0, 0}, {2, 1, 1});
  m.build("PLATE");
  m.at(1).split = true;
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(deck.dir().path());
  mautorefinement::autorefinement.debugautorefinement = true;
  splitelements18(*m.set, 40, 3);
  mautorefinement::autorefinement.debugautorefinement = false;
  std::filesystem::current_path(old);
  for (const char* f : {"neighborsAfterSplit_step40_iref3_PLATE.msh", "neighborsAfterSplit_step40_iref3_PLATE.res",
                        "neighborsAfterSplit_step40_iref3_PLATE.txt",
                        "hangingNodesAfterSplitNuqTalveron_step40_iref3_PLATE.msh",
                        "refinedMeshNuqUser_step40_iref3_PLATE.msh"})
    EXPECT_TRUE(std::filesystem::exists(deck.dir().file(f))) << f;
  // The hanging nodes file names the two hanging nodes by internal number.
  const auto lines = tk::lines_of(deck.dir().file("hangingNodesAfterSplitNuqTalveron_step40_iref3_PLATE.msh"));
  int points = 0;
  for (const std::string& l : lines) points += l.find(" 1") != std::string::npos && l.size() == 23;
  EXPECT_EQ(points, 2);
}
