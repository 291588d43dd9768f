// The stress integrals of a remeshed set (stress_integrals.h).
#include "remesh/stress_integrals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "auxil/shape_functions.h"
#include "remesh/envelope_cholesky.h"
#include "tr2d/tri2d_db.h"
#include "tr2d/tri2d_remesh.h"

namespace vosk {

namespace {

// One Gauss point of a plane element: its volume (times the radius in
// axisymmetry, without 2 pi), the radius r, and (quadrilaterals) its shape
// functions and their x and y derivatives at the element's nodes.
struct plane_point {
  double vol = 0.0, r = 1.0;
  double n[4] = {}, dx[4] = {}, dy[4] = {};
};

// fn(e, g, point) for the ng points of each of the ne elements, in the
// order of point_volumes; points of a degenerate element (no area) get the
// volume 0 and no derivatives.
template <class F>
void each_point(const rmat& x, const imat& lnods, int ne, int ng, bool axisym, F&& fn) {
  const int nnode = int(lnods.size(1));
  for (int e = 1; e <= ne; ++e) {
    double px[4], py[4];
    for (int m = 0; m < nnode && m < 4; ++m) {
      px[m] = x(1, lnods(m + 1, e));
      py[m] = x(2, lnods(m + 1, e));
    }
    if (nnode == 3) {
      plane_point p;  // its volume only: TR2D's strain is its patch's
      p.r = axisym ? (px[0] + px[1] + px[2]) / 3.0 : 1.0;
      p.vol = 0.5 * ((px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0])) * p.r;
      fn(e, 1, p);
      continue;
    }
    // the quadrilateral's own rule and shape functions (QUAD4's order of
    // points: the first coordinate outer)
    const int n1 = ng == 1 ? 1 : 2;
    double pos[2], wgt[2];
    gaussq(n1, pos, wgt);
    int g = 0;
    for (int i = 0; i < n1; ++i)
      for (int j = 0; j < n1; ++j) {
        double deriv[8];
        plane_point p;
        shape3(deriv, p.n, pos[i], pos[j], 4);
        double xs = 0.0, xt = 0.0, ys = 0.0, yt = 0.0, xr = 0.0;
        for (int m = 0; m < 4; ++m) {
          xs += deriv[m] * px[m];
          xt += deriv[4 + m] * px[m];
          ys += deriv[m] * py[m];
          yt += deriv[4 + m] * py[m];
          xr += p.n[m] * px[m];
        }
        const double det = xs * yt - xt * ys;
        p.r = axisym ? xr : 1.0;
        p.vol = det * wgt[i] * wgt[j] * p.r;
        if (det != 0.0)
          for (int m = 0; m < 4; ++m) {
            p.dx[m] = (yt * deriv[m] - ys * deriv[4 + m]) / det;
            p.dy[m] = (xs * deriv[4 + m] - xt * deriv[m]) / det;
          }
        fn(e, ++g, p);
      }
  }
}

}  // namespace

rvec point_volumes(const rmat& x, const imat& lnods, int ne, int ng, bool axisym) {
  rvec vol(std::max(ng * ne, 1));
  vol.fill(0.0);
  each_point(x, lnods, ne, ng, axisym, [&](int e, int g, const plane_point& p) { vol((e - 1) * ng + g) = p.vol; });
  return vol;
}

namespace {

constexpr double twopi = 6.283185307179586;

double mean_of(const double* c, const stress_layout& lay) {
  return lay.vector ? c[4] : (c[0] + c[1] + c[3]) / 3.0;
}

// The stresses (xx, yy, xy, zz) that the new element takes from the values
// c of one point: the QUAD4 rows as they are; the TR2D vector's deviator
// scaled to its equivalent stress (slot 6), as its rebuild scales it, plus
// the mean stress.
void stress_of(const double* c, const stress_layout& lay, double* s) {
  if (!lay.vector) {
    for (int k = 0; k < 4; ++k) s[k] = c[k];
    return;
  }
  double d[4] = {c[0], c[1], c[2], c[3]};
  tri2d::scale_to_equivalent(d, c[5]);
  s[0] = d[0] + c[4];
  s[1] = d[1] + c[4];
  s[2] = d[2];
  s[3] = d[3] + c[4];
}

// The mean stress of one point's values c raised by dp: the TR2D vector's
// slot 5, or the QUAD4 normal stresses and the volume part of b^-1.
void shift_point(double* c, double dp, const stress_layout& lay) {
  if (lay.vector) {
    c[4] += dp;
    return;
  }
  const double db = -dp / (1.5 * lay.bulk);
  for (int r : {0, 1, 3}) c[r] += dp;
  for (int r : {4, 5, 7}) c[r] += db;
}

}  // namespace

double mean_stress_integral(const double* v, int nvar, int np, const rvec& vol, const stress_layout& lay) {
  double total = 0.0;
  for (int k = 1; k <= np && k <= vol.size(); ++k) total += vol(k) * mean_of(v + std::ptrdiff_t(k - 1) * nvar, lay);
  return total;
}

double keep_mean_stress(rmat& sg, const rvec& vol, double target, const stress_layout& lay) {
  const int nvar = int(sg.size(1)), np = std::min(int(sg.size(2)), int(vol.size()));
  double volume = 0.0;
  for (int k = 1; k <= np; ++k) volume += vol(k);
  if (np < 1 || !(volume > 0.0) || nvar < (lay.vector ? 5 : 8)) return 0.0;
  const double dp = (target - mean_stress_integral(sg.data(), nvar, np, vol, lay)) / volume;
  for (int k = 1; k <= np; ++k) shift_point(sg.ptr(1, k), dp, lay);
  return dp;
}

