// Set input of the SHREV type: the options card and the element cards of a
// set read from the data file (INPUT), the middle nodes of three-node
// elements, the local angle offsets (an SHRLOC block or the chord angles),
// and the set rebuilt from a restart dump (RESTAR).
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "auxil/vector_helpers.h"
#include "lbst/rf_cards.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shrev/ele09_db.h"

namespace vosk {

namespace ele09_db {

namespace {

constexpr int run_log9 = 55;
constexpr double degree9 = 0.0174532925199433;  // radians in a degree

int card_int9(int k) { return c_input::card_integer(lispa0::param(k), "ELMDA9"); }

// The section of an element card: a SHREV1 section. A plastic material
// takes only the four isotropic hardening laws of the resultant return.
const mat_dba::section& shrev_section(int isec, int& matno) {
  bool found = false;
  mat_dba::section* sec = nullptr;
  mat_dba::sect_search(isec, found, sec, &matno);
  if (!found) runend("SHREV:  Invalid Section Number used");
  if (sec->secty != 43) runend("SHREV : Invalid sect. type for SHREV");
  if (sec->mtbas && sec->mtbas->matdef(3) > 1 && sec->mtbas->matdef(4) > 4) {
    for (const char* l : {"For SHREV element type", "   use only the following isotropic hardening types:",
                          "                      IHNONE,IHLINE,IHLUDW or IHSATU"}) {
      wline(lispa0::lures, l);
      wline(run_log9, l);
    }
    runend("SHREV:  Invalid Isotropic hard type");
  }
  return *sec;
}

}  // namespace

void elmda9(int& nelem, ele09_set& set, int iwrit) {
  // The geometry reads two coordinates and one angle a node; the forces
  // fill three rows of resid.
  npo_db::need_plane_coordinates("ELMDA9", "SHREV");
  npo_db::need_rotations(ctrl_db::ndime, ctrl_db::ndofn, "ELMDA9", "SHREV");
  // Without nodal angles the rotations would never be updated.
  if (ctrl_db::neulr != 1) runend("ELMDA9: SHREV ELEMENTS NEED A NODAL ANGLE A NODE (NEULR = 1)");
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, " ELEMENT  SECC      NODE NUMBERS ");
  }
  int secno = -1, matno = 0;
  bool plastic = false;
  const int nnode = set.nnode;
  for (;;) {
    c_input::listen("ELMDA6");
    if (c_input::closes_block("ENDELE", "ELMDA9", c_input::card_named("ELEMENT"))) return;
    // label, section and the nodes
    c_input::numbers_only("ELMDA9", c_input::card_named("ELEMENT"), 2 + nnode, 2 + nnode);
    ++nelem;
    const int numel = card_int9(1);
    const int isec = card_int9(2);
    if (isec != secno) {
      const mat_dba::section& sec = shrev_section(isec, matno);
      plastic = sec.mtbas && sec.mtbas->matdef(3) > 1;
      secno = isec;
    }
    ele09 e = new_ele09e(set, matno, plastic);
    e.numel = numel;
    int labels[3] = {0, 0, 0};
    for (int i = 0; i < nnode; ++i) labels[i] = card_int9(3 + i);
    if (iwrit == 1) {
      std::string line = fmt::I(numel, 8) + fmt::I(isec, 5);
      for (int i = 0; i < nnode; ++i) line += fmt::I(labels[i], 7);
      wline(lispa0::lures, line);
    }
    for (int i = 1; i <= nnode; ++i) e.lnods(i) = rf_vertex_node(labels[i - 1], numel, "ELMDA9");
    set.elems.push_back(std::move(e));
  }
}

void locla9(ele09_set& set, int iwrit, const rmat& eule0, const rmat& coord) {
  if (set.axesc == 0) return;
  ele09_list& elems = set.elems;
  const int nelem = int(elems.size());
  if (set.axesc > 0) {
    c_input::listen("LOCLA9");
    if (!c_input::exists("SHRLOC")) runend("ELMDA9: SHR_LOCAL_SYSTEM EXPECTED .");
    if (iwrit == 1) {
      wline(lispa0::lures, "");
      wline(lispa0::lures, "   local cartesian systems for SHREV elements");
    }
    int from = 0;  // search position (0-based)
    for (;;) {
      c_input::listen("LOCLA9");
      if (c_input::exists("ENDLOC")) return;
      const int label = c_input::getint("IELEM", 0, "!ELEMENT NUMBER ...................");
      // Forward from the search position, then once from the first element.
      int found = -1;
      for (int k = 0; k < nelem && found < 0; ++k) {
        const int at = (from + k) % nelem;
        if (elems[std::size_t(at)].numel == label) found = at;
      }
      if (found < 0) {
        wline(lispa0::lures, " element label not found nelem=" + fmt::I(label, 5));
        runen3("LOCLA9: element label not found nelem=" + fmt::I(label, 5) + " IN SHREV SET " +
               std::string(trim(set.sname)));
      }
      ele09& e = elems[std::size_t(found)];
      for (int k = 1; k <= set.axesc; ++k) {
        e.phil(k) = degree9 * lispa0::param(k + 1);
        if (iwrit == 1) wline(lispa0::lures, fmt::F(lispa0::param(k + 1), 10, 5));
      }
      from = found + 1;
    }
  }
  // Automatic offsets: the chord angle of the end nodes less the mean of
  // their initial angles.
  set.axesc = -set.axesc;
  for (ele09& e : elems) {
    const int a = e.lnods(1), b = e.lnods(set.nnode);
    const double alpha = chord_angle9(coord, a, b);
    for (int k = 1; k <= set.axesc; ++k) e.phil(k) = alpha - (eule0(1, a) + eule0(1, b)) / 2.0;
  }
}

