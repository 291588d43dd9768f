// Small SPOT models: labelled nodes with their nodal arrays, SPOT sections
// as their reader leaves them, and sets read from cards.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "rigid/rigid_fixture.h"
#include "spot/ele01_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

namespace vosk::spot_fixture {

// Nodes labelled 10, 20, ... (internal 1, 2, ...) at the given points, as
// the RIGID tests make them, with every degree-of-freedom code 1; with
// neulr the initial angles eule0 (zero).
inline void nodes(int ndime, int ndofn, const std::vector<std::array<double, 3>>& x, int neulr = 0) {
  rigid_fixture::nodes(ndime, ndofn, x);
  ctrl_db::neulr = neulr;
  npo_db::ifpre.fill(1);
  if (neulr > 0) {
    npo_db::eule0.allocate(2 * ndime - 3, ctrl_db::npoin);
    npo_db::eule0 = 0.0;
  }
}

// A SPOT section secno (next position in psecs) with the given rotational
// stiffness, rotational damping and position of a rotational stiffness
// curve, and an AREA of 1 (which only six-node welds read); secty other
// than 2 makes a section of another type.
inline mat_dba::section& section(int secno, double rstiff = 0.0, double rdampi = 0.0, int rcurve = 0,
                                 int secty = 2) {
  auto s = mat_dba::ini_sect();
  s->secno = secno;
  s->secty = secty;
  s->iprop = ivec(6);
  s->iprop = 0;
  s->iprop(2) = rcurve;
  s->rprop = rvec(12);
  s->rprop = 0.0;
  s->rprop(2) = rstiff;
  s->rprop(4) = rdampi;
  s->rprop(7) = 1.0;
  mat_dba::section& r = *s;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
  return r;
}

// The values of a SPOT section as its reader leaves them (a stroke of 0:
// none), on a connector material of type 20 with Young's modulus young and
// shear modulus shear and, when curve holds points (abscissa, ordinate),
// one curve, which the positions curves (ASTIFF, RSTIFF, ADAMPI, RDAMPI; 0
// for none) may name. The AREA is only read by six-node welds.
struct spot_values {
  double astiff = 0.0, rstiff = 0.0, adampi = 0.0, rdampi = 0.0, tmass = 0.0, rmass = 0.0, area = 1.0;
  double afini = 0.0, afend = 0.0, stroke = 0.0, stopst = 0.0;
  int dir = 0;  // XYZ, X, Y, Z, XY, XZ, YZ
  std::array<int, 4> curves = {0, 0, 0, 0};
  double young = 0.0, shear = 0.0;
  std::vector<std::array<double, 2>> curve = {};
};

// Section secno (next position in psecs) with those values.
inline mat_dba::section& spot_section(int secno, const spot_values& v) {
  mat_dba::mater& m = testkit::add_material(100 + secno, 20, {}, {v.young, 0.0, v.shear, 0.0, 0.0, 0.0});
  if (!v.curve.empty()) {
    auto c = std::make_unique<mat_dba::curve>();
    c->np = int(v.curve.size());
    c->val.allocate(3, c->np);
    c->val = 0.0;
    for (int j = 1; j <= c->np; ++j) {
      c->val(1, j) = v.curve[std::size_t(j - 1)][0];
      c->val(2, j) = v.curve[std::size_t(j - 1)][1];
    }
    mat_dba::add_cur(std::move(c), m.chead, m.ctail);
    m.matdef(12) = 1;
  }
  mat_dba::section& s = section(secno);
  s.mabas = m.matno;
  s.mtbas = &m;
  const double r[12] = {v.astiff, v.rstiff, v.adampi, v.rdampi, v.tmass, v.rmass, v.area, 0.01,
                        v.afini,  v.afend, v.stroke, v.stopst};
  for (int i = 1; i <= 12; ++i) s.rprop(i) = r[i - 1];
  for (int i = 1; i <= 4; ++i) s.iprop(i) = v.curves[std::size_t(i - 1)];
  s.secdef(3) = v.dir;
  return s;
}

// Runs the set reader on the deck's next cards (task INPUT unless given).
inline testkit::stop_info input(const std::string& name, int iwrit = 0, const std::string& task = "INPUT") {
  return testkit::catch_stop([&] {
    int nelem = 0;
    inpda1(task, ctrl_db::ndime, ctrl_db::neulr, nelem, iwrit, name, esets_db::nelms(1));
  });
}

// The set named name, null when there is none.
inline ele01_db::ele01_set* find(const std::string& name) {
  ele01_db::ele01_set *anter = nullptr, *posic = nullptr;
  bool found = false;
  ele01_db::srch_ele01(ele01_db::head, anter, posic, name, found);
  return found ? posic : nullptr;
}

// The elements of a set in list order.
inline std::vector<ele01_db::ele01*> elements(ele01_db::ele01_set& s) {
  std::vector<ele01_db::ele01*> v;
  for (ele01_db::ele01* e = s.head.get(); e; e = e->next.get()) v.push_back(e);
  return v;
}

}  // namespace vosk::spot_fixture
