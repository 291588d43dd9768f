// Set input of the SOLAG type: the options card and element cards of a set
// read from the data file (INPUT); the restart and import of sets.
#include <algorithm>
#include <memory>
#include <string>

#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "solag/ele18_db.h"
#include "solag/exchange18.h"
#include "solag/hexahedron_input.h"

namespace vosk {

namespace {

using namespace ele18_db;

void solag_options(ele18_set& set, int& ngaus, int& nreqs, bool& offaut) {
  hexahedron_input::options_card<input_family>(set, ngaus, nreqs, offaut);
}

void solag_input(int iwrit, std::string_view elsnam, int& nelms) {
  std::string name(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
  int nelem = 0, nreqs = 0, narch = 0, ngaus = 0;
  bool found = false, offaut = false;
  ele18_set *anter = nullptr, *posic = nullptr;
  srch_ele18(head, anter, posic, name, found);

  std::unique_ptr<ele18_set> fresh;
  ele18_set* set = posic;
  if (found) {
    // A continued set: no options card; the new element cards extend it.
    comm18(1, nelem, nreqs, narch, name, *set, ngaus);
  } else {
    fresh = std::make_unique<ele18_set>();
    set = fresh.get();
    solag_options(*set, ngaus, nreqs, offaut);
    nelem = 0;
    narch = 0;
    ini_ele18e(set->head, set->tail);
    set->gpc.allocate(3, ngaus);
  }

  elmd18(nelem, set->head, set->tail, iwrit, ngaus, set->shell, set->stabl);
  set->nelem = nelem;
  set->plstr = 0;
  if (fresh) {
    c_input::rdreqs(ngaus, nreqs, set->ngrqs, iwrit);
    // A request counts Gauss points through the set element by element.
    const long long points = (long long)nelem * ngaus;
    for (int k = 1; k <= nreqs; ++k)
      if (set->ngrqs(k) < 1 || set->ngrqs(k) > points)
        runend("INPD18: REQUESTED GAUSS POINT " + std::to_string(set->ngrqs(k)) + " IS NOT A POINT OF SET " + name +
               " (1 TO " + std::to_string(points) + ")");
  }
  // OFFAUT holds for the card that gives it: a continued set has the rule
  // applied again over all its elements.
  if (set->shell && !offaut) autodisableshelloption18(*set);
  comm18(0, nelem, nreqs, narch, name, *set, ngaus);
  // The positions and the node-to-element table of the elements read.
  updatepelems18(*set);
  computeinverseconnectivity18(*set);
  if (fresh) {
    add_ele18(std::move(fresh), head, tail);
    ++nelms;
  }
}

// RESTAR: a new set from its restart section (S4 to S18, then the
// elements and requests); the count of SOLAG sets is not changed.
void solag_restart(std::string_view elsnam) {
  std::string name(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
  auto fresh = std::make_unique<ele18_set>();
  ele18_set& set = *fresh;
  set.sname = name;
  set.check = false;
  ini_ele18e(set.head, set.tail);
  int nelem = 0, nreqs = 0, narch = 0, ngaus = 0;
  rest18_set(set, nelem, nreqs, narch, ngaus);
  rest18(nelem, nreqs, set.head, set.tail, set.ngrqs, ngaus, set.shell, set.stabl);
  set.nelem = nelem;
  updatepelems18(set);
  computeinverseconnectivity18(set);
  add_ele18(std::move(fresh), head, tail);
  comm18(0, nelem, nreqs, narch, name, set, ngaus);
}

// IMPORT: a set from the export file on unit gvar_db::fimpo, whose B1 the
// import driver has read. A new set takes B2 (nelem, ngaus, angdf, small,
// shell) and no requests; over an existing set (OVERWR) B2 must give the
// set's element and Gauss-point counts, so that the blocks that follow are
// read by as many elements as they describe.
void solag_import(std::string_view elsnam, int& nelms) {
  std::string name(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
  int nelem = 0, nreqs = 0, narch = 0, ngaus = 0;
  std::unique_ptr<ele18_set> fresh;
  ele18_set* set = nullptr;
  if (gvar_db::overw) {
    bool found = false;
    ele18_set* anter = nullptr;
    srch_ele18(head, anter, set, name, found);
    if (!found) runend(" Old set to overwrite does not exist");
  }
  fio::record_in r = import_record(gvar_db::fimpo, "INPD18");
  if (r.length() != 40) runend("INPD18: THE SET RECORD OF THE EXPORT FILE IS NOT ONE OF A SOLAG SET");
  const int file_nelem = r.i4(), file_ngaus = r.i4();
  if (set) {
    comm18(1, nelem, nreqs, narch, name, *set, ngaus);
    if (file_nelem != nelem || file_ngaus != ngaus)
      runend("INPD18: THE EXPORT FILE HOLDS " + std::to_string(file_nelem) + " ELEMENTS OF " +
             std::to_string(file_ngaus) + " GAUSS POINTS, THE SET " + name + " TO OVERWRITE " +
             std::to_string(nelem) + " OF " + std::to_string(ngaus));
  } else {
    fresh = std::make_unique<ele18_set>();
    set = fresh.get();
    nelem = file_nelem;
    ngaus = file_ngaus;
    if (nelem < 0) runend("INPD18: NEGATIVE ELEMENT COUNT IN THE EXPORT FILE");
    // An element takes at least E1 (10 integers, 3 reals) and E9 to E16
    // (4 logicals, a byte, 16 integers, a real), each record framed.
    import_count(gvar_db::fimpo, nelem, (8 + 40 + 24) + 4 * (8 + 4) + (8 + 1) + (8 + 48) + (8 + 16) + (8 + 8),
                 "INPD18", "ELEMENTS");
    if (ngaus != 4 && ngaus != 8) runend("SOLAG: NGAUS must be 4 or 8");
    r.reals(set->angdf.data(), 3);
    set->small = r.l4();
    set->shell = r.l4();
    set->gauss = false;
    ini_ele18e(set->head, set->tail);
    set->gpc.allocate(3, ngaus);
    set->btscal = 1.0;
    set->locax = 0;
  }
  impo18(nelem, ngaus, set->head, set->tail, set->shell);
  set->nelem = nelem;
  updatepelems18(*set);
  computeinverseconnectivity18(*set);
  set->check = false;
  comm18(0, nelem, nreqs, narch, name, *set, ngaus);
  if (fresh) {
    add_ele18(std::move(fresh), head, tail);
    ++nelms;
  }
}

}  // namespace

namespace ele18_db {

void input_family::shell_options(ele18_set& set, bool& offaut) {
  const std::string blanks(9, ' ');
  if (c_input::exists("ALSHF")) {
    set.alshf = true;
    wline(lispa0::lures,
          blanks + "ALSHF option: Assumed transverse shear strains with alternative formulation will be used");
  } else {
    wline(lispa0::lures, blanks + "SHELL option: Assumed transverse shear strains will be used");
  }
  if (c_input::exists("OFFAUT")) {
    offaut = true;
    wline(lispa0::lures, blanks + "Info: AUTO-DISABLE SHELL option is switched OFF.");
  }
}

// The word after MESHSIZE, then after MESHDENSITY (the later one wins).
void input_family::after_options(ele18_set& set) {
  int pos = 0;
  set.meshdensity = "MEDIUM";
  for (const char* key : {"MESHSIZE", "MESHDENSITY"})
    if (c_input::exists(key, pos) && pos < lispa0::nwopa) {
      set.meshdensity = lispa0::words(pos + 1).substr(0, 6);
      c_input::take(pos + 1);
    }
}

}  // namespace ele18_db

void inpd18(std::string_view task, int iwrit, std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "INPUT") {
    solag_input(iwrit, elsnam, nelms);
  } else if (t == "RESTAR") {
    solag_restart(elsnam);
  } else if (t == "IMPORT") {
    solag_import(elsnam, nelms);
  } else {
    runend("INPD18: NON-EXISTENT TASK .");
  }
}

}  // namespace vosk
