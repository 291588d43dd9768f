// Triangle-table kernels shared by contact algorithms 3 and 4.
#include "cont4/surface_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

// Entry 0 is padding so that vertices keep their 1-based numbers. Applied twice it gives the end
// of a side: for side 2 the start is vertex 3 and the end is vertex 1.
constexpr int sk_nxn[4] = {0, 2, 3, 1};  // the next vertex, 1-based

double sk_dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// A node-to-triangle table is built first, so each side searches just the triangles around its
// start node instead of the whole surface.
void link_shared_sides(int nsegm, const imat& lcseg, imat& nhseg, imat* nhsegside) {
  for (int s = 1; s <= nsegm; ++s)
    for (int k = 1; k <= 3; ++k) {
      nhseg(k, s) = 0;
      if (nhsegside) (*nhsegside)(k, s) = 0;
    }
  // The node range below starts from triangle 1, so an empty surface has to leave here.
  if (nsegm < 1) return;

  // The triangles of each node in triangle order, over the range of node
  // numbers, as one table of offsets (no bound on a node's triangles).
  int nmin = lcseg(1, 1), nmax = lcseg(1, 1);
  for (int s = 1; s <= nsegm; ++s)
    for (int k = 1; k <= 3; ++k) {
      nmin = std::min(nmin, lcseg(k, s));
      nmax = std::max(nmax, lcseg(k, s));
    }
  // Counts go in one slot late, so the running sum turns first[i] into the start of node nmin + i
  // and first[i + 1] into its end. Nodes used 1, 2 and 1 times give 0, 1, 2, 1 and then 0, 1, 3,
  // 4.
  std::vector<int> first(std::size_t(nmax - nmin) + 2, 0);
  for (int s = 1; s <= nsegm; ++s)
    for (int k = 1; k <= 3; ++k) ++first[std::size_t(lcseg(k, s) - nmin) + 1];
  for (std::size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
  // fill advances as triangles are placed, while first must keep the starts for the search below.
  // Placing them in ascending order is what makes the first match the lowest triangle number.
  std::vector<int> fill(first.begin(), first.end() - 1), segs(std::size_t(3) * std::size_t(nsegm));
  for (int s = 1; s <= nsegm; ++s)
    for (int k = 1; k <= 3; ++k) segs[std::size_t(fill[std::size_t(lcseg(k, s) - nmin)]++)] = s;

  // pending: the triangle has not been the current one yet.
  std::vector<char> pending(std::size_t(nsegm) + 1, 1);
  for (int b = 1; b <= nsegm; ++b) {
    // Cleared before the sides are tried, so a triangle cannot become its own neighbour.
    pending[std::size_t(b)] = 0;
    for (int v = 1; v <= 3; ++v) {
      if (nhseg(v, b) != 0) continue;
      const int h = lcseg(sk_nxn[v], b), w = lcseg(sk_nxn[sk_nxn[v]], b);  // side v runs from h to w
      const std::size_t hi = std::size_t(h - nmin);
      bool linked = false;
      for (int q = first[hi]; q < first[hi + 1] && !linked; ++q) {
        const int g = segs[std::size_t(q)];
        if (!pending[std::size_t(g)]) continue;
        for (int j = 1; j <= 3; ++j) {
          if (nhseg(j, g) != 0) continue;
          // Triangles (1,2,3) and (3,2,4) match: side 1 of the first runs 2 to 3 and side 3 of the
          // second runs 3 to 2. Two triangles that run the side the same way stay unlinked.
          if (lcseg(sk_nxn[j], g) == w && lcseg(sk_nxn[sk_nxn[j]], g) == h) {
            nhseg(v, b) = g;
            nhseg(j, g) = b;
            if (nhsegside) {
              (*nhsegside)(v, b) = j;
              (*nhsegside)(j, g) = v;
            }
            linked = true;
            break;
          }
        }
      }
    }
  }
}

// The free sides are counted before they are stored, so ni is allocated once at its exact size.
// Four rows are written in any case, so rows must be at least 4.
int border_sides(int nsegm, const imat& lcseg, const imat& nhseg, int rows, imat& ni) {
  int ns = 0;
  for (int s = 1; s <= nsegm; ++s)
    for (int k = 1; k <= 3; ++k) ns += nhseg(k, s) == 0;
  ni.allocate(rows, ns);
  int p = 0;
  for (int s = 1; s <= nsegm; ++s)
    for (int k = 1; k <= 3; ++k) {
      if (nhseg(k, s) != 0) continue;
      ++p;
      ni(1, p) = s;
      ni(2, p) = k;
      ni(3, p) = lcseg(sk_nxn[k], s);
      ni(4, p) = lcseg(sk_nxn[sk_nxn[k]], s);
      if (rows >= 5) ni(5, p) = lcseg(k, s);
    }
  return ns;
}

// x and npo_db::coora each receive the same increment, so passing coora itself as x would move the
// nodes twice.
void offset_surface_nodes(double offset, const rmat& xm, const imat& lcseg, int nsegm, int np, rmat& x) {
  rmat v(3, np);
  for (int s = 1; s <= nsegm; ++s) {
    const int n[3] = {lcseg(1, s), lcseg(2, s), lcseg(3, s)};
    double e[3][3];  // e1 = x2 - x1, e2 = x3 - x2, e3 = x1 - x3
    for (int a = 0; a < 3; ++a)
      for (int k = 0; k < 3; ++k) e[a][k] = xm(k + 1, n[(a + 1) % 3]) - xm(k + 1, n[a]);
    // The edges sum to zero, so e2 x e3 equals e1 x e2, the right-hand normal with twice the area
    // as its length.
    const double t0[3] = {e[1][1] * e[2][2] - e[1][2] * e[2][1], e[1][2] * e[2][0] - e[1][0] * e[2][2],
                          e[1][0] * e[2][1] - e[1][1] * e[2][0]};
    const double tl = std::sqrt(sk_dot(t0, t0));
    const double l1 = std::sqrt(sk_dot(e[0], e[0])), l2 = std::sqrt(sk_dot(e[1], e[1])),
                 l3 = std::sqrt(sk_dot(e[2], e[2]));
    // The edges run head to tail, so the interior angle lies between one edge and the reverse of
    // the other, hence the minus sign.
    const double a1 = std::acos(-sk_dot(e[2], e[0]) / (l3 * l1)), a2 = std::acos(-sk_dot(e[0], e[1]) / (l1 * l2));
    const double ang[3] = {a1, a2, 3.14159 - a1 - a2};  // the decimal constant, not the full value of pi
    // Weighting by angle keeps the normal independent of how a face is split: two 45 degree
    // corners add as much as one of 90.
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) v(k + 1, n[c]) += ang[c] * (t0[k] / tl);
  }
  // Every sum is complete before any node moves, so xm may be x.
  for (int i = 1; i <= np; ++i) {
    const double l = std::sqrt(v(1, i) * v(1, i) + v(2, i) * v(2, i) + v(3, i) * v(3, i));
    // A zero sum has no direction, and the division below would fail on it.
    if (l == 0.0) continue;
    for (int k = 1; k <= 3; ++k) {
      const double d = (offset / l) * v(k, i);
      x(k, i) += d;
      npo_db::coora(k, i) += d;
    }
  }
}

