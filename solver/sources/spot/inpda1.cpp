// Set input of the SPOT sets (element type 1).
#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "spot/ele01_db.h"

namespace vosk {

namespace {

using namespace ele01_db;

constexpr int spot_restart_unit = 51;

// A set name as the set keeps it: its significant characters, at most 30.
std::string spot_name30(const std::string& s) {
  return std::string(trim(std::string_view(s).substr(0, std::min<std::size_t>(30, s.size()))));
}

// INPUT: the options card, the element cards, the history requests (one
// point an element). The caller has registered the name, so the set is
// always a new one.
void spot_input(int ndime, int neulr, int& nelem, int iwrit, std::string_view elsnam, int& nelms) {
  ele01_set *anter = nullptr, *posic = nullptr;
  bool found = false;
  srch_ele01(head, anter, posic, elsnam, found);
  auto set = std::make_unique<ele01_set>();
  c_input::listen("INPDA1");
  c_input::stop_at_element_card("INPDA1");
  int nnode = c_input::getint("NNODE", 2, " Number of nodes defining spot ....");
  if (nnode != 2 && nnode != 6) runend("SPOT must have 2 or 6 nodes");
  // The welds between sheets are placed in space.
  if (nnode == 6 && ndime != 3) runend("INPDA1: SIX-NODE SPOT SETS NEED THREE COORDINATE DIMENSIONS (NDIME = 3)");
  int nreqs = c_input::getint("NREQS", 0, " Gauss pt for stress time history..");
  if (nreqs < 0) runend("INPDA1: NREQS MUST NOT BE NEGATIVE");
  if (nreqs >= 1) set->ngrqs.deallocate();
  set->fmass = c_input::exists("MASSFI");
  int narch = 0;
  nelem = 0;
  set->suname.clear();
  set->slname.clear();
  if (nnode == 6 && c_input::exists("LOWERS")) {
    set->slname = spot_name30(c_input::get_name("LOWERS", {.texts = "!-Master Element Set:", .stype = "ESET"}));
    if (!c_input::exists("UPPERS")) runend("Both surfaces (Lower and Upper must be given ");
    set->suname = spot_name30(c_input::get_name("UPPERS", {.texts = "!-Master Element Set:", .stype = "ESET"}));
  }
  ini_ele01e(set->head, set->tail);
  elmda1(nnode, ndime, neulr, nelem, set->head, set->tail, iwrit, !set->slname.empty());
  set->gauss = true;
  c_input::rdreqs(1, nreqs, set->ngrqs, iwrit);
  // The history of a label that no weld has could never be written. A weld
  // of a nine-number card takes its position in the set as its label.
  for (int i = 1; i <= nreqs; ++i) {
    int k = 0;
    bool found = false;
    for (const ele01* e = set->head.get(); e && !found; e = e->next.get()) {
      ++k;
      found = (e->numel < 0 ? k : e->numel) == set->ngrqs(i);
    }
    if (!found) runend("INPDA1: REQUESTED ELEMENT NOT IN THE SET: " + std::to_string(set->ngrqs(i)));
  }
  std::string name(elsnam);
  commv1(0, nnode, nelem, nreqs, narch, name, *set);
  add_ele01(std::move(set), head, tail);
  ++nelms;
}

// RESTAR: the set's record on the restart unit (nodes per element,
// elements, requests, history unit, values per element and the MASSFI
// flag), then its welds and requests. The counts are checked before they
// size anything; the set count is not touched, and a restored set is
// already set up.
void spot_restart(int& nelem, std::string_view elsnam) {
  constexpr std::string_view who = "INPDA1";
  const std::string rec = "RECORD 4 OF THE SPOT SET " + spot_name30(std::string(elsnam));
  fio::record_in r = rrec(spot_restart_unit, who);
  rest_require(r.length() == 24, who, rec, "A RECORD OF ANOTHER LENGTH");
  int nnode = r.i4();
  rest_require(nnode == 2 || nnode == 6, who, rec, "A NODE COUNT OTHER THAN 2 OR 6");
  const int counted = nelem;  // the count of record 3
  nelem = rest_range(who, rec, "ELEMENT COUNT", r.i4(), counted, counted);
  int nreqs = rest_range(who, rec, "HISTORY REQUEST COUNT", r.i4(), 0, std::numeric_limits<int>::max());
  int narch = rest_range0(who, rec, "HISTORY UNIT", r.i4(), 21, 40);
  const int nvare = rest_range(who, rec, "STATE LENGTH", r.i4(), 0, 22);
  rest_require(nelem > 0 || nvare == 0, who, rec, "A STATE LENGTH WITHOUT ELEMENTS");
  // An element takes its two records (at least 16 and 8 bytes and their
  // frames) and the requests one record: the counts must fit the file.
  rest_require((long long)nelem * 40 + (long long)nreqs * 4 <= fio::bytes_left(spot_restart_unit), who, rec,
               "AN ELEMENT COUNT THAT THE FILE DOES NOT HOLD");
  auto set = std::make_unique<ele01_set>();
  set->fmass = r.l4();
  ini_ele01e(set->head, set->tail);
  resta1(ctrl_db::ndime, nnode, nelem, nreqs, set->head, set->tail, set->ngrqs, nvare);
  set->gauss = false;
  set->suname.clear();
  set->slname.clear();
  std::string name(elsnam);
  commv1(0, nnode, nelem, nreqs, narch, name, *set);
  add_ele01(std::move(set), head, tail);
}

}  // namespace

void inpda1(std::string_view task, int ndime, int neulr, int& nelem, int iwrit, std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "INPUT")
    spot_input(ndime, neulr, nelem, iwrit, elsnam, nelms);
  else if (t == "RESTAR")
    spot_restart(nelem, elsnam);
  else
    runend("INPDA1: NON-EXISTENT TASK .        ");
}

}  // namespace vosk
