// A small model for the tests of the loads of a step: nodes placed by hand
// (labels 10, 20, ...), load sets with follower segments or a centrifugal
// load, their time curves, and the curve numbers that the start of a
// strategy gives them.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "loads/loa_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/hand_model.h"
#include "mainp/npo_db.h"

namespace vosk::testkit::follower {

// Nodes at xyz (only the first ndime components are used), all degrees of
// freedom free, no equations; resid, emass zero.
inline void model(int ndime, const std::vector<std::array<double, 3>>& xyz, int ntype = 0) {
  hand_model(ndime, ndime, std::vector<std::vector<int>>(xyz.size(), std::vector<int>(std::size_t(ndime), 0)), 0);
  ctrl_db::ntype = ntype;
  for (std::size_t n = 0; n < xyz.size(); ++n)
    for (int i = 0; i < ndime; ++i) {
      npo_db::coora(i + 1, int(n) + 1) = xyz[n][std::size_t(i)];
      npo_db::coord(i + 1, int(n) + 1) = xyz[n][std::size_t(i)];
    }
}

// A curve of type 1 (the constant value) or, with points, a table curve
// through the (time, value) pairs.
inline void curve(const std::string& name, double value, const std::vector<std::pair<double, double>>& points = {}) {
  auto c = std::make_unique<curv_db::curpar>();
  c->name = name;
  if (points.empty()) {
    c->dim = 5;
    c->vec = rvec(5);
    c->vec(1) = 1.0;
    c->vec(5) = value;
  } else {
    c->dim = 5 + 2 * int(points.size());
    c->vec = rvec(c->dim);
    c->vec(1) = 3.0;
    c->vec(5) = double(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
      c->vec(6 + 2 * int(k)) = points[k].first;
      c->vec(7 + 2 * int(k)) = points[k].second;
    }
  }
  c->vec(2) = 1.0;
  c->vec(4) = 1e9;
  curv_db::add_cur(std::move(c), curv_db::headcp, curv_db::tailcp);
}

// A load set at the end of the list, with its constant curve (or table).
inline loa_db::loa_set& load_set(const std::string& lbl, double factor, const std::string& fltype, double value,
                                 const std::vector<std::pair<double, double>>& points = {}) {
  auto s = loa_db::new_loas();
  s->lbl = lbl;
  s->factor = factor;
  s->fltype = fltype;
  s->flpar.ltcur = lbl;
  loa_db::loa_set* raw = s.get();
  loa_db::add_loas(std::move(s), loa_db::headls, loa_db::taills);
  ++ctrl_db::nload;
  curve(lbl, value, points);
  return *raw;
}

// A segment on internal nodes.
inline void segment(loa_db::loa_set& s, const std::vector<int>& nodes, double fload = 0.0) {
  auto g = std::make_unique<loa_db::foll_seg>();
  g->nnode = int(nodes.size());
  for (std::size_t k = 0; k < nodes.size(); ++k) g->lnofl[k] = nodes[k];
  g->fload = fload;
  loa_db::add_rec(std::move(g), s.headf, s.tailf);
  ++s.numfl;
  if (s.numfl == 1) ++loa_db::ifloa;
}

// What the start of a strategy does for the step: the curve numbers of the
// sets and of their follower curves.
inline void curves_ready() {
  curv_db::gen_curpa();
  npo_db::loass.allocate(std::max(ctrl_db::nload, 1));
  int il = 0;
  for (loa_db::loa_set* s = loa_db::headls.get(); s; s = s->next.get()) {
    npo_db::loass(++il) = curv_db::getcun(s->lbl);
    if (!s->flpar.ltcur.empty()) s->flpar.lc = curv_db::getcun(s->flpar.ltcur);
  }
}

}  // namespace vosk::testkit::follower
