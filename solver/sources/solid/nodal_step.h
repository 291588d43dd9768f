// The stable step of a set from its elements' own steps and their shares
// of the nodal masses.
//
// Each element e has a stable step dt_e of its own (its highest frequency
// with its own lumped masses m_en at its nodes). In a mesh a node carries
// the masses of all its elements, which share it out: element e takes W_en
// = M_n (m_en / dt_e^2) / D_n of the node's mass M_n = sum_e m_en, D_n =
// sum_e m_en / dt_e^2, in proportion to its demand on it (the shares add
// up to the nodal masses). An element's step grows with the root of the
// harmonic mean of its shares over its own masses (grown_step2): a short element
// amid long ones, whose nodes carry their mass, takes a longer step, the
// long ones a shorter one; a lone element, or a mesh of equal elements,
// keeps its own. Translational and rotational masses share apart (kind 0
// and 1), each by its own demands.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace vosk {

class nodal_step_shares {
 public:
  // Nodes 1 to npoin, every entry cleared.
  void start(int npoin) {
    const std::size_t n = 4 * (std::size_t(std::max(npoin, 0)) + 1);
    if (sums_.size() < n) sums_.resize(n);
    std::fill(sums_.begin(), sums_.begin() + std::ptrdiff_t(n), 0.0);
    used_ = n;
  }
  // Element mass m of kind (0 translation, 1 rotation) at node, its
  // element's squared step dt2 (> 0).
  void add(int node, int kind, double m, double dt2) {
    if (!(m > 0.0) || !(dt2 > 0.0) || node < 1) return;
    const std::size_t at = 4 * std::size_t(node) + 2 * std::size_t(kind);
    if (at + 1 >= used_) return;
    sums_[at] += m;
    sums_[at + 1] += m / dt2;
  }
  // The share W of node's mass (kind as for add) of an element that added
  // the mass m there with the squared step dt2.
  double share(int node, int kind, double m, double dt2) const {
    if (!(m > 0.0) || !(dt2 > 0.0) || node < 1) return 0.0;
    const std::size_t at = 4 * std::size_t(node) + 2 * std::size_t(kind);
    if (at + 1 >= used_ || !(sums_[at + 1] > 0.0)) return m;
    return sums_[at] * m / (dt2 * sums_[at + 1]);
  }

  // Shares in proportion to another weight than m / dt2 (weight >= 0):
  // element mass m (>= 0: an element that reaches a node beyond its own
  // adds none there) of kind at node, its weight there; then the share of
  // that element, the node's mass times its weight over the node's sum of
  // weights (its own mass where the node has no weight).
  void add_weighted(int node, int kind, double m, double weight) {
    if (node < 1) return;
    const std::size_t at = 4 * std::size_t(node) + 2 * std::size_t(kind);
    if (at + 1 >= used_) return;
    if (m > 0.0) sums_[at] += m;
    if (weight > 0.0) sums_[at + 1] += weight;
  }
  double weighted_share(int node, int kind, double m, double weight) const {
    if (node < 1) return 0.0;
    const std::size_t at = 4 * std::size_t(node) + 2 * std::size_t(kind);
    if (at + 1 >= used_ || !(sums_[at + 1] > 0.0)) return m > 0.0 ? m : 0.0;
    return weight > 0.0 ? sums_[at] * weight / sums_[at + 1] : 0.0;
  }

  // The squared step of an element of squared step dt2 whose masses m[k] of
  // one kind sit at nodes[k] (k < n): dt2 times the harmonic mean of its
  // shares over its own masses, weighted by them; dt2 itself where it has
  // no mass there.
  double grown_step2(const int* nodes, const double* m, int n, int kind, double dt2) const {
    double own = 0.0, inv = 0.0;
    for (int k = 0; k < n; ++k) {
      const double w = share(nodes[k], kind, m[k], dt2);
      if (!(w > 0.0)) continue;
      own += m[k];
      inv += m[k] * m[k] / w;
    }
    return own > 0.0 ? dt2 * own / inv : dt2;
  }

 private:
  std::vector<double> sums_;  // per node: M and D of the translations, then of the rotations
  std::size_t used_ = 0;
};

}  // namespace vosk
