// Element cards of a SPOT set.
#include <memory>
#include <string>

#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "input/strip.h"
#include "lbst/rf_cards.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"
#include "spot/ele01_db.h"

namespace vosk::ele01_db {

namespace {

int spot_card_int(int k) { return c_input::card_integer(lispa0::param(k), "ELMDA1"); }

// Whether the spots of section sec act on the rotations of their nodes: a
// model with nodal systems and a section with a rotational stiffness (a
// number or a curve) or a rotational damping.
bool spot_rotates(const mat_dba::section& sec, int neulr) {
  namespace s = slots::spot;
  if (neulr <= 0) return false;
  const bool curve = sec.iprop.size() >= s::i_rstiff && sec.iprop(s::i_rstiff) > 0;
  const bool stiff = sec.rprop.size() >= s::r_rstiff && sec.rprop(s::r_rstiff) > 0.0;
  const bool damp = sec.rprop.size() >= s::r_rdampi && sec.rprop(s::r_rdampi) > 0.0;
  return curve || stiff || damp;
}

}  // namespace

// Cards: label, section number, then
//   two-node sets  node 1 and node 2 (a missing, zero or repeated second node
//                  makes a grounded spot);
//   six-node sets  3 numbers: the weld node, the triangles to be found on the
//                  set's NBST sets; 8: the three lower and three upper nodes;
//                  9: the six nodes and a weld node.
// The section is looked up only when its number differs from the previous
// card's, and the rotation flag is worked out with it.
void elmda1(int nnode, int ndime, int neulr, int& nelem, std::unique_ptr<ele01>& heade, ele01*& taile, int iwrit,
            bool surfaces) {
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "    element  mat        node numbers");
    wline(lispa0::lures, "");
  }
  int osec = 0;
  bool first = true;
  int matno = 0;
  bool rot = false;
  for (;;) {
    c_input::listen("ELMD01");
    if (c_input::exists("ENDELE")) return;
    const std::string what = c_input::card_named("ELEMENT");
    if (nnode == 2) {
      c_input::numbers_only("ELMDA1", what, 3, 4);
    } else {
      c_input::numbers_only("ELMDA1", what, 0, lispa0::maxpos);
      const int n = lispa0::nnpar;
      if (n != 3 && n != 8 && n != 9) runend("ELMDA1: SIX-NODE SPOT NEEDS 3, 8 OR 9 NUMBERS");
      if (n == 3 && !surfaces) runend("ELMDA1: SINGLE-NODE SPOT NEEDS LOWERS AND UPPERS");
    }
    ++nelem;
    auto e = std::make_unique<ele01>();
    e->lnods.allocate(nnode);
    e->lnods = 0;
    e->numel = spot_card_int(1);
    const int isec = spot_card_int(2);
    if (first || isec != osec) {
      bool found = false;
      mat_dba::section* sec = nullptr;
      mat_dba::sect_search(isec, found, sec, &matno);
      if (!found) runend("ELMDA1: Invalid Section Number used");
      if (sec->secty != 2) runend("ELMDA1: Invalid sect. type for SPOT ");
      // A six-node weld carries AREA times the moduli: without a positive
      // area it holds nothing, or pushes the sheets apart.
      if (nnode == 6) {
        const double area = sec->rprop.size() >= slots::spot::r_area ? sec->rprop(slots::spot::r_area) : 0.0;
        if (!(area > 0.0))
          runend("ELMDA1: SPOT SECTION " + std::to_string(isec) + ": AREA MUST BE POSITIVE FOR A SIX-NODE WELD, NOT " +
                 std::string(strip(fmt::G(area, 14, 5))));
      }
      rot = nnode == 2 && spot_rotates(*sec, neulr);
      if (rot) npo_db::need_rotations(ndime, ctrl_db::ndofn, "ELMDA1", "ROTATIONAL SPOT");
      osec = isec;
      first = false;
    }
    e->matno = matno;

    // The labels as read: the echo shows them, then each becomes its node.
    int labels[6] = {};
    int weld = 0;  // the weld node of a nine-number card
    int length = 22;
    std::string echo = fmt::X(3) + fmt::I(e->numel, 8) + fmt::I(isec, 5);
    if (nnode == 2) {
      labels[0] = spot_card_int(3);
      labels[1] = lispa0::nnpar >= 4 ? spot_card_int(4) : 0;
      const bool grounded = labels[1] == 0 || labels[1] == labels[0];
      if (grounded) labels[1] = 0;
      echo += fmt::I(labels[0], 7);
      if (!grounded) echo += fmt::I(labels[1], 7);
      length = state_length(2, ndime, grounded, rot);
    } else if (lispa0::nnpar == 3) {
      labels[0] = spot_card_int(3);
      echo += fmt::I(labels[0], 10);
    } else {
      for (int j = 0; j < 6; ++j) {
        labels[j] = spot_card_int(3 + j);
        echo += fmt::I(labels[j], 7);
      }
      if (lispa0::nnpar == 9) {
        weld = spot_card_int(9);
        echo += fmt::I(weld, 10);
      }
    }
    if (iwrit == 1) wline(lispa0::lures, echo);
    const int given = nnode == 6 && lispa0::nnpar == 3 ? 1 : nnode == 2 && labels[1] == 0 ? 1 : nnode;
    for (int j = 1; j <= given; ++j) e->lnods(j) = rf_vertex_node(labels[j - 1], e->numel, "ELMDA1");
    // The weld node waits in numel for the set-up, which gives the element
    // its position in the set as its label.
    if (nnode == 6 && lispa0::nnpar == 9) e->numel = -rf_vertex_node(weld, e->numel, "ELMDA1");
    e->gausv.allocate(length);
    e->gausv = 0.0;
    e->rot = rot;
    add_ele01e(std::move(e), heade, taile);
  }
}

}  // namespace vosk::ele01_db