namespace {

// The node loads of a loaded run (held_run::node_loads): the run's boundary
// points pts (columns of cdbnd, in order; closed: the last joins the first)
// with the old internal forces of their nodes, and the run's new nodes,
// which it sorts along the run. Each old node's force is a uniform traction
// over its halves of the old sides, each new node gathers the traction
// over its halves of the new sides; an open run's ends bound the first and
// the last new node's share, so that the run's total is kept.
void spread_run_loads(const std::vector<int>& pts, bool closed, const rmat& cdbnd, const ivec& lnbnd,
                      const rmat& resid, const rmat& coorn, held_run& r) {
  const std::size_t np = pts.size(), nsides = closed ? np : np - 1;
  // the arc length of each point and the run's length
  std::vector<double> at(np + 1, 0.0);
  for (std::size_t q = 0; q < nsides; ++q) {
    const int a = pts[q], b = pts[(q + 1) % np];
    at[q + 1] = at[q] + std::hypot(cdbnd(1, b) - cdbnd(1, a), cdbnd(2, b) - cdbnd(2, a));
  }
  const double length = at[nsides];
  // the new nodes' arc lengths: their nearest point on the run
  std::vector<std::pair<double, int>> along;
  for (const int k : r.new_nodes) {
    const double x = coorn(1, k), y = coorn(2, k);
    double best = std::numeric_limits<double>::max(), where = 0.0;
    for (std::size_t q = 0; q < nsides; ++q) {
      const int a = pts[q], b = pts[(q + 1) % np];
      const double ax = cdbnd(1, a), ay = cdbnd(2, a), dx = cdbnd(1, b) - ax, dy = cdbnd(2, b) - ay;
      const double len2 = dx * dx + dy * dy;
      const double t = len2 > 0.0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
      const double d = std::hypot(x - ax - t * dx, y - ay - t * dy);
      if (d < best) best = d, where = at[q] + t * (at[q + 1] - at[q]);
    }
    along.emplace_back(where, k);
  }
  std::stable_sort(along.begin(), along.end(),
                   [](const std::pair<double, int>& p, const std::pair<double, int>& q) { return p.first < q.first; });
  const std::size_t nn = along.size();
  r.new_nodes.clear();
  for (const auto& a : along) r.new_nodes.push_back(a.second);
  r.node_loads.assign(nn, {0.0, 0.0});
  if (nn == 0) return;
  auto force = [&](std::size_t q, int i) {
    const int node = lnbnd(pts[q]);
    return node >= 1 && node <= resid.size(2) && resid.size(1) >= 2 ? resid(i + 1, node) : 0.0;
  };
  // old point q's stretch [lo, hi]: from the midpoint of the side before it
  // to that of the side after it (an open run's end points from its ends)
  std::vector<double> lo(np), hi(np);
  for (std::size_t q = 0; q < np; ++q) {
    lo[q] = q > 0 ? 0.5 * (at[q - 1] + at[q]) : closed ? -0.5 * (length - at[nsides - 1]) : 0.0;
    hi[q] = q + 1 < np || closed ? 0.5 * (at[q] + at[q + 1]) : length;
  }
  // the share of old point q's force over [a, b] (a closed run's stretches
  // also a length before and after)
  auto share = [&](std::size_t q, double a, double b) {
    const double w = hi[q] - lo[q];
    if (!(w > 0.0)) return a <= lo[q] && lo[q] <= b ? 1.0 : 0.0;
    double sum = 0.0;
    for (int k = closed ? -1 : 0; k <= (closed ? 1 : 0); ++k) {
      const double l = lo[q] + k * length, h = hi[q] + k * length;
      sum += std::max(0.0, std::min(b, h) - std::max(a, l)) / w;
    }
    return sum;
  };
  for (std::size_t m = 0; m < nn; ++m) {
    double a, b;
    if (closed) {
      const double prev = m > 0 ? along[m - 1].first : along[nn - 1].first - length;
      const double next = m + 1 < nn ? along[m + 1].first : along[0].first + length;
      a = 0.5 * (prev + along[m].first);
      b = 0.5 * (along[m].first + next);
    } else {
      a = m > 0 ? 0.5 * (along[m - 1].first + along[m].first) : 0.0;
      b = m + 1 < nn ? 0.5 * (along[m].first + along[m + 1].first) : length;
    }
    // a run of no length gives its whole load to its first new node
    if (!(length > 0.0)) {
      a = m == 0 ? -1.0 : 1.0;
      b = 1.0;
    }
    for (std::size_t q = 0; q < np; ++q) {
      const double f = share(q, a, b);
      for (int i = 0; i < 2; ++i) r.node_loads[m][std::size_t(i)] += f * force(q, i);
    }
  }
}

}  // namespace

