// Results of the TLBST sets for the post-processor, in the layout LBST
// shares with TLBST (lbst/rf_results.h): M2 holds the five integers 3, 1,
// 13, 3, locax and no post-process groups follow, the history header H2
// begins with 24, and every result record on unit 16 has 13 reals:
//   N11 N22 N12 M11 M22 M12 Q1 Q2, h/h0, the last internal variable (the
//   equivalent plastic strain) of the first and of the last layer, the
//   equivalent stress of the first and of the last layer.
// The listing line gives the resultants, h/h0 and the two plastic strains.
#include <array>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "lbst/rf_results.h"
#include "matdb/mat_dba.h"
#include "tlbst/ele24_db.h"

namespace vosk::ele24_db {

void mase24(int nreqs, int nelem, const ele24* heade, const ivec& ngrqs, int& narch, double angle,
            std::string_view sname, int locax) {
  rf_results::mesh_block(nreqs, nelem, heade, ngrqs, narch, angle, sname, {3, 1, 13, 3, locax}, nullptr, 24);
}

void outd24(bool b1, bool b2, bool logst, int iwrit, const ele24* heade, int nreqs, int narch, const ivec& ngrqs,
            double ttime) {
  if (b1 && nreqs > 0) rf_results::history_records(heade, logst, nreqs, narch, ngrqs, ttime, "OUTD24");
  if (!b2) return;

  if (iwrit == 1) rf_results::results_listing_head();
  fio::record r;
  int matno = -1, nlayr = 0, nvar = 0;
  for (const ele24* e = heade; e; e = e->next.get()) {
    if (e->matno != matno) {
      matno = e->matno;
      const mat_dba::section& sec = *mat_dba::psecs(matno).p;
      nlayr = sec.iprop(1);
      nvar = sec.iprop(2);
    }
    const std::array<double, 8> v = rf_results::resultants(*e, logst, "OUTD24");
    const double p1 = rf_results::stored_variable(*e, nvar, 1);
    const double p2 = rf_results::stored_variable(*e, nvar, nlayr);
    r.clear();
    r.reals(v.data(), 8).r8(e->lb).r8(p1).r8(p2).r8(e->stint(9)).r8(e->stint(10));
    rf_results::results_put(rf_results::results_unit, r);
    if (iwrit == 1) {
      std::string line = fmt::I(e->numel, 7);
      for (double x : v) line += fmt::E(x, 12, 4);
      for (double x : {e->lb, p1, p2}) line += fmt::E(x, 12, 4);
      rf_results::listing_line(line);
    }
  }
}

}  // namespace vosk::ele24_db
