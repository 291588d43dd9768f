// A small model in space for the BEAM element tests: an elastic material
// (E 1000, nu 0, rho 2) on the BEAM section 1 (a unit square) and on the
// SHREV1 section 2 (a BEAM2 section, refused by BEAM), nodes placed
// directly with their initial Euler angles, and one BEAM set whose element
// cards and LOCALS block are read through the card reader.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "beame/ele08_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

namespace vosk::testkit {

inline const std::string beam_deck =
    "MATERIAL\n"
    "DEFINITION: MATNO = 1, MATYPE = 1, ELASTI\nYOUNG = 1000, POISS = 0.0, DENS = 2.0\n"
    "END_MATERIAL\n"
    "SECTION\n"
    "DEFINITION: SECNO = 1, SECTYP = BEAM\nNUMAT = 1, B = 1, H = 1\n"
    "DEFINITION: SECNO = 2, SECTYP = SHREV1\nNUMAT = 1, NLAYR = 1, THICK = 1\n"
    "END_SECTION\n";

struct beam_model : ::testing::Test {
  std::unique_ptr<card_deck> deck;
  std::unique_ptr<ele08_db::ele08_set> set;
  int istop = 0;

  // The deck of the materials and the cards, the materials read, and nodes
  // labelled 1, 2, ... at x with the initial angles a (radians; none given:
  // all zero), ndime coordinates and ndofn codes a node.
  void open(const std::vector<std::array<double, 3>>& x, const std::string& cards,
            const std::vector<std::array<double, 3>>& a = {}, int ndime = 3, int ndofn = 6) {
    deck.reset();
    deck = std::make_unique<card_deck>(beam_deck + cards);
    read_materials();
    ctrl_db::ndime = ndime;
    ctrl_db::ndofn = ndofn;
    ctrl_db::mscal = 1.0;
    const int np = int(x.size());
    ctrl_db::npoin = np;
    npo_db::label = ivec(np);
    npo_db::coord = rmat(ndime, np);
    npo_db::eule0 = rmat(3, np);
    npo_db::euler = rmat(9, np);
    for (int n = 1; n <= np; ++n) {
      npo_db::label(n) = n;
      for (int i = 1; i <= ndime; ++i) npo_db::coord(i, n) = x[std::size_t(n - 1)][std::size_t(i - 1)];
      if (!a.empty())
        for (int i = 1; i <= 3; ++i) npo_db::eule0(i, n) = npo_db::euler(i, n) = a[std::size_t(n - 1)][std::size_t(i - 1)];
    }
    npo_db::ifpre = imat(ndofn, np);
    npo_db::ifpre.fill(1);
    npo_db::naeul = lvec(np);
  }
  // open, then the set's cards (element cards, ENDELE, an optional LOCALS
  // block and one card after them) read by elmda8 and locla8.
  void build(const std::vector<std::array<double, 3>>& x, const std::string& cards, int nnode, int ngaus, int axesc,
             const std::vector<std::array<double, 3>>& a = {}, int ndime = 3, int ndofn = 6) {
    open(x, cards, a, ndime, ndofn);
    set = std::make_unique<ele08_db::ele08_set>();
    set->sname = "FRAME";
    set->nnode = nnode;
    set->ngaus = ngaus;
    set->axesc = axesc;
    set->posgp.allocate(ngaus);
    set->weigh.allocate(ngaus);
    set->shape.allocate(nnode, ngaus);
    set->deriv.allocate(nnode, ngaus);
    ele08_db::elmda8(ndime, set->nelem, nnode, axesc, npo_db::coord, npo_db::eule0, npo_db::euler, set->head,
                     set->tail, 1, ngaus);
    ele08_db::locla8(nnode, axesc, set->head, 1, npo_db::coord);
  }
  // GAUSSC of the set (flag true).
  void setup() {
    ele08_db::gauss8(3, set->nelem, set->nnode, set->ngaus, set->axesc, set->head, npo_db::coord, npo_db::eule0,
                     set->posgp, set->shape, set->deriv, set->weigh, true, istop);
  }
  ele08_db::ele08& element(int pos) {
    ele08_db::ele08* e = set->head.get();
    for (int k = 1; k < pos; ++k) e = e->next.get();
    return *e;
  }
  // The listing lines from the first that starts with `from` on.
  std::vector<std::string> listing_from(const std::string& from) {
    const std::vector<std::string> l = deck->listing();
    std::size_t k = 0;
    while (k < l.size() && l[k].rfind(from, 0) != 0) ++k;
    return {l.begin() + std::ptrdiff_t(k), l.end()};
  }
};

}  // namespace vosk::testkit