std::vector<held_run> held_runs(const rmat& cdbnd, const ivec& nlbnd, const ivec& lnbnd, const holds& held,
                                const std::vector<char>& loaded, const rmat& coorn, int numpn, const rmat& resid) {
  std::vector<held_run> runs;
  const int nb = int(cdbnd.size(2));
  if (nb < 1) return runs;
  const double tol = boundary_tolerance(cdbnd, nb);
  auto holds_dir = [&](int j, int dir) {
    if (dir == 0) return std::size_t(j) < loaded.size() && loaded[std::size_t(j)] != 0;
    const unsigned h = std::size_t(j) < held.size() ? held[std::size_t(j)] : 0u;
    return (h & ((1u << (dir - 1)) | (1u << (dir + 7)))) != 0u;
  };
  for (int l = 1, s = 1; l <= nlbnd.size() && s <= nb; s += nlbnd(l), ++l) {
    const int n = std::min(nlbnd(l), nb - s + 1);
    if (n < 1) continue;
    for (int dir = loaded.empty() ? 1 : 0; dir <= 2; ++dir) {
      // start after a point that does not hold dir, so that no run is cut
      // where the contour's numbering begins
      int first = -1;
      for (int k = 0; k < n && first < 0; ++k)
        if (!holds_dir(s + k, dir)) first = (k + 1) % n;
      std::vector<std::vector<int>> pieces;  // the boundary points of each run, in order
      if (first < 0) {
        pieces.emplace_back();
        for (int k = 0; k < n; ++k) pieces.back().push_back(s + k);
      } else {
        bool open = false;
        for (int k = 0; k < n; ++k) {
          const int j = s + (first + k) % n;
          if (!holds_dir(j, dir)) {
            open = false;
            continue;
          }
          if (!open) pieces.emplace_back();
          open = true;
          pieces.back().push_back(j);
        }
      }
      const bool closed = first < 0;
      for (const std::vector<int>& pts : pieces) {
        held_run r;
        r.dir = dir;
        double blo[2] = {cdbnd(1, pts[0]), cdbnd(2, pts[0])}, bhi[2] = {blo[0], blo[1]};
        for (const int j : pts) {
          const int node = lnbnd(j);
          r.old_nodes.push_back(node);
          if (dir > 0 && node >= 1 && node <= resid.size(2)) r.reaction += resid(dir, node);
          if (dir == 0 && node >= 1 && node <= resid.size(2) && resid.size(1) >= 2)
            for (int i = 0; i < 2; ++i) r.carried[i] += resid(i + 1, node);
          for (int i = 0; i < 2; ++i) {
            blo[i] = std::min(blo[i], cdbnd(i + 1, j));
            bhi[i] = std::max(bhi[i], cdbnd(i + 1, j));
          }
        }
        const std::size_t nsides = closed ? pts.size() : pts.size() - 1;
        for (int k = 1; k <= numpn; ++k) {
          const double x = coorn(1, k), y = coorn(2, k);
          if (x < blo[0] - tol || x > bhi[0] + tol || y < blo[1] - tol || y > bhi[1] + tol) continue;
          bool on = false;
          for (std::size_t q = 0; q < pts.size() && !on; ++q)
            on = std::hypot(x - cdbnd(1, pts[q]), y - cdbnd(2, pts[q])) <= tol;
          for (std::size_t q = 0; q < nsides && !on; ++q) {
            const int a = pts[q], b = pts[(q + 1) % pts.size()];
            const double ax = cdbnd(1, a), ay = cdbnd(2, a), dx = cdbnd(1, b) - ax, dy = cdbnd(2, b) - ay;
            const double len2 = dx * dx + dy * dy;
            if (!(len2 > 0.0)) continue;
            const double t = ((x - ax) * dx + (y - ay) * dy) / len2;
            on = t >= 0.0 && t <= 1.0 && std::abs((x - ax) * dy - (y - ay) * dx) / std::sqrt(len2) <= tol;
          }
          if (on) r.new_nodes.push_back(k);
        }
        if (dir == 0) spread_run_loads(pts, closed, cdbnd, lnbnd, resid, coorn, r);
        runs.push_back(std::move(r));
      }
    }
  }
  return runs;
}

