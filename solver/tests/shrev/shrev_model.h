// A small plane model for the SHREV tests: materials and SHREV1 sections
// read by the material input, nodes placed directly (with their initial
// angles), one SHREV set read from its cards, and the dispatcher's tasks
// run on it as the program runs them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "shrev/ele09_db.h"
#include "shrev/elemt9.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

namespace vosk::testkit {

// Sections (numbered as their positions), all 0.1 thick and 1 wide:
// 1 elastic (E 1000, nu 0, rho 2) without LARGE (kind 2); 2 the same
// material with LARGE (kind 1); 3 elastic (E 1000, nu 0.3, rho 2), LARGE;
// 4 Mises with the constant yield stress 2 (E 1000, nu 0, rho 2), LARGE;
// 5 the material of 1, 10 thick, LARGE; 6 the material of 1 with AREA 0.5.
inline const std::string shrev_deck =
    "MATERIAL\n"
    "DEFINITION: MATNO = 1, MATYPE = 1, ELASTI\nYOUNG = 1000, POISS = 0.0, DENS = 2.0\n"
    "DEFINITION: MATNO = 2, MATYPE = 1, ELASTI\nYOUNG = 1000, POISS = 0.3, DENS = 2.0\n"
    "DEFINITION: MATNO = 3, MATYPE = 1, MISES, IHNONE\nYOUNG = 1000, POISS = 0.0, DENS = 2.0\nUNIAX = 2\n"
    "END_MATERIAL\n"
    "SECTION\n"
    "DEFINITION: SECNO = 1, SECTYP = SHREV1\nNUMAT = 1, THICK = 0.1\n"
    "DEFINITION: SECNO = 2, SECTYP = SHREV1\nNUMAT = 1, THICK = 0.1, LARGE\n"
    "DEFINITION: SECNO = 3, SECTYP = SHREV1\nNUMAT = 2, THICK = 0.1, LARGE\n"
    "DEFINITION: SECNO = 4, SECTYP = SHREV1\nNUMAT = 3, THICK = 0.1, LARGE\n"
    "DEFINITION: SECNO = 5, SECTYP = SHREV1\nNUMAT = 1, THICK = 10, LARGE\n"
    "DEFINITION: SECNO = 6, SECTYP = SHREV1\nNUMAT = 1, THICK = 0.1, AREA = 0.5, LARGE\n"
    "END_SECTION\n";

// A node: position and initial angle (radians).
struct shrev_node {
  double x, y, phi = 0.0;
};

struct shrev_model : ::testing::Test {
  std::unique_ptr<card_deck> deck;
  int istop = 0;
  std::function<void()> prepare;  // run just before the set input, when given

  // Nodes labelled 1, 2, ... (current = initial), the model of problem type
  // ntype, and the set SHELL read from `cards` (options card, element cards,
  // ENDELE and what follows); then activated and given its geometry. The
  // stop of the set input or of the geometry, if any, is returned.
  stop_info build(const std::vector<shrev_node>& nodes, const std::string& cards, int ntype = 2, int iwrit = 0,
                  bool geometry = true) {
    deck.reset();
    deck = std::make_unique<card_deck>(shrev_deck + cards);
    read_materials();
    ctrl_db::ndime = 2;
    ctrl_db::ndofn = 3;
    ctrl_db::neulr = 1;
    ctrl_db::ntype = ntype;
    ctrl_db::mscal = 1.0;
    const int np = int(nodes.size());
    ctrl_db::npoin = np;
    npo_db::label = ivec(np);
    npo_db::coord = rmat(2, np);
    npo_db::eule0 = rmat(1, np);
    npo_db::euler = rmat(1, np);
    for (int n = 1; n <= np; ++n) {
      const shrev_node& p = nodes[std::size_t(n - 1)];
      npo_db::label(n) = n;
      npo_db::coord(1, n) = p.x;
      npo_db::coord(2, n) = p.y;
      npo_db::eule0(1, n) = npo_db::euler(1, n) = p.phi;
    }
    npo_db::coora = npo_db::coord;
    npo_db::resid = rmat(3, np);
    npo_db::emass = rmat(3, np);
    npo_db::ifpre = imat(3, np);
    npo_db::ifpre.fill(1);
    npo_db::naeul = lvec(np);
    if (prepare) prepare();
    const stop_info s = catch_stop([&] {
      int nelem = 0;
      inpda9("INPUT", nelem, npo_db::eule0, npo_db::euler, npo_db::coord, iwrit, "SHELL", esets_db::nelms(9));
    });
    if (s.stopped) return s;
    task(etask::NEW);
    if (geometry) return catch_stop([&] { task(etask::GAUSSC); });
    return s;
  }
  ele09_db::ele09_set& set() { return *ele09_db::sets.front(); }
  ele09_db::ele09& element(int pos) { return set().elem(pos); }
  void task(etask t, double ttime = 0.0, double* dtime = nullptr, bool f1 = false, bool f2 = false) {
    elemt9(t, esets_db::nelms, "", dtime, &ttime, &istop, nullptr, &f1, &f2);
  }
  // The internal forces of the current coordinates and angles (resid cleared first).
  void forces() {
    npo_db::resid.fill(0.0);
    task(etask::RESVPL);
  }
  // Current coordinates x = R(angle) X + c, every angle turned by angle.
  static void move_rigidly(double angle, double cx, double cy) {
    const double c = std::cos(angle), s = std::sin(angle);
    for (int n = 1; n <= ctrl_db::npoin; ++n) {
      const double x = npo_db::coord(1, n), y = npo_db::coord(2, n);
      npo_db::coora(1, n) = c * x - s * y + cx;
      npo_db::coora(2, n) = s * x + c * y + cy;
      npo_db::euler(1, n) = npo_db::eule0(1, n) + angle;
    }
  }
  static double largest_force() {
    double m = 0.0;
    for (double v : npo_db::resid) m = std::max(m, std::abs(v));
    return m;
  }
};

}  // namespace vosk::testkit
