// Input of LBST sets: the set's control card and its element cards (INPUT),
// the set records of a restart file (RESTAR) or of an export file (IMPORT),
// and the check of the element sizes against the sheet thickness.
#include <cmath>
#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "auxil/vector_helpers.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/ele14_db.h"
#include "lbst/resv_p0.h"
#include "lbst/rf_cards.h"
#include "lbst/twin_input.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "mainp/wrtrpt.h"
#include "matdb/mat_dba.h"

namespace vosk::ele14_db {

void reset() {
  head.reset();
  tail = nullptr;
}

void elmd14(int& nelem, std::unique_ptr<ele14>& heade, ele14*& taile, int iwrit, int nnode) {
  lbst_twin::element_cards<family>(nelem, heade, taile, iwrit, nnode);
}

rf_card_section family::section_of(int isec) {
  const rf_card_section c = rf_section_of(isec);
  resv_check(*c.sec, "ELLBST");
  return c;
}

void family::no_set_to_overwrite() { runend(" Old set to overwrite does not exist"); }

// Element size against the sheet thickness: the distance measure of each
// triangle is its inradius for an equilateral one, and the limit is
// thickness / (2 sqrt 3), so an equilateral element is counted when its
// side is at most the thickness.
void chkthk14(const ele14_set& elset) {
  constexpr double factor = 0.28867513459481287;
  const int npoin = ctrl_db::npoin;
  int count = 0, osec = -1;
  double limit = 0.0;
  for (const ele14* e = elset.head.get(); e; e = e->next.get()) {
    if (e->matno != osec) {
      osec = e->matno;
      limit = mat_dba::get_thick(*mat_dba::psecs(osec).p) * factor;
    }
    bool nodes = true;  // a vertex left 0 or negative at input has no coordinates
    for (int i = 1; i <= 3; ++i) nodes = nodes && e->lnods(i) >= 1 && e->lnods(i) <= npoin;
    if (!nodes) continue;
    double x[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) x[i][j] = npo_db::coord(j + 1, e->lnods(i + 1));
    double t1[3], t2[3], d[3];
    for (int j = 0; j < 3; ++j) {
      t1[j] = x[1][j] - x[0][j];
      t2[j] = x[2][j] - x[1][j];
      d[j] = ((x[0][j] + x[1][j]) - (x[1][j] + x[2][j])) / 2.0;
    }
    double w[3], e12[3], e23[3], m[3];
    vecpro(t1, t2, w);
    vecpro(w, t1, e12);
    vecpro(w, t2, e23);
    double len = 0.0;
    vecuni(3, e12, len);
    vecuni(3, e23, len);
    for (int j = 0; j < 3; ++j) m[j] = e23[j] - e12[j];
    const double l = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
    const double size =
        l == 0.0 ? std::numeric_limits<double>::max() : std::abs(d[0] * m[0] + d[1] * m[1] + d[2] * m[2]) / l;
    if (size <= limit) ++count;
  }

  ctrl_db::thick_sheet = false;
  if (count == 0) return;
  const std::string warning = fmt::ld("WARNING: The size of " + std::to_string(count) + " elements in set " +
                                      std::string(trim(elset.sname)) +
                                      " is close to or smaller than the sheet thickness.");
  fio::screen(warning);
  if (fio::write_line(55, warning) != 0) {
    constexpr std::string_view text = "AN ERROR HAS BEEN DETECTED WHILE WRITING TO DISK.";
    fio::screen("");
    fio::screen("");
    fio::screen(text);
    wrtrpt("ERROR", "FAILED WRITTING PROCESS.");
    fio::write_line(55, "");
    fio::write_line(55, "");
    fio::write_line(55, text);
    runen2("");
  }
  ctrl_db::thick_sheet = true;
}

}  // namespace vosk::ele14_db

namespace vosk {

void inpd14(std::string_view task, int iwrit, std::string_view elsnam, int& nelms) {
  lbst_twin::inpd<ele14_db::family>(task, iwrit, elsnam, nelms);
}

}  // namespace vosk
