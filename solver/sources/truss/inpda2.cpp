// Set input of the TRUSS sets (element type 2): from the data file or from
// the restart file.
#include <limits>
#include <memory>
#include <string>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "truss/ele02_db.h"

namespace vosk {

namespace {

using namespace ele02_db;

// INPUT: the options card (NREQS is compulsory), the element cards, the
// history requests (one point an element). The caller has registered the
// name, so the set is always a new one.
void truss_input(int ndime, int& nelem, int iwrit, std::string_view elsnam, int& nelms) {
  ele02_set *anter = nullptr, *posic = nullptr;
  srch_ele02(head, anter, posic, elsnam);
  auto set = std::make_unique<ele02_set>();
  c_input::listen("INPDA2");
  c_input::stop_at_element_card("INPDA2");
  int nreqs = c_input::getint("NREQS", 0, "!Gauss pt for stress time history..");
  if (nreqs < 0) runend("INPDA2: NREQS MUST NOT BE NEGATIVE");
  if (nreqs >= 1) set->ngrqs.deallocate();
  int narch = 0;
  nelem = 0;
  ini_ele02e(set->head, set->tail);
  elmda2(ndime, nelem, set->head, set->tail, iwrit);
  c_input::rdreqs(1, nreqs, set->ngrqs, iwrit);
  // A label that no element has would leave the history output without its
  // element.
  for (int i = 1; i <= nreqs && i <= set->ngrqs.size(); ++i) {
    ele02 *ea = nullptr, *ep = nullptr;
    if (!srch_ele02e(set->head, ea, ep, set->ngrqs(i)))
      runend("INPDA2: REQUESTED ELEMENT NOT IN THE SET: " + std::to_string(set->ngrqs(i)));
  }
  std::string name(elsnam);
  commv2(0, nelem, nreqs, narch, name, *set);
  add_ele02(std::move(set), head, tail);
  ++nelms;
}

// RESTAR: record 4 of the set's section (nelem, nreqs, narch), then its
// elements and requests. nelem comes in as the count of record 3; the
// counts are checked before they size anything, and the set count is not
// touched.
void truss_restart(int ndime, int& nelem, std::string_view elsnam) {
  constexpr std::string_view who = "INPDA2";
  constexpr int unit = 51;
  std::string name(elsnam);
  const std::string rec = "RECORD 4 OF THE TRUSS SET " + std::string(trim(name));
  fio::record_in r = rrec(unit, who);
  rest_require(r.length() == 12, who, rec, "A RECORD OF ANOTHER LENGTH");
  const int counted = nelem;
  nelem = rest_range(who, rec, "ELEMENT COUNT", r.i4(), counted, counted);
  int nreqs = rest_range(who, rec, "HISTORY REQUEST COUNT", r.i4(), 0, std::numeric_limits<int>::max());
  int narch = rest_range0(who, rec, "HISTORY UNIT", r.i4(), 21, 40);
  // An element takes two records (16 and at least 32 bytes and their
  // frames), the requests one: the counts must fit the file.
  rest_require((long long)nelem * 64 + (long long)nreqs * 4 <= fio::bytes_left(unit), who, rec,
               "AN ELEMENT COUNT THAT THE FILE DOES NOT HOLD");
  auto set = std::make_unique<ele02_set>();
  ini_ele02e(set->head, set->tail);
  resta2(ndime, nelem, nreqs, set->head, set->tail, set->ngrqs);
  commv2(0, nelem, nreqs, narch, name, *set);
  add_ele02(std::move(set), head, tail);
}

}  // namespace

void inpda2(std::string_view task, int ndime, int& nelem, int iwrit, std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "INPUT")
    truss_input(ndime, nelem, iwrit, elsnam, nelms);
  else if (t == "RESTAR")
    truss_restart(ndime, nelem, elsnam);
  else
    runend("INPDA2: NON-EXISTENT TASK .");
}

}  // namespace vosk
