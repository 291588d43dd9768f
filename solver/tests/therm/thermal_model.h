// Small thermal models for the tests of the temperature conditions: nodes
// by label, the codes a heat element set would leave, and the fixed list
// and prescribed sets filled directly through the list operations.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "therm/ift_db.h"

namespace vosk::testkit {

// Nodes with the given ascending labels, ndoft temperatures each, every
// code 1 (no heat element touches them).
inline void thermal_nodes(std::initializer_list<int> labels, int ndoft) {
  const int n = int(labels.size());
  ctrl_db::npoin = n;
  ctrl_db::ndoft = ndoft;
  npo_db::label.allocate(n);
  int i = 0;
  for (int l : labels) npo_db::label(++i) = l;
  npo_db::iftmp.allocate(ndoft, n);
  npo_db::iftmp.fill(1);
}

inline void fixed_node(int label, std::vector<int> flags, std::vector<double> vals) {
  auto r = std::make_unique<ift_db::ift_nod>();
  r->ifix(1) = label;
  for (std::size_t j = 0; j < flags.size(); ++j) r->ifix(int(j) + 2) = flags[j];
  for (std::size_t j = 0; j < vals.size(); ++j) r->val(int(j) + 1) = vals[j];
  ift_db::add_ift(std::move(r), ift_db::head, ift_db::tail);
  ++ift_db::nift;
}

inline void prescribed_set(const std::string& name, double factor,
                           std::vector<std::pair<int, std::vector<double>>> nodes) {
  auto s = std::make_unique<ift_db::rpt_set>();
  s->lc = name;
  s->factor = factor;
  for (auto& [label, v] : nodes) {
    auto p = std::make_unique<ift_db::rpt_nod>();
    p->node = label;
    for (std::size_t j = 0; j < v.size(); ++j) p->v(int(j) + 1) = v[j];
    ift_db::add_rptn(std::move(p), s->head, s->tail);
    ++s->nrv;
  }
  ift_db::add_rpts(std::move(s), ift_db::headv, ift_db::tailv);
  ++ift_db::npret;
}

inline std::vector<int> codes() { return {npo_db::iftmp.begin(), npo_db::iftmp.end()}; }

}  // namespace vosk::testkit
