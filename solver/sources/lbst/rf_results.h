// The result records of the rotation-free shell sets on unit 16 that LBST and
// NBST share (the mesh block, the history records and the pieces of a
// record are those of lbst/twin_output.h): one record per element of
//   N11 N22 N12 M11 M22 M12 Q1 Q2, h/h0, plastic strain of the first and
//   last layer, equivalent stress of the first and last layer, n_add values
// n_add is that of the first element's section, and 0 when that section
// has no post-process groups (the mesh block's M2 says 13 + n_add). With
// logarithmic strains the forces and moments are turned from the Hencky
// measure into the second Piola-Kirchhoff measure on copies.
//
// Element type E: numel, matno, lb, stra1, stint(1..10), gausv, next.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "lbst/twin_output.h"
#include "matdb/mat_dba.h"
#include "matdb/ud_sh2_out.h"

namespace vosk::rf_results {

// Additional output values of a section: those its post-process groups
// describe, none without groups.
inline int nadd_of(const mat_dba::section& sec) { return sec.secdef(4) > 0 ? std::max(sec.secdef(5), 0) : 0; }

// What the result records need of the element's section.
struct out_section {
  const mat_dba::section* sec = nullptr;
  int nlayr = 0;
  int nadd = 0;   // the section's own additional values
  int mtype = 0;  // base material type of a one-material section, else 0
  bool layered = false;
  double thick = 0.0;

  void load(int matno) {
    sec = mat_dba::psecs(matno).p;
    nlayr = sec->iprop(1);
    nadd = nadd_of(*sec);
    layered = sec->secty != 12;
    mtype = !layered && sec->mtbas ? sec->mtbas->mtype : 0;
    thick = sec->rprop(1);
  }
  int iprop(int k) const { return k >= 1 && k <= sec->iprop.size() ? sec->iprop(k) : 0; }
  double rprop(int k) const { return k >= 1 && k <= sec->rprop.size() ? sec->rprop(k) : 0.0; }
  // Material of layer j of a layered section (null when none).
  const mat_dba::mater* layer_mat(int j) const {
    const int m = iprop(4 + j);
    return m >= 1 && m <= mat_dba::pmats.size() ? mat_dba::pmats(m).p : nullptr;
  }
  // Internal variable k (1-based) of layer j, 0 outside what the element
  // holds.
  template <class E>
  double var(const E& e, int k, int j) const {
    return layered ? lbst_twin::stored_variable(e, iprop(4 + nlayr + j) + k - 1, 1)
                   : lbst_twin::stored_variable(e, k, j);
  }
};

// OUTDYN: with b1 the history records of the requested elements on unit
// narch, with b2 one result record per element on unit 16 (and with iwrit 1
// the listing of the resultants). extra(s, e, has, add, nout) then fills
// the family's additional values add(0 .. nout-1) of an element (has: the
// element holds internal variables; a user material's output hook has had
// its turn when s.mtype is 30); who names the caller in the messages. The
// element records are not changed.
template <class E, class Extra>
void results(bool b1, bool b2, bool logst, int iwrit, const E* heade, int nreqs, int narch, const ivec& ngrqs,
             double ttime, std::string_view who, Extra extra) {
  if (b1 && nreqs > 0) lbst_twin::history_records(heade, logst, nreqs, narch, ngrqs, ttime, who);
  if (!b2) return;

  if (iwrit == 1) lbst_twin::results_listing_head();
  const int nout = heade ? nadd_of(*mat_dba::psecs(heade->matno).p) : 0;
  // The additional values of one element (at most a few, set by the
  // section's groups); a fixed buffer keeps the loop free of allocation for
  // the usual counts.
  std::array<double, 32> small{};
  std::vector<double> large;
  double* add = small.data();
  if (nout > int(small.size())) {
    large.assign(std::size_t(nout), 0.0);
    add = large.data();
  }
  out_section s;
  fio::record r;
  int matno = -1;
  for (const E* e = heade; e; e = e->next.get()) {
    if (e->matno != matno) {
      matno = e->matno;
      s.load(matno);
    }
    std::fill(add, add + nout, 0.0);
    const double thnew = s.thick * e->lb;
    const std::array<double, 8> v = lbst_twin::resultants(*e, logst, who);
    double s1 = e->stint(9), s2 = e->stint(10), p1 = 0.0, p2 = 0.0;
    const bool has = e->gausv.allocated();
    if (s.mtype == 30) {
      ud_sh2_out(p1, p2, s1, s2, add, std::min(s.nadd, nout), s.nlayr, s.sec->mtbas->props, v.data(), e->gausv,
                 thnew);
    } else if (has) {
      p1 = s.var(*e, 4, 1);
      p2 = s.var(*e, 4, s.nlayr);
    }
    extra(s, *e, has, add, nout);
    r.clear();
    r.reals(v.data(), 8).r8(e->lb).r8(p1).r8(p2).r8(s1).r8(s2).reals(add, nout);
    lbst_twin::results_put(lbst_twin::results_unit, r);
    if (iwrit == 1) {
      std::string line = fmt::I(e->numel, 7);
      for (double x : v) line += fmt::E(x, 12, 4);
      for (double x : {e->lb, s1, s2}) line += fmt::E(x, 12, 4);
      lbst_twin::listing_line(line);
    }
  }
}

// WRTPOS of a set whose additional values are the section's: the mesh block
// with M2 = (3, 1, 13 + n_add, locax) and the groups of the first element's
// section, and the history header with code.
template <class E>
void mesh_block(int nreqs, int nelem, const E* heade, const ivec& ngrqs, int& narch, double angle,
                std::string_view sname, int locax, int code) {
  const mat_dba::section* first = heade ? mat_dba::psecs(heade->matno).p : nullptr;
  const int nadd = first ? nadd_of(*first) : 0;
  lbst_twin::mesh_block(nreqs, nelem, heade, ngrqs, narch, angle, sname, {3, 1, 13 + nadd, locax}, first, code);
}

}  // namespace vosk::rf_results
