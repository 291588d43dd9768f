// Set input of the QUAD4 type: a set read from the data file (INPUT) or
// from the restart file (RESTAR). A set read from an export file (IMPORT)
// stops the run: none is written by this program yet.
#include <memory>
#include <string>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/runend.h"
#include "quad4/ele03_db.h"

namespace vosk {

namespace {

using namespace ele03_db;

// INPUT: the option card (NGAUS, with STABS for one-point sets, NREQS), the
// arrays with the Gauss rule and the element cards of a new set.
void quad4_input(int nelem, int iwrit, ele03_set& s, int& ngaus, int& nreqs) {
  c_input::listen("INPDA3");
  ngaus = c_input::getint("NGAUS", 2, " NUMBER OF GAUSS POINTS  (1 OR 2)..");
  if (ngaus == 4) ngaus = 2;  // the total count of the 2 x 2 rule
  if (ngaus != 1 && ngaus != 2) runend("INPDA3: NGAUS MUST BE 1, 2 OR 4");
  if (ngaus == 1) {
    s.stabs = c_input::getrea("STABS", 0.005, " Stabilization coefficient ........");
    // a negative coefficient would drive the hourglass modes
    if (s.stabs < 0.0) runend("INPDA3: STABS MUST NOT BE NEGATIVE");
  }
  nreqs = c_input::getint("NREQS", 0, " Gauss pt for stress time history..");
  // The requested points come from one line of at most 40 integers.
  if (nreqs < 0 || nreqs > 40) runend("INPDA3: NREQS MUST BE 0 TO 40");
  if (nelem < 1) runend("INPDA3: NELEM > 0 PARAMETER EXPECTED");
  // An element card holds six integers, twelve characters at least: a count
  // the data file cannot hold stops before it sizes the arrays.
  c_input::count_fits_data_file(nelem, 12,
                                "INPDA3: THE DATA FILE CANNOT HOLD NELEM = " + std::to_string(nelem) + " ELEMENT CARDS");
  point3(nelem, nreqs, ngaus, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv, s.strsg);
  // The rule depends on ngaus alone: made here, it serves the conversion of
  // initial stresses, which comes before the first GAUSSC.
  rule3(ngaus, s.posgp, s.weigp, s.shape, s.deriv);
  elmda3(nelem, nreqs, ngaus, s.lnods, s.matno, s.ngrqs, iwrit);
}

// RESTAR: the set record (R4), the arrays, then the rest of the block; the
// rule comes from the file, not recomputed, so that the set is the one
// dumped.
void quad4_restart(int nelem, std::string_view elsnam, ele03_set& s, int& ngaus, int& nreqs, int& narch) {
  rest3_counts(elsnam, nelem, nreqs, narch, ngaus);
  point3(nelem, nreqs, ngaus, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv, s.strsg);
  resta3(nelem, nreqs, ngaus, s.posgp, s.weigp, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv, s.strsg, s.stabs,
         s.hgacc);
}

}  // namespace

void inpda3(std::string_view task, int /*ndime*/, int /*ndofn*/, int& nelem, int iwrit, std::string_view elsnam,
            int& nelms) {
  const std::string_view t = trim(task);
  if (t == "IMPORT") runen3("INPDA3: TASK " + std::string(t) + " OF QUAD4 SETS IS NOT AVAILABLE");
  if (t != "INPUT" && t != "RESTAR") runend("INPDA3: NON-EXISTENT TASK .        ");
  auto fresh = std::make_unique<ele03_set>();
  ele03_set& s = *fresh;
  int ngaus = 0, nreqs = 0, narch = 0;
  if (t == "INPUT") {
    quad4_input(nelem, iwrit, s, ngaus, nreqs);
    add_ele03(std::move(fresh), head, tail);
    ++nelms;
  } else {
    quad4_restart(nelem, elsnam, s, ngaus, nreqs, narch);
    add_ele03(std::move(fresh), head, tail);
  }
  std::string name(elsnam);
  commv3(0, nelem, nreqs, ngaus, narch, name, s);
  s.origl = false;
}

}  // namespace vosk
