// The PRISM tests: blocks of cells split into two prisms each, PRISM sets
// laid out by hand with their geometry, the materials and sections of the
// TETRA force tests (read by the material input) with three laminates
// more, and the forces of a set at the current coordinates.
#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "prism/ele16_db.h"
#include "tetra/tetra_forces_fixture.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

namespace vosk::testkit {

using prism_nodes6 = std::array<int, 6>;

// A block of nx x ny x nz cells of sides hx, hy, hz, each cell split into
// the prisms (i, j), (i + 1, j), (i + 1, j + 1) and (i, j), (i + 1, j + 1),
// (i, j + 1) over its bottom face, their tops one layer up. Node (i, j, k)
// has the number 1 + i + (nx + 1) (j + (ny + 1) k) and the label ten times
// that.
struct prism_block {
  int nx = 1, ny = 1, nz = 1;
  double hx = 1.0, hy = 1.0, hz = 1.0;
  std::vector<tpoint> pts;
  std::vector<int> labels;
  std::vector<prism_nodes6> elems;

  prism_block(int x, int y, int z, double sx = 1.0, double sy = 1.0, double sz = 1.0)
      : nx(x), ny(y), nz(z), hx(sx), hy(sy), hz(sz) {
    for (int k = 0; k <= nz; ++k)
      for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
          pts.push_back({i * hx, j * hy, k * hz});
          labels.push_back(10 * node(i, j, k));
        }
    for (int k = 0; k < nz; ++k)
      for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
          const int tri[2][3][2] = {{{i, j}, {i + 1, j}, {i + 1, j + 1}}, {{i, j}, {i + 1, j + 1}, {i, j + 1}}};
          for (const auto& t : tri) {
            prism_nodes6 e{};
            for (int a = 0; a < 3; ++a) {
              e[std::size_t(a)] = node(t[a][0], t[a][1], k);
              e[std::size_t(a + 3)] = node(t[a][0], t[a][1], k + 1);
            }
            elems.push_back(e);
          }
        }
  }
  int node(int i, int j, int k) const { return 1 + i + (nx + 1) * (j + (ny + 1) * k); }
  void make_nodes() const { tetra_nodes(labels, pts); }
};

// A PRISM set named name of the given elements (internal node numbers,
// labels from 1, section position matno), appended to the module's list,
// its geometry computed from the reference coordinates.
inline ele16_db::ele16_set& prism_set(const std::string& name, const std::vector<prism_nodes6>& elems, int matno,
                                      bool small = false) {
  auto s = std::make_unique<ele16_db::ele16_set>();
  s->sname = name;
  s->ngaus = 2;
  s->btscal = 1.0;
  s->small = small;
  for (std::size_t k = 0; k < elems.size(); ++k) {
    std::unique_ptr<ele16_db::ele16> e;
    ele16_db::new_ele16e(e);
    e->numel = int(k) + 1;
    e->matno = matno;
    for (int i = 1; i <= 6; ++i) e->lnods(i) = elems[k][std::size_t(i - 1)];
    ele16_db::add_ele16e(std::move(e), s->head, s->tail);
  }
  s->nelem = int(elems.size());
  int istop = 0;
  ele16_db::gaus16(s->head.get(), npo_db::coord, istop, s->gauss, s->angdf, 2, 0);
  EXPECT_EQ(istop, 0);
  ele16_db::ele16_set& r = *s;
  ele16_db::add_ele16(std::move(s), ele16_db::head, ele16_db::tail);
  esets_db::nelms(16) += 1;
  esets_db::elsets();
  return r;
}

// The TETRA deck with three laminates more: 12 one layer of the damage
// material 5, 13 two layers of half its thickness each, 14 two layers of
// the orthotropic material 3 (elastic: its homogenised matrix is that of
// material 3).
inline std::string prism_deck() {
  std::string d = tetra_deck;
  const std::string more =
      "DEFINITION: SECNO = 12, SECTYP = SOLID\nTHICK 0 NLAYR 1\nNUMAT 5 THICKL 1\n"
      "DEFINITION: SECNO = 13, SECTYP = SOLID\nTHICK 0 NLAYR 2\nNUMAT 5 THICKL 0.5\nNUMAT 5 THICKL 0.5\n"
      "DEFINITION: SECNO = 14, SECTYP = SOLID\nTHICK 0 NLAYR 2\nNUMAT 3 THICKL 1\nNUMAT 3 THICKL 1\n";
  d.insert(d.find("END_SECTION"), more);
  return d;
}

struct prism_forces_fixture : ::testing::Test {
  std::unique_ptr<card_deck> deck;
  prism_forces_fixture() { fresh(); }
  ~prism_forces_fixture() override {
    gvar_db::updiv = true;
    gvar_db::elastic = false;
    gvar_db::newiv = false;
  }
  void fresh() {
    deck.reset();
    deck = std::make_unique<card_deck>(prism_deck());
    read_materials();
    gvar_db::updiv = true;
    gvar_db::elastic = false;
    gvar_db::newiv = false;
  }
  // The block's nodes (node n moved by jiggle (sin 3n, sin 5n, sin 7n): a
  // distorted mesh) and its set of section position sec.
  ele16_db::ele16_set& block(const prism_block& b, int sec, bool small = false, double jiggle = 0.0) {
    b.make_nodes();
    for (int n = 1; n <= ctrl_db::npoin; ++n)
      for (int i = 1; i <= 3; ++i) npo_db::coord(i, n) += jiggle * std::sin((2 * i + 1) * n);
    npo_db::coora = npo_db::coord;
    return prism_set("BLOCK", b.elems, sec, small);
  }
};

// The internal forces of a set at the current coordinates (ierr its flag).
inline rmat prism_forces(ele16_db::ele16_set& s, double ttime = 0.0, int* ierr_out = nullptr) {
  npo_db::resid.fill(0.0);
  int ierr = 0;
  ele16_db::prepare16(s);
  ele16_db::resv16(s, npo_db::coora, npo_db::resid, ierr, ttime, s.small, s.ngaus);
  if (ierr_out)
    *ierr_out = ierr;
  else
    EXPECT_EQ(ierr, 0);
  return npo_db::resid;
}

}  // namespace vosk::testkit
