// The INITIAL_CONDITIONS block of a strategy: initial displacements, nodal
// local systems, velocities and temperatures, node by node or for a whole
// node set, written straight into the nodal arrays; and the initial
// Gauss-point values of element sets, which the sets read themselves.
//
// A node card is the node's label followed by its values; a set card
// carries SET with a quoted node-set name and gives its values to every node
// of the set, in the set's order. A later card for a node overwrites what an
// earlier one gave it. A label that is not a node of the model has no column
// to receive values: the card (or that node of a set) is passed over after
// the warning of the label lookup.
#include "mainp/intime.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/nsets_db.h"
#include "mainp/outp_db.h"

namespace vosk {

namespace {

constexpr int namelen = 30;
constexpr int maxval = 9;  // values taken from a card
constexpr double deg = 57.29577951308232;

void out(std::string_view s) { wline(lispa0::lures, s); }

bool echo() { return outp_db::iwrit == 1; }

// Two empty lines, the heading, an empty line.
void heading(std::string_view h) {
  if (!echo()) return;
  out("");
  out("");
  out(h);
  out("");
}

std::string cut(const std::string& name) { return name.substr(0, std::min<std::size_t>(name.size(), namelen)); }

// An array of rows by npoin columns that can take every node's values;
// allocated (zeros) when it is missing or smaller.
void ensure(rmat& a, int rows) {
  if (!a.allocated() || a.size(1) < rows || a.size(2) < ctrl_db::npoin) {
    a.deallocate();
    a.allocate(rows, ctrl_db::npoin);
  }
}

// The values of the current card: its numbers from the second on.
std::vector<double> card_values() {
  std::vector<double> v(maxval, 0.0);
  for (int i = 1; i <= maxval && i + 1 <= lispa0::maxpos; ++i) v[std::size_t(i - 1)] = lispa0::param(i + 1);
  return v;
}

// The node label of a node card: its first number, truncated.
int card_label() {
  const double t = std::trunc(lispa0::param(1));
  if (!(t >= -2147483648.0 && t <= 2147483647.0)) runend("INTIME: NUMBER TOO LARGE FOR AN INTEGER");
  return int(t);
}

// Reads the cards of one sub-block up to a card with end_key; every node
// named receives the card's values through put(internal number, values). A
// card holds numbers only after its label (or SET and the set's name).
template <class F>
void node_cards(std::string_view end_key, F put) {
  for (;;) {
    c_input::listen("INTIME");
    if (c_input::closes_block(end_key, "INTIME", c_input::card_named("NODE", "A NODE-SET LINE"))) return;
    c_input::numbers_only("INTIME", c_input::card_named("NODE", "A NODE-SET LINE"), 0, lispa0::maxpos,
                          c_input::after_set_name());
    const std::vector<double> v = card_values();
    if (c_input::exists("SET")) {
      const std::string name = cut(c_input::get_name("SET", {.stype = "NSET"}));
      bool found = false;
      nsets_db::nset* ns = nullptr;
      nsets_db::nsdb_search(name, found, ns);
      if (!found || ns == nullptr) {
        out(" Set " + name + "  not found");
        runend("Intime: Set not found");
      }
      for (nsets_db::ns_head(*ns); !nsets_db::end_ns(*ns); nsets_db::ns_next(*ns)) {
        const int n = chnode(nsets_db::get_label(*ns));
        if (n > 0) put(n, v);
      }
    } else {
      const int n = chnode(card_label());
      if (n > 0) put(n, v);
    }
  }
}

void displacements() {
  const int ndime = ctrl_db::ndime;
  ensure(npo_db::coorc, ndime);
  if (!ctrl_db::initial_displacements) {
    ctrl_db::initial_displacements = true;
    npo_db::coorc.fill(0.0);
  }
  heading("      Node   Initial X-disp.   Initial Y-disp.   Initial Z-disp.");
  node_cards("ENDDIS", [&](int n, const std::vector<double>& v) {
    std::string line = fmt::I(npo_db::label(n), 10);
    for (int i = 1; i <= ndime; ++i) {
      npo_db::coorc(i, n) = v[std::size_t(i - 1)];
      line += fmt::E(v[std::size_t(i - 1)], 15, 5);
    }
    if (echo()) out(line);
  });
}

void local_systems() {
  const int neulr = ctrl_db::neulr, ndime = ctrl_db::ndime;
  if (neulr != 9 && neulr != 1) runend("INTIME: Check NEULR vs LOCAL_System");
  const int nang = std::min(std::max(2 * ndime - 3, 1), std::min(neulr, 3));
  ensure(npo_db::euler, neulr);
  heading(neulr == 9 ? "   Node       Initial alpha      beta         gamma." : "   Node       ANGLE");
  node_cards("ENDLOC", [&](int n, const std::vector<double>& v) {
    std::string line = fmt::I(npo_db::label(n), 7) + "   ";
    for (int i = 1; i <= nang; ++i) {
      npo_db::euler(i, n) = v[std::size_t(i - 1)] / deg;
      line += fmt::F(v[std::size_t(i - 1)], 20, 16);
    }
    // Three angles, not a matrix: the entries 4 to 9 are cleared.
    if (ndime == 3 && neulr == 9)
      for (int i = 4; i <= 9; ++i) npo_db::euler(i, n) = 0.0;
    if (echo()) out(line);
  });
}

// The velocities of a later strategy also go into the equations' velocity
// vector at the node's equations of the numbering that stands: a strategy
// that keeps its predecessor's numbering (no kinematic conditions of its
// own) copies nothing from the nodal velocities into it, and would
// integrate on with the velocities the earlier strategy left. A strategy
// that numbers afresh copies the nodal velocities over these values.
void velocities() {
  const int ndofn = ctrl_db::ndofn, nv = std::min(ctrl_db::ndofn, maxval);
  ensure(npo_db::velnp, ndofn);
  const imat& ifpre = npo_db::ifpre;
  rvec& veloc = npo_db::veloc;
  heading("   Node   Init X-velo.   Init Y-velo.   Init   Z-velo.");
  node_cards("ENDVEL", [&](int n, const std::vector<double>& v) {
    std::string line = fmt::I(npo_db::label(n), 8);
    for (int i = 1; i <= nv; ++i) {
      npo_db::velnp(i, n) = v[std::size_t(i - 1)];
      if (ifpre.allocated() && i <= ifpre.size(1) && n <= ifpre.size(2) && ifpre(i, n) > 0 &&
          ifpre(i, n) <= veloc.size())
        veloc(ifpre(i, n)) = v[std::size_t(i - 1)];
      line += fmt::E(v[std::size_t(i - 1)], 12, 4);
    }
    if (echo()) out(line);
  });
}

void temperatures() {
  const int ndoft = ctrl_db::ndoft, nt = std::min(ctrl_db::ndoft, maxval);
  ctrl_db::itemp = true;
  const rmat& t = npo_db::tempe;
  if (!t.allocated() || t.size(1) < ndoft || t.size(2) < ctrl_db::npoin) {
    ensure(npo_db::tempe, ndoft);
    npo_db::tempe.fill(0.0);
  }
  ensure(npo_db::dtemp, ndoft);
  if (ndoft == 1)
    heading("      Node  Initial Temper.");
  else if (ndoft == 2)
    heading("      Node  Initial TI  Initial TS ");
  else
    heading("      Node  Initial TN  Initial TI  Initial TS");
  node_cards("ENDTEM", [&](int n, const std::vector<double>& v) {
    std::string line = fmt::I(npo_db::label(n), 10);
    for (int i = 1; i <= nt; ++i) {
      npo_db::tempe(i, n) = v[std::size_t(i - 1)];
      line += fmt::E(v[std::size_t(i - 1)], 12, 4);
    }
    if (echo()) out(line);
  });
  npo_db::dtemp.fill(0.0);
}

// One GAUSSIAN card: the element set it names reads its own block of
// initial values.
void gauss_values() {
  const std::string name = cut(c_input::get_name("GAUSSI", {.stype = "ESET"}));
  if (echo()) {
    out("");
    out("");
    out("  Initial Gaussian variables ");
    out("    for element set: " + name);
    out("");
  }
  bool ofram = true, found = false;
  elemnt("INIGAU", name, ofram, found);
  if (!found) {
    out(" Set " + name + " with Initial Internal Variables NOT FOUND");
    // A set of that name whose type takes no initial values would leave its
    // block unread and the run would start from another state than the one
    // given: that stops. A name that no set carries is only reported.
    bool exists = false;
    int type = 0;
    elemnt(etask::SEARCH, {.name = name, .igrav = &type, .flag2 = &exists});
    if (exists)
      runend("INTIME: ELEMENT SET " + name + " (" + esets_db::elty(type) +
             ") TAKES NO INITIAL INTERNAL VARIABLES");
    return;
  }
  // The set asks for its current configuration to be the reference one.
  if (!ofram) npo_db::coord = npo_db::coora;
}

}  // namespace

void intime() {
  c_input::listen("INTIME");
  if (!c_input::exists("INITIA")) {
    c_input::backs = true;
    return;
  }
  for (;;) {
    c_input::listen("INTIME");
    if (c_input::exists("ENDINI")) return;
    // After a sub-block the current card is its end card, which carries
    // none of the keys.
    if (c_input::exists("DISPLA")) displacements();
    if (c_input::exists("LOCALS")) local_systems();
    if (c_input::exists("VELOCI")) velocities();
    if (c_input::exists("TEMPER")) temperatures();
    if (c_input::exists("GAUSSI")) gauss_values();
    c_input::exists("ENDGAU");  // the end of a GAUSS_INITIALIZATION block of an export
    // The reference configurations that the card export of a SOLAG set
    // writes after its internal variables are not read back: the block is
    // passed over to its end card.
    if (lispa0::words(1) == "INTERNALG0VARIABLES") {
      do {
        c_input::pass_over();
        c_input::listen("INTIME");
      } while (lispa0::words(1).rfind("ENDINTERNALG0", 0) != 0);
      c_input::pass_over();
    }
  }
}

}  // namespace vosk
