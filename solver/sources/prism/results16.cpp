// Results of the PRISM sets: the set's mesh records and the header of its
// stress-history file (WRTPOS), the history records and the complete
// results of an output time (OUTDYN).
//
// The mesh records on unit 17:
//   M1  16, nelem, set name (30 characters)
//   M2  2 (points an element), 6 (nodes), 8 + n_add (values a point), locax
//   M3  number of post-process groups            (only with groups)
//   M4  per group: type, dim, seven names (15)    (only with groups)
//   M5  per element: label, section number, the labels of its six nodes
//   M6  the set's angles
//   M7  per element: its angles
//   H1  nreqs, 9, the requested points            (history unit)
//   H2  16, set name (30), the nine value names (5)
// n_add is that of the first element's section, 0 when that section has no
// post-process groups. Every result record of the set (one an element and
// point, on unit 16) has 8 + n_add values: the six stresses, the
// equivalent plastic strain, the equivalent stress and the additional
// values of the element's section (0 beyond what its section gives), so
// that the records match the mesh block. History records (H3 the time, H4
// per requested point: the six stresses, the equivalent plastic strain of
// a plastic base material, the equivalent stress and 0).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "prism/ele16_db.h"

namespace vosk::ele16_db {

namespace {

constexpr int prism_mesh_unit = 17;
constexpr int prism_results_unit = 16;
constexpr int prism_line_values = 12;  // values on one listing line

// Additional output values of a section: those its post-process groups
// describe, none without groups.
int prism_nadd(const mat_dba::section& sec) { return sec.secdef(4) > 0 ? std::max(sec.secdef(5), 0) : 0; }

// Internal variable (i, g) of an element, 0 outside what it holds.
double prism_var(const ele16& e, int i, int g) {
  const rmat& v = e.gausv;
  if (!v.allocated() || i < 1 || g < 1 || i > v.size(1) || g > v.size(2)) return 0.0;
  return v(i, g);
}

// What the result passes read of an element's section, loaded when the
// section position changes from one element to the next.
struct prism_outsec {
  int matno = -1;
  const mat_dba::section* sec = nullptr;
  const mat_dba::mater* base = nullptr;  // null for a section without base material
  int m = 0;      // additional values of the section
  int nlayr = 0;  // layers (0 one material)
  bool plastic = false;

