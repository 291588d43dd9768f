// The BEAM set reader and task dispatcher: the defaults and conversions of
// the options card, the stops of the reader, the tasks that reach every
// set, DELETE and SURFAC by name, and the rotation matrix of a rotation
// vector.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "beam_model.h"
#include "beame/elemt8.h"
#include "beame/expot8.h"
#include "input/c_input.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/outp_db.h"
#include "mainp/surf_db.h"

using namespace vosk;
using namespace vosk::ele08_db;
namespace tk = vosk::testkit;

namespace {

using Beam8Dispatch = tk::beam_model;

// Nodes 1 to 3 on x, 4 to 6 above them (the auxiliary nodes of the rows).
const std::vector<std::array<double, 3>> six_nodes = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0},
                                                      {0, 0, 1}, {1, 0, 1}, {2, 0, 1}};

tk::stop_info read_set(const std::string& name, const std::string& task = "INPUT") {
  return tk::catch_stop([&] {
    int nelem = 0;
    inpda8(task, nelem, npo_db::eule0, npo_db::euler, npo_db::coord, 0, name, esets_db::nelms(8));
  });
}

ele08_set* find(const std::string& name) {
  ele08_set *anter = nullptr, *posic = nullptr;
  return srch_ele08(head, anter, posic, name) ? posic : nullptr;
}

void task(etask t, const std::string& name = "", double* dt = nullptr, bool* f1 = nullptr, bool* f2 = nullptr) {
  elemt8(t, esets_db::nelms, name, dt, nullptr, nullptr, nullptr, f1, f2);
}

}  // namespace

