// Envelope Cholesky factorisation (envelope_cholesky.h).
#include "remesh/envelope_cholesky.h"

#include <algorithm>
#include <cmath>

namespace vosk {

// Lays out an empty matrix, so it comes before add, factor and solve, and again before a new
// matrix is added, since factor overwrites the values. After false the row offsets are new but the
// value storage is not, so the object must not be filled.
bool envelope_cholesky::order(const std::vector<std::vector<int>>& adj, const std::vector<int>& last,
                              std::size_t max_entries) {
  const int n = int(adj.size());
  std::vector<std::vector<int>> g(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    for (const int j : adj[std::size_t(i)])
      if (j >= 0 && j < n && j != i) {
        g[std::size_t(i)].push_back(j);
        g[std::size_t(j)].push_back(i);
      }
  // Couplings were entered in both directions, so one listed by both unknowns appears twice;
  // duplicates would inflate the degrees.
  for (std::vector<int>& v : g) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
  }
  std::vector<char> late(std::size_t(n), 0), seen(std::size_t(n), 0);
  for (const int u : last)
    if (u >= 0 && u < n) late[std::size_t(u)] = 1;
  // degrees among the unknowns that are ordered by their couplings
  std::vector<int> degree(std::size_t(n), 0);
  for (int i = 0; i < n; ++i)
    for (const int j : g[std::size_t(i)]) degree[std::size_t(i)] += late[std::size_t(j)] ? 0 : 1;

  // Cuthill-McKee from an unknown of least degree of each part, the
  // neighbours of each unknown in increasing degree; then reversed.
  std::vector<int> seq;
  seq.reserve(std::size_t(n));
  std::vector<int> next;
  for (;;) {
    int start = -1;
    // Each pass starts one connected part; an unknown without couplings forms a part of its own.
    for (int i = 0; i < n; ++i)
      if (!late[std::size_t(i)] && !seen[std::size_t(i)] &&
          (start < 0 || degree[std::size_t(i)] < degree[std::size_t(start)]))
        start = i;
    if (start < 0) break;
    std::size_t head = seq.size();
    seq.push_back(start);
    seen[std::size_t(start)] = 1;
    while (head < seq.size()) {
      // seq is also the queue of the breadth-first walk: head moves over entries whose neighbours
      // are still to be appended.
      const int u = seq[head++];
      next.clear();
      for (const int j : g[std::size_t(u)])
        if (!late[std::size_t(j)] && !seen[std::size_t(j)]) {
          // Marked when queued rather than when visited, otherwise two neighbours could both
          // append it.
          seen[std::size_t(j)] = 1;
          next.push_back(j);
        }
      std::stable_sort(next.begin(), next.end(),
                       [&](int a, int b) { return degree[std::size_t(a)] < degree[std::size_t(b)]; });
      seq.insert(seq.end(), next.begin(), next.end());
    }
  }
  // Reversed before the unknowns of last are appended, so that these stay at the end in their
  // given order.
  std::reverse(seq.begin(), seq.end());
  for (const int u : last)
    if (u >= 0 && u < n && !seen[std::size_t(u)]) {
      seen[std::size_t(u)] = 1;
      seq.push_back(u);
    }

  pos_.assign(std::size_t(n), 0);
  for (int p = 0; p < n; ++p) pos_[std::size_t(seq[std::size_t(p)])] = p;
  first_.assign(std::size_t(n), 0);
  row_.assign(std::size_t(n) + 1, 0);
  for (int p = 0; p < n; ++p) {
    const int u = seq[std::size_t(p)];
    // Starting from p leaves later neighbours to their own rows. For a chain 0-1-2 the order is 2,
    // 1, 0 and the rows hold 1, 2 and 2 values.
    int f = p;
    for (const int j : g[std::size_t(u)]) f = std::min(f, pos_[std::size_t(j)]);
    first_[std::size_t(p)] = f;
    row_[std::size_t(p) + 1] = row_[std::size_t(p)] + std::size_t(p - f + 1);
  }
  outside_ = false;
  if (row_.back() > max_entries) return false;
  values_.assign(row_.back(), 0.0);
  work_.assign(std::size_t(n), 0.0);
  return true;
}

// Takes the caller's numbering. A pair outside the envelope is dropped, and factor then returns
// false until order is called again.
void envelope_cholesky::add(int i, int j, double v) {
  int r = pos_[std::size_t(i)], c = pos_[std::size_t(j)];
  if (c > r) std::swap(r, c);
  if (c < first_[std::size_t(r)]) {
    outside_ = true;  // a coupling the order was not told of
    return;
  }
  at(r, c) += v;
}

// Works row by row, each row using the finished ones above it. The matrix with rows (4, 2) and (2,
// 5) becomes the factor rows (2) and (1, 2). After false the values may be partly overwritten.
bool envelope_cholesky::factor() {
  const int n = int(first_.size());
  if (outside_) return false;
  for (int r = 0; r < n; ++r) {
    const int fr = first_[std::size_t(r)];
    double* lr = &values_[row_[std::size_t(r)]];  // lr[k - fr]: column k of row r
    for (int c = fr; c < r; ++c) {
      // Columns before k0 are zero in at least one of the two rows, so the product starts where
      // both are stored.
      const int fc = first_[std::size_t(c)], k0 = std::max(fr, fc);
      const double* lc = &values_[row_[std::size_t(c)]];
      const double* a = lr + (k0 - fr);
      const double* b = lc + (k0 - fc);
      double s = lr[c - fr];
      for (int k = 0; k < c - k0; ++k) s -= a[k] * b[k];
      lr[c - fr] = s / lc[c - fc];
    }
    const double a = lr[r - fr];
    double d = a;
    for (int k = 0; k < r - fr; ++k) d -= lr[k] * lr[k];
    // The bound is relative to the diagonal before elimination, and the negated comparison also
    // rejects NaN.
    if (!(d > 1.0e-13 * std::abs(a)) || !std::isfinite(d)) return false;
    lr[r - fr] = std::sqrt(d);
  }
  return true;
}

// Needs a successful factor. The work vector belongs to the object, so only one solve may run on
// it at a time.
void envelope_cholesky::solve(std::vector<double>& x) const {
  const int n = int(first_.size());
  std::vector<double>& w = work_;
  for (int u = 0; u < n; ++u) w[std::size_t(pos_[std::size_t(u)])] = x[std::size_t(u)];
  // Forward substitution: with the factor rows (2) and (1, 2), the right side (6, 7) gives w = (3,
  // 2).
  for (int r = 0; r < n; ++r) {
    const int fr = first_[std::size_t(r)];
    const double* lr = &values_[row_[std::size_t(r)]];
    const double* wf = &w[std::size_t(fr)];
    double s = w[std::size_t(r)];
    for (int k = 0; k < r - fr; ++k) s -= lr[k] * wf[k];
    w[std::size_t(r)] = s / lr[r - fr];
  }
  // Row r of the factor is column r of its transpose, so each solved value is at once subtracted
  // from the earlier entries. From (3, 2) this gives 1 for the last, then (3 - 1) / 2 = 1.
  for (int r = n - 1; r >= 0; --r) {
    const int fr = first_[std::size_t(r)];
    const double* lr = &values_[row_[std::size_t(r)]];
    const double v = w[std::size_t(r)] / lr[r - fr];
    w[std::size_t(r)] = v;
    double* wf = &w[std::size_t(fr)];
    for (int k = 0; k < r - fr; ++k) wf[k] -= lr[k] * v;
  }
  for (int u = 0; u < n; ++u) x[std::size_t(u)] = w[std::size_t(pos_[std::size_t(u)])];
}

}  // namespace vosk