  void load(int pos) {
    if (pos == matno) return;
    matno = pos;
    sec = mat_dba::psecs(pos).p;
    m = std::max(sec->secdef(5), 0);
    nlayr = sec->iprop.allocated() && sec->iprop.size() >= 1 ? std::max(sec->iprop(1), 0) : 0;
    base = sec->mabas >= 0 ? sec->mtbas : nullptr;
    plastic = base && base->matdef(3) > 1;
  }
  const mat_dba::mater* layer(int l) const {
    const int k = sec->iprop(4 + l);
    return k >= 1 && k <= mat_dba::pmats.size() ? mat_dba::pmats(k).p : nullptr;
  }
};

// The equivalent plastic strain of point g of the complete results and,
// for a laminate of two or more additional values, the mean and the
// largest damage of its layers into add(0:1) (zeroed by the caller).
double prism_strain(const prism_outsec& s, const ele16& e, int g, double* add) {
  if (!e.gausv.allocated()) return 0.0;
  if (s.nlayr == 0) {
    if (!s.base) return 0.0;
    if (s.base->mtype == 7) return prism_var(e, 2, g);
    if (s.base->mtype == 92) return prism_var(e, 25, g);
    return s.plastic ? prism_var(e, 7, g) : 0.0;
  }
  const int n = s.nlayr;
  double sum = 0.0;
  for (int l = 1; l <= n; ++l) {
    const mat_dba::mater* lm = s.layer(l);
    const int first = s.sec->iprop(4 + n + l);
    if (s.m >= 2) {
      double f = 0.0;
      if (lm && lm->mtype == 7) f = prism_var(e, first + 1, g);
      if (lm && lm->mtype == 92) f = prism_var(e, first + 24, g);
      add[0] += f / n;
      add[1] = std::max(add[1], f);
    }
    // the layer's own equivalent plastic strain (its seventh variable)
    if (lm && lm->mtype != 7 && lm->mtype != 92 && lm->matdef(3) > 1) sum += prism_var(e, first + 6, g);
  }
  return s.m <= 0 ? sum / n : add[0];
}

// The element of each requested point, found once from the head of the
// list; a request of an element the set does not hold stops the run.
void prism_requests(ele16_set& elset) {
  const int nreqs = std::min(elset.nreqs, int(elset.ngrqs.size()));
  if (int(elset.reqs.size()) == nreqs) return;
  elset.reqs.assign(std::size_t(nreqs), nullptr);
  const int ngaus = std::max(elset.ngaus, 1);
  for (int l = 1; l <= nreqs; ++l) {
    const int code = elset.ngrqs(l);
    const int want = code >= 1 ? (code - 1) / ngaus + 1 : 0;
    for (const ele16* e = elset.head.get(); e && want > 0; e = e->next.get())
      if (e->numel == want) {
        elset.reqs[std::size_t(l - 1)] = e;
        break;
      }
    if (!elset.reqs[std::size_t(l - 1)]) {
      elset.reqs.clear();
      runen3("MASE16: THE STRESS HISTORY OF ELEMENT " + std::to_string(want) + " IS REQUESTED, BUT THE PRISM SET " +
             std::string(trim(elset.sname)) + " HOLDS NO SUCH ELEMENT");
    }
  }
}

void prism_history(ele16_set& elset, double ttime) {
  prism_requests(elset);
  fio::record r;
  wrec(elset.narch, r.r8(ttime));
  const int ngaus = std::max(elset.ngaus, 1);
  prism_outsec s;
  for (std::size_t l = 0; l < elset.reqs.size(); ++l) {
    const ele16& e = *elset.reqs[l];
    const int g = (elset.ngrqs(int(l) + 1) - 1) % ngaus + 1;
    s.load(e.matno);  // the base-material test again only for another section
    const double eps = s.plastic && e.gausv.allocated() ? prism_var(e, 7, g) : 0.0;
    const double* st = &e.stint(1, g);
    r.clear();
    r.reals(st, 6).r8(eps).r8(vonmises16(st)).r8(0.0);
    wrec(elset.narch, r);
  }
}

void prism_listing_line(int numel, int g, const double* v, int n) {
  std::string line = fmt::I(numel, 5) + fmt::I(g, 2);
  for (int k = 0; k < n; ++k) {
    if (k > 0 && k % prism_line_values == 0) {
      wline(lispa0::lures, line);
      line = fmt::X(7);
    }
    line += fmt::E(v[k], 13, 4);
  }
  wline(lispa0::lures, line);
}

void prism_complete(const ele16_set& elset, int iwrit) {
  if (iwrit == 1) {
    wline(lispa0::lures, fmt::X(5) + "STRESSES FOR 3-D SOLID ELEMENTS in MATERIAL AXES");
    wline(lispa0::lures, "");
    std::string head = " ELEM G   S-XX";
    for (const char* w : {"S-YY", "S-ZZ", "S-XY", "S-XZ", "S-YZ", "EPST", "VMST"}) head += fmt::X(9) + w;
    wline(lispa0::lures, head);
  }
  const int nout = elset.head ? prism_nadd(*mat_dba::psecs(elset.head->matno).p) : 0;
  // One record's values: 8 fixed, then the additional ones (a few, set by
  // the section's groups); the usual counts need no allocation.
  std::array<double, 64> small{};
  std::vector<double> large;
  double* v = small.data();
  if (8 + nout > int(small.size())) {
    large.assign(std::size_t(8 + nout), 0.0);
    v = large.data();
  }
  fio::record r;
  prism_outsec s;
  const int ngaus = std::min(std::max(elset.ngaus, 0), 2);
  for (const ele16* e = elset.head.get(); e; e = e->next.get()) {
    s.load(e->matno);
    for (int g = 1; g <= ngaus; ++g) {
      double add[2] = {0.0, 0.0};
      const double strpl = prism_strain(s, *e, g, add);
      for (int i = 1; i <= 6; ++i) v[i - 1] = e->stint(i, g);
      v[6] = strpl;
      v[7] = vonmises16(&e->stint(1, g));
      for (int j = 0; j < nout; ++j) v[8 + j] = j < std::min(s.m, 2) && s.nlayr > 0 ? add[j] : 0.0;
      r.clear();
      wrec(prism_results_unit, r.reals(v, 8 + nout));
      if (iwrit == 1) prism_listing_line(e->numel, g, v, 8 + nout);
    }
  }
}

}  // namespace

double vonmises16(const double* s) {
  const double p = (s[0] + s[1] + s[2]) / 3.0;
  const double a = s[0] - p, b = s[1] - p, c = s[2] - p;
  return std::sqrt(1.5 * (a * a + b * b + c * c + 2.0 * s[3] * s[3] + 2.0 * s[4] * s[4] + 2.0 * s[5] * s[5]));
}

void mase16(ele16_set& elset) {
  constexpr int u = prism_mesh_unit;
  int nelem = 0;
  for (const ele16* e = elset.head.get(); e; e = e->next.get()) ++nelem;
  fio::record r;
  wrec(u, r.i4(16).i4(nelem).text(elset.sname, 30));
  const mat_dba::section* sec = elset.head ? mat_dba::psecs(elset.head->matno).p : nullptr;
  const int ngrup = sec && sec->secdef(4) >= 1 ? sec->secdef(4) : 0;
  r.clear();
  wrec(u, r.i4(elset.ngaus).i4(6).i4(8 + (sec ? prism_nadd(*sec) : 0)).i4(elset.locax));
  if (ngrup > 0) {
    r.clear();
    wrec(u, r.i4(ngrup));
    int n = 0;
    for (const mat_dba::postv* p = sec->postp.get(); p && n < ngrup; p = p->next.get(), ++n) {
      r.clear();
      r.i4(p->type).i4(p->dim);
      for (const std::string& name : p->name) r.text(name, 15);
      wrec(u, r);
    }
  }
  int matno = -1, secno = 0;
  for (const ele16* e = elset.head.get(); e; e = e->next.get()) {
    if (e->matno != matno) {
      matno = e->matno;
      secno = mat_dba::psecs(matno).p->secno;
    }
    r.clear();
    r.i4(e->numel).i4(secno);
    for (int i = 1; i <= 6; ++i) r.i4(npo_db::label(e->lnods(i)));
    wrec(u, r);
  }
  r.clear();
  wrec(u, r.reals(elset.angdf.data(), 3));
  for (const ele16* e = elset.head.get(); e; e = e->next.get()) {
    r.clear();
    wrec(u, r.reals(e->angle.data(), 3));
  }

  if (elset.nreqs < 1) return;
  elset.reqs.clear();
  prism_requests(elset);
  c_input::openfi(21, nullptr, &elset.narch);
  r.clear();
  r.i4(elset.nreqs).i4(9);
  for (int i = 1; i <= elset.nreqs; ++i) r.i4(elset.ngrqs(i));
  wrec(elset.narch, r);
  r.clear();
  r.i4(16).text(elset.sname, 30);
  for (const char* name : {"S_xx ", "S_yy ", "S_zz ", "S_xy ", "S_xz ", "S_yz ", "Eps  ", "Eqs  ", "S_y  "})
    r.text(name, 5);
  wrec(elset.narch, r);
}

void outd16(bool b1, bool b2, int iwrit, ele16_set& elset, double ttime) {
  if (b1 && elset.nreqs > 0) prism_history(elset, ttime);
  if (b2) prism_complete(elset, iwrit);
}

}  // namespace vosk::ele16_db
