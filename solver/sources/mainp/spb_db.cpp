/*
 * Reads the springback block into the module's variables. inspbk first asks whether the solver's
 * result file exists; if so, the block is skipped and the variables keep their values. Otherwise
 * the cards are taken in a fixed order: parameters, solver, fixings by coordinates, restraint
 * table. That order matters, because the set name from the parameter card is used by both later
 * readers, and the rows that readfixingsbycoordinates collects are handed on by rdspbk. Both paths
 * end at the END_STRATEGY card, and a missing required card ends in runend.
 */
#include "mainp/spb_db.h"

#include <cmath>
#include <vector>

#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/implicit_input.h"
#include "mainp/npo_db.h"
#include "remesh/meshmo_db.h"

namespace vosk::spb_db {

namespace {

constexpr std::string_view routine = "INSPBK";

// The parameter card of the block.
void read_parameters() {
  c_input::listen(routine);
  implicit_input::read_set_and_counts("!Element Set Name for Springback", "INSPBK: Element Set not found!", spbnam,
                                      etype, nfix, npos);
  // False unless the card carries ADD, although the variable is true at load.
  add_bc = c_input::exists("ADD");
  nstep = c_input::getint("NSTEP", 1, " STEPS FOR QUASISTATIC ANALYSIS ...");
  // The iteration default and the step fraction of the solver's data file
  // divide by the step count.
  if (nstep < 1) runend("INSPBK: NSTEP MUST BE AT LEAST 1");
  // The default falls with the root of the step count: NSTEP = 1 gives 999, NSTEP = 4 gives 499
  // and NSTEP = 10 gives 315. Above 998001 steps it truncates to 0, and the NITER check below then
  // stops a card that gives no value of its own.
  const int nit_default = int(999.0 / std::sqrt(double(nstep)));
  niter = std::min(c_input::getint("NITER", nit_default, " MAXIMUM NUMBER OF ITERATIONS ....."), 999);
  pstep = c_input::getint("PSTEP", 1, " POSTPROCESS FREQUENCY ............");
  // Both go into the outside solver's data file as counts.
  if (niter < 1) runend("INSPBK: NITER = " + std::to_string(niter) + " MUST BE AT LEAST 1");
  if (pstep < 1) runend("INSPBK: PSTEP = " + std::to_string(pstep) + " MUST BE AT LEAST 1");
  sprngs = c_input::exists("SPRING");
  if (sprngs) {
    if (nstep == 1) nstep = 10;
    fwrit = c_input::getint("FWRIT", 1, " WRITE STABILIZAT FACTORS FILE ....");
    nattm = c_input::getint("NATTM", 5, " MAX NUMBER OF ATTEMPS IN STEP ....");
  }
  spbgrav = c_input::exists("GRAVIT");
  spbrbst = c_input::exists("STFDGN");
  spbrvs = c_input::exists("REVERS");
  if (spbrbst) {
    int pos = 0;
    double v = 0.0;
    if (c_input::exists("RGFRZ", pos, v)) rgfrz = v;
    if (c_input::exists("RGMTZ", pos, v)) rgmtz = v;
  }
}

// Distance between a point and node n over the model's dimensions.
double distance_to(const double* x, int n) {
  double s = 0.0;
  // A two-dimensional model has two coordinate rows, so the third value of x is then ignored.
  for (int i = 1; i <= std::min(npo_db::coora.size(1), std::ptrdiff_t(3)); ++i) {
    const double d = x[i - 1] - npo_db::coora(i, n);
    s += d * d;
  }
  return std::sqrt(s);
}

}  // namespace

void inspbk(int ndofn, bool& spfile) {
  spfile = implicit_input::result_file_exists();
  if (spfile) {
    implicit_input::skip_block(routine, "ENDSPR");
  } else {
    implicit_input::check_ndofn(routine, ndofn);
    c_input::listen(routine);
    if (!c_input::exists("SPRING")) runend("INSPBK:SPRING_BACK_DEFINITION CARD");
    c_input::listen(routine);
    if (!c_input::exists("CONTRO")) runend("INSPBK:CONTROL CARD EXPECTED");
    read_parameters();
    implicit_input::read_solver_cards(routine, {solty, fredu, nproc, idire, epcgs});
    readfixingsbycoordinates();
    rdspbk(ndofn);
    c_input::listen(routine);
    if (!c_input::exists("ENDSPR")) runend("INSPBK:END_SPRING_BACK_DEFINITION");
  }
  c_input::listen(routine);
  if (!c_input::exists("ENDSTR")) runend("INSPBK:END_STRATEGY expected");
}

void readfixingsbycoordinates() {
  c_input::listen(routine);
  if (!c_input::exists("FIXING")) {
    // The card read here belongs to the next reader, so it is handed back. nfix_pos and fix_by_pos
    // are left untouched.
    c_input::backs = true;
    return;
  }
  double scale = 1.0;
  {
    int pos = 0;
    double v = 0.0;
    if (c_input::exists("GSCALE", pos, v)) scale = v;
  }

  const int ndofn = ctrl_db::ndofn;
  const int ncode = ndofn + 1;
  bool found = false;
  elemnt(etask::NODSET, {.name = spbnam, .flag2 = &found});
  if (!found) runend("RDSPBK: Element set not found. Please, check \"SET_NAME\" parameter!");
  const int numpo = meshmo_db::numpo;
  // Internal numbers of the listed nodes, their marks and merged codes.
  std::vector<int> node(std::size_t(numpo) + 1, 0);
  // Inverse of node: internal number to position in the set, with 0 for a node outside it. A node
  // listed twice keeps its first position.
  std::vector<int> pos_of(std::size_t(std::max(ctrl_db::npoin, 0)) + 1, 0);
  for (int i = 1; i <= numpo; ++i) {
    node[std::size_t(i)] = chnode_quiet(meshmo_db::nodset(i));
    if (node[std::size_t(i)] > 0 && pos_of[std::size_t(node[std::size_t(i)])] == 0)
      pos_of[std::size_t(node[std::size_t(i)])] = i;
  }
  std::vector<char> marked(std::size_t(numpo) + 1, 0);
  // Flat table with ncode entries per node; row 0 stays unused. With ndofn = 6, code 2 of node 3
  // is at 3 * 7 + 1 = 22.
  std::vector<int> codes(std::size_t(numpo + 1) * std::size_t(ncode), 0);
  nfix_pos = 0;

  // Card codes k = 1..ncode: a nonzero code replaces the node's, a zero one
  // leaves it; the card carries six.
  int card_codes[7] = {};
  // nfix_pos grows only at a node's first mark, so it ends as the exact row count of fix_by_pos.
  // Codes 1 0 1 followed by 0 1 0 for the same node leave 1 1 1; a later zero cannot release a
  // code.
  const auto merge = [&](int i) {
    if (!marked[std::size_t(i)]) {
      marked[std::size_t(i)] = 1;
      ++nfix_pos;
    }
    for (int k = 1; k <= ncode; ++k)
      if (card_codes[k - 1] != 0) codes[std::size_t(i) * std::size_t(ncode) + std::size_t(k - 1)] = card_codes[k - 1];
  };

  for (;;) {
    c_input::listen(routine);
    if (c_input::exists("ENDFIX")) break;
    if (c_input::exists("ENDSPR")) {
      c_input::backs = true;
      break;
    }
    // A parameter left off the card counts as 0, so a short card with only label and codes has
    // radius 0 and fixes one node.
    const auto num = [](int i) { return i <= lispa0::nnpar && i <= lispa0::maxpos ? lispa0::param(i) : 0.0; };
    const int label = c_input::card_integer(num(1), routine);
    for (int k = 1; k <= 7; ++k) card_codes[k - 1] = k <= 6 ? c_input::card_integer(num(k + 1), routine) : 0;
    double point[3] = {num(8) * scale, num(9) * scale, num(10) * scale};
    const double radius = num(11) * scale;

    const int n = chnode_quiet(label);
    int chosen = n > 0 ? pos_of[std::size_t(n)] : 0;
    double centre[3] = {point[0], point[1], point[2]};
    bool search = false;
    if (chosen > 0) {
      // A label found in the set wins over the card's coordinates: the radius is then measured
      // from the node itself.
      for (int i = 1; i <= std::min(npo_db::coora.size(1), std::ptrdiff_t(3)); ++i) centre[i - 1] = npo_db::coora(i, n);
      search = true;
    } else {
      int sid = 0;
      npo_db::nearest_node(point, meshmo_db::nodset, npo_db::coora, chosen, sid);
      if (chosen == 0) continue;  // an empty set
      // The nearest node takes the codes however far away it is. With radius 5 and the nearest
      // node at 8, it is the only one fixed.
      search = distance_to(point, sid) < radius;
    }
    merge(chosen);
    // The chosen node may be merged a second time here, which changes nothing. Nodes without an
    // internal number are skipped because they have no coordinates to index.
    if (radius != 0.0 && search)
      for (int i = 1; i <= numpo; ++i)
        if (node[std::size_t(i)] > 0 && distance_to(centre, node[std::size_t(i)]) < radius) merge(i);
  }

  fix_by_pos = imat(nfix_pos, ndofn + 2);
  int row = 0;
  for (int i = 1; i <= numpo; ++i) {
    if (!marked[std::size_t(i)]) continue;
    ++row;
    fix_by_pos(row, 1) = meshmo_db::nodset(i);
    for (int k = 1; k <= ncode; ++k) fix_by_pos(row, k + 1) = codes[std::size_t(i) * std::size_t(ncode) + std::size_t(k - 1)];
  }
}

// Must follow readfixingsbycoordinates, whose rows it passes on. ndofn has to agree with
// ctrl_db::ndofn, which sized those rows.
void rdspbk(int ndofn) {
  implicit_input::restraint_table({.routine = routine,
                                   .endword = "ENDSPR",
                                   .set_name = spbnam,
                                   .notfound = "RDSPBK: Element set not found. Please, check \"SET_NAME\" parameter!",
                                   .ndofn = ndofn,
                                   .nfix = nfix,
                                   .fixsp = fixsp,
                                   .nfix_pos = nfix_pos,
                                   .fix_by_pos = fix_by_pos});
}

void reset() {
  spbnam.clear();
  etype = nfix = npos = 0;
  add_bc = true;
  nstep = niter = pstep = 0;
  sprngs = false;
  fwrit = nattm = 0;
  spbgrav = spbrbst = spbrvs = false;
  rgfrz = rgmtz = 0.0;
  solty = "PARALE";
  fredu = nproc = idire = epcgs = 0;
  nfix_pos = 0;
  fix_by_pos = imat();
  fixsp = imat();
}

}  // namespace vosk::spb_db
