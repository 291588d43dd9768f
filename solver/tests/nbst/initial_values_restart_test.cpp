// The INIG13 block of NBST sets (ZEROAL releases the internal variables,
// the INIG13 messages, layer stresses turned into plastic strains by the
// initial geometry) and the restart read of an NBST set: dump, read and dump
// again give the same bytes, the branching sides are relinked, the nodal
// moments come back as the force call left them, and the restored set goes
// on exactly as the one dumped; a damaged link stops the read.
#include <gtest/gtest.h>
#include <omp.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "lbst/lbst_patch_fixture.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "nbst/ele13_db.h"
#include "nbst/forces13.h"
#include "nbst/geometry13.h"
#include "nbst_fixture.h"
#include "testkit/cards.h"
#include "testkit/dumps.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele13_db;
namespace tk = vosk::testkit;

namespace {

using i13pt = std::array<double, 3>;

// A triangle whose three sides each carry two fins (nine fins, three
// branching sides of three elements): nodes 1-3 the triangle, 4-9 the fins'
// tips; elements labelled 1 to 7.
std::vector<i13pt> i13star_points() {
  return {{0, 0, 0}, {2, 0, 0}, {1, 1.6, 0}, {1.6, 0.9, 0.9}, {1.4, 0.7, -0.8}, {0.4, 0.9, 0.9},
          {0.6, 0.7, -0.8}, {1.0, -0.1, 0.9}, {1.1, 0.1, -0.8}};
}
std::vector<tk::nbst_elem> i13star_elems() {
  return {{1, {1, 2, 3, 0, 0, 0}}, {2, {3, 2, 4, 0, 0, 0}}, {3, {3, 2, 5, 0, 0, 0}}, {4, {1, 3, 6, 0, 0, 0}},
          {5, {1, 3, 7, 0, 0, 0}}, {6, {2, 1, 8, 0, 0, 0}}, {7, {2, 1, 9, 0, 0, 0}}};
}

// The model: the nodes, a SHELL2 section of two layers with four internal
// variables per layer that integrates from the first step (minstr < 0),
// and the set's topology and reference geometry.
ele13_set& i13model(const std::string& name, int shear) {
  const std::vector<i13pt> pts = i13star_points();
  tk::lbst_nodes(pts);
  const int np = int(pts.size());
  npo_db::skipnodes = ivec(np);
  npo_db::velnp = rmat(3, np);
  // Mises coefficients, a yield stress that the tests never reach.
  const mat_dba::mater& m = tk::add_plastic1(1, 210000, 0.3,
                                             {{1, 1e9}, {2, 1000.0}, {5, 1e30}, {16, 0.5}, {17, 0.5}, {18, 0.5},
                                              {19, 1.5}, {20, 1.5}, {21, 1.5}, {22, 0.5}, {23, 0.5}, {24, 0.5},
                                              {25, 1.5}, {26, 1.5}, {27, 1.5}});
  tk::lbst_shell2(m, 2, 0.1, 4, -1.0);
  ele13_set& set = tk::nbst_set(name, i13star_elems());
  set.shear = shear;
  acvd13(npo_db::ifpre, set.head.get(), set.lside, set.nelem, set.nbs, set.bhead, set.btail, 0, npo_db::skipnodes);
  int istop = 0;
  gaus13(set, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
  EXPECT_EQ(istop, 0);
  return set;
}

rmat i13forces(ele13_set& set) {
  npo_db::resid = rmat(3, ctrl_db::npoin);
  npo_db::coorb = rmat(3, ctrl_db::npoin);
  npo_db::coort = rmat(3, ctrl_db::npoin);
  npo_db::ifact = ivec(ctrl_db::npoin);
  int ierr = 0;
  resv13(set, npo_db::iffix, npo_db::coora, npo_db::resid, true, ierr, 0.0, false, false, npo_db::coorb,
         npo_db::coort, npo_db::ifact, set.nbs, set.bhead.get(), set.shear, set.moments, set.factors, set.ninv,
         npo_db::velnp);
  EXPECT_EQ(ierr, 0);
  return npo_db::resid;
}

// The current coordinates moved by up to amp, in a fixed pattern.
void i13move(double amp) {
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int d = 1; d <= 3; ++d) npo_db::coora(d, n) = npo_db::coord(d, n) + amp * std::sin(1.7 * n + 2.3 * d);
}

class NbstRestartRead : public ::testing::Test {
 protected:
  void SetUp() override { omp_set_num_threads(1); }
  void TearDown() override { tk::reset_all(); }
  tk::tmpdir dir;

