// Set input of the SOLID type: a set read from the data file (INPUT), from
// the restart file (RESTAR) or from an export file (IMPORT).
#include <filesystem>
#include <memory>
#include <string>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "solid/ele05_db.h"

namespace vosk {

namespace {

using namespace ele05_db;

// INPUT: the options card (NGAUS, BTSCAL, the compulsory NREQS), the arrays
// and the element cards of a new set.
void solid_input(int nelem, int iwrit, ele05_set& s, int& ngaus, int& nreqs) {
  c_input::listen("INPDA5");
  c_input::stop_at_element_card("INPDA5");
  ngaus = c_input::getint("NGAUS", 8, " NUMBER OF GAUSS POINTS  (4/8  ONLY)");
  s.btscal = c_input::getrea("BTSCAL", 1.0, " Critical time increment scaler");
  nreqs = c_input::getint("NREQS", 0, "!GAUSS PT FOR STRESS TIME HISTORY..");
  if (ngaus != 4 && ngaus != 8) runend("INPDA5: NGAUS MUST BE 4 OR 8");
  // A factor of zero or less would give the set a step of zero or less.
  if (!(s.btscal > 0.0)) runend("INPDA5: BTSCAL MUST BE POSITIVE");
  // The requested points come from one line of at most 40 integers.
  if (nreqs < 0 || nreqs > 40) runend("INPDA5: NREQS MUST BE 0 TO 40");
  if (nelem < 1) runend("INPDA5: NELEM > 0 PARAMETER EXPECTED");
  // An element line holds ten integers or more, twenty characters at least:
  // a count the data file cannot hold stops before it sizes the arrays.
  c_input::count_fits_data_file(nelem, 20,
                                "INPDA5: THE DATA FILE CANNOT HOLD NELEM = " + std::to_string(nelem) + " ELEMENT LINES");
  point5(nelem, nreqs, ngaus, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv, s.strsg);
  rule5(ngaus, s.posgp, s.weigp, s.shape, s.deriv);
  elmda5(nelem, nreqs, s.lnods, s.matno, s.ngrqs, iwrit, ngaus);
}

// RESTAR: the set record (D4), the arrays, then the rest of the section.
void solid_restart(int nelem, std::string_view elsnam, ele05_set& s, int& ngaus, int& nreqs, int& narch) {
  rest5_counts(elsnam, nelem, nreqs, ngaus, narch, s.btscal);
  point5(nelem, nreqs, ngaus, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv, s.strsg);
  resta5(nelem, nreqs, ngaus, s.posgp, s.weigp, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv, s.strsg);
}

// The counts record of an imported set (X2): nelem, 8 nodes, ngaus.
void solid_import_counts(std::string_view elsnam, int& nelem, int& ngaus) {
  fio::record_in r = import_record(gvar_db::fimpo, "INPDA5");
  if (r.length() != 12) runen3("INPDA5: THE SET RECORD OF THE EXPORT FILE IS NOT ONE OF A SOLID SET");
  nelem = r.i4();
  const int nnode = r.i4();
  ngaus = r.i4();
  if (nnode != 8 || (ngaus != 4 && ngaus != 8))
    runen3("INPDA5: THE EXPORT FILE HOLDS SOLID ELEMENTS OF " + std::to_string(nnode) + " NODES AND " +
           std::to_string(ngaus) + " GAUSS POINTS");
  // Each element has a record of 40 bytes and its framing in the file.
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(fio::name_of(gvar_db::fimpo), ec);
  if (nelem < 0 || ec || (unsigned long long)nelem * 48ull > bytes)
    runen3("INPDA5: THE EXPORT FILE CANNOT HOLD " + std::to_string(nelem) + " ELEMENTS OF THE SOLID SET " +
           std::string(trim(elsnam)));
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
  } else if (t == "RESTAR") {
    solid_restart(nelem, elsnam, *s, ngaus, nreqs, narch);
    add_ele05(std::move(fresh), head, tail);
  } else if (t == "IMPORT") {
    if (gvar_db::overw) {
      // The set of that name takes the points' values; the file must
      // describe as many elements of as many points.
      ele05_set* anter = nullptr;
      bool found = false;
      srch_ele05(head, anter, s, elsnam, found);
      if (!found) runen3(" Old set to overwrite does not exist");
      std::string name;
      commv5(1, nelem, nreqs, narch, ngaus, name, *s);
      int file_nelem = 0, file_ngaus = 0;
      solid_import_counts(elsnam, file_nelem, file_ngaus);
      if (file_nelem != nelem || file_ngaus != ngaus)
        runen3("INPDA5: THE EXPORT FILE HOLDS " + std::to_string(file_nelem) + " ELEMENTS OF " +
               std::to_string(file_ngaus) + " GAUSS POINTS, THE SET " + std::string(trim(elsnam)) + " TO OVERWRITE " +
               std::to_string(nelem) + " OF " + std::to_string(ngaus));
      impo05(nelem, s->lnods, s->matno, s->strsg, ngaus);
    } else {
      solid_import_counts(elsnam, nelem, ngaus);
      nreqs = 0;
      narch = 0;
      s->btscal = 1.0;
      point5(nelem, nreqs, ngaus, s->lnods, s->matno, s->ngrqs, s->shape, s->deriv, s->strsg);
      rule5(ngaus, s->posgp, s->weigp, s->shape, s->deriv);
      impo05(nelem, s->lnods, s->matno, s->strsg, ngaus);
      add_ele05(std::move(fresh), head, tail);
      ++nelms;
    }
  } else {
    runend("INPDA5: NON-EXISTENT TASK .");
  }
  std::string name(elsnam);
  commv5(0, nelem, nreqs, narch, ngaus, name, *s);
}

}  // namespace vosk
