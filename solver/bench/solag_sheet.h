// Sheets of n x n x layers unit hexahedra for the benchmarks of the SOLAG
// refinement: node (i, j, k) numbered 1 + i + (n + 1)(j + (n + 1) k) and
// labelled with its number, element (i, j, k) the (1 + i + n (j + n k))-th
// of the list, its bottom corners counter-clockwise from (i, j).
#pragma once

#include <memory>

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "solag/ele18_db.h"

namespace vosk::bench {

inline int solag_sheet_node(int n, int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); }

// The model's nodes: npoin, the labels and the current coordinates, the
// layers dz apart; the reference coordinates the same.
inline void solag_sheet_nodes(int n, int layers, double dz) {
  const int npoin = (n + 1) * (n + 1) * (layers + 1);
  ctrl_db::ndime = 3;
  ctrl_db::npoin = npoin;
  npo_db::label.allocate(npoin);
  npo_db::coora.allocate(3, npoin);
  for (int k = 0; k <= layers; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        const int p = solag_sheet_node(n, i, j, k);
        npo_db::label(p) = p;
        npo_db::coora(1, p) = i;
        npo_db::coora(2, p) = j;
        npo_db::coora(3, p) = dz * k;
      }
  npo_db::coord = npo_db::coora;
}

// The set of the sheet's elements with its element positions; each element
// passes through dress(e, i, j, k) after its nodes are set. turned(k) true
// turns the in-plane numbering of layer k by one corner.
template <class Dress, class Turned>
std::unique_ptr<ele18_db::ele18_set> solag_sheet_set(int n, int layers, Dress dress, Turned turned) {
  auto s = std::make_unique<ele18_db::ele18_set>();
  int count = 0;
  for (int k = 0; k < layers; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        std::unique_ptr<ele18_db::ele18> e;
        ele18_db::new_ele18e(e);
        e->numel = ++count;
        const int c[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
        const int shift = turned(k) ? 1 : 0;
        for (int a = 0; a < 4; ++a) {
          const int b = (a + shift) % 4;
          e->lnods(a + 1) = solag_sheet_node(n, c[b][0], c[b][1], k);
          e->lnods(a + 5) = solag_sheet_node(n, c[b][0], c[b][1], k + 1);
        }
        dress(*e, i, j, k);
        ele18_db::add_ele18e(std::move(e), s->head, s->tail);
      }
  s->nelem = count;
  ele18_db::updatepelems18(*s);
  return s;
}

inline std::unique_ptr<ele18_db::ele18_set> solag_sheet_set(int n, int layers) {
  return solag_sheet_set(n, layers, [](ele18_db::ele18&, int, int, int) {}, [](int) { return false; });
}

}  // namespace vosk::bench