double chord_angle9(const rmat& coord, int a, int b) {
  double u[2] = {coord(1, b) - coord(1, a), coord(2, b) - coord(2, a)};
  double modul = 0.0;
  vecuni(2, u, modul);
  if (u[0] >= 0.0 && u[1] >= 0.0) return std::asin(u[1]);
  if (u[0] < 0.0 && u[1] >= 0.0) return std::acos(u[0]);
  if (u[0] <= 0.0 && u[1] < 0.0) return 360.0 * degree9 - std::acos(u[0]);
  return std::asin(u[1]);
}

}  // namespace ele09_db

namespace {

using namespace ele09_db;

// The options card of a new set.
void shrev_options(ele09_set& set, int nelem) {
  c_input::listen("INPDA9");
  c_input::stop_at_element_card("INPDA9");
  const int lu = lispa0::lures;
  wline(lu, "");
  wline(lu, "     Control parameters for beam element");
  wline(lu, "");
  wline(lu, "     No of elements  (NELEM) =" + fmt::I(nelem, 10));
  wline(lu, "");
  set.nnode = c_input::getint("NNODE", 0, "!NUMBER OF NODES PER ELEMENT ......");
  set.ngaus = c_input::getint("NGAUS", set.nnode - 1, " Integration points in the set ....");
  // Only these pairs have shape functions and a stable rule.
  const int nn = set.nnode, ng = set.ngaus;
  if (!((nn == 2 && (ng == 1 || ng == 2)) || (nn == 3 && (ng == 2 || ng == 3))))
    runend("INPDA9: NNODE = " + std::to_string(nn) + " WITH NGAUS = " + std::to_string(ng) +
           " IS NOT A SHREV ELEMENT (2 NODES TAKE 1 OR 2 POINTS, 3 NODES 2 OR 3)");
  set.axesc = c_input::getint("AXESCO", 0, " Local axes code ..................");
  const int ntype = ctrl_db::ntype;
  if (ntype < 1 || ntype > 3) runend("INPDA9: SHREV ELEMENTS NEED A PLANE STRESS, PLANE STRAIN OR AXISYMMETRIC MODEL");
  set.nstre = ntype == 1 ? 3 : 5;
  static constexpr const char* problem[3] = {"Plane stress", "Plane strain", "Axisymmetric"};
  wline(lu, fmt::X(10) + problem[ntype - 1]);
  wline(lu, fmt::X(10) + "No of stresses  (NSTRE) =" + fmt::I(set.nstre, 3));
  wline(lu, "");
  set.nreqs = c_input::getint("NREQS", 0, " GAUSS PT FOR STRESS TIME HISTORY..");
  if (set.nreqs < 0) runend("INPDA9: NREQS MUST NOT BE NEGATIVE");
  if (std::abs(set.axesc) >= 2) set.axesc = set.axesc < 0 ? -nn : nn;
  set.narch = 0;
  size_tables(set);
}

void shrev_input(int& nelem, rmat& eule0, rmat& euler, rmat& coord, int iwrit, std::string_view elsnam,
                 int& nelms) {
  const std::string name(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
  ele09_set* set = srch_ele09(name);
  std::unique_ptr<ele09_set> fresh;
  if (set) {
    // A continued set: no options card, no requests; its new elements have
    // no geometry yet (jac 0), which the next GAUSSC computes.
    set->gauss = false;
  } else {
    fresh = std::make_unique<ele09_set>();
    set = fresh.get();
    set->sname = name;
    shrev_options(*set, nelem);
  }
  int count = int(set->elems.size());
  elmda9(count, *set, iwrit);
  set->nelem = count;
  if (set->nnode == 3) nodxy9(set->elems, coord, eule0, euler);
  locla9(*set, iwrit, eule0, coord);
  set->plstr = 0;
  if (fresh) {
    c_input::rdreqs(1, set->nreqs, set->ngrqs, iwrit);
    c_input::requests_in_set("INPDA9", name, set->ngrqs.data(), set->nreqs, set->ngaus,
                             [&](int label) { return c_input::holds_label(set->elems, label); });
    add_ele09(std::move(fresh));
    ++nelms;
  }
  nelem = set->nelem;
}

}  // namespace

void inpda9(std::string_view task, int& nelem, rmat& eule0, rmat& euler, rmat& coord, int iwrit,
            std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "INPUT") {
    shrev_input(nelem, eule0, euler, coord, iwrit, elsnam, nelms);
  } else if (t == "RESTAR") {
    ele09_db::rest09_set(elsnam, nelem);
  } else {
    runend("INPDA9: NON-EXISTENT TASK .        ");
  }
}

}  // namespace vosk
