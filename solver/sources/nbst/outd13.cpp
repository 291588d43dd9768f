// Results of the NBST sets for the post-processor: the records of the
// rotation-free shells (rf_results.h), code 13 in the history header, and as
// additional values the composite values of the layers and the element's
// usage factor, and the vertex labels of a set (NODSET).
#include <algorithm>

#include "lbst/rf_results.h"
#include "lbst/rf_set_tasks.h"
#include "matdb/mat_dba.h"
#include "nbst/ele13_db.h"

namespace vosk::ele13_db {

namespace {

// The additional values of an element into add(0 .. nout-1), as far as
// they fit: 1, 4 and 5 the weighted values of the fibre-composite layers
// (type 92; the other layers add nothing), per unit thickness, for a
// section of at least five values whose element holds internal variables
// (not a user material); 2 the time and check of the largest usage factor,
// 3 that factor.
void nbst_extra(const rf_results::out_section& s, const ele13& e, bool has, double* add, int nout) {
  if (has && s.mtype != 30 && s.nadd >= 5) {
    double v1 = 0.0, v4 = 0.0, v5 = 0.0;
    for (int j = 1; j <= s.nlayr; ++j) {
      const mat_dba::mater* mat = s.layered ? s.layer_mat(j) : s.sec->mtbas;
      if (!mat || mat->mtype != 92) continue;
      const double w = s.layered ? s.rprop(26 + j) : s.rprop(1);
      const double g26 = s.var(e, 26, j);
      const double g33 = s.var(e, s.layered ? 26 + mat->matdef(6) : 33, j);
      const double p6 = mat->prope.size() >= 6 ? mat->prope(6) : 0.0;
      const double p7 = mat->prope.size() >= 7 ? mat->prope(7) : 0.0;
      v1 += w * (p6 * g26 + p7 * g33);
      v4 += w * g26;
      v5 += w * g33;
    }
    const double t = s.rprop(1);
    add[0] = v1 / t;
    if (nout >= 4) add[3] = v4 / t;
    if (nout >= 5) add[4] = v5 / t;
  }
  if (nout >= 2) add[1] = e.usage(2);
  if (nout >= 3) add[2] = e.usage(1);
}

}  // namespace

void mase13(int nreqs, int nelem, const ele13* heade, const ivec& ngrqs, int& narch, double angle,
            std::string_view sname, int locax) {
  rf_results::mesh_block(nreqs, nelem, heade, ngrqs, narch, angle, sname, locax, 13);
}

void outd13(bool b1, bool b2, bool logst, int iwrit, const ele13* heade, int nreqs, int narch, const ivec& ngrqs,
            double ttime) {
  rf_results::results(b1, b2, logst, iwrit, heade, nreqs, narch, ngrqs, ttime, "OUTD13", nbst_extra);
}

void nods13(int nelem, const ele13* heade, const ivec& label) { rf_vertex_labels(nelem, heade, label); }

}  // namespace vosk::ele13_db
