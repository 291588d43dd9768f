// Set input of the QUAD4 type: a set read from the data file (INPUT), from
// the restart file (RESTAR) or from an export file (IMPORT).
#include <memory>
#include <string>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "quad4/ele03_db.h"

namespace vosk {

namespace {

using namespace ele03_db;

// INPUT: the option card (NGAUS, with STABS for one-point sets, NREQS), the
// arrays with the Gauss rule and the element cards of a new set.
void quad4_input(int nelem, int iwrit, ele03_set& s, int& ngaus, int& nreqs) {
  c_input::listen("INPDA3");
  c_input::stop_at_element_card("INPDA3");
  // The set's own card export also writes the node count and the exporting
  // model's problem type, which the set does not need.
  c_input::exists("NNODE");
  c_input::exists("TYPE");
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

// The counts record of an imported set (B2): nelem, 4 nodes, ngaus (a
// direction), the exporting model's problem type (not used); the element
// count checked against what is left of the file (24 bytes and the framing
// an element at least).
void quad4_import_counts(int& nelem, int& ngaus) {
  fio::record_in r = import_record(gvar_db::fimpo, "INPDA3");
  if (r.length() != 16) runen3("INPDA3: THE SET RECORD OF THE EXPORT FILE IS NOT ONE OF A QUAD4 SET");
  nelem = r.i4();
  const int nnode = r.i4();
  ngaus = r.i4();
  if (nnode != 4 || (ngaus != 1 && ngaus != 2))
    runen3("INPDA3: THE EXPORT FILE HOLDS QUAD4 ELEMENTS OF " + std::to_string(nnode) + " NODES AND " +
           std::to_string(ngaus) + " GAUSS POINTS A DIRECTION");
  import_count(gvar_db::fimpo, nelem, 32, "INPDA3", "ELEMENTS");
}

// IMPORT: with gvar_db::overw the set of that name takes the points' values
// (the file must describe as many elements of as many points), else a new
// set of the file's size, initialised as a new set is, takes the elements.
// The file holds no stabilisation coefficient: a new one-point set gets the
// default of the option card.
void quad4_import(std::string_view elsnam, ele03_set& s, int& nelem, int& ngaus, int& nreqs, int& narch) {
  int file_nelem = 0, file_ngaus = 0;
  quad4_import_counts(file_nelem, file_ngaus);
  if (gvar_db::overw) {
    std::string name;
    commv3(1, nelem, nreqs, ngaus, narch, name, s);
    if (file_nelem != nelem || file_ngaus != ngaus)
      runen3("INPDA3: THE EXPORT FILE HOLDS " + std::to_string(file_nelem) + " ELEMENTS OF " +
             std::to_string(file_ngaus) + " GAUSS POINTS A DIRECTION, THE SET " + std::string(trim(elsnam)) +
             " TO OVERWRITE " + std::to_string(nelem) + " OF " + std::to_string(ngaus));
  } else {
    nelem = file_nelem;
    ngaus = file_ngaus;
    nreqs = 0;
    narch = 0;
    s.stabs = ngaus == 1 ? 0.005 : 0.0;
    point3(nelem, nreqs, ngaus, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv, s.strsg);
    rule3(ngaus, s.posgp, s.weigp, s.shape, s.deriv);
  }
  if (nelem >= 1) impo03(nelem, s.lnods, s.matno, s.strsg, ngaus);
}

}  // namespace

void inpda3(std::string_view task, int /*ndime*/, int /*ndofn*/, int& nelem, int iwrit, std::string_view elsnam,
            int& nelms) {
  const std::string_view t = trim(task);
  if (t != "INPUT" && t != "RESTAR" && t != "IMPORT") runend("INPDA3: NON-EXISTENT TASK .        ");
  int ngaus = 0, nreqs = 0, narch = 0;
  if (t == "IMPORT" && gvar_db::overw) {
    ele03_set* anter = nullptr;
    ele03_set* old = nullptr;
    bool found = false;
    srch_ele03(head, anter, old, elsnam, found);
    if (!found) runen3(" Old set to overwrite does not exist");
    quad4_import(elsnam, *old, nelem, ngaus, nreqs, narch);
    std::string name(elsnam);
    commv3(0, nelem, nreqs, ngaus, narch, name, *old);
    old->origl = false;
    return;
  }
  auto fresh = std::make_unique<ele03_set>();
  ele03_set& s = *fresh;
  if (t == "IMPORT") {
    quad4_import(elsnam, s, nelem, ngaus, nreqs, narch);
    add_ele03(std::move(fresh), head, tail);
    ++nelms;
  } else if (t == "INPUT") {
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
