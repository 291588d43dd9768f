// Set input of the TRUSS sets (element type 2). The restart records of a
// set are not part of the program yet: a restart that holds a TRUSS set
// stops at its set record.
#include <memory>
#include <string>

#include "input/c_input.h"
#include "input/runend.h"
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
  int nreqs = c_input::getint("NREQS", 0, "!Gauss pt for stress time history..");
  if (nreqs < 0) runend("INPDA2: NREQS MUST NOT BE NEGATIVE");
  if (nreqs >= 1) set->ngrqs.deallocate();
  int narch = 0;
  nelem = 0;
  ini_ele02e(set->head, set->tail);
  elmda2(ndime, nelem, set->head, set->tail, iwrit);
  c_input::rdreqs(1, nreqs, set->ngrqs, iwrit);
  std::string name(elsnam);
  commv2(0, nelem, nreqs, narch, name, *set);
  add_ele02(std::move(set), head, tail);
  ++nelms;
}

}  // namespace

void inpda2(std::string_view task, int ndime, int& nelem, int iwrit, std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "INPUT")
    truss_input(ndime, nelem, iwrit, elsnam, nelms);
  else if (t == "RESTAR")
    runen3("ELEMT2: TASK RESTAR OF TRUSS SETS IS NOT AVAILABLE");
  else
    runend("INPDA2: NON-EXISTENT TASK .");
}

}  // namespace vosk
