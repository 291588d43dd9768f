// The small sheet of the cutting tests: a grid of nx x ny nodes at unit
// spacing in the x-y plane, labels 10, 20, ... (node (i, j) at x = i, y = j
// has the internal number 1 + i + nx*j), and, of type 12, one element set
// "SHEET" of two triangles per square, square by square along x then y:
// for the square with corners a (lower left), b (lower right), c (upper
// left), d (upper right) the triangles (a b d) and (a d c). Further nodes
// (the ends of cutting lines off the sheet) follow the grid. The set
// records the element codes the cut hands it and answers the tasks it is
// told to.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/hand_model.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"

namespace vosk::testkit::cutting {

struct sheet_state {
  std::vector<std::array<int, 3>> elements;
  std::vector<int> codes;  // the codes of the last "CUTTIN"
  bool cuttin = true;      // the set answers "CUTTIN"
  bool eorder = true;      // the set answers "EORDER"
  int eorders = 0;         // "EORDER" requests answered
};
inline sheet_state sheet;

inline void sheet_set(etask t, const elemnt_args& a) {
  if (trim(a.name) != "SHEET") return;
  if (t == etask::SURFAC) {
    cont_srf& s = *surf_db::surfa;
    surf_db::delete_seg(s.head, s.tail);
    for (const auto& e : sheet.elements) {
      auto g = surf_db::new_seg();
      for (int k = 1; k <= 3; ++k) g->nodes(k) = e[std::size_t(k - 1)];
      surf_db::add_seg(std::move(g), s.head, s.tail);
    }
    s.nelem = int(sheet.elements.size());
    if (a.flag2) *a.flag2 = true;
  } else if (t == etask::CUTTIN && sheet.cuttin) {
    sheet.codes.clear();
    if (a.ivect)
      for (int e = 1; e <= a.ivect->size(); ++e) sheet.codes.push_back((*a.ivect)(e));
    if (a.flag2) *a.flag2 = true;
  } else if (t == etask::EORDER && sheet.eorder) {
    ++sheet.eorders;
    if (a.flag2) *a.flag2 = true;
  }
}

// extra: plan positions of the further nodes (z = 0).
inline void grid(int nx, int ny, const std::vector<std::array<double, 2>>& extra = {}) {
  const int ng = nx * ny;
  const int npoin = ng + int(extra.size());
  hand_model(3, 3, std::vector<std::vector<int>>(std::size_t(npoin), std::vector<int>(3, 0)), 0);
  for (int n = 1; n <= npoin; ++n) {
    const bool on = n <= ng;
    npo_db::coora(1, n) = on ? (n - 1) % nx : extra[std::size_t(n - ng - 1)][0];
    npo_db::coora(2, n) = on ? (n - 1) / nx : extra[std::size_t(n - ng - 1)][1];
    npo_db::coora(3, n) = 0.0;
  }
  npo_db::coord = npo_db::coora;
  npo_db::coorc = npo_db::coora;
  sheet = sheet_state{};
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      const int a = 1 + i + nx * j, b = a + 1, c = a + nx, d = c + 1;
      sheet.elements.push_back({a, b, d});
      sheet.elements.push_back({a, d, c});
    }
  esets_db::nelms(12) = 1;
  esets_db::elsets();
  elemnt_table::elem(12) = &sheet_set;
}

}  // namespace vosk::testkit::cutting
