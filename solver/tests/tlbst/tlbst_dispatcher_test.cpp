// The TLBST dispatcher and what it runs for every set: the lumped mass (the
// density and thickness of the base material, whatever the section type),
// the critical time step (the patch bound on the closed form, by hand on a
// right isosceles triangle, with no reference length and no element mass
// scaling), the
// named-set protocol, the words TLBST does not answer, and the surface and
// section queries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/surf_db.h"
#include "remesh/meshmo_db.h"
#include "testkit/cards.h"
#include "tlbst/elem24.h"
#include "tlbst_fixture.h"

using namespace vosk;
using namespace vosk::ele24_db;
namespace tk = vosk::testkit;

namespace {

constexpr double YOUNG = 210000.0, RHO = 7.8e-9, L = 2.0, THICK = 0.8;

// A right isosceles triangle with its right angle at vertex 1 and legs L,
// and a second element on the same nodes, on a section of type secty
// (SHELL3: its own surface density rprop(5) is not the base material's).
ele24_set& right_triangle(int secty, int nelem = 1) {
  tk::lbst_nodes({{0, 0, 0}, {L, 0, 0}, {0, L, 0}, {L, L, 0}});
  mat_dba::section& sec = tk::lbst_section(tk::add_thermal4(1, YOUNG, 0.0, RHO), secty, 3, THICK, 5);
  sec.rprop.resize(5);
  sec.rprop(5) = 999.0;
  std::vector<tk::lbst_elem> el = {{1, {1, 2, 3}}, {2, {2, 4, 3}}};
  el.resize(std::size_t(nelem));
  ele24_set& s = tk::tlbst_set("SHEET", el);
  for (int k = 1; k <= nelem; ++k) s.pelems(k).p->area1 = 0.5 * L * L;
  return s;
}

void send(etask t, std::string_view name = "", double* dtime = nullptr, int* istop = nullptr, ivec* ivect = nullptr,
          bool* flag1 = nullptr, bool* flag2 = nullptr) {
  elem24(t, esets_db::nelms, name, dtime, nullptr, istop, ivect, flag1, flag2, nullptr);
}

}  // namespace

TEST(TlbstDispatch, TheMassIsTheBaseMaterialsDensityTimesTheThickness) {
  for (int secty : {12, 13}) {
    SCOPED_TRACE(secty);
    tk::card_deck deck("");
    right_triangle(secty, 2);
    npo_db::emass = rmat(3, 4);
    outp_db::sumat = 1.0;
    send(etask::LUMASS);
    const double m = 0.5 * L * L * RHO * THICK;
    EXPECT_DOUBLE_EQ(outp_db::sumat, 1.0 + 2.0 * m);
    for (int d = 1; d <= 3; ++d) {
      EXPECT_DOUBLE_EQ(npo_db::emass(d, 1), m / 3.0);
      EXPECT_DOUBLE_EQ(npo_db::emass(d, 2), 2.0 * m / 3.0);
      EXPECT_DOUBLE_EQ(npo_db::emass(d, 4), m / 3.0);
    }
  }
}

TEST(TlbstDispatch, TheTimeStepIsTheClosedFormWithoutMassScaling) {
  // a = L, b = -L, h = L: r = 2/L^2, s = 1/L^2, the eigenvalues c/L^2, 3c/L^2
  // and 2E/(rho L^2) with c = E/rho; the largest is 3E/(rho L^2), a third of
  // the triangle's own 9E/(rho L^2) with its masses at the vertices (the
  // increment sqrt(2/lambda) takes 3/2 of it for 2/sqrt(9E/(rho L^2))); the
  // bending of the patch adds 0.9 E t^2/(rho h^4) with the smallest height
  // h = L/sqrt(2).
  for (int secty : {12, 13}) {
    SCOPED_TRACE(secty);
    tk::card_deck deck("");
    right_triangle(secty);
    ctrl_db::mscal = 1.0;
    ctrl_db::aemsc = true;
    ctrl_db::rleng = 0.0;
    ctrl_db::upd_aemsc = false;
    npo_db::emsca = rvec(4);
    npo_db::emsca = 1.0;
    double dtime = 1.0e30;
    send(etask::INCDLT, "", &dtime);
    const double h = L / std::sqrt(2.0);
    const double lambda = 4.5 * YOUNG / (RHO * L * L) + 0.9 * YOUNG * THICK * THICK / (RHO * h * h * h * h);
    EXPECT_NEAR(dtime, std::sqrt(2.0 / lambda), 1e-14 * dtime);
    EXPECT_EQ(ctrl_db::rleng, 0.0);
    EXPECT_FALSE(ctrl_db::upd_aemsc);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(npo_db::emsca(n), 1.0);
    EXPECT_EQ(deck.run_log().find("Reference side length"), std::string::npos);

    double smaller = 1.0e-12;  // a smaller running minimum stays
    send(etask::INCDLT, "", &smaller);
    EXPECT_EQ(smaller, 1.0e-12);
  }
  tk::card_deck deck("");
  right_triangle(12);
  head->nelem = 0;  // an empty set
  double dtime = 3.0;
  send(etask::INCDLT, "", &dtime);
  EXPECT_EQ(dtime, 3.0);
}

