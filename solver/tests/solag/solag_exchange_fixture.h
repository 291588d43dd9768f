// A SOLAG set laid out by hand with every part the restart section and the
// export block carry, for their tests: three elements of 8 points on the
// nodes of two boxes, every real distinct.
//   element 11: active, gausv (5, 8), reference offsets (exist_gsp0), a
//               neighbour across face 3, refinement level 2
//   element 12: inactive (split), one node lost (0), refinement level 1,
//               child 3
//   element 13: active, no gausv, the present-state arrays (geff ...),
//               parent 2, a coarse-side neighbour entry (-1) on face 5
// The set has SHELL (nfdas, jacin), STABIL (stabe, bmthg), ALSHF, SMALL,
// two history requests and its refinement members set away from their
// defaults. Section 1 (number 5) is SOLID on an elastic material of shear
// modulus 80000 and keeps 7 internal variables.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "matdb/mat_dba.h"
#include "solag/ele18_db.h"
#include "solag_fixture.h"
#include "testkit/materials.h"

namespace vosk::testkit {

// Distinct reals with full mantissas.
struct solag_values {
  double x = 0.1;
  double next() { return x = x * 1.0137 + 0.3141592653589793; }
  template <class A>
  void fill(A& a, std::ptrdiff_t n) {
    for (std::ptrdiff_t k = 0; k < n; ++k) a.data()[k] = next();
  }
};

// Nodes 1 to 16 (labels 101..108, 201..208), the material and section.
inline mat_dba::section& solag_exchange_model() {
  solag_boxes b;
  b.add({2, 0, 0}, {0, 2, 0}, {0, 0, 1});
  b.add({2, 0, 0}, {0, 2, 0}, {0, 0, 1});
  b.nodes();
  ctrl_db::ndime = 3;
  npo_db::coora = npo_db::coord;
  mat_dba::mater& m = add_elastic1(1, 208000, 0.3);
  m.prope(3) = 80000.0;
  mat_dba::section& s = solag_section(5, 0, &m);
  s.iprop(2) = 7;
  return s;
}

inline ele18_db::ele18_set& solag_exchange_set(bool shell = true, bool stabl = true, int nreqs = 2) {
  using namespace ele18_db;
  solag_values v;
  auto s = std::make_unique<ele18_set>();
  s->sname = "BLOCK";
  s->ngaus = 8;
  const int ng = 8;
  for (int k = 1; k <= 3; ++k) {
    std::unique_ptr<ele18> e;
    new_ele18e(e);
    e->numel = 10 + k;
    e->matno = 1;
    for (int i = 1; i <= 8; ++i) e->lnods(i) = (k == 1 ? 0 : 8) + i;
    e->active = k != 2;
    if (e->active) {
      v.fill(e->dvol, ng);
      v.fill(e->angle, 3);
      v.fill(e->cartd, 24 * ng);
      v.fill(e->stint, 6 * ng);
      v.fill(e->st2pk, 6 * ng);
      if (shell) {
        e->nfdas.allocate(2, 8, 4);
        e->jacin.allocate(2, 2, ng);
        v.fill(e->nfdas, e->nfdas.size());
        v.fill(e->jacin, e->jacin.size());
      }
      if (stabl) {
        v.fill(e->stabe, 12);
        v.fill(e->bmthg, 24);
      }
      e->gauss = true;
    }
    e->reflength = v.next();
    switch (k) {
      case 1:
        e->gausv.allocate(5, ng);
        v.fill(e->gausv, e->gausv.size());
        e->exist_gsp0 = true;
        e->g0.allocate(3, 3, ng);
        e->stran0.allocate(6, ng);
        e->tstran0.allocate(2, ng);
        v.fill(e->g0, e->g0.size());
        v.fill(e->stran0, e->stran0.size());
        v.fill(e->tstran0, e->tstran0.size());
        e->press0 = v.next();
        e->reflevel = 2;
        e->neighbors(1, 3) = 3;
        e->neighbors(2, 3) = 5;
        e->isabletobesplit = false;
        break;
      case 2:
        e->lnods(4) = 0;
        e->split = true;
        e->reflevel = 1;
        e->children(1) = 3;
        break;
      default:
        e->geff.allocate(3, 3, ng);
        e->straneff.allocate(6, ng);
        e->tstraneff.allocate(2, ng);
        v.fill(e->geff, e->geff.size());
        v.fill(e->straneff, e->straneff.size());
        v.fill(e->tstraneff, e->tstraneff.size());
        e->presseff = v.next();
        e->parent = 2;
        e->neighbors(1, 5) = -1;
        e->neighbors(2, 5) = 3;
        e->neighbors(1, 3) = 1;
        e->neighbors(2, 3) = 5;
        break;
    }
    add_ele18e(std::move(e), s->head, s->tail);
  }
  s->nelem = 3;
  s->nreqs = nreqs;
  if (nreqs > 0) {
    s->ngrqs.allocate(nreqs);
    for (int i = 1; i <= nreqs; ++i) s->ngrqs(i) = 8 * 10 + 3 * i;
  }
  s->narch = 21;
  s->gauss = true;
  s->shell = shell;
  s->stabl = stabl;
  s->fstab = stabl ? 0.0005 : 0.0;
  s->alshf = shell;
  s->locax = shell ? 3 : 0;
  s->plstr = 1;
  for (int i = 1; i <= 3; ++i) s->angdf(i) = 10.0 * i;
  s->btscal = 0.9;
  s->small = true;
  s->initialminthickness = 0.25;
  s->iscomputedinitialminthickness = true;
  s->gpc.allocate(3, ng);
  v.fill(s->gpc, 3 * ng);
  s->meshdensity = "COARSE";
  s->meshconform = false;
  s->refine = true;
  s->iscomputedinitialcomputation = true;
  s->iscomputedreflength = false;
  s->iscomputedreflevel = true;
  s->iscomputedneighbor = true;
  s->maxrefinementlevel = 3;
  s->maxelementlength = v.next();
  s->minelementlengthallowed = v.next();
  s->minlenghtthicknessratioallowed = v.next();
  s->initialmaxlengththicknessratio = v.next();
  ele18_set& r = *s;
  add_ele18(std::move(s), head, tail);
  updatepelems18(r);
  computeinverseconnectivity18(r);
  return r;
}

// Items of a record payload.
template <class T>
T solag_item(const std::string& rec, std::size_t offset) {
  T v{};
  std::memcpy(&v, rec.data() + offset, sizeof v);
  return v;
}

inline std::vector<int> solag_ints(const std::string& rec, std::size_t from = 0, std::size_t n = 0) {
  std::vector<int> v(n > 0 ? n : (rec.size() - from) / 4);
  std::memcpy(v.data(), rec.data() + from, v.size() * 4);
  return v;
}

inline std::vector<double> solag_reals(const std::string& rec, std::size_t from, std::size_t n) {
  std::vector<double> v(n);
  std::memcpy(v.data(), rec.data() + from, n * 8);
  return v;
}

}  // namespace vosk::testkit