namespace {

// The unknowns of the balance: one per free degree of freedom of a node
// (dof 2 (n - 1) + dir - 1), one per run for its held degrees of freedom
// together, one per loaded run and direction for the load it carries (its
// nodes' forces together: a sticking platen's load, which the smoothed
// stresses of a new mesh under friction would drop by a fifth), none (-1)
// for the runs whose reactions follow from the others, and the last one
// for the mean stress.
struct balance_unknowns {
  std::vector<int> dof;     // unknown of each degree of freedom, -1 none
  std::vector<int> master;  // unknown of each run, -1 none
  std::vector<std::array<int, 2>> carried;  // unknowns of each loaded run in x and y, -1 none
  // a loaded run with node loads: the unknown of each of its new nodes in x
  // and y (-1 none)
  std::vector<std::vector<std::array<int, 2>>> node;
  int mean = 0;             // the mean stress's unknown
  int count = 0;
};

balance_unknowns number_unknowns(const rmat& x, int np, const std::vector<held_run>& runs, const holds& fresh) {
  balance_unknowns b;
  b.dof.assign(std::size_t(2 * np), -2);
  // In each direction the run with the most new nodes takes no unknown: it
  // holds the body against drifting, and (but for the hoop forces in x in
  // axisymmetry) the forces of any stress field sum to nothing over a free
  // body, so its reaction is the others'.
  int fixed[3] = {-1, -1, -1};
  std::size_t most[3] = {0, 0, 0};
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const int dir = runs[k].dir;
    if (dir > 0 && runs[k].new_nodes.size() > most[dir]) {
      most[dir] = runs[k].new_nodes.size();
      fixed[dir] = int(k);
    }
  }
  // the nodes of a loaded run first: neither direction balances node by
  // node, unless a held run takes it; the run keeps its load in each
  // direction that no held run shares with it, but for the largest such
  // run in a direction no run holds (its load is the others').
  std::vector<char> held_dof(std::size_t(2 * np), 0);
  for (const held_run& r : runs)
    if (r.dir > 0)
      for (const int n : r.new_nodes)
        if (n >= 1 && n <= np) held_dof[std::size_t(2 * (n - 1) + r.dir - 1)] = 1;
  b.carried.assign(runs.size(), {-1, -1});
  int left[3] = {-1, -1, -1};
  for (int dir = 1; dir <= 2; ++dir) {
    std::size_t size = 0;
    for (std::size_t k = 0; k < runs.size(); ++k) {
      const held_run& r = runs[k];
      if (r.dir != 0 || r.new_nodes.empty()) continue;
      bool shared = false;
      for (const int n : r.new_nodes) shared = shared || (n >= 1 && n <= np && held_dof[std::size_t(2 * (n - 1) + dir - 1)]);
      if (shared) continue;
      b.carried[k][std::size_t(dir - 1)] = 0;
      if (fixed[dir] < 0 && r.new_nodes.size() > size) {
        size = r.new_nodes.size();
        left[dir] = int(k);
      }
    }
    if (left[dir] >= 0) b.carried[std::size_t(left[dir])][std::size_t(dir - 1)] = -1;
  }
  // A loaded run with node loads takes them node by node, but for the run
  // whose load is the others': as few of its nodes as keep the body from
  // drifting and turning take, in each direction, what its other nodes
  // leave. In a direction along the run (its nodes' loads there are their
  // shear) one node takes it, the one furthest from slipping (the most
  // shear to spare below the run's largest ratio of shear to pressure);
  // across the run the node of the largest load takes it, and where the
  // body could still turn, also the node farthest from it along the run. A
  // run too short to spare them keeps its load as a whole (or, that run,
  // is free, as it was before).
  // The extent of nodes along direction i (1 x, 2 y).
  auto extent = [&](const std::vector<int>& nodes, int i) {
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    for (const int n : nodes)
      if (n >= 1 && n <= np) lo = std::min(lo, x(i, n)), hi = std::max(hi, x(i, n));
    return hi > lo ? hi - lo : 0.0;
  };
  // How many nodes take a direction's remainder: one where a held stretch
  // of the other direction spread along this one keeps the body from
  // turning, or where the other direction's taking run turns it with the
  // longer lever (a pair of forces of that direction across it); else two.
  int takers[3] = {0, 0, 0};
  for (int dir = 1; dir <= 2; ++dir) {
    if (left[dir] < 0) continue;
    const int other = 3 - dir;
    bool turns = true;
    if (fixed[other] >= 0) {
      turns = !(extent(runs[std::size_t(fixed[other])].new_nodes, dir) > 0.0);
    } else if (left[other] >= 0) {
      const double lever = extent(runs[std::size_t(left[dir])].new_nodes, other);
      const double lever_other = extent(runs[std::size_t(left[other])].new_nodes, dir);
      turns = lever > lever_other || (lever == lever_other && dir == 2);
    }
    takers[dir] = turns ? 2 : 1;
  }
  for (int dir = 1; dir <= 2; ++dir) {
    const std::size_t d = std::size_t(dir - 1), o = std::size_t(2 - dir);
    for (std::size_t k = 0; k < runs.size(); ++k) {
      const held_run& r = runs[k];
      int& c = b.carried[k][d];
      const std::size_t nn = r.new_nodes.size();
      const bool taker = int(k) == left[dir];
      if (nn < (taker ? std::size_t(takers[dir]) + 1 : 1u) || r.node_loads.size() != nn || (c != 0 && !taker)) {
        if (c == 0) c = b.count++;
        continue;
      }
      if (b.node.empty()) b.node.resize(runs.size());
      if (b.node[k].empty()) b.node[k].assign(nn, {-1, -1});
      std::size_t take1 = nn, take2 = nn;
      if (taker && takers[dir] == 1 && extent(r.new_nodes, dir) >= extent(r.new_nodes, 3 - dir)) {
        double ratio = 0.0, spare = -std::numeric_limits<double>::max();
        for (std::size_t m = 0; m < nn; ++m)
          if (std::abs(r.node_loads[m][o]) > 0.0)
            ratio = std::max(ratio, std::abs(r.node_loads[m][d]) / std::abs(r.node_loads[m][o]));
        for (std::size_t m = 0; m < nn; ++m)
          if (const double f = ratio * std::abs(r.node_loads[m][o]) - std::abs(r.node_loads[m][d]); f > spare)
            spare = f, take1 = m;
      } else if (taker) {
        take1 = 0;
        for (std::size_t m = 1; m < nn; ++m)
          if (std::abs(r.node_loads[m][d]) > std::abs(r.node_loads[take1][d])) take1 = m;
        if (takers[dir] == 2) {
          double far = -1.0;
          for (std::size_t m = 0; m < nn; ++m)
            if (const double f = std::abs(x(3 - dir, r.new_nodes[m]) - x(3 - dir, r.new_nodes[take1]));
                m != take1 && f > far)
              far = f, take2 = m;
        }
      }
      for (std::size_t m = 0; m < nn; ++m)
        if (m != take1 && m != take2) b.node[k][m][d] = b.count++;
      c = -1;
    }
  }
  for (std::size_t k = 0; k < runs.size(); ++k)
    if (runs[k].dir == 0)
      for (std::size_t m = 0; m < runs[k].new_nodes.size(); ++m)
        if (const int n = runs[k].new_nodes[m]; n >= 1 && n <= np)
          for (int dir = 1; dir <= 2; ++dir)
            b.dof[std::size_t(2 * (n - 1) + dir - 1)] =
                k < b.node.size() && !b.node[k].empty() ? b.node[k][m][std::size_t(dir - 1)]
                                                         : b.carried[k][std::size_t(dir - 1)];
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const held_run& r = runs[k];
    const int u = r.dir == 0 || int(k) == fixed[r.dir] || r.new_nodes.empty() ? -1 : b.count++;
    b.master.push_back(u);
    if (r.dir > 0)
      for (const int n : r.new_nodes)
        if (n >= 1 && n <= np) b.dof[std::size_t(2 * (n - 1) + r.dir - 1)] = u;
  }
  // a node the new mesh holds in a direction outside the runs (a fixity
  // inside the boundary) balances nothing there
  for (int n = 1; n <= np && std::size_t(n) < fresh.size(); ++n)
    for (int dir = 1; dir <= 2; ++dir)
      if ((fresh[std::size_t(n)] & ((1u << (dir - 1)) | (1u << (dir + 7)))) != 0u &&
          b.dof[std::size_t(2 * (n - 1) + dir - 1)] == -2)
        b.dof[std::size_t(2 * (n - 1) + dir - 1)] = -1;
  for (int& u : b.dof)
    if (u == -2) u = b.count++;
  b.mean = b.count++;
  return b;
}

