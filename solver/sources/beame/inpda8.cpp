// Set input of the BEAM sets (element type 8): the options card, the
// element cards, the history requests and the optional LOCALS block. The
// restart records of a set are not part of the program yet: a restart that
// holds a BEAM set stops at its set record.
#include <cstdlib>
#include <memory>
#include <string>

#include "beame/ele08_db.h"
#include "input/c_input.h"
#include "input/runend.h"

namespace vosk {

namespace {

using namespace ele08_db;

// INPUT. The caller has registered the name, so the set is always a new
// one. A node count or a point count that no element rule has stops at the
// options card, before it sizes the point arrays.
void beam_input(int& nelem, rmat& eule0, rmat& euler, rmat& coord, int iwrit, std::string_view elsnam,
                int& nelms) {
  ele08_set *anter = nullptr, *posic = nullptr;
  srch_ele08(head, anter, posic, elsnam);
  auto set = std::make_unique<ele08_set>();
  c_input::listen("INPDA8");
  int nnode = c_input::getint("NNODE", 2, " Number of nodes per element ......");
  int ngaus = c_input::getint("NGAUS", nnode - 1, " Integration points in the set ....");
  int axesc = c_input::getint("AXESCO", 0, " Local axes code ..................");
  int nreqs = c_input::getint("NREQS", 0, " Gauss pt for stress time history..");
  if (nnode != 2 && nnode != 3) runend("INPDA8: NNODE MUST BE 2 OR 3");
  if (ngaus < 1 || ngaus > 3) runend("INPDA8: NGAUS MUST BE 1, 2 OR 3");
  if (nreqs < 0) runend("INPDA8: NREQS MUST NOT BE NEGATIVE");
  if (nreqs >= 1) set->ngrqs.deallocate();
  // A code of 2 or more in size is the node count with the code's sign.
  if (std::abs(axesc) >= 2) axesc = axesc * nnode / std::abs(axesc);
  int narch = 0;
  nelem = 0;
  set->posgp.allocate(ngaus);
  set->weigh.allocate(ngaus);
  set->shape.allocate(nnode, ngaus);
  set->deriv.allocate(nnode, ngaus);
  ini_ele08e(set->head, set->tail);
  elmda8(3, nelem, nnode, axesc, coord, eule0, euler, set->head, set->tail, iwrit, ngaus);
  c_input::rdreqs(ngaus, nreqs, set->ngrqs, iwrit);
  ++nelms;
  locla8(nnode, axesc, set->head, iwrit, coord);
  std::string name(elsnam);
  commv8(0, nelem, nnode, ngaus, axesc, nreqs, narch, name, *set);
  add_ele08(std::move(set), head, tail);
}

}  // namespace

void inpda8(std::string_view task, int& nelem, rmat& eule0, rmat& euler, rmat& coord, int iwrit,
            std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "INPUT")
    beam_input(nelem, eule0, euler, coord, iwrit, elsnam, nelms);
  else if (t == "RESTAR")
    runen3("ELEMT8: TASK RESTAR OF BEAM SETS IS NOT AVAILABLE");
  else
    runend("INPDA8: NON-EXISTENT TASK .");
}

}  // namespace vosk
