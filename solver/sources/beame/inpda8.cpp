// Set input of the BEAM sets (element type 8): from the data file (the
// options card, the element cards, the history requests and the optional
// LOCALS block) or from the restart file.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "beame/ele08_db.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "input/restart_check.h"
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
  c_input::stop_at_element_card("INPDA8");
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

// RESTAR: record 4 of the set's section (nnode, ngaus, axesc, nreqs,
// narch), then its arrays, elements and requests. nelem comes in as the
// count of record 3; every count is checked before it sizes anything, and
// the set count is not touched.
void beam_restart(int& nelem, std::string_view elsnam) {
  constexpr std::string_view who = "INPDA8";
  constexpr int unit = 51;
  std::string name(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
  const std::string rec = "RECORD 4 OF THE BEAM SET " + name;
  fio::record_in r = rrec(unit, who);
  rest_require(r.length() == 20, who, rec, "A RECORD OF ANOTHER LENGTH");
  const int nnode = rest_range(who, rec, "NODE COUNT", r.i4(), 2, 3);
  const int ngaus = rest_range(who, rec, "POINT COUNT", r.i4(), nnode - 1, nnode);
  int axesc = rest_range(who, rec, "LOCAL-AXES CODE", r.i4(), -nnode, nnode);
  rest_require(std::abs(axesc) <= 1 || std::abs(axesc) == nnode, who, rec, "A LOCAL-AXES CODE OF NO SET");
  int nreqs = rest_range(who, rec, "HISTORY REQUEST COUNT", r.i4(), 0, std::numeric_limits<int>::max());
  int narch = rest_range0(who, rec, "HISTORY UNIT", r.i4(), 21, 40);
  // An element takes two records with their frames, the requests one: the
  // counts must fit the file.
  const long long per_element = 4LL * (nnode + 2) + 8LL * (9 * beam_systems(axesc) + 15 * ngaus) + 16;
  const int counted = nelem;
  rest_require(counted >= 0 && (long long)counted * per_element + 4LL * nreqs <= fio::bytes_left(unit), who, rec,
               "AN ELEMENT COUNT THAT THE FILE DOES NOT HOLD");
  auto set = std::make_unique<ele08_set>();
  set->posgp.allocate(ngaus);
  set->weigh.allocate(ngaus);
  set->shape.allocate(nnode, ngaus);
  set->deriv.allocate(nnode, ngaus);
  ini_ele08e(set->head, set->tail);
  resta8(counted, nnode, nreqs, axesc, set->head, set->tail, set->ngrqs, set->posgp, set->shape, set->deriv,
         set->weigh, ngaus, name);
  int nel = counted, nn = nnode, ng = ngaus;
  commv8(0, nel, nn, ng, axesc, nreqs, narch, name, *set);
  add_ele08(std::move(set), head, tail);
}

}  // namespace

void inpda8(std::string_view task, int& nelem, rmat& eule0, rmat& euler, rmat& coord, int iwrit,
            std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "INPUT")
    beam_input(nelem, eule0, euler, coord, iwrit, elsnam, nelms);
  else if (t == "RESTAR")
    beam_restart(nelem, elsnam);
  else
    runend("INPDA8: NON-EXISTENT TASK .");
}

}  // namespace vosk