void aspect_ratio_check(int nsegm, int nnseg, const imat& lnods, const rmat& x, const ivec& label, int value_width,
                        int max_width) {
  if (nnseg != 3) return;
  int count = 0;
  double worst = 0.0;
  for (int i = 1; i <= nsegm; ++i) {
    const int n[3] = {lnods(1, i), lnods(2, i), lnods(3, i)};
    double s[3][3], l[3];
    for (int a = 0; a < 3; ++a) {
      const int b = (a + 1) % 3;  // side a + 1 runs from corner a to corner b
      for (int k = 0; k < 3; ++k) s[a][k] = x(k + 1, n[b]) - x(k + 1, n[a]);
      l[a] = std::sqrt(sk_dot(s[a], s[a]));
    }
    int j = 0;  // the first longest side
    for (int a = 1; a < 3; ++a)
      if (l[a] > l[j]) j = a;
    const int k = (j + 1) % 3;  // the side after it
    const double lmax = l[j];
    // Side k starts where side j ends, so taking its projection on j away leaves the height
    // vector. Corners (0,0), (30,0), (15,1) give f = -450/900 = -0.5, the remainder (0,1) and a
    // ratio of 30, which is reported.
    const double f = sk_dot(s[j], s[k]) / (lmax * lmax);
    double h2 = 0.0;
    for (int c = 0; c < 3; ++c) {
      const double hc = s[k][c] - f * s[j][c];
      h2 += hc * hc;
    }
    // Distinct corners in line with a height of exactly zero give an infinite ratio, which passes
    // the limit and is reported.
    const double ratio = lmax / std::sqrt(h2);
    // Three coincident corners give no finite ratio and are not reported.
    if (!(ratio > 25.0)) continue;
    wline(lispa0::lures, " WARNING: Aspect ratio excessive in segment" + fmt::I(i, 7) + fmt::I(label(n[0]), 7) +
                             fmt::I(label(n[1]), 7) + fmt::I(label(n[2]), 7) + " Value: " +
                             fmt::F(ratio, value_width, 2));
    wline(lispa0::lures, std::string(20, ' ') + "Internal " + fmt::I(n[0], 7) + fmt::I(n[1], 7) + fmt::I(n[2], 7));
    ++count;
    worst = std::max(worst, ratio);
  }
  if (count > 0) {
    fio::screen(" WARNING: Aspect ratio excessive in" + fmt::I(count, 5) + " segments");
    fio::screen(" Maximum Aspect Ratio detected" + fmt::F(worst, max_width, 1) + " See .rsn file for details");
  }
}

// Side k lies opposite vertex k, so one exchange serves both vertex and neighbour tables: column
// (4,7,9) becomes (4,9,7). to is released before from is tested, so they must be different tables.
void reversed_rows(const imat& from, imat& to, int n) {
  constexpr int row[3] = {1, 3, 2};
  to.deallocate();
  if (!from.allocated()) return;
  to.allocate(3, n);
  for (int j = 1; j <= n; ++j)
    for (int k = 1; k <= 3; ++k) to(k, j) = from(row[k - 1], j);
}

}  // namespace vosk
