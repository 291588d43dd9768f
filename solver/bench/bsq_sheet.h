// A BSQ set of the cells of a sheet of nx x ny squares whose nodes are
// numbered row by row from 1 (sheet_grid.h), on section 1 with the input's
// default stabilisation and logarithmic strains, its patch search and
// initial geometry taken on npo_db::coord, added to the BSQ sets.
#pragma once

#include <memory>
#include <string>

#include "bsq/ele25_db.h"
#include "mainp/npo_db.h"
#include "sheet_grid.h"

namespace vosk::bench {

inline ele25_db::ele25_set* bsq_sheet(int nx, int ny, const std::string& name) {
  auto set = ele25_db::new_ele25();
  set->sname = name;
  set->logst = true;
  set->stabs = 0.15;
  set->stabb = 0.05;
  int label = 0;
  for_each_grid_quad(nx, ny, [&](const int* v) {
    auto e = ele25_db::new_ele25e();
    e->numel = ++label;
    e->matno = 1;
    for (int k = 1; k <= 4; ++k) e->lnods(k) = v[k - 1];
    ele25_db::add_ele25e(std::move(e), set->head, set->tail);
  });
  set->nelem = label;
  ele25_db::updatepelems25(*set);
  ele25_db::ele25_set* s = set.get();
  ele25_db::add_ele25(std::move(set), ele25_db::head, ele25_db::tail);
  ele25_db::nghb25(s->lside, s->nelem, s->nbs, s->head.get(), s->bhead, s->btail);
  ele25_db::gaus25(*s, npo_db::coord, npo_db::iffix);
  return s;
}

}  // namespace vosk::bench