// The equivalent stress of the stresses q (xx, yy, xy, zz) that bounds a
// point: von Mises' for QUAD4 and for TR2D of a von Mises material (its
// yield function's); for another TR2D material the measure its transfer
// vector carries in slot 6 and its rebuild scales the deviator to (the
// shear weighted 2, not 3).
double equivalent_of(const double* q, const stress_layout& lay) {
  const double m = (q[0] + q[1] + q[3]) / 3.0, d[4] = {q[0] - m, q[1] - m, q[2], q[3] - m};
  if (lay.vector && lay.mises_section == 0) return tri2d::vector_equivalent(d);
  return std::sqrt(1.5 * (d[0] * d[0] + d[1] * d[1] + d[3] * d[3]) + 3.0 * d[2] * d[2]);
}

// A point of the balance: the nodes its strain takes (columns of x, 0 none),
// its strain rows (xx, yy, engineering xy, hoop zz) per degree of freedom of
// those nodes, its volume for the forces (times 2 pi r in axisymmetry) and
// for the mean stress's integral (without 2 pi).
struct bpoint {
  int node[6] = {};
  double b[4][12] = {};
  double dv = 0.0, vol = 0.0;
};

// The least plastic strain, from ep on, at which section sec's yield stress
// reaches stress; -1 where its law never does (no hardening).
double strain_bearing(int sec, double ep, double stress) {
  double lo = std::max(ep, 0.0), hi = lo + 1.0e-3;
  if (tri2d::mises_yield(sec, lo) >= stress) return lo;
  for (int k = 0; tri2d::mises_yield(sec, hi) < stress; ++k) {
    if (k == 40) return -1.0;
    lo = hi;
    hi *= 2.0;
  }
  for (int k = 0; k < 60; ++k) {
    const double mid = 0.5 * (lo + hi);
    (tri2d::mises_yield(sec, mid) < stress ? lo : hi) = mid;
  }
  return hi;
}

// The points of QUAD4's elements (ng each, the rule of point_volumes).
std::vector<bpoint> quad_points(const rmat& x, const imat& lnods, int ne, int ng, bool axisym) {
  std::vector<bpoint> pts(static_cast<std::size_t>(ne * ng));
  each_point(x, lnods, ne, ng, axisym, [&](int e, int g, const plane_point& p) {
    bpoint& q = pts[std::size_t((e - 1) * ng + g - 1)];
    for (int m = 0; m < 4; ++m) {
      q.node[m] = lnods(m + 1, e);
      q.b[0][2 * m] = p.dx[m];
      q.b[1][2 * m + 1] = p.dy[m];
      q.b[2][2 * m] = p.dy[m];
      q.b[2][2 * m + 1] = p.dx[m];
      if (axisym && p.r != 0.0) q.b[3][2 * m] = p.n[m] / p.r;
    }
    q.vol = p.vol;
    q.dv = axisym ? twopi * p.vol : p.vol;
  });
  return pts;
}

// The points of TR2D's triangles: each strained over its patch with the
// triangles beside it, by TR2D's own kernels with the new mesh as the
// reference (material axes at angle degrees); empty when an element has no
// area.
std::vector<bpoint> patch_points(const rmat& x, const imat& lnods, int ne, bool axisym, double angle) {
  std::vector<tri2d::tri_elem> tri(static_cast<std::size_t>(ne));
  for (int e = 1; e <= ne; ++e)
    for (int k = 0; k < 3; ++k) tri[std::size_t(e - 1)].lnods[std::size_t(k)] = lnods(k + 1, e);
  bool lside = false;
  imat eside(3, ne);
  eside.fill(0);
  tri2d::toar(tri, lside, false, eside);
  const int ntype = axisym ? 3 : 2;
  std::vector<bpoint> pts(static_cast<std::size_t>(ne));
  for (int e = 1; e <= ne; ++e) {
    const std::array<int, 6>& ln = tri[std::size_t(e - 1)].lnods;
    double xa[12] = {}, cd[18] = {}, area1 = 0.0, t[4], lb3 = 1.0, bmem[48] = {};
    bool sides[3];
    for (int n = 0; n < 6; ++n)
      if (ln[std::size_t(n)] > 0) {
        xa[2 * n] = x(1, ln[std::size_t(n)]);
        xa[2 * n + 1] = x(2, ln[std::size_t(n)]);
      }
    for (int i = 0; i < 3; ++i) sides[i] = ln[std::size_t(3 + i)] > 0;
    const double a2 = (xa[2] - xa[0]) * (xa[5] - xa[1]) - (xa[4] - xa[0]) * (xa[3] - xa[1]);
    if (!(a2 > 0.0)) return {};
    int istop = 0;
    tri2d::cdac(tri2d::tr2d, e, ln.data(), xa, cd, area1, istop, 1.0, 0.0, angle, ntype);
    if (istop != 0 || !(area1 > 0.0)) return {};
    tri2d::patch_gradient(xa, cd, ntype, t, lb3);
    tri2d::bmat(cd, bmem, t, sides, ntype, lb3);
    bpoint& q = pts[std::size_t(e - 1)];
    for (int n = 0; n < 6; ++n) {
      q.node[n] = ln[std::size_t(n)];
      for (int j = 0; j < 2; ++j)
        for (int k = 0; k < (axisym ? 4 : 3); ++k) q.b[k][2 * n + j] = k == 3 && j == 1 ? 0.0 : bmem[12 * k + 2 * n + j];
    }
    q.dv = area1;
    q.vol = axisym ? area1 / twopi : area1;
  }
  return pts;
}

