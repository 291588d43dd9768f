// The label rule of the import and the readers of the conditions of an
// imported set: hanging nodes and fixities. Counts and widths read from the
// file are not trusted: records are read one at a time (a damaged count ends
// at the end of the file) and a code width that no fixity record holds stops
// the run.
#include <algorithm>
#include <memory>
#include <string>

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/ifx_db.h"
#include "mainp/import.h"
#include "mainp/kinc_db.h"
#include "mainp/nar_db.h"
#include "remesh/meshmo_db.h"

namespace vosk {

namespace {

fio::record_in impcond_record(std::string_view who) { return import_record(gvar_db::fimpo, who); }

}  // namespace

int import_label(int label) {
  if (!gvar_db::renum) return label;
  if (!gvar_db::seque) return label + gvar_db::lab1;
  const int n = std::min<int>(meshmo_db::numpo, int(meshmo_db::nodset.size()));
  for (int p = 1; p <= n; ++p)
    if (meshmo_db::nodset(p) == label) return gvar_db::lab1 + p;
  return label;
}

void impnar(bool narin) {
  using namespace nar_db;
  const int nnar = impcond_record("IMPNAR").i4();
  if (nnar < 0) runen3("IMPNAR: NEGATIVE NUMBER OF HANGING NODES IN THE EXPORT FILE");
  import_count(gvar_db::fimpo, nnar, 8, "IMPNAR", "HANGING NODES");
  if (!narin) {
    for (int k = 0; k < nnar; ++k) impcond_record("IMPNAR");
    return;
  }
  std::unique_ptr<nar_nod> head;
  nar_nod* tail = nullptr;
  ini_nar(head, tail);
  auto append = [&](int slave, int mast01, int mast02) { add_nar(slave, mast01, mast02, head, tail); };
  // The model's hanging nodes first, in their order.
  const int old = nardat.allocated() ? int(std::min<std::ptrdiff_t>(kinc_db::naris, nardat.size(2))) : 0;
  for (int j = 1; j <= old; ++j) append(nardat(1, j), nardat(2, j), nardat(3, j));
  int naris = old;
  for (int k = 0; k < nnar; ++k) {
    fio::record_in r = impcond_record("IMPNAR");
    const int slave = import_label(r.i4());
    const int mast01 = import_label(r.i4());
    const int mast02 = import_label(r.i4());
    const bool slide = r.i4() == 1;
    append(slide ? -slave : slave, mast01, mast02);
    ++naris;
  }
  nardat.deallocate();
  kinc_db::naris = naris;
  if (naris > 0) {
    nardat.allocate(3, naris);
    store_nar(head);
  }
  ini_nar(head, tail);
}

void impfix(int ndim1, int neul1) {
  fio::record_in h = impcond_record("IMPFIX");
  const int nbc = h.i4(), nd = h.i4();
  constexpr int codes = 7;  // a fixity record holds the label and 7 codes
  if (nbc < 0) runen3("IMPFIX: NEGATIVE NUMBER OF FIXITIES IN THE EXPORT FILE");
  if (nd < 0 || nd > codes)
    runen3("IMPFIX: THE EXPORT FILE GIVES " + std::to_string(nd) + " CODES A NODE; A FIXITY HOLDS 0 TO 7");
  import_count(gvar_db::fimpo, nbc, 8 + 4LL * (nd + 1), "IMPFIX", "FIXITIES");
  const bool last_apart = nd > ndim1 && ctrl_db::neulr > neul1;
  if (last_apart && (ifx_db::nd1 < 1 || ifx_db::nd1 > codes))
    runen3("IMPFIX: THE MODEL'S FIXITIES HOLD " + std::to_string(ifx_db::nd1) + " CODES A NODE");
  for (int k = 0; k < nbc; ++k) {
    fio::record_in r = impcond_record("IMPFIX");
    if (!r.counts_fit(nd + 1, 4)) runen3("IMPFIX: A FIXITY RECORD OF THE EXPORT FILE IS SHORTER THAN ITS CODES");
    const int label = r.i4();
    if (gvar_db::overw) continue;
    std::unique_ptr<ifx_db::ifx_nod> rec;
    ifx_db::new_ifx(rec);
    rec->ifix(1) = import_label(label);
    for (int c = 1; c <= nd; ++c) {
      const int code = r.i4();
      const int at = c == nd && last_apart ? ifx_db::nd1 + 1 : c + 1;
      rec->ifix(at) = code;
    }
    ifx_db::add_ifx(std::move(rec), ifx_db::head, ifx_db::tail);
    ++ifx_db::nifx;
  }
}

}  // namespace vosk
