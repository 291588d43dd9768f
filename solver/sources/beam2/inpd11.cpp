// Set input of the BEAM2 sets (element type 11) and their element cards;
// the restart branch is rest11_set (restart11.cpp).
#include <memory>
#include <string>

#include "beam2/ele11_db.h"
#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/rf_cards.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele11_db {

namespace {

int beam2_card_int(int k) { return c_input::card_integer(lispa0::param(k), "ELMD11"); }

}  // namespace

// Card: label, section number, the two node labels. The section is looked
// up only when its number differs from the previous card's; it must be a
// BEAM2 section (type 43) on a material with a one-dimensional law.
void elmd11(int& nelem, int nstre, int ntype, int ngaus, std::unique_ptr<ele11>& heade, ele11*& taile, int iwrit) {
  // The geometry and the forces read two coordinates a node and no more.
  if (ctrl_db::ndime != 2) runend("ELMD11: BEAM2 ELEMENTS NEED A PLANE MODEL (NDIME = 2)");
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, " ELEMENT  SECC      NODE NUMBERS ");
  }
  bool first = true;
  int osec = 0, matno = 0, nlayr = 0;
  const int nvare = nstre / 2 + 1;
  bool plast = false;
  for (;;) {
    c_input::listen("ELMD11");
    if (c_input::closes_block("ENDELE", "ELMD11", c_input::card_named("ELEMENT"))) return;
    // Label, section and 2 node labels.
    c_input::numbers_only("ELMD11", c_input::card_named("ELEMENT"), 4, 4);
    ++nelem;
    std::unique_ptr<ele11> e = new_ele11e();
    if (ntype == 3) e->ro.allocate(2, ngaus);
    const int numel = beam2_card_int(1);
    const int isec = beam2_card_int(2);
    const int lab1 = beam2_card_int(3), lab2 = beam2_card_int(4);
    if (first || isec != osec) {
      bool found = false;
      mat_dba::section* sec = nullptr;
      mat_dba::sect_search(isec, found, sec, &matno);
      if (!found) runend("SHREV:  Invalid Section Number used");
      if (sec->secty != 43) runend("SHREV : Invalid sect. type for SHREV");
      const int mtype = sec->mtbas ? sec->mtbas->mtype : 0;
      if (mtype != 1 && mtype != 5 && mtype != 6)
        runend("ELMD11: MATERIAL TYPE " + std::to_string(mtype) + " OF SECTION " + std::to_string(isec) +
               " HAS NO BEAM2 STRESS LAW");
      nlayr = sec->iprop(1);
      // The layers are the points of a Gauss rule through the thickness.
      if (nlayr < 1 || nlayr > 7)
        runend("ELMD11: SECTION " + std::to_string(isec) + " HAS " + std::to_string(nlayr) +
               " LAYERS, BEAM2 ELEMENTS TAKE 1 TO 7");
      plast = sec->mtbas->matdef(3) > 1;
      osec = isec;
      first = false;
    }
    e->numel = numel;
    e->matno = matno;
    e->lnods = {0, lab1, lab2, 0, 0, 0};
    if (iwrit == 1) wline(lispa0::lures, fmt::I(numel, 8) + fmt::I(isec, 5) + fmt::I(lab1, 7) + fmt::I(lab2, 7));
    e->lnods[1] = rf_vertex_node(lab1, numel, "ELMD11");
    e->lnods[2] = rf_vertex_node(lab2, numel, "ELMD11");
    if (plast) e->gausv.allocate(nvare, nlayr, ngaus);
    add_ele11e(std::move(e), heade, taile);
  }
}

}  // namespace vosk::ele11_db

namespace vosk {

namespace {

using namespace ele11_db;

// INPUT: a new set reads its options card; a set of a name already read
// takes further elements, whose neighbours and geometry are then built
// anew for the whole set.
void beam2_input(int iwrit, std::string_view elsnam, int& nelms) {
  ele11_set *anter = nullptr, *posic = nullptr;
  const bool oldset = srch_ele11(ele11_db::head, anter, posic, elsnam);
  int nelem = 0, nstre = 0, nbn = 0, ngaus = 0, nreqs = 0, narch = 0;
  std::string name(elsnam);
  std::unique_ptr<ele11_set> fresh;
  ele11_set* set = posic;
  if (oldset) {
    comm11(1, nelem, nstre, nbn, ngaus, nreqs, narch, name, *set);
    set->lside = false;
    set->gauss = false;
    set->reqs.clear();
  } else {
    fresh = std::make_unique<ele11_set>();
    set = fresh.get();
    c_input::listen("INPD11");
    c_input::stop_at_element_card("INPD11");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "     Control parameters for beam element");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    ngaus = c_input::getint("NGAUS", 2, " Number of Integration points......");
    if (ngaus == 1) {
      for (auto& g : set->shap) g = {0.5, 0.5};
      set->stabs = c_input::getrea("STABS", 0.15, " Stabilization coefficient ........");
    } else if (ngaus == 2) {
      set->shap[0] = {0.788675134, 0.211324866};
      set->shap[1] = {0.211324866, 0.788675134};
      set->stabs = 0.0;
    } else {
      runend("INPD11, NGAUSS must be 1 or 2 ");
    }
    static constexpr const char* problem[3] = {"Plane stress", "Plane strain", "Axisymmetric"};
    const int ntype = ctrl_db::ntype;
    if (ntype < 1 || ntype > 3) runend("INPD11: BEAM2 ELEMENTS NEED A PLANE STRESS, PLANE STRAIN OR AXISYMMETRIC MODEL");
    nstre = ntype == 1 ? 2 : 4;
    wline(lispa0::lures, fmt::X(10) + problem[ntype - 1]);
    wline(lispa0::lures, fmt::X(10) + "No of stresses  (NSTRE) =" + fmt::I(nstre, 3));
    wline(lispa0::lures, "");
    nreqs = c_input::getint("NREQS", 0, " GAUSS PT FOR STRESS TIME HISTORY..");
    if (nreqs >= 1) set->ngrqs.deallocate();
    narch = 0;
    nelem = 0;
    set->strai = c_input::exists("ZEROCU");
    ini_ele11e(set->head, set->tail);
  }
  elmd11(nelem, nstre, ctrl_db::ntype, ngaus, set->head, set->tail, iwrit);
  set->plstr = 0;
  if (!oldset) c_input::rdreqs(ngaus, nreqs, set->ngrqs, iwrit);
  comm11(0, nelem, nstre, nbn, ngaus, nreqs, narch, name, *set);
  if (!oldset) {
    add_ele11(std::move(fresh), ele11_db::head, ele11_db::tail);
    ++nelms;
  }
  set->stint.allocate((nstre + 1) * ngaus, nelem);
}

}  // namespace

void inpd11(std::string_view task, int iwrit, std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "INPUT")
    beam2_input(iwrit, elsnam, nelms);
  else if (t == "RESTAR")
    rest11_set(elsnam);
  else
    runend("INPD11: NON-EXISTENT TASK .        ");
}

}  // namespace vosk
