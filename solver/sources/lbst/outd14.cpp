// Results of the LBST sets for the post-processor.
//
// mase14 (WRTPOS) writes the set's mesh block on unit 17 and, when the set
// has Gauss-point history requests, opens its history file with the header:
//   M1  14, nelem, set name S30
//   M2  3, 1, 13 + n_add, locax
//   M3  number of post-process groups        (only with groups)
//   M4  per group: type, dim, seven names S15 (only with groups)
//   M5  per element: section number, labels of lnods(1:6) (0: none)
//   M6  per element: angle + the set's default angle
//   H1  nreqs, 8, the requested labels        (history unit)
//   H2  14, set name S30, the eight resultant names S5
// n_add is that of the first element's section, and 0 when that section
// has no post-process groups; every result record of the set has 13 + n_add
// reals.
//
// outd14 (OUTDYN) appends the history records (the time, then per request
// the eight resultants) and one result record per element on unit 16:
//   N11 N22 N12 M11 M22 M12 Q1 Q2, h/h0, plastic strain of the first and
//   last layer, equivalent stress of the first and last layer, n_add values
// With logarithmic strains the forces and moments are turned from the
// Hencky measure into the second Piola-Kirchhoff measure on copies.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "input/fmt.h"
#include "lbst/ele14_db.h"
#include "lbst/twin_output.h"
#include "matdb/mat_dba.h"
#include "matdb/ud_sh2_out.h"

namespace vosk::ele14_db {

namespace {

// Additional output values of a section: those its post-process groups
// describe, none without groups.
int lbst_nadd(const mat_dba::section& sec) {
  return sec.secdef(4) > 0 ? std::max(sec.secdef(5), 0) : 0;
}

// What the result records need of the element's section.
struct lbst_out_section {
  const mat_dba::section* sec = nullptr;
  int nlayr = 0;
  int nadd = 0;       // the section's own additional values
  int mtype = 0;      // base material type of a one-material section, else 0
  bool layered = false;
  double thick = 0.0;

  void load(int matno) {
    sec = mat_dba::psecs(matno).p;
    nlayr = sec->iprop(1);
    nadd = lbst_nadd(*sec);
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
  // Internal variable k (1-based) of layer j.
  double var(const ele14& e, int k, int j) const {
    return layered ? lbst_twin::stored_variable(e, iprop(4 + nlayr + j) + k - 1, 1)
                   : lbst_twin::stored_variable(e, k, j);
  }
};

// The damage and composite values over the layers into add(0 .. nout-1):
// 1 the weighted damage, 2 its largest layer value, 3 the damaged layers,
// 4 and 5 the weighted composite variables; 1, 4 and 5 per unit thickness.
void lbst_damage(const lbst_out_section& s, const ele14& e, double* add, int nout) {
  double v[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  for (int j = 1; j <= s.nlayr; ++j) {
    const mat_dba::mater* mat = s.layered ? s.layer_mat(j) : s.sec->mtbas;
    const int t = s.layered ? (mat ? mat->mtype : 0) : s.mtype;
    const double w = s.layered ? s.rprop(26 + j) : s.rprop(1);
    double d = 0.0, flag = 0.0, g26 = 0.0, g26m = 0.0;
    if (t == 7) {
      d = s.var(e, 2, j);
    } else if (t == 92 && mat) {
      const int m = mat->matdef(6);
      g26 = s.var(e, 26, j);
      g26m = s.var(e, 26 + m, j);
      const double p6 = mat->prope.size() >= 6 ? mat->prope(6) : 0.0;
      const double p7 = mat->prope.size() >= 7 ? mat->prope(7) : 0.0;
      d = p6 * g26 + p7 * g26m;
      flag = g26 != 0.0 || g26m != 0.0 ? 1.0 : 0.0;
    }
    v[0] += w * d;
    v[1] = std::max(v[1], d);
    v[2] += flag;
    v[3] += w * g26;
    v[4] += w * g26m;
  }
  const double t = s.rprop(1);
  v[0] /= t;
  v[3] /= t;
  v[4] /= t;
  for (int k = 0; k < std::min(nout, 5); ++k) add[k] = v[k];
}

}  // namespace

void mase14(int nreqs, int nelem, const ele14* heade, const ivec& ngrqs, int& narch, double angle,
            std::string_view sname, int locax) {
  const mat_dba::section* first = heade ? mat_dba::psecs(heade->matno).p : nullptr;
  const int nadd = first ? lbst_nadd(*first) : 0;
  lbst_twin::mesh_block(nreqs, nelem, heade, ngrqs, narch, angle, sname, {3, 1, 13 + nadd, locax}, first, 14);
}

void outd14(bool b1, bool b2, bool logst, int iwrit, const ele14* heade, int nreqs, int narch, const ivec& ngrqs,
            double ttime) {
  if (b1 && nreqs > 0) lbst_twin::history_records(heade, logst, nreqs, narch, ngrqs, ttime, "OUTD14");
  if (!b2) return;

  if (iwrit == 1) lbst_twin::results_listing_head();
  const int nout = heade ? lbst_nadd(*mat_dba::psecs(heade->matno).p) : 0;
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
  lbst_out_section s;
  fio::record r;
  int matno = -1;
  for (const ele14* e = heade; e; e = e->next.get()) {
    if (e->matno != matno) {
      matno = e->matno;
      s.load(matno);
    }
    std::fill(add, add + nout, 0.0);
    const double thnew = s.thick * e->lb;
    const std::array<double, 8> v = lbst_twin::resultants(*e, logst, "OUTD14");
    double s1 = e->stint(9), s2 = e->stint(10), p1 = 0.0, p2 = 0.0;
    const bool has = e->gausv.allocated();
    if (s.mtype == 30) {
      ud_sh2_out(p1, p2, s1, s2, add, std::min(s.nadd, nout), s.nlayr, s.sec->mtbas->props, v.data(), e->gausv,
                 thnew);
    } else if (has) {
      p1 = s.var(*e, 4, 1);
      p2 = s.var(*e, 4, s.nlayr);
      if (s.nadd >= 4) lbst_damage(s, *e, add, nout);
    }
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

}  // namespace vosk::ele14_db