// The force in direction dir on node m of point p from the stresses s.
double point_force(const bpoint& p, int m, const double* s, int dir) {
  const int j = 2 * m + dir - 1;
  return p.dv * (p.b[0][j] * s[0] + p.b[1][j] * s[1] + p.b[2][j] * s[2] + p.b[3][j] * s[3]);
}

}  // namespace

double equilibrate(rmat& sg, const rmat& x, const imat& lnods, int ne, bool axisym, double target,
                   const std::vector<held_run>& runs, const holds& fresh, const stress_layout& lay) {
  const int nvar = int(sg.size(1)), nnode = int(lnods.size(1));
  if (ne < 1) return 0.0;
  const int ng = int(sg.size(2)) / ne, np = int(x.size(2)), npt = ne * ng;
  if (ng < 1) return 0.0;
  // without the values and moduli that a set's balance needs, the mean
  // stress alone is kept
  const bool quad = !lay.vector && nnode == 4 && nvar >= 11 && lay.bulk > 0.0 && lay.shear > 0.0;
  const bool tri = lay.vector && nnode == 3 && ng == 1 && nvar >= 6;
  if ((!quad && !tri) || np < 1)
    return std::abs(keep_mean_stress(sg, point_volumes(x, lnods, ne, ng, axisym), target, lay));
  const balance_unknowns bu = number_unknowns(x, np, runs, fresh);
  const std::size_t nu = std::size_t(bu.count);
  const double vfac = axisym ? twopi : 1.0;

  const std::vector<bpoint> pts =
      tri ? patch_points(x, lnods, ne, axisym, lay.angle) : quad_points(x, lnods, ne, ng, axisym);
  // a point without volume (an element folded, or across the axis) gives
  // no least change: the mean stress alone is kept
  bool solid = pts.size() == std::size_t(npt);
  for (const bpoint& p : pts) solid = solid && p.vol > 0.0;
  if (!solid) return std::abs(keep_mean_stress(sg, point_volumes(x, lnods, ne, ng, axisym), target, lay));
  auto unknown = [&](const bpoint& p, int m, int dir) {
    return p.node[m] > 0 ? bu.dof[std::size_t(2 * (p.node[m] - 1) + dir - 1)] : -1;
  };

  // Under the mean dilatation the points of an element take its
  // volume-weighted mean pressure: the stresses the first step will use.
  // st_e: the stresses of element e's points.
  auto element_pressure = [&](int e, double* st_e) {
    if (!lay.mean_pressure || ng < 2) return;
    double v = 0.0, pv = 0.0;
    for (int g = 0; g < ng; ++g) {
      const double vol = pts[std::size_t((e - 1) * ng + g)].vol;
      v += vol;
      pv += vol * (st_e[4 * g] + st_e[4 * g + 1] + st_e[4 * g + 3]) / 3.0;
    }
    for (int g = 0; g < ng; ++g) {
      const double dm = pv / v - (st_e[4 * g] + st_e[4 * g + 1] + st_e[4 * g + 3]) / 3.0;
      for (int i : {0, 1, 3}) st_e[4 * g + i] += dm;
    }
  };
  auto effective = [&](std::vector<double>& st) {
    if (!tri)
      for (int e = 1; e <= ne; ++e) element_pressure(e, &st[std::size_t(4 * (e - 1) * ng)]);
  };
  // What the constraints see of a point's stresses sp: add(u, f) for each
  // unknown's nodal forces, and for the integral of the mean stress (times
  // 2 pi in axisymmetry, as the forces).
  auto point_terms = [&](const bpoint& p, const double* sp, auto&& add) {
    add(bu.mean, vfac * p.vol * (sp[0] + sp[1] + sp[3]) / 3.0);
    for (int m = 0; m < 6; ++m)
      for (int dir = 1; dir <= 2; ++dir)
        if (const int u = unknown(p, m, dir); u >= 0) add(u, point_force(p, m, sp, dir));
  };
  auto constrained = [&](const std::vector<double>& st, std::vector<double>& out) {
    std::fill(out.begin(), out.end(), 0.0);
    for (std::size_t k = 0; k < pts.size(); ++k)
      point_terms(pts[k], &st[4 * k], [&](int u, double f) { out[std::size_t(u)] += f; });
  };
  // Their transpose: a point's stresses sp of the unknowns' values
  // (value(u)), the strain of the nodal field (as a tensor: half the
  // engineering shear) plus a third of the mean's unknown on the normal
  // stresses.
  auto point_stress = [&](const bpoint& p, auto&& value, double* sp) {
    const double mean = value(bu.mean) / 3.0;
    double e[4] = {mean, mean, 0.0, mean};
    for (int m = 0; m < 6; ++m)
      for (int dir = 1; dir <= 2; ++dir)
        if (const int v = unknown(p, m, dir); v >= 0)
          for (int c = 0; c < 4; ++c) e[c] += p.b[c][2 * m + dir - 1] * value(v);
    sp[0] = e[0];
    sp[1] = e[1];
    sp[2] = 0.5 * e[2];
    sp[3] = e[3];
  };
  auto spread = [&](const std::vector<double>& u, std::vector<double>& st) {
    for (std::size_t k = 0; k < pts.size(); ++k)
      point_stress(pts[k], [&](int v) { return u[std::size_t(v)]; }, &st[4 * k]);
    effective(st);
  };

  // The stresses as the first step takes them, and each point's bound: a
  // QUAD4 point's yield stress (row 11; none for an elastic material); a
  // TR2D point's yield stress at its transferred plastic strain (slot 7)
  // for a von Mises material, which its first step checks, else its
  // transferred equivalent stress (slot 6).
  const bool hardens = tri && lay.mises_section > 0 && nvar >= 7;
  std::vector<double> s(static_cast<std::size_t>(4 * npt)), cap(static_cast<std::size_t>(npt));
  for (int k = 0; k < npt; ++k) {
    stress_of(sg.ptr(1, k + 1), lay, &s[std::size_t(4 * k)]);
    cap[std::size_t(k)] = hardens ? tri2d::mises_yield(lay.mises_section, sg(7, k + 1)) : sg(tri ? 6 : 11, k + 1);
  }
  effective(s);
  const std::vector<double> s0 = s;

  // Jacobi preconditioner (a run's unknown: the sum over its degrees of
  // freedom).
  std::vector<double> diag(nu, 0.0);
  for (const bpoint& p : pts) {
    diag[std::size_t(bu.mean)] += p.dv / 3.0;
    for (int m = 0; m < 6; ++m)
      for (int dir = 1; dir <= 2; ++dir)
        if (const int u = unknown(p, m, dir); u >= 0) {
          const int j = 2 * m + dir - 1;
          diag[std::size_t(u)] +=
              p.dv * (p.b[0][j] * p.b[0][j] + p.b[1][j] * p.b[1][j] + 0.5 * p.b[2][j] * p.b[2][j] + p.b[3][j] * p.b[3][j]);
        }
  }
  for (double& v : diag) v = v > 0.0 ? 1.0 / v : 0.0;

  // The system of every pass, (C C^T) u = b, assembled from the operator's
  // own terms group by group (an element's points, which share its mean
  // pressure, or a triangle's point) and factored once. Without it (an
  // envelope beyond 64 million values, or a singular system) each pass
  // takes conjugate gradients.
  envelope_cholesky chol;
  bool direct = false;
  {
    const int group = tri ? 1 : ng, ngroups = npt / group;
    std::vector<std::vector<int>> local(static_cast<std::size_t>(ngroups)), adj(nu);
    for (int e = 0; e < ngroups; ++e) {
      std::vector<int>& l = local[std::size_t(e)];
      for (int g = 0; g < group; ++g)
        for (int m = 0; m < 6; ++m)
          for (int dir = 1; dir <= 2; ++dir)
            if (const int v = unknown(pts[std::size_t(e * group + g)], m, dir); v >= 0) l.push_back(v);
      l.push_back(bu.mean);
      std::sort(l.begin(), l.end());
      l.erase(std::unique(l.begin(), l.end()), l.end());
      for (std::size_t i = 1; i < l.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) adj[std::size_t(l[i])].push_back(l[j]);
    }
    std::vector<int> late;
    for (const int m : bu.master)
      if (m >= 0) late.push_back(m);
    for (const std::array<int, 2>& c : bu.carried)
      for (const int m : c)
        if (m >= 0) late.push_back(m);
    late.push_back(bu.mean);
    if (chol.order(adj, late, std::size_t(64) << 20)) {
      adj = {};
      std::vector<double> st(std::size_t(4 * group)), f;
      for (int e = 0; e < ngroups; ++e) {
        const std::vector<int>& l = local[std::size_t(e)];
        f.assign(l.size(), 0.0);
        auto at = [&](int v) { return std::size_t(std::lower_bound(l.begin(), l.end(), v) - l.begin()); };
        for (std::size_t j = 0; j < l.size(); ++j) {
          // column l[j]: the stresses of its unit value, and what the
          // constraints of the group's unknowns see of them
          for (int g = 0; g < group; ++g)
            point_stress(pts[std::size_t(e * group + g)], [&](int v) { return v == l[j] ? 1.0 : 0.0; },
                         &st[std::size_t(4 * g)]);
          if (!tri) element_pressure(e + 1, st.data());
          std::fill(f.begin(), f.end(), 0.0);
          for (int g = 0; g < group; ++g)
            point_terms(pts[std::size_t(e * group + g)], &st[std::size_t(4 * g)],
                        [&](int v, double x) { f[at(v)] += x; });
          for (std::size_t i = j; i < l.size(); ++i) chol.add(l[i], l[j], f[i]);
        }
      }
      direct = chol.factor();
    }
  }

  std::vector<double> b(nu), u(nu), r(nu), z(nu), d(nu), q(nu), t(s.size());
  auto misfit = [&] {  // b: what the constraints lack; returns its norm
    constrained(s, b);
    for (double& v : b) v = -v;
    for (std::size_t k = 0; k < runs.size(); ++k)
      if (bu.master[k] >= 0) b[std::size_t(bu.master[k])] += runs[k].reaction;
    for (std::size_t k = 0; k < runs.size(); ++k)
      for (int i = 0; i < 2; ++i)
        if (bu.carried[k][std::size_t(i)] >= 0) b[std::size_t(bu.carried[k][std::size_t(i)])] += runs[k].carried[i];
    for (std::size_t k = 0; k < bu.node.size(); ++k)
      for (std::size_t m = 0; m < bu.node[k].size(); ++m)
        for (int i = 0; i < 2; ++i)
          if (const int u = bu.node[k][m][std::size_t(i)]; u >= 0) b[std::size_t(u)] += runs[k].node_loads[m][std::size_t(i)];
    b[std::size_t(bu.mean)] += vfac * target;
    double n2 = 0.0;
    for (const double v : b) n2 += v * v;
    return std::sqrt(n2);
  };
  auto dot = [](const std::vector<double>& a1, const std::vector<double>& a2) {
    double sum = 0.0;
    for (std::size_t k = 0; k < a1.size(); ++k) sum += a1[k] * a2[k];
    return sum;
  };
  const int cg_max = 200 + 40 * int(std::sqrt(double(nu)));
  double last = misfit();
  const double first = last;
  // The passes. Where the bounds hold many points the balance and the
  // bounds meet slowly, the misfit falling by a little in each pass and at
  // times standing still for some: the factored system goes on while the
  // last 100 passes took a hundredth off the misfit, for as many passes as
  // about 5e9 operations of its solves and point updates pay for (at least
  // 1000, at most 10000: a set of a thousand elements takes the most, one
  // of twenty thousand a thousand). Conjugate gradients, each pass dearer,
  // take up to 30 passes, each gaining a fiftieth.
  const double work = 2.0 * double(chol.entries()) + 40.0 * double(npt);
  const int passes = direct ? int(std::clamp(5.0e9 / std::max(work, 1.0), 1000.0, 10000.0)) : 30;
  std::vector<double> history;  // the misfit after each pass
  for (int pass = 0; pass < passes && first > 0.0; ++pass) {
    // the least change that meets the constraints: u of (C C^T) u = b, the
    // change C^T u; conjugate gradients take the misfit down by a hundred
    // in a pass, the passes after it take what is left
    if (direct) {
      u = b;
      chol.solve(u);
    } else {
      std::fill(u.begin(), u.end(), 0.0);
      r = b;
      for (std::size_t k = 0; k < nu; ++k) z[k] = diag[k] * r[k];
      d = z;
      double rz = dot(r, z);
      const double stop = 1.0e-4 * dot(r, r);
      for (int it = 0; it < cg_max && rz > 0.0 && dot(r, r) > stop; ++it) {
        spread(d, t);
        constrained(t, q);
        const double dq = dot(d, q);
        if (!(dq > 0.0)) break;
        const double alpha = rz / dq;
        for (std::size_t k = 0; k < nu; ++k) {
          u[k] += alpha * d[k];
          r[k] -= alpha * q[k];
          z[k] = diag[k] * r[k];
        }
        const double rz1 = dot(r, z), beta = rz1 / rz;
        rz = rz1;
        for (std::size_t k = 0; k < nu; ++k) d[k] = z[k] + beta * d[k];
      }
    }
    spread(u, t);
    for (std::size_t k = 0; k < s.size(); ++k) s[k] += t[k];
    // back onto the yield surface where the change left it, the deviator
    // scaled and the pressure kept; then balanced again, until the balance
    // holds or, with points clipped, gains no more.
    int clipped = 0;
    for (int k = 0; k < npt; ++k) {
      double* sp = &s[std::size_t(4 * k)];
      const double yield = cap[std::size_t(k)], eq = equivalent_of(sp, lay);
      if (!(yield > 0.0) || eq <= yield * (1.0 + 1.0e-12)) continue;  // not for rounding
      ++clipped;
      const double m = (sp[0] + sp[1] + sp[3]) / 3.0, f = yield / eq;
      for (int i : {0, 1, 3}) sp[i] = m + f * (sp[i] - m);
      sp[2] *= f;
    }
    const double now = misfit();
    if (now <= 1.0e-9 * first) break;
    history.push_back(now);
    if (clipped > 0 && (direct ? pass >= 100 && now > 0.99 * history[std::size_t(pass - 100)] : now > 0.98 * last))
      break;
    last = now;
  }

  // Bounded by the transferred plastic strains, a coarse or sticking mesh
  // may not balance at all (the smoothing lowers the strains where they
  // peak, and a new triangle straddles the old ones' stress directions):
  // its nodes would spring off their balance at the first step and the
  // points beyond their yield stress flow, and the press force dip by a
  // seventh. Where the material hardens, the last change is made whole
  // instead, and each point it takes beyond its yield stress gets the
  // least plastic strain that bears its stress; a point of a law that
  // cannot bear it goes back onto its yield surface.
  std::vector<double> raised(static_cast<std::size_t>(npt), -1.0);  // the new plastic strains, -1 none
  if (hardens && direct && first > 0.0 && misfit() > 1.0e-9 * first) {
    u = b;
    chol.solve(u);
    spread(u, t);
    for (std::size_t k = 0; k < s.size(); ++k) s[k] += t[k];
    for (int k = 0; k < npt; ++k) {
      double* sp = &s[std::size_t(4 * k)];
      const double yield = cap[std::size_t(k)], eq = equivalent_of(sp, lay);
      if (!(yield > 0.0) || eq <= yield * (1.0 + 1.0e-12)) continue;
      if (const double ep = strain_bearing(lay.mises_section, sg(7, k + 1), eq); ep >= 0.0) {
        raised[std::size_t(k)] = ep;
        continue;
      }
      const double m = (sp[0] + sp[1] + sp[3]) / 3.0, f = yield / eq;
      for (int i : {0, 1, 3}) sp[i] = m + f * (sp[i] - m);
      sp[2] *= f;
    }
  }

  // The change into the values: TR2D's deviator, mean stress and
  // equivalent stress (its rebuild scales the deviator to that) and the
  // raised plastic strains; QUAD4's
  // stresses, and b^-1 = 1 - 2 (elastic strain) following them, -dev / G
  // - p / (1.5 K) on the normal terms and -s12 / G on the shear.
  double largest = 0.0;
  for (int k = 0; k < npt; ++k) {
    double ds[4];
    for (int i = 0; i < 4; ++i) {
      ds[i] = s[std::size_t(4 * k + i)] - s0[std::size_t(4 * k + i)];
      largest = std::max(largest, std::abs(ds[i]));
    }
    double* c = sg.ptr(1, k + 1);
    const double dm = (ds[0] + ds[1] + ds[3]) / 3.0;
    if (tri) {
      tri2d::stress_slots(&s[std::size_t(4 * k)], c);
      if (raised[std::size_t(k)] >= 0.0) c[6] = raised[std::size_t(k)];
      continue;
    }
    for (int i = 0; i < 4; ++i) c[i] += ds[i];
    for (int i : {0, 1, 3}) c[4 + i] -= dm / (1.5 * lay.bulk) + (ds[i] - dm) / lay.shear;
    c[6] -= ds[2] / lay.shear;
  }
  return largest;
}

}  // namespace vosk
