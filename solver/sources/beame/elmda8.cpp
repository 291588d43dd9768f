// Element cards of a BEAM set and its block of element local systems.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "auxil/vector_helpers.h"
#include "beame/ele08_db.h"
#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/rf_cards.h"
#include "mainp/nodal_rotations.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele08_db {

namespace {

int beam_card_int(int k) { return c_input::card_integer(lispa0::param(k), "ELMDA8"); }

// The integration rules the shape tables hold: one or two points for two
// nodes, two or three for three.
bool beam_rule(int nnode, int ngaus) {
  return (nnode == 2 && (ngaus == 1 || ngaus == 2)) || (nnode == 3 && (ngaus == 2 || ngaus == 3));
}

}  // namespace

// Fills in the middle node n2 of a three-node element from its end nodes n1 and n3. All-zero
// coordinates count as not given: ends at x = 0 and x = 4 put n2 at x = 2, while one nonzero
// component keeps the point as it stands.
void nodxy8(int n1, int n2, int n3, rmat& coord, rmat& eule0, rmat& euler) {
  if (n3 == 0) return;
  const int nd = int(coord.size(1));
  bool zero = true;
  for (int i = 1; i <= nd; ++i) zero = zero && coord(i, n2) == 0.0;
  if (zero)
    for (int i = 1; i <= nd; ++i) coord(i, n2) = (coord(i, n1) + coord(i, n3)) / 2.0;
  // The Euler angles follow the same rule, component by component, but only where the array has
  // three rows.
  if (!eule0.allocated() || eule0.size(1) < 3) return;
  const double sum = std::abs(eule0(1, n2)) + std::abs(eule0(2, n2)) + std::abs(eule0(3, n2));
  if (sum != 0.0) return;
  for (int i = 1; i <= 3; ++i) {
    eule0(i, n2) = (eule0(i, n1) + eule0(i, n3)) / 2.0;
    if (euler.allocated() && euler.size(1) >= 3) euler(i, n2) = eule0(i, n2);
  }
}

// Reads element cards up to ENDELE and appends one element per card. The sign of axesc sets the
// card's length: negative adds -axesc auxiliary nodes, so nnode 3 with axesc -3 takes 2 + 3 + 3 =
// 8 numbers; positive leaves the systems to the Euler angles that locla8 reads.
void elmda8(int /*ndime*/, int& nelem, int nnode, int axesc, rmat& coord, rmat& eule0, rmat& euler,
            std::unique_ptr<ele08>& heade, ele08*& taile, int iwrit, int ngaus) {
  npo_db::need_space_coordinates("ELMDA8", "BEAM");
  // The options card admits one to three points for either node count, so a pair such as three
  // nodes with one point is stopped here.
  if (!beam_rule(nnode, ngaus))
    runend("ELMDA8: BEAM ELEMENTS OF " + std::to_string(nnode) + " NODES TAKE NO RULE OF " + std::to_string(ngaus) +
           " POINTS (NNODE 2: NGAUS 1 OR 2; NNODE 3: NGAUS 2 OR 3)");
  const int naux = axesc < 0 ? -axesc : 0;
  // At least one system, so llbd(1, 1, 1) exists even when axesc is 0.
  const int nsys = std::max(1, std::abs(axesc));
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, fmt::X(5) + " Element    Mat       Node Numbers ");
  }
  bool first = true;
  int osec = 0, matno = 0;
  for (;;) {
    c_input::listen("ELMD08");
    if (c_input::closes_block("ENDELE", "ELMDA8", c_input::card_named("ELEMENT"))) return;
    // Label, section, the nodes and the auxiliary nodes.
    c_input::numbers_only("ELMDA8", c_input::card_named("ELEMENT"), 2 + nnode + naux, 2 + nnode + naux);
    const int numel = beam_card_int(1);
    const int isec = beam_card_int(2);
    // Consecutive elements of one section share a single search. The flag forces the first one,
    // since a section number 0 would equal the initial osec.
    if (first || isec != osec) {
      bool found = false;
      mat_dba::section* sec = nullptr;
      mat_dba::sect_search(isec, found, sec, &matno);
      if (!found) runend("BEAME:  Invalid Section Number used");
      if (sec->secty != 42) runend("BEAME : Invalid sect. type for BEAME");
      osec = isec;
      first = false;
    }
    ++nelem;
    auto e = std::make_unique<ele08>();
    e->numel = numel;
    e->matno = matno;
    e->lnods.allocate(nnode);
    e->llbd.allocate(3, 3, nsys);
    e->jac.allocate(ngaus);
    e->stran.allocate(6, ngaus);
    e->stres.allocate(6, ngaus);
    e->epdef.allocate(ngaus);
    e->sedef.allocate(ngaus);
    for (int i = 1; i <= nnode; ++i) e->lnods(i) = beam_card_int(2 + i);
    // The auxiliary node number waits in the first entry of its system until locla8 replaces it
    // with the axes.
    for (int i = 1; i <= naux; ++i)
      e->llbd(1, 1, i) = rf_vertex_node(beam_card_int(2 + nnode + i), numel, "ELMDA8");
    // No direction cosine lies below -1, so -2 cannot be mistaken for a real entry.
    if (axesc > 0) e->llbd(1, 1, 1) = -2.0;  // the system is still to be given
    if (iwrit == 1) {
      std::string line = fmt::X(6) + fmt::I(numel, 5) + fmt::I(isec, 9) + fmt::X(5);
      for (int i = 1; i <= nnode; ++i) line += fmt::I(e->lnods(i), 5);
      for (int i = 1; i <= naux; ++i) line += fmt::I(int(e->llbd(1, 1, i)), 5);
      wline(lispa0::lures, line);
    }
    // Converted only after the echo, which prints the numbers as the card gave them; nodxy8 needs
    // the converted ones to index coord.
    for (int i = 1; i <= nnode; ++i) e->lnods(i) = rf_vertex_node(e->lnods(i), numel, "ELMDA8");
    if (nnode == 3) nodxy8(e->lnods(1), e->lnods(2), e->lnods(3), coord, eule0, euler);
    add_ele08e(std::move(e), heade, taile);
  }
}

