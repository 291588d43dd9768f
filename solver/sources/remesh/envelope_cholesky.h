// A sparse symmetric positive definite system solved by a Cholesky
// factorisation in envelope form, factored once and solved for many right
// sides: the balance of a remeshed set solves the same system in every one
// of its passes.
//
// The unknowns are ordered by reverse Cuthill-McKee over their couplings,
// so that the envelope of each row stays near the diagonal; unknowns that
// couple to a large part of the set (the reaction of a held run, the mean
// stress) go last, where their long rows cost their length only.
#pragma once

#include <cstddef>
#include <vector>

namespace vosk {

class envelope_cholesky {
 public:
  // The couplings of n unknowns: adj[i] lists the unknowns that share a
  // term with i (either way round, i itself not needed); the unknowns of
  // last go after all others, in their given order. Returns false when the
  // envelope would hold more than max_entries values.
  bool order(const std::vector<std::vector<int>>& adj, const std::vector<int>& last, std::size_t max_entries);

  // a(i, j) += v for unknowns i, j within the envelope (the lower triangle
  // is kept; (i, j) and (j, i) are one entry, so add each pair once).
  void add(int i, int j, double v);

  // The factorisation in place; false when a pivot is not positive (the
  // matrix is singular or not positive definite within rounding).
  bool factor();

  // x := a^-1 x.
  void solve(std::vector<double>& x) const;

  std::size_t entries() const { return values_.size(); }

 private:
  std::vector<int> pos_;          // place of each unknown in the order
  std::vector<int> first_;        // first column of each row of the envelope
  std::vector<std::size_t> row_;  // offset of each row's first value
  std::vector<double> values_;    // rows from first_ to the diagonal
  mutable std::vector<double> work_;
  bool outside_ = false;  // an entry was added outside the envelope
  double& at(int r, int c) { return values_[row_[std::size_t(r)] + std::size_t(c - first_[std::size_t(r)])]; }
};

}  // namespace vosk
