// Results of a BST set at output times (task OUTDYN).
//
// At a complete output (b2) one record per element, in list order, goes to
// the element-results file, all values 8-byte reals:
//   SHELL5 section:       N11 N22 N12 M11 M22 M12, seven zeros
//   user material (30):   N11 .. M12, 0, 0, h/h0, p1, p2, s1, s2, n_u user values
//   any other material:   N11 .. M12, 0, 0, h/h0, plastic strain of the first
//                         and last layer, equivalent stress of the first and
//                         last layer
// The two zeros stand where other shells write transverse shear forces. With
// the print code 1 each element also gives a listing line with its label and
// the six resultants.
//
// At a history output (b1) with thickness tracking on, the model-wide
// extremes of the thickness ratio take in every element of the set.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/text_lines.h"
#include "bst/ele12_db.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/outp_db.h"
#include "matdb/mat_dba.h"
#include "matdb/stre11.h"
#include "matdb/ud_sh1_out.h"

namespace vosk::ele12_db {

namespace {

constexpr int outd12_unit = 16;
constexpr std::string_view outd12_failure = "ERROR WHILE WRITING RESULTS";

// Equivalent stress of layer l of the element.
double equivalent(const mat_dba::mater& mat, const ele12& e, int l) {
  double seq = 0.0;  // stays 0 for a yield function without an output form
  seqhill(mat, e.gausv(1, l), e.gausv(2, l), e.gausv(3, l), seq);
  return seq;
}

void results(const ele12_set& elset, int iwrit) {
  int matno = 0, nlayr = 0, nuser = 0;
  bool shell5 = false, user = false;
  const mat_dba::section* sec = nullptr;
  std::vector<double> uvals;  // the user output values
  fio::record r;
  // The listing lines (label and the six resultants) made first, on the
  // threads; each is written with its element's record.
  text_lines lines;
  const int nelem = int(elset.elems.size());
  if (iwrit == 1)
    lines.make(nelem, [&elset](int i, std::string& text) {
      const ele12& e = elset.elems[std::size_t(i)];
      fmt::put_I(text, e.numel, 7);
      for (int k = ev_force; k <= 12; ++k) fmt::put_E(text, e.elvar(k), 13, 4);
    });
  for (int ie = 0; ie < nelem; ++ie) {
    const ele12& e = elset.elems[std::size_t(ie)];
    if (e.matno != matno) {
      matno = e.matno;
      sec = mat_dba::psecs(matno).p;
      nlayr = sec->iprop(1);
      shell5 = sec->secty == 15;
      user = !shell5 && sec->mtbas->mtype == 30;
      if (user) {
        nuser = std::max(sec->secdef(5), 0);
        uvals.assign(std::size_t(std::max(nuser, 1)), 0.0);
      }
    }
    if (iwrit == 1 && fio::write_line(lispa0::lures, lines.at(ie)) != 0) runen2(outd12_failure);

    r.clear();
    for (int k = ev_force; k <= 12; ++k) r.r8(e.elvar(k));
    if (shell5) {
      for (int k = 0; k < 7; ++k) r.r8(0.0);
    } else {
      r.r8(0.0).r8(0.0).r8(e.elvar(ev_thick));
      if (user) {
        double p1 = 0.0, p2 = 0.0, s1 = 0.0, s2 = 0.0;
        ud_sh1_out(p1, p2, s1, s2, uvals.data(), nuser, nlayr, sec->mtbas->props, e.gausv);
        r.r8(p1).r8(p2).r8(s1).r8(s2).reals(uvals.data(), nuser);
      } else {
        const mat_dba::mater& mat = *sec->mtbas;
        r.r8(e.gausv(gv_eqpst, 1)).r8(e.gausv(gv_eqpst, nlayr));
        r.r8(equivalent(mat, e, 1)).r8(equivalent(mat, e, nlayr));
      }
    }
    if (fio::write_record(outd12_unit, r) != 0) runen2(outd12_failure);
  }
}

}  // namespace

void outd12(ele12_set& elset, bool b1, bool b2, double /*ttime*/, int iwrit) {
  if (b1 && outp_db::thickc) {
    for (const ele12& e : elset.elems) {
      outp_db::thick1 = std::min(outp_db::thick1, e.elvar(ev_thick));
      outp_db::thick2 = std::max(outp_db::thick2, e.elvar(ev_thick));
    }
  }
  if (b2) results(elset, iwrit);
}

}  // namespace vosk::ele12_db