  std::string dump(const ele13_set& s, const std::string& file) {
    const std::string path = dir.file(file);
    EXPECT_EQ(fio::open(50, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    dump13(s);
    fio::close(50);
    return path;
  }
  // The set of the dump at path read back under the name as, as the
  // restart reader hands it over after the three records that name it.
  tk::stop_info read(const std::string& path, const std::string& as) {
    EXPECT_EQ(fio::open(51, path, {.f = fio::form::unformatted, .st = fio::status::old, .act = fio::action::read}), 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(fio::skip_record(51), 0);
    int nelms = 1;
    const tk::stop_info st = tk::catch_stop([&] { inpd13("RESTAR", 0, as, nelms); });
    fio::close(51);
    return st;
  }
  ele13_set* find(const std::string& name) {
    ele13_set *anter = nullptr, *posic = nullptr;
    return srch_ele13(ele13_db::head, anter, posic, name) ? posic : nullptr;
  }
};

}  // namespace

TEST_F(NbstRestartRead, DumpReadDumpGivesTheSameBytesAndTheSameNextStep) {
  tk::card_deck deck("");
  ele13_set& s = i13model("STAR", -1);
  ASSERT_EQ(s.nbs, 3);
  s.nreqs = 1;
  s.ngrqs = ivec(1);
  s.ngrqs(1) = 1;
  i13move(0.02);
  i13forces(s);
  i13move(0.03);
  i13forces(s);
  ASSERT_TRUE(s.pelems(1).p->gausv.allocated());
  const std::string a = dump(s, "a.rst");

  ASSERT_FALSE(read(a, "COPY").stopped);
  ele13_set* c = find("COPY");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->nelem, 7);
  EXPECT_EQ(c->nbs, 3);
  EXPECT_EQ(int(c->pelems.size()), 7);
  // The element on three branching sides points at three sides, each
  // holding it at its entry with its vertex opposite the side.
  const ele13& e = *c->pelems(1).p;
  for (int k = 1; k <= 3; ++k) {
    ASSERT_NE(e.si(k).p, nullptr) << k;
    EXPECT_EQ(std::abs(e.si(k).p->lnods(-e.lnods(3 + k))), e.lnods(k)) << k;
  }
  EXPECT_NE(e.si(1).p, e.si(2).p);
  EXPECT_NE(e.si(2).p, e.si(3).p);
  for (int k = 2; k <= 7; ++k) {
    int links = 0;
    for (int i = 1; i <= 3; ++i) links += c->pelems(k).p->si(i).p != nullptr;
    EXPECT_EQ(links, 1) << k;  // a fin: one branching side
  }
  // The nodal moments as the force call left them.
  ASSERT_EQ(c->moments.size(), s.moments.size());
  for (std::ptrdiff_t i = 0; i < s.moments.size(); ++i) EXPECT_EQ(c->moments.data()[i], s.moments.data()[i]) << i;

  // A second dump of the read set has the same bytes (the name aside).
  c->sname = "STAR";
  const std::string b = dump(*c, "b.rst");
  EXPECT_TRUE(tk::slurp(a) == tk::slurp(b));

  // The next step of both sets: the same forces and records, to the bit.
  i13move(0.04);
  const rmat r1 = i13forces(s);
  const rmat r2 = i13forces(*c);
  for (std::ptrdiff_t i = 0; i < r1.size(); ++i) EXPECT_EQ(r2.data()[i], r1.data()[i]) << i;
  for (int k = 1; k <= 7; ++k)
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(c->pelems(k).p->stint(i), s.pelems(k).p->stint(i)) << k << " " << i;
}

TEST_F(NbstRestartRead, ABranchingEntryWithoutItsSideStopsTheRead) {
  tk::card_deck deck("");
  ele13_set& s = i13model("STAR", 0);
  // The first side's entry of its first element names a node of the side
  // itself, the vertex opposite the side in no element.
  sideb& b = *s.bhead;
  b.lnods(1) = b.lnods(1) > 0 ? b.lnods(-1) : -b.lnods(-1);
  const std::string a = dump(s, "a.rst");
  const tk::stop_info st = read(a, "COPY");
  ASSERT_TRUE(st.stopped);
  EXPECT_NE(st.message.find("REST13: THE RESTART FILE IS DAMAGED: ELEMENT "), std::string::npos) << st.message;
  EXPECT_NE(st.message.find("NAMES A BRANCHING SIDE THAT IS NOT IN IT"), std::string::npos) << st.message;
}

TEST_F(NbstRestartRead, ZeroAllReleasesTheInternalVariables) {
  // After ZEROAL no element holds internal variables, and a dump writes
  // nvare 0 and no record of them.
  tk::card_deck deck("ZEROAL\n");
  ele13_set& s = i13model("STAR", 0);
  i13move(0.02);
  i13forces(s);
  for (int k = 1; k <= s.nelem; ++k) ASSERT_TRUE(s.pelems(k).p->gausv.allocated()) << k;
  inig13(s.head.get(), s.nelem, 0, s.plstr);
  EXPECT_EQ(s.plstr, 1);
  for (int k = 1; k <= s.nelem; ++k) EXPECT_FALSE(s.pelems(k).p->gausv.allocated()) << k;
  const std::vector<std::string> r = tk::dump_records(dump(s, "z.rst"));
  // 4 set records, 3 sides of two records, 7 elements of three.
  ASSERT_EQ(r.size(), 4u + 6u + 21u);
  for (int k = 0; k < 7; ++k) {
    const std::string& e1 = r[10 + 3 * std::size_t(k)];
    ASSERT_EQ(e1.size(), 52u);
    int nvare = 0;
    std::memcpy(&nvare, e1.data() + 44, 4);
    EXPECT_EQ(nvare, 0) << k;
  }
}

TEST_F(NbstRestartRead, InitialStressesBecomePlasticStrainsOfTheShape) {
  // Element 1 gets stresses (100, 0, 0) in both layers: at the reference
  // shape the plastic strains are minus the elastic strains of the stress,
  // -100/E and nu 100/E (E 210000, nu 0.3).
  tk::card_deck deck(
      "STRESS\n"
      "NUMEL = 1\n1 100 0 0 0.01\n2 100 0 0 0.01\n"
      "ENDSTR\n");
  ele13_set& s = i13model("STAR", 0);
  inig13(s.head.get(), s.nelem, 0, s.plstr);
  EXPECT_EQ(s.plstr, 1);
  int istop = 0;
  gaus13(s, npo_db::coord, npo_db::coora, npo_db::iffix, istop);  // gauss true: only the stresses
  EXPECT_EQ(s.plstr, 0);
  const ele13& e = *s.pelems(1).p;
  for (int l = 1; l <= 2; ++l) {
    EXPECT_NEAR(e.gausv(1, l), -100.0 / 210000.0, 1e-15) << l;
    EXPECT_NEAR(e.gausv(2, l), 0.3 * 100.0 / 210000.0, 1e-15) << l;
    EXPECT_NEAR(e.gausv(3, l), 0.0, 1e-15) << l;
    EXPECT_EQ(e.gausv(4, l), 0.01) << l;
  }
  // The first force call at the reference shape gives N11 = 100 t back.
  i13forces(s);
  EXPECT_NEAR(e.stint(1), 100.0 * 0.1, 1e-9);
  EXPECT_NEAR(e.stint(2), 0.0, 1e-9);
}

TEST_F(NbstRestartRead, TheInig13Messages) {
  struct row {
    std::string cards, message;
  };
  const row rows[] = {
      {"INTERN\nNUMEL = 9, LAYER = 1, EPXX = 0.1\nENDINT\n", "INIG13: Element label not found !!."},
      {"STRESS\nNUMEL = 2\n2 1 0 0 0\nENDSTR\n", "INIG13: Invalid layer number."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    tk::reset_all();
    tk::card_deck deck(r.cards);
    ele13_set& s = i13model("STAR", 0);
    const tk::stop_info st = tk::catch_stop([&] { inig13(s.head.get(), s.nelem, 0, s.plstr); });
    EXPECT_EQ(st.message, r.message);
    EXPECT_NE(deck.run_log().find(r.message), std::string::npos);
  }
}
