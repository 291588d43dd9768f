// Results of the LBST sets for the post-processor: the records of the
// rotation-free shells (rf_results.h), code 14 in the history header, and as
// additional values the damage and composite values of the layers.
#include <algorithm>

#include "lbst/ele14_db.h"
#include "lbst/rf_results.h"
#include "matdb/mat_dba.h"

namespace vosk::ele14_db {

namespace {

// The damage and composite values over the layers into add(0 .. nout-1):
// 1 the weighted damage, 2 its largest layer value, 3 the damaged layers,
// 4 and 5 the weighted composite variables; 1, 4 and 5 per unit thickness.
void lbst_damage(const rf_results::out_section& s, const ele14& e, double* add, int nout) {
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
  rf_results::mesh_block(nreqs, nelem, heade, ngrqs, narch, angle, sname, locax, 14);
}

void outd14(bool b1, bool b2, bool logst, int iwrit, const ele14* heade, int nreqs, int narch, const ivec& ngrqs,
            double ttime) {
  rf_results::results(b1, b2, logst, iwrit, heade, nreqs, narch, ngrqs, ttime, "OUTD14",
                      [](const rf_results::out_section& s, const ele14& e, bool has, double* add, int nout) {
                        if (has && s.mtype != 30 && s.nadd >= 4) lbst_damage(s, e, add, nout);
                      });
}

}  // namespace vosk::ele14_db
