// A small plane model for the BEAM2 tests: materials and SHREV1 sections
// read by the material input, nodes placed directly, one BEAM2 set read
// from its cards, and the dispatcher's tasks run on it as the program runs
// them (activation, geometry, masses, step, forces).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "beam2/ele11_db.h"
#include "beam2/elem11.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

namespace vosk::testkit {

// Sections (numbered as their positions): 1 elastic (E 1000, nu 0, rho 2),
// five layers, thickness 2, width 3 (area 6, E I 2000); 2 the same material
// in one layer; 3 elastic (E 1000, nu 0.3), five layers, thickness 2; 4
// Mises with constant yield stress 2 (E 1000, nu 0), five layers, thickness
// 2, width 3; 5 the same, plasticity switched off at time 1; 6 neo-Hooke
// rubber (C10 50), one layer, thickness 2, width 3; 7 elastic (E 1000, nu 0),
// five layers, thickness 2, width 3, thickness ratios limited to 0.99 ..
// 1.01; 8 elastic, five layers, thickness 2, width 3, INERT 4 (E I 4000);
// 9 elastic (E 1, rho 1), one layer, thickness 1.
inline const std::string beam2_deck =
    "MATERIAL\n"
    "DEFINITION: MATNO = 1, MATYPE = 1, ELASTI\nYOUNG = 1000, POISS = 0.0, DENS = 2.0\n"
    "DEFINITION: MATNO = 2, MATYPE = 1, ELASTI\nYOUNG = 1000, POISS = 0.3, DENS = 2.0\n"
    "DEFINITION: MATNO = 3, MATYPE = 1, MISES, IHNONE\nYOUNG = 1000, POISS = 0.0, DENS = 2.0\nUNIAX = 2\n"
    "DEFINITION: MATNO = 4, MATYPE = 1, MISES, IHNONE\nYOUNG = 1000, POISS = 0.0, DENS = 2.0\nUNIAX = 2, "
    "DEATHT = 1\n"
    "DEFINITION: MATNO = 5, MATYPE = 6, ELASTI\nHYPERE NEOHOO\nDENS 2 C10 50 COMPRE 0.1\n"
    "DEFINITION: MATNO = 6, MATYPE = 1, ELASTI\nYOUNG = 1, POISS = 0.0, DENS = 1.0\n"
    "END_MATERIAL\n"
    "SECTION\n"
    "DEFINITION: SECNO = 1, SECTYP = SHREV1\nNUMAT = 1, NLAYR = 5, THICK = 2, WIDTH = 3\n"
    "DEFINITION: SECNO = 2, SECTYP = SHREV1\nNUMAT = 1, NLAYR = 1, THICK = 2, WIDTH = 3\n"
    "DEFINITION: SECNO = 3, SECTYP = SHREV1\nNUMAT = 2, NLAYR = 5, THICK = 2, WIDTH = 3\n"
    "DEFINITION: SECNO = 4, SECTYP = SHREV1\nNUMAT = 3, NLAYR = 5, THICK = 2, WIDTH = 3\n"
    "DEFINITION: SECNO = 5, SECTYP = SHREV1\nNUMAT = 4, NLAYR = 5, THICK = 2, WIDTH = 3\n"
    "DEFINITION: SECNO = 6, SECTYP = SHREV1\nNUMAT = 5, NLAYR = 1, THICK = 2, WIDTH = 3\n"
    "DEFINITION: SECNO = 7, SECTYP = SHREV1\nNUMAT = 1, NLAYR = 5, THICK = 2, WIDTH = 3, MINTHI = 0.99, "
    "MAXTHI = 1.01\n"
    "DEFINITION: SECNO = 8, SECTYP = SHREV1\nNUMAT = 1, NLAYR = 5, THICK = 2, WIDTH = 3, INERT = 4\n"
    "DEFINITION: SECNO = 9, SECTYP = SHREV1\nNUMAT = 6, NLAYR = 1, THICK = 1\n"
    "END_SECTION\n";

struct beam2_model : ::testing::Test {
  std::unique_ptr<card_deck> deck;
  int istop = 0;

  // Nodes labelled 1, 2, ... at the points given (current = initial), and
  // the set BEAM read from `cards` (options card, element cards, ENDELE)
  // in a model of problem type ntype; then activated and, unless told
  // otherwise, given its geometry. iffix sets boundary codes by label.
  void build(const std::vector<std::array<double, 2>>& nodes, const std::string& cards, int ntype = 1,
             const std::vector<std::pair<int, int>>& iffix = {}, bool geometry = true) {
    deck.reset();
    deck = std::make_unique<card_deck>(beam2_deck + cards);
    read_materials();
    ctrl_db::ndime = 2;
    ctrl_db::ndofn = 2;
    ctrl_db::ntype = ntype;
    ctrl_db::mscal = 1.0;
    const int np = int(nodes.size());
    ctrl_db::npoin = np;
    npo_db::label = ivec(np);
    npo_db::coord = rmat(2, np);
    for (int n = 1; n <= np; ++n) {
      npo_db::label(n) = n;
      npo_db::coord(1, n) = nodes[std::size_t(n - 1)][0];
      npo_db::coord(2, n) = nodes[std::size_t(n - 1)][1];
    }
    npo_db::coora = npo_db::coord;
    npo_db::resid = rmat(2, np);
    npo_db::emass = rmat(2, np);
    npo_db::ifpre = imat(2, np);
    npo_db::ifpre.fill(1);
    npo_db::iffix = ivec(np);
    for (const auto& [n, c] : iffix) npo_db::iffix(n) = c;
    inpd11("INPUT", 0, "BEAM", esets_db::nelms(11));
    task(etask::NEW);
    if (geometry) task(etask::GAUSSC);
  }
  ele11_db::ele11_set& set() { return *ele11_db::head; }
  ele11_db::ele11& element(int pos) {
    ele11_db::ele11* e = set().head.get();
    for (int k = 1; k < pos; ++k) e = e->next.get();
    return *e;
  }
  void task(etask t, double ttime = 0.0, double* dtime = nullptr) {
    bool f1 = false, f2 = false;
    elem11(t, esets_db::nelms, "", dtime, &ttime, &istop, nullptr, &f1, &f2, nullptr);
  }
  // The internal forces of the current coordinates (resid cleared first).
  void forces(double ttime = 0.0) {
    npo_db::resid.fill(0.0);
    task(etask::RESVPL, ttime);
  }
  // The dependent-node table of one row: boundary code -1 clamps to the
  // direction from node p to node q (turned by -90 degrees).
  static void reference_direction(int p, int q) {
    kinc_db::nndpd = imat(3, 1);
    kinc_db::nndpd(2, 1) = p;
    kinc_db::nndpd(3, 1) = q;
  }
  // Current coordinates: x = R(angle) X + c.
  static void move_rigidly(double angle, double cx, double cy) {
    const double c = std::cos(angle), s = std::sin(angle);
    for (int n = 1; n <= ctrl_db::npoin; ++n) {
      const double x = npo_db::coord(1, n), y = npo_db::coord(2, n);
      npo_db::coora(1, n) = c * x - s * y + cx;
      npo_db::coora(2, n) = s * x + c * y + cy;
    }
  }
  // The largest nodal force component.
  static double largest_force() {
    double m = 0.0;
    for (double v : npo_db::resid) m = std::max(m, std::abs(v));
    return m;
  }
};

}  // namespace vosk::testkit
