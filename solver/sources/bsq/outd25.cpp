// Results of the BSQ sets for the post-processor: the records of the
// rotation-free shells (rf_results.h) with the BSQ mesh block (type 25,
// four node labels, the history header naming the six resultants N and M
// although every history record carries Q1 and Q2 as well), and as
// additional values the five failure summaries of the layers.
#include <algorithm>
#include <string>

#include "bsq/ele25_db.h"
#include "input/runend.h"
#include "lbst/rf_results.h"
#include "matdb/mat_dba.h"

namespace vosk::ele25_db {

namespace {

// The five failure summaries of an element holding internal variables, for
// a section of at least five additional values (not a user material): over
// the layers with their weights w (the section's thickness for SHELL2, the
// layer's for SHELL3), 1 the weighted layer value f, 2 its largest value,
// 3 the layers with fibre values, 4 and 5 the weighted fibre values, 1, 4
// and 5 per unit thickness. A damage material (type 7) gives f its second
// variable; a fibre composite (type 92) f = prope(6) F + prope(7) E of its
// fibre values F and E.
void bsq_extra(const rf_results::out_section& s, const ele25& e, bool has, double* add, int nout) {
  if (!has || s.mtype == 30 || s.nadd <= 4 || nout < 5) return;
  for (int j = 1; j <= s.nlayr; ++j) {
    const mat_dba::mater* mat = s.layered ? s.layer_mat(j) : s.sec->mtbas;
    if (!mat) continue;
    const double w = s.layered ? s.rprop(26 + j) : s.rprop(1);
    double f = 0.0, ff = 0.0, fe = 0.0;
    if (mat->mtype == 7) {
      f = s.var(e, 2, j);
    } else if (mat->mtype == 92) {
      const int m6 = mat->matdef.size() >= 6 ? mat->matdef(6) : 0;
      ff = s.var(e, 26, j);
      fe = s.var(e, 26 + m6, j);
      const double p6 = mat->prope.size() >= 6 ? mat->prope(6) : 0.0;
      const double p7 = mat->prope.size() >= 7 ? mat->prope(7) : 0.0;
      f = p6 * ff + p7 * fe;
      if (ff != 0.0 || fe != 0.0) add[2] += 1.0;
    }
    add[0] += w * f;
    add[1] = std::max(add[1], f);
    add[3] += w * ff;
    add[4] += w * fe;
  }
  const double t = s.rprop(1);
  add[0] /= t;
  add[3] /= t;
  add[4] /= t;
}

}  // namespace

void mase25(int nreqs, int nelem, const ele25* heade, const ivec& ngrqs, int& narch, double angle,
            std::string_view sname) {
  // A requested label that no element of the set carries stops here, before
  // the history file is opened.
  for (int i = 1; i <= nreqs; ++i) {
    const ele25* e = heade;
    while (e && e->numel != ngrqs(i)) e = e->next.get();
    if (!e)
      runen3("MASE25: SET " + std::string(sname) + ": NO ELEMENT " + std::to_string(ngrqs(i)) +
             " FOR THE HISTORY REQUEST");
  }
  const mat_dba::section* first = heade ? mat_dba::psecs(heade->matno).p : nullptr;
  const int nadd = first ? rf_results::nadd_of(*first) : 0;
  rf_results::mesh_block(nreqs, nelem, heade, ngrqs, narch, angle, sname, {4, 1, 13 + nadd, 3}, first, 25, 25, 4,
                         6);
}

void outd25(bool b1, bool b2, bool logst, int iwrit, const ele25* heade, int nreqs, int narch, const ivec& ngrqs,
            double ttime) {
  rf_results::results(b1, b2, logst, iwrit, heade, nreqs, narch, ngrqs, ttime, "OUTD25", bsq_extra);
}

}  // namespace vosk::ele25_db