TEST(TlbstDispatch, NamedTasksStopAtTheFirstMatch) {
  tk::card_deck deck("");
  right_triangle(12, 2);
  tk::tlbst_set("OTHER", {{7, {1, 2, 4}}});
  bool found = false;
  send(etask::SEARCH, "OTHER", nullptr, nullptr, nullptr, nullptr, &found);
  EXPECT_TRUE(found);
  found = false;
  send(etask::SEARCH, "NONE", nullptr, nullptr, nullptr, nullptr, &found);
  EXPECT_FALSE(found);

  // SECDAT of the named set; with the flag already set nothing is looked at.
  ivec secs(2);
  secs = -1;
  found = false;
  send(etask::SECDAT, "SHEET", nullptr, nullptr, &secs, nullptr, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(secs(1), 1);
  EXPECT_EQ(secs(2), -1);
  secs = -1;
  send(etask::SECDAT, "SHEET", nullptr, nullptr, &secs, nullptr, &found);
  EXPECT_EQ(secs(1), -1);

  // NODSET: the labels of the named set's vertices.
  npo_db::label(4) = 40;
  found = false;
  meshmo_db::nodset.deallocate();
  send(etask::NODSET, "OTHER", nullptr, nullptr, nullptr, nullptr, &found);
  ASSERT_EQ(meshmo_db::numpo, 3);
  EXPECT_EQ(meshmo_db::nodset(3), 40);

  // SURFAC: the set's triangles as segments; the surface's thickness is
  // left alone.
  surf_db::surfa = std::make_unique<cont_srf>();
  surf_db::surfa->initialminthickness = 5.0;
  found = false;
  send(etask::SURFAC, "SHEET", nullptr, nullptr, nullptr, nullptr, &found);
  EXPECT_EQ(surf_db::surfa->nelem, 2);
  EXPECT_EQ(surf_db::surfa->initialminthickness, 5.0);
  ASSERT_TRUE(surf_db::surfa->head);
  EXPECT_EQ(surf_db::surfa->head->nodes, (fvec<int, 4>{{1, 2, 3, 3}}));
  surf_db::surfa.reset();
}

TEST(TlbstDispatch, WordsThatTlbstDoesNotAnswerChangeNothing) {
  tk::card_deck deck("");
  right_triangle(12, 2);
  outp_db::nthick = std::make_shared<rvec>(4);
  *outp_db::nthick = -1.0;
  const rmat before = npo_db::coora;
  double dtime = 1.0;
  for (etask t : {etask::THICKN, etask::MOVE_SET, etask::SLUMAS, etask::REFINE, etask::INIGAU, etask::SNELEM,
                  etask::COMPUTE_INIMINTHICKNESS, etask::COMPUTE_GLOBAL_INITIALMINTHICKNESS}) {
    bool found = false;
    send(t, "SHEET", &dtime, nullptr, nullptr, nullptr, &found);
    EXPECT_FALSE(found) << int(t);
  }
  EXPECT_EQ(dtime, 1.0);
  for (double v : *outp_db::nthick) EXPECT_EQ(v, -1.0);
  for (int n = 1; n <= 4; ++n)
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(npo_db::coora(d, n), before(d, n));
  outp_db::nthick.reset();
}
