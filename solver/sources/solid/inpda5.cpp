// Set input of the SOLID type: a set read from the data file (INPUT), from
// the restart file (RESTAR) or from an export file (IMPORT).
#include <memory>
#include <string>

#include "input/c_input.h"
#include "input/runend.h"
#include "solid/ele05_db.h"

namespace vosk {

namespace {

using namespace ele05_db;

// INPUT: the options card (NGAUS, BTSCAL, the compulsory NREQS), the arrays
// and the element cards of a new set.
void solid_input(int nelem, int iwrit, ele05_set& s, int& ngaus, int& nreqs) {
  c_input::listen("INPDA5");
  ngaus = c_input::getint("NGAUS", 8, " NUMBER OF GAUSS POINTS  (4/8  ONLY)");
  s.btscal = c_input::getrea("BTSCAL", 1.0, " Critical time increment scaler");
  nreqs = c_input::getint("NREQS", 0, "!GAUSS PT FOR STRESS TIME HISTORY..");
  if (ngaus != 4 && ngaus != 8) runend("INPDA5: NGAUS MUST BE 4 OR 8");
  // A factor of zero or less would give the set a step of zero or less.
  if (!(s.btscal > 0.0)) runend("INPDA5: BTSCAL MUST BE POSITIVE");
  // The requested points come from one line of at most 40 integers.
  if (nreqs < 0 || nreqs > 40) runend("INPDA5: NREQS MUST BE 0 TO 40");
  if (nelem < 1) runend("INPDA5: NELEM > 0 PARAMETER EXPECTED");
  point5(nelem, nreqs, ngaus, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv, s.strsg);
  elmda5(nelem, nreqs, s.lnods, s.matno, s.ngrqs, iwrit, ngaus);
}

}  // namespace

void inpda5(std::string_view task, int /*ndime*/, int /*ndofn*/, int nelem, int iwrit, std::string_view elsnam,
            int& nelms) {
  auto fresh = std::make_unique<ele05_set>();
  ele05_set* s = fresh.get();
  int ngaus = 0, nreqs = 0, narch = 0;
  const std::string_view t = trim(task);
  if (t == "INPUT") {
    solid_input(nelem, iwrit, *s, ngaus, nreqs);
    add_ele05(std::move(fresh), head, tail);
    ++nelms;
  } else if (t == "RESTAR" || t == "IMPORT") {
    runen3("INPDA5: TASK " + std::string(t) + " OF SOLID SETS IS NOT AVAILABLE");
  } else {
    runend("INPDA5: NON-EXISTENT TASK .");
  }
  std::string name(elsnam);
  commv5(0, nelem, nreqs, narch, ngaus, name, *s);
}

}  // namespace vosk