// Runs once, after elmda8: for a negative axesc it reads node numbers from llbd and overwrites
// them with axes, so a second run would take cosines for nodes.
void locla8(int nnode, int axesc, std::unique_ptr<ele08>& heade, int iwrit, const rmat& coord) {
  c_input::listen("LOCLA8");
  if (!c_input::exists("LOCALS")) {
    c_input::backs = true;
  } else {
    if (iwrit == 1) {
      wline(lispa0::lures, "");
      wline(lispa0::lures, "   Local cartesian systems for beam elements ");
    }
    for (;;) {
      c_input::listen("LOCLA8");
      if (c_input::exists("ENDLOC")) break;
      const int iel = c_input::getint("IEL", 0, "!Element number ...................");
      ele08* e = heade.get();
      while (e && e->numel != iel) e = e->next.get();
      if (!e) {
        const std::string line = " Error element No:" + fmt::I(iel, 5) + " not in list";
        wline(lispa0::lures, line);
        runen3("LOCLA8: ELEMENT " + std::to_string(iel) + " OF THE LOCALS BLOCK IS NOT IN THE SET");
      }
      if (axesc < 1) {
        wline(lispa0::lures, " ERROR, Element" + fmt::I(iel, 7) + " Does NOT expect Euler" + " Angles for local system");
        runend("LOCLA8: ELEMENT SYSTEM not EXPECTED");
      }
      // One card of three angles for each system, in order; a repeated element overwrites its
      // earlier systems.
      for (int i = 1; i <= axesc; ++i) {
        rvec angles(3);
        int n = 0;
        c_input::rdfrre("LOCLA8", angles, n, 3);
        if (n != 3) runend("LOCLA8: THREE EULER ANGLES EXPECTED FOR A SYSTEM OF ELEMENT " + std::to_string(iel));
        if (iwrit == 1)
          wline(lispa0::lures,
                fmt::X(10) + "Angles" + fmt::F(angles(1), 10, 5) + fmt::F(angles(2), 10, 5) + fmt::F(angles(3), 10, 5));
        double a[3];
        // Degrees to radians.
        for (int k = 0; k < 3; ++k) a[k] = angles(k + 1) * 0.0174532925199433;
        inrotm(a, &e->llbd(1, 1, i));
      }
    }
  }

  // Check and complete the systems of every element.
  for (ele08* e = heade.get(); e; e = e->next.get()) {
    // The mark of elmda8 is still there, so the block gave this element no angles.
    if (axesc > 0 && e->llbd(1, 1, 1) < -1.5) {
      wline(lispa0::lures, " ERROR, Element" + fmt::I(e->numel, 7) + " expects Euler Angles");
      runend("LOCLA8: ELEMENT SYSTEM MISSING ....");
    }
    if (axesc >= 0) continue;
    const int a = e->lnods(1), b = e->lnods(nnode);
    for (int i = 1; i <= -axesc; ++i) {
      // Taken before the axes below overwrite this entry.
      const int rn = int(e->llbd(1, 1, i));
      double e1[3], e2[3], e3[3], t[3], l = 0.0;
      // Axis 1 runs along the chord from first to last node, whatever the middle node. Axis 3 is
      // the part of t normal to it, so the auxiliary node must lie off the chord's line. With a =
      // (0,0,0), b = (2,0,0) and rn = (1,0,3), d = 1, e3 = (0,0,1) and e2 = e3 x e1 = (0,1,0).
      for (int k = 0; k < 3; ++k) {
        e1[k] = coord(k + 1, b) - coord(k + 1, a);
        t[k] = coord(k + 1, rn) - coord(k + 1, a);
      }
      vecuni(3, e1, l);
      const double d = t[0] * e1[0] + t[1] * e1[1] + t[2] * e1[2];
      for (int k = 0; k < 3; ++k) e3[k] = t[k] - d * e1[k];
      vecuni(3, e3, l);
      vecpro(e3, e1, e2);
      // The axes go in as columns in global components; setga8 later makes them relative to the
      // nodal systems.
      for (int k = 0; k < 3; ++k) {
        e->llbd(k + 1, 1, i) = e1[k];
        e->llbd(k + 1, 2, i) = e2[k];
        e->llbd(k + 1, 3, i) = e3[k];
      }
    }
  }
}

}  // namespace vosk::ele08_db