TEST_F(Beam8Dispatch, TheOptionsCardGivesTheSetItsCodes) {
  struct row {
    std::string cards;
    int nnode, ngaus, axesc, nreqs;
  };
  const std::vector<row> rows = {
      {"BEAM OPTIONS\n1 1 1 2\nENDELE\nEND_SET\n", 2, 1, 0, 0},
      {"NNODE = 3\n1 1 1 2 3\nENDELE\nEND_SET\n", 3, 2, 0, 0},
      {"NNODE = 3, AXESCO = -5\n1 1 1 2 3 4 5 6\nENDELE\nEND_SET\n", 3, 2, -3, 0},
      {"AXESCO = -1\n1 1 1 2 4\nENDELE\nEND_SET\n", 2, 1, -1, 0},
      {"AXESCO = 1\n1 1 1 2\nENDELE\nLOCALS\nIEL = 1\n0 0 0\nENDLOC\nEND_SET\n", 2, 1, 1, 0},
      {"NGAUS = 2, NREQS = 1\n1 1 1 2\nENDELE\nGAUSS_POINTS\n2\nEND_SET\n", 2, 2, 0, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    reset();
    esets_db::nelms(8) = 0;
    open(six_nodes, r.cards);
    const tk::stop_info st = read_set("FRAME");
    ASSERT_FALSE(st.stopped) << st.message;
    ele08_set* s = find("FRAME");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(esets_db::nelms(8), 1);
    EXPECT_EQ(s->nelem, 1);
    EXPECT_EQ(s->nnode, r.nnode);
    EXPECT_EQ(s->ngaus, r.ngaus);
    EXPECT_EQ(s->axesc, r.axesc);
    EXPECT_EQ(s->nreqs, r.nreqs);
    EXPECT_EQ(s->narch, 0);
    EXPECT_EQ(s->posgp.size(), r.ngaus);
    EXPECT_EQ(s->shape.size(), r.nnode * r.ngaus);
    // the card after the set is handed back to the next reader
    c_input::listen("TEST");
    EXPECT_TRUE(c_input::exists("ENDSET"));
  }
}

TEST_F(Beam8Dispatch, TheReaderStops) {
  struct row {
    std::string cards, task, message;
  };
  const std::vector<row> rows = {
      {"NNODE = 4\n", "INPUT", "INPDA8: NNODE MUST BE 2 OR 3"},
      {"NNODE = 2, NGAUS = 0\n", "INPUT", "INPDA8: NGAUS MUST BE 1, 2 OR 3"},
      {"NREQS = -1\n", "INPUT", "INPDA8: NREQS MUST NOT BE NEGATIVE"},
      {"END_SET\n", "IMPORT", "INPDA8: NON-EXISTENT TASK ."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards + r.task);
    reset();
    open(six_nodes, r.cards);
    EXPECT_EQ(read_set("FRAME", r.task).message, r.message);
    EXPECT_EQ(find("FRAME"), nullptr);
  }
}

TEST_F(Beam8Dispatch, TasksReachEverySetAndNamedTasksTheFirstOfTheName) {
  // Set A of element 1 (nodes 1, 2), set B of elements 2 (2, 3) and 3 (1,
  // 3); a stop closes the run log, so each stop gets them anew.
  const auto two_sets = [this] {
    reset();
    esets_db::nelms(8) = 0;
    open(six_nodes, "BEAM\n1 1 1 2\nENDELE\nBEAM\n2 1 2 3\n3 1 1 3\nENDELE\nEND_SET\n");
    ASSERT_FALSE(read_set("A").stopped);
    ASSERT_FALSE(read_set("B").stopped);
    ASSERT_EQ(esets_db::nelms(8), 2);
  };
  two_sets();

  // GAUSSC sets both up; the step is the shortest bar's: 1 sqrt(2 / 1000).
  bool f1 = true;
  task(etask::GAUSSC, "", nullptr, &f1);
  EXPECT_GT(find("B")->head->jac(1), 0.0);
  double dt = 1e30;
  npo_db::coora = npo_db::coord;
  task(etask::INCDLT, "", &dt);
  EXPECT_DOUBLE_EQ(dt, std::sqrt(0.002));
  task(etask::NEW);
  EXPECT_EQ(npo_db::ifpre(6, 3), 0);

  // LUMASS reaches both sets: rho A = 2 on the lengths 1, 1 and 2.
  npo_db::emass = rmat(6, 6);
  outp_db::sumat = 0.0;
  task(etask::LUMASS);
  EXPECT_DOUBLE_EQ(outp_db::sumat, 8.0);
  EXPECT_DOUBLE_EQ(npo_db::emass(1, 3), 3.0);

  // SURFAC: nothing once another type answered, nothing for a name no set
  // has, and the set of the name gives one segment an element.
  bool found = true;
  surf_db::reset();
  task(etask::SURFAC, "B", nullptr, nullptr, &found);
  EXPECT_EQ(surf_db::surfa, nullptr);
  found = false;
  task(etask::SURFAC, "C", nullptr, nullptr, &found);
  EXPECT_FALSE(found);
  task(etask::SURFAC, "B", nullptr, nullptr, &found);
  EXPECT_TRUE(found);
  ASSERT_NE(surf_db::surfa, nullptr);
  EXPECT_EQ(surf_db::surfa->nelem, 2);
  std::vector<std::array<int, 2>> segs;
  for (const srf_seg* g = surf_db::surfa->head.get(); g; g = g->next.get()) segs.push_back({g->nodes(1), g->nodes(2)});
  EXPECT_EQ(segs, (std::vector<std::array<int, 2>>{{2, 3}, {1, 3}}));
  surf_db::reset();
  two_sets();

  // DELETE: a name no set has, then the last set (the tail moves back).
  found = false;
  task(etask::DELETE, "C", nullptr, nullptr, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(esets_db::nelms(8), 2);
  task(etask::DELETE, "B", nullptr, nullptr, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(esets_db::nelms(8), 1);
  EXPECT_EQ(find("B"), nullptr);
  EXPECT_EQ(tail, find("A"));
  found = true;
  task(etask::DELETE, "A", nullptr, nullptr, &found);
  EXPECT_NE(find("A"), nullptr);
}

TEST(Beam8Rotation, TheMatrixOfARotationVector) {
  const double pi = std::numbers::pi;
  struct row {
    std::array<double, 3> v;
    std::array<double, 9> a;  // column by column
  };
  const std::vector<row> rows = {
      {{0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {{1e-33, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {{0, 0, pi / 2}, {0, 1, 0, -1, 0, 0, 0, 0, 1}},
      {{pi, 0, 0}, {1, 0, 0, 0, -1, 0, 0, 0, -1}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.v[2]);
    double a[9];
    expot8(r.v.data(), a);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(a[k], r.a[std::size_t(k)], 1e-15) << k;
  }
  // Random vectors: orthonormal, determinant 1, the axis kept.
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-4.0, 4.0);
  for (int n = 0; n < 50; ++n) {
    const double v[3] = {u(gen), u(gen), u(gen)};
    double a[9];
    expot8(v, a);
    auto at = [&](int i, int j) { return a[i + 3 * j]; };
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double d = 0.0;
        for (int k = 0; k < 3; ++k) d += at(k, i) * at(k, j);
        EXPECT_NEAR(d, i == j ? 1.0 : 0.0, 1e-14);
      }
    const double det = at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
                       at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
                       at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
    EXPECT_NEAR(det, 1.0, 1e-14);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(at(i, 0) * v[0] + at(i, 1) * v[1] + at(i, 2) * v[2], v[i], 1e-14 * 8.0);
  }
  // 1e-9 about (1, 1, 0) / sqrt 2: a(2, 1) = (1 - cos t) / 2 = sin^2(t / 2)
  // = 2.5e-19, which 1 - cos t in doubles would lose (it is 0 there).
  const double t = 1e-9 / std::sqrt(2.0);
  const double small[3] = {t, t, 0};
  double a[9];
  expot8(small, a);
  EXPECT_NEAR(a[1], 2.5e-19, 1e-25);
  EXPECT_NEAR(a[3], 2.5e-19, 1e-25);
}
