// Meshing of the surfaces: the boundary lines cut into nodes, each surface
// (its loops by the even-odd rule) cut into triangles by ear clipping after
// its holes are bridged to their outer loop, then Delaunay edge flips,
// midpoint splits of inner edges longer than 1.6 element sizes (the mean
// side comes out at about the size), and a
// smoothing of the inner nodes that never turns a triangle over. A boundary
// edge longer than two sizes (a kept border, a structured line) cannot be
// met by inner edges of one size, so the size grows near it, falling off
// with the distance. Every loop has a bound: a mesh that would need more
// nodes or rounds than the surface can use is a failure, never a hang.
// Quadrilaterals: the triangles of a mesh made at 2.4 sizes are paired
// across inner sides into convex quadrilaterals (nearest to right angles
// first), each cut into four through its centre and its side midpoints,
// and a triangle left alone into three through its centroid. The boundary
// is cut at the size into an even count of edges per closed loop (the part
// counts of its lines chosen together); the triangles take every other
// node of it and the node between is the midpoint on the boundary, so the
// boundary keeps its points and its size. Should a quadrilateral come out
// not convex, the mesh is made again with every corner a node of the
// triangles.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model.h"

namespace nuq {

namespace {

using tri = std::array<int, 3>;  // 0-based nodes, counter-clockwise

double orient(const point& a, const point& b, const point& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}
// The orientation with its sign exact: the product form above when it
// stands clear of its rounding bound, else the determinant expanded into
// six coordinate products, each split exactly into a rounded part and its
// error (a fused multiply-add), and the twelve parts summed without loss
// as an expansion (a sum of non-overlapping parts in order of magnitude,
// kept exact by error-free two-term sums), whose sign is that of its
// largest part. The filter's bound and the expansion follow the adaptive
// predicates of the computational geometry literature; the exact branch
// is taken only on nearly collinear points.
double orient_exact(const point& a, const point& b, const point& c) {
  const double l = (b.x - a.x) * (c.y - a.y), r = (b.y - a.y) * (c.x - a.x), det = l - r;
  constexpr double eps = std::numeric_limits<double>::epsilon() / 2.0;
  const double bound = (3.0 + 16.0 * eps) * eps * (std::abs(l) + std::abs(r));
  if (det > bound || -det > bound) return det;
  std::array<double, 12> e{};
  std::size_t n = 0;
  auto add = [&](double v) {
    std::size_t m = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double s = v + e[i], bv = s - v, av = s - bv, low = (v - av) + (e[i] - bv);
      v = s;
      if (low != 0.0) e[m++] = low;
    }
    e[m++] = v;
    n = m;
  };
  auto product = [&](double x, double y) {
    const double p = x * y;
    add(std::fma(x, y, -p));
    add(p);
  };
  product(b.x, c.y);
  product(-b.x, a.y);
  product(-a.x, c.y);
  product(-b.y, c.x);
  product(b.y, a.x);
  product(a.y, c.x);
  for (std::size_t i = n; i-- > 0;)
    if (e[i] != 0.0) return e[i];
  return 0.0;
}

double dist(const point& a, const point& b) { return std::hypot(b.x - a.x, b.y - a.y); }
// Distance from c to the segment ab.
double seg_dist(const point& a, const point& b, const point& c) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  const double t = l2 > 0.0 ? std::clamp(((c.x - a.x) * dx + (c.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
  return std::hypot(a.x + t * dx - c.x, a.y + t * dy - c.y);
}
std::uint64_t key(int a, int b) {
  if (a > b) std::swap(a, b);
  return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
}

using orient_fn = double (*)(const point&, const point&, const point&);

// Closed segments pq and rs meet (touching counts).
bool meet(const point& p, const point& q, const point& r, const point& s, orient_fn orient) {
  const double d1 = orient(p, q, r), d2 = orient(p, q, s), d3 = orient(r, s, p), d4 = orient(r, s, q);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  auto on = [](const point& a, const point& b, const point& c, double d) {
    return d == 0 && std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
           c.y <= std::max(a.y, b.y);
  };
  return on(p, q, r, d1) || on(p, q, s, d2) || on(r, s, p, d3) || on(r, s, q, d4);
}

// Point c inside the closed polygon of the n points at(0) .. at(n - 1)
// (crossing count), and the polygon's signed area.
template <class At>
bool inside_of(std::size_t n, At at, const point& c) {
  bool in = false;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const point &a = at(i), &b = at(j);
    if ((a.y > c.y) != (b.y > c.y) && c.x < (b.x - a.x) * (c.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}
template <class At>
double area_of(std::size_t n, At at) {
  double s = 0.0;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const point &a = at(j), &b = at(i);
    s += a.x * b.y - b.x * a.y;
  }
  return s / 2.0;
}
bool inside(const std::vector<point>& xy, const std::vector<int>& loop, const point& c) {
  return inside_of(loop.size(), [&](std::size_t i) -> const point& { return xy[std::size_t(loop[i])]; }, c);
}
double loop_area(const std::vector<point>& xy, const std::vector<int>& loop) {
  return area_of(loop.size(), [&](std::size_t i) -> const point& { return xy[std::size_t(loop[i])]; });
}
bool inside(const std::vector<point>& poly, const point& c) {
  return inside_of(poly.size(), [&](std::size_t i) -> const point& { return poly[i]; }, c);
}
double area(const std::vector<point>& poly) {
  return area_of(poly.size(), [&](std::size_t i) -> const point& { return poly[i]; });
}

// The closed loops that the edges (pairs of end numbers) make, each as its
// edges in the order of a walk round it with the way each is walked (true:
// from its first end); every end must meet exactly two edges.
std::vector<std::vector<std::pair<std::size_t, bool>>> closed_loops(const std::vector<std::array<int, 2>>& edges,
                                                                    const std::string& which) {
  std::map<int, std::vector<std::size_t>> at;
  for (std::size_t e = 0; e < edges.size(); ++e) {
    at[edges[e][0]].push_back(e);
    at[edges[e][1]].push_back(e);
  }
  for (const auto& [n, es] : at)
    if (es.size() != 2) throw failure("the lines of " + which + " do not form closed loops");
  std::vector<char> used(edges.size(), 0);
  std::vector<std::vector<std::pair<std::size_t, bool>>> loops;
  for (std::size_t e0 = 0; e0 < edges.size(); ++e0) {
    if (used[e0]) continue;
    std::vector<std::pair<std::size_t, bool>> loop = {{e0, true}};
    used[e0] = 1;
    const int first = edges[e0][0];
    int cur = edges[e0][1];
    std::size_t e = e0;
    while (cur != first) {
      if (loop.size() > edges.size()) throw failure("the lines of " + which + " do not form closed loops");
      const auto& es = at[cur];
      e = es[0] == e ? es[1] : es[0];
      used[e] = 1;
      loop.push_back({e, edges[e][0] == cur});
      cur = edges[e][0] == cur ? edges[e][1] : edges[e][0];
    }
    loops.push_back(std::move(loop));
  }
  return loops;
}

// How one try at a mesh goes.
struct attempt {
  bool kept_corners = false;  // the triangles of quadrilaterals take every corner of the boundary
  bool exact = false;         // the cutting into triangles decides its turns exactly
  // Quadrilaterals: the triangles take every node of a boundary cut at
  // twice the size, and each boundary edge is split at its midpoint.
  bool every_node = false;
};

class builder {
 public:
  // For quadrilaterals the triangles are made at 2.4 sizes: two triangles
  // of side a paired give four quadrilaterals of area (sqrt 3 / 8) a^2, a
  // triangle left alone three of (sqrt 3 / 12) a^2, so that with most of
  // them paired a quadrilateral covers about size^2 (1.25 and 0.83 size^2).
  // At three sizes they covered 1.3 to 1.6 size^2 away from the boundary,
  // whose chain is at the size.
  builder(const model& m, attempt how)
      : m_(m), h_(m.quads ? 2.4 * m.size : m.size), kept_corners_(how.kept_corners),
        every_node_(m.quads && how.every_node), turn_(how.exact ? orient_exact : orient),
        node_of_point_(m.points.size(), -1), pinned_(m.points.size(), 0) {
    for (const auto& pc : m.point_conds)
      if (pc.c != codes{}) pinned_[std::size_t(pc.entity - 1)] = 1;
  }

  mesh run() {
    std::vector<tri> t;
    std::unordered_set<std::uint64_t> fixed;
    if (m_.surfaces.empty()) throw failure("the batch file creates no surface");
    for (std::size_t s = 0; s < m_.surfaces.size(); ++s) surface(s, t, fixed);
    const int nbound = int(xy_.size());
    sources(fixed);
    // Room for a mesh of the surfaces' area at the smallest size, many times
    // over; the refinement needs far fewer nodes when it settles.
    double area = 0.0;
    for (const auto& e : t)
      area += orient(xy_[std::size_t(e[0])], xy_[std::size_t(e[1])], xy_[std::size_t(e[2])]) / 2.0;
    const double room = double(nbound) + 1000.0 + 50.0 * area / (h_ * h_);
    max_nodes_ = room < double(max_nodes_) ? std::size_t(room) : max_nodes_;
    nbs nb = neighbours(t);
    refine(t, nb, fixed);
    max_nodes_ = 4000000;  // the quadrilaterals' midpoints come on top
    smooth(t, nbound);
    auto all = every_side(t);
    flips(t, nb, fixed, all);
    for (const auto& e : t)
      if (!(orient(xy_[std::size_t(e[0])], xy_[std::size_t(e[1])], xy_[std::size_t(e[2])]) > 0.0))
        throw failure("a triangle of no area was made");
    mesh g;
    if (m_.quads) quads(t, fixed, g);
    else
      for (const auto& e : t) g.el.push_back({e[0] + 1, e[1] + 1, e[2] + 1, 0});
    g.xy = xy_;
    conditions(g);
    return g;
  }

 private:
  int point_node(int p) {
    int& n = node_of_point_[std::size_t(p - 1)];
    if (n < 0) {
      n = int(xy_.size());
      xy_.push_back(m_.points[std::size_t(p - 1)]);
    }
    return n;
  }
  int new_node(const point& a, const point& b, double f) {
    if (xy_.size() >= max_nodes_)
      throw failure("more than " + std::to_string(max_nodes_) +
                    " nodes would be needed: the element size cannot be reached");
    xy_.push_back({a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)});
    return int(xy_.size()) - 1;
  }

  // A choice of part count for a stretch, with its cost.
  struct option {
    int parts;
    double cost;
  };
  // A stretch of a line whose part count is chosen as one: the points
  // from..to of the line, each side cut at the size when every point stays
  // (keep parts, the first option), else the parts spread over its length.
  struct stretch {
    std::size_t from = 0, to = 0;
    bool even = false;  // the parts are always spread (a structured line)
    int keep = 1, mult = 1;
    std::vector<option> options;
    point da, db;   // the direction of its first and of its last side
    int parts = 0;  // the count chosen
  };

  // The nodes along the points from..to of line k, parts parts of equal
  // length along them, appended after the node of point from that c ends
  // with; the last is the node of point to.
  void along(int k, std::size_t from, std::size_t to, int parts, std::vector<int>& c) {
    const auto& pts = m_.lines[std::size_t(k - 1)].pts;
    auto at = [&](std::size_t i) { return m_.points[std::size_t(pts[i] - 1)]; };
    if (to == from + 1) {
      for (int j = 1; j < parts; ++j) c.push_back(new_node(at(from), at(to), double(j) / double(parts)));
    } else {
      std::vector<double> s(to - from + 1, 0.0);
      for (std::size_t i = 1; i < s.size(); ++i) s[i] = s[i - 1] + dist(at(from + i - 1), at(from + i));
      std::size_t seg = 1;
      for (int j = 1; j < parts; ++j) {
        const double t = s.back() * j / parts;
        while (seg + 1 < s.size() && s[seg] < t) ++seg;
        c.push_back(new_node(at(from + seg - 1), at(from + seg), (t - s[seg - 1]) / (s[seg] - s[seg - 1])));
      }
    }
    c.push_back(point_node(pts[to]));
  }
  double side_length(int k, std::size_t i) const {
    const auto& pts = m_.lines[std::size_t(k - 1)].pts;
    const double d = dist(m_.points[std::size_t(pts[i - 1] - 1)], m_.points[std::size_t(pts[i] - 1)]);
    if (!(d > 0.0)) throw failure("line " + std::to_string(k) + " has a stretch of no length");
    return d;
  }
  // Every node of a boundary for quadrilaterals is a corner of the
  // triangles: they are made at twice the size (halved by the midpoints).
  int parts_at_size(double len) const {
    return int(std::max(1L, std::lround(len / (every_node_ ? 2.0 * m_.size : m_.size))));
  }

  // The nodes of line k from its start to its end, made once and shared by
  // every surface that the line bounds. Triangles: every point of the line
  // is a node and each of its sides is cut into equal parts of about the
  // size, or the whole line into its structured count. Quadrilaterals take
  // the parts that the loops of their first surface chose (quad_boundary).
  const std::vector<int>& chain(int k, const std::vector<stretch>* plan = nullptr) {
    auto it = chain_.find(k);
    if (it != chain_.end()) return it->second;
    const line& l = m_.lines[std::size_t(k - 1)];
    std::vector<int> c = {point_node(l.pts.front())};
    if (plan) {
      for (const stretch& s : *plan)
        if (s.even || s.parts != s.keep) along(k, s.from, s.to, s.parts, c);
        else
          for (std::size_t i = s.from + 1; i <= s.to; ++i) along(k, i - 1, i, s.mult * parts_at_size(side_length(k, i)), c);
    } else {
      for (std::size_t i = 1; i < l.pts.size(); ++i) side_length(k, i);
      if (l.ndiv > 0) along(k, 0, l.pts.size() - 1, every_node_ ? (l.ndiv + 1) / 2 : l.ndiv, c);
      else
        for (std::size_t i = 1; i < l.pts.size(); ++i) along(k, i - 1, i, parts_at_size(side_length(k, i)), c);
    }
    return chain_.emplace(k, std::move(c)).first->second;
  }

  // Size cost of a run of length len cut into parts equal parts: the sum
  // over its parts of the squared logarithm of their length over the size.
  double size_cost(double len, int parts) const {
    const double r = std::log(len / (parts * m_.size));
    return parts * r * r;
  }

  // Points from..to of line k lie on the straight run between its ends,
  // in order: the inner ones need not stay nodes (the area stays within
  // 1e-9 of the run's length squared).
  bool straight(const std::vector<int>& pts, std::size_t from, std::size_t to) const {
    auto at = [&](std::size_t i) { return m_.points[std::size_t(pts[i] - 1)]; };
    const point a = at(from), b = at(to);
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double last = 0.0;
    for (std::size_t j = from + 1; j < to; ++j) {
      const point p = at(j);
      const double u = ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2;
      if (!(u > last && u < 1.0) || !(std::abs(orient(a, b, p)) <= 1e-9 * l2)) return false;
      last = u;
    }
    return true;
  }

  // Line k cut into stretches for the choice of its part counts: a run of
  // points on a straight line (held by no point condition inside), a single
  // side, the whole of a structured line, or, for a line made already, each
  // of its edges as it stands. each_side with mult 2: every side alone, its
  // parts doubled and kept (a loop too short for three quadrilateral sides).
  std::vector<stretch> plan(int k, bool each_side, int mult) const {
    std::vector<stretch> r;
    auto dir = [](const point& a, const point& b) { return point{b.x - a.x, b.y - a.y}; };
    if (auto it = chain_.find(k); it != chain_.end()) {
      const auto& c = it->second;
      for (std::size_t i = 1; i < c.size(); ++i) {
        stretch s;
        s.da = s.db = dir(xy_[std::size_t(c[i - 1])], xy_[std::size_t(c[i])]);
        s.options = {{1, 0.0}};
        r.push_back(s);
      }
      return r;
    }
    const line& l = m_.lines[std::size_t(k - 1)];
    const auto& pts = l.pts;
    auto at = [&](std::size_t i) { return m_.points[std::size_t(pts[i] - 1)]; };
    if (l.ndiv > 0) {
      // A structured count changes only where a loop needs it, by one
      // division where that comes nearest to the size.
      stretch s;
      s.to = pts.size() - 1;
      s.even = true;
      s.keep = l.ndiv;
      s.da = dir(at(0), at(1));
      s.db = dir(at(s.to - 1), at(s.to));
      double len = 0.0;
      for (std::size_t i = 1; i <= s.to; ++i) len += side_length(k, i);
      s.options = {{l.ndiv, 0.0}};
      for (int m : {l.ndiv - 1, l.ndiv + 1})
        if (m >= 1) s.options.push_back({m, 10.0 + std::max(-9.0, size_cost(len, m) - size_cost(len, l.ndiv))});
      return {s};
    }
    for (std::size_t f = 0; f + 1 < pts.size();) {
      std::size_t t = f + 1;
      if (!each_side)
        while (t + 1 < pts.size() && !pinned_[std::size_t(pts[t] - 1)] && straight(pts, f, t + 1)) ++t;
      stretch s;
      s.from = f;
      s.to = t;
      s.mult = mult;
      s.da = dir(at(f), at(f + 1));
      s.db = dir(at(t - 1), at(t));
      s.keep = 0;
      double kept = 0.0;
      for (std::size_t i = f + 1; i <= t; ++i) {
        const double len = side_length(k, i);
        s.keep += mult * parts_at_size(len);
        kept += size_cost(len, mult * parts_at_size(len));
      }
      s.options = {{s.keep, 0.0}};
      if (!each_side) {
        // Other counts spread evenly over the run; a small charge for each
        // change keeps a line as it is unless a loop gains by it.
        const double len = dist(at(f), at(t));
        const int m0 = parts_at_size(len);
        for (int m : {s.keep - 1, s.keep + 1, m0 - 1, m0, m0 + 1})
          if (m >= 1 && std::none_of(s.options.begin(), s.options.end(), [&](const option& o) { return o.parts == m; }))
            s.options.push_back({m, size_cost(len, m) - kept + 0.05});
      }
      r.push_back(s);
      f = t;
    }
    return r;
  }

  // The charge for a loop node that the triangles pass by (the node between
  // two of their boundary nodes): by the angle the boundary turns there,
  // positive towards the surface's inside (a convex corner). A convex
  // corner of 60 degrees costs about one extra part; a sharper one, or a
  // reflex corner of more than 30 degrees, is never passed by: the
  // quadrilaterals there would be flat or not convex. Kept corners (the
  // second try) pass by no turn over 15 degrees.
  double passed_by(const point& in, const point& out) const {
    const double t = std::atan2(in.x * out.y - in.y * out.x, in.x * out.x + in.y * out.y);
    constexpr double deg = 3.14159265358979323846 / 180.0;
    const double convex = kept_corners_ ? 15.0 * deg : 60.0 * deg, reflex = kept_corners_ ? 15.0 * deg : 30.0 * deg;
    if (t >= 0.0) return t <= convex ? 2.5 * (t / (90.0 * deg)) * (t / (90.0 * deg)) : 1.0e3;
    return -t <= reflex ? 1.5 * (t / (30.0 * deg)) * (t / (30.0 * deg)) : 1.0e3;
  }

  // Quadrilaterals: the boundary of a surface for its triangles at 2.4
  // sizes. Each closed loop of its lines is cut at the size into an even
  // count of edges, so that the triangles can take every other node of it
  // and the node between becomes the midpoint that the splitting into
  // quadrilaterals takes: the boundary keeps its points and its size. The
  // part counts of the loop's stretches are chosen together, fewest and
  // cheapest changes first: a loop of odd count changes one stretch (a long
  // or straight one before a short side is halved), and the nodes that the
  // triangles pass by are chosen away from corners. Returns the triangles'
  // boundary edges; boundary_mid_ holds the node between their ends.
  std::vector<std::array<int, 2>> quad_boundary(const std::vector<int>& ks, const std::string& which) {
    std::vector<std::array<int, 2>> ends;
    for (int k : ks) ends.push_back({m_.lines[std::size_t(k - 1)].pts.front(), m_.lines[std::size_t(k - 1)].pts.back()});
    const auto lloops = closed_loops(ends, which);
    // The points of each loop, for its orientation: the surface lies on the
    // left of a loop inside an even number of others when it turns
    // counter-clockwise, and on the left of one inside an odd number when
    // it turns clockwise.
    std::vector<std::vector<point>> polys;
    for (const auto& lp : lloops) {
      std::vector<point> p;
      for (auto [i, fwd] : lp) {
        auto pts = m_.lines[std::size_t(ks[i] - 1)].pts;
        if (!fwd) std::reverse(pts.begin(), pts.end());
        for (std::size_t j = 0; j + 1 < pts.size(); ++j) p.push_back(m_.points[std::size_t(pts[j] - 1)]);
      }
      polys.push_back(std::move(p));
    }
    std::vector<std::array<int, 2>> edges;
    std::map<int, std::vector<stretch>> plans;
    for (std::size_t o = 0; o < lloops.size(); ++o) {
      int depth = 0;
      for (std::size_t j = 0; j < polys.size(); ++j)
        if (j != o && inside(polys[j], polys[o][0])) ++depth;
      const double side = (depth % 2 == 0) == (area(polys[o]) > 0.0) ? 1.0 : -1.0;
      int total = 0;
      for (auto [i, fwd] : lloops[o]) {
        plans[ks[i]] = plan(ks[i], false, 1);
        for (const stretch& s : plans[ks[i]]) total += s.keep;
      }
      if (total < 6)
        for (auto [i, fwd] : lloops[o])
          if (!chain_.count(ks[i])) plans[ks[i]] = plan(ks[i], true, 2);
      // The loop's stretches in its order, each with its direction.
      struct step {
        stretch* s;
        point da, db;
      };
      std::vector<step> seq;
      for (auto [i, fwd] : lloops[o]) {
        auto& p = plans[ks[i]];
        if (fwd)
          for (auto& s : p) seq.push_back({&s, s.da, s.db});
        else
          for (auto it = p.rbegin(); it != p.rend(); ++it)
            seq.push_back({&*it, {-it->db.x, -it->db.y}, {-it->da.x, -it->da.y}});
      }
      const std::size_t n = seq.size();
      std::vector<double> mid(n);
      for (std::size_t j = 0; j < n; ++j) {
        const point &in = seq[(j + n - 1) % n].db, &out = seq[j].da;
        mid[j] = passed_by({side * in.x, in.y}, {side * out.x, out.y});
      }
      // Cheapest counts by the parity of each stretch's first node (0: a
      // node of the triangles, 1: passed by), the loop closing on the
      // parity it started with.
      constexpr double none = std::numeric_limits<double>::infinity();
      double best = none;
      int start = 0;
      std::vector<std::array<std::array<int, 2>, 2>> back, best_back;  // (option, parity before) per parity after
      for (int s0 = 0; s0 < 2; ++s0) {
        std::array<double, 2> c = {none, none};
        c[std::size_t(s0)] = s0 ? mid[0] : 0.0;
        back.assign(n, {});
        for (std::size_t j = 0; j < n; ++j) {
          std::array<double, 2> next = {none, none};
          for (int p = 0; p < 2; ++p) {
            if (c[std::size_t(p)] == none) continue;
            const auto& opts = seq[j].s->options;
            for (std::size_t oi = 0; oi < opts.size(); ++oi) {
              const int q = p ^ (opts[oi].parts & 1);
              const double v = c[std::size_t(p)] + opts[oi].cost + (j + 1 < n && q ? mid[j + 1] : 0.0);
              if (v < next[std::size_t(q)]) next[std::size_t(q)] = v, back[j][std::size_t(q)] = {int(oi), p};
            }
          }
          c = next;
        }
        if (c[std::size_t(s0)] < best) best = c[std::size_t(s0)], start = s0, best_back = back;
      }
      if (best == none)
        throw failure("a loop of " + which + " has an odd number of edges on lines made already: no quadrilaterals fit it");
      for (std::size_t j = n, q = std::size_t(start); j-- > 0;) {
        const auto [oi, p] = best_back[j][q];
        seq[j].s->parts = seq[j].s->options[std::size_t(oi)].parts;
        q = std::size_t(p);
      }
      // The chains, and every other node of the loop for the triangles.
      std::vector<int> nodes;
      for (auto [i, fwd] : lloops[o]) {
        const auto& p = plans[ks[i]];
        std::vector<int> c = chain(ks[i], &p);
        if (!fwd) std::reverse(c.begin(), c.end());
        nodes.insert(nodes.end(), c.begin(), c.end() - 1);
      }
      const std::size_t nn = nodes.size();
      for (std::size_t j = std::size_t(start); j < nn; j += 2) {
        const int a = nodes[j], b = nodes[(j + 2) % nn];
        edges.push_back({a, b});
        boundary_mid_[key(a, b)] = nodes[(j + 1) % nn];
      }
    }
    return edges;
  }

  // Triangles of surface s: its lines form closed loops; a loop inside an
  // even number of others bounds the surface from outside, one inside an
  // odd number is a hole of the loop just outside it.
  void surface(std::size_t s, std::vector<tri>& t, std::unordered_set<std::uint64_t>& fixed) {
    std::vector<int> ks;
    for (int k : m_.surfaces[s]) {
      const int c = m_.current(k);
      if (std::find(ks.begin(), ks.end(), c) == ks.end()) ks.push_back(c);
    }
    const std::string which = "surface " + std::to_string(s + 1);
    std::vector<std::array<int, 2>> edges;
    if (m_.quads && !every_node_) edges = quad_boundary(ks, which);
    else
      for (int k : ks) {
        const auto& c = chain(k);
        for (std::size_t i = 1; i < c.size(); ++i) edges.push_back({c[i - 1], c[i]});
      }
    std::vector<std::vector<int>> loops;
    for (const auto& lp : closed_loops(edges, which)) {
      std::vector<int> loop;
      for (auto [e, fwd] : lp) loop.push_back(edges[e][fwd ? 0 : 1]);
      if (loop.size() < 3) throw failure("a loop of " + which + " has fewer than three nodes");
      loops.push_back(std::move(loop));
    }
    for (const auto& e : edges) fixed.insert(key(e[0], e[1]));

    const std::size_t nl = loops.size();
    std::vector<int> depth(nl, 0);
    std::vector<std::vector<char>> in(nl, std::vector<char>(nl, 0));  // in[i][j]: loop i inside loop j
    for (std::size_t i = 0; i < nl; ++i)
      for (std::size_t j = 0; j < nl; ++j)
        if (i != j && inside(xy_, loops[j], xy_[std::size_t(loops[i][0])])) in[i][j] = 1, ++depth[i];
    for (std::size_t i = 0; i < nl; ++i) {
      const double a = loop_area(xy_, loops[i]);
      if ((depth[i] % 2 == 0) != (a > 0.0)) std::reverse(loops[i].begin(), loops[i].end());
    }
    // The triangles cover what the loops enclose, or the loops cross.
    double want = 0.0;
    for (const auto& l : loops) want += loop_area(xy_, l);
    const std::size_t t0 = t.size();
    for (std::size_t o = 0; o < nl; ++o) {
      if (depth[o] % 2 != 0) continue;
      std::vector<std::size_t> holes;
      for (std::size_t i = 0; i < nl; ++i)
        if (in[i][o] && depth[i] == depth[o] + 1) holes.push_back(i);
      clip(bridge(loops[o], holes, loops), t, which);
    }
    double got = 0.0;
    for (std::size_t e = t0; e < t.size(); ++e)
      got += orient(xy_[std::size_t(t[e][0])], xy_[std::size_t(t[e][1])], xy_[std::size_t(t[e][2])]) / 2.0;
    if (!(std::abs(got - want) <= 1e-9 * std::abs(want))) throw failure("the loops of " + which + " cross");
  }

  // The outer loop with its holes joined in by two-way bridges, rightmost
  // hole first, each from its rightmost node to the nearest node it sees.
  std::vector<int> bridge(std::vector<int> poly, std::vector<std::size_t> holes,
                          const std::vector<std::vector<int>>& loops) {
    auto right = [&](std::size_t h) {
      std::size_t r = 0;
      for (std::size_t i = 1; i < loops[h].size(); ++i)
        if (xy_[std::size_t(loops[h][i])].x > xy_[std::size_t(loops[h][r])].x) r = i;
      return r;
    };
    std::stable_sort(holes.begin(), holes.end(), [&](std::size_t a, std::size_t b) {
      return xy_[std::size_t(loops[a][right(a)])].x > xy_[std::size_t(loops[b][right(b)])].x;
    });
    for (std::size_t hi = 0; hi < holes.size(); ++hi) {
      const auto& hole = loops[holes[hi]];
      const std::size_t mi = right(holes[hi]);
      const int M = hole[mi];
      const point pm = xy_[std::size_t(M)];
      std::vector<std::size_t> cand(poly.size());
      std::iota(cand.begin(), cand.end(), std::size_t(0));
      std::stable_sort(cand.begin(), cand.end(), [&](std::size_t a, std::size_t b) {
        return dist(pm, xy_[std::size_t(poly[a])]) < dist(pm, xy_[std::size_t(poly[b])]);
      });
      std::size_t found = poly.size();
      for (std::size_t pi : cand) {
        const int P = poly[pi];
        const point pp = xy_[std::size_t(P)];
        const point& pv = xy_[std::size_t(poly[(pi + poly.size() - 1) % poly.size()])];
        const point& nx = xy_[std::size_t(poly[(pi + 1) % poly.size()])];
        // The bridge leaves P into the surface.
        const bool convex = turn_(pv, pp, nx) > 0.0;
        const bool a1 = turn_(pp, nx, pm) > 0.0, a2 = turn_(pv, pp, pm) > 0.0;
        if (convex ? !(a1 && a2) : !(a1 || a2)) continue;
        bool ok = true;
        auto check = [&](const std::vector<int>& lp, int skip) {
          for (std::size_t i = 0, j = lp.size() - 1; ok && i < lp.size(); j = i++)
            if (lp[i] != skip && lp[j] != skip &&
                meet(pm, pp, xy_[std::size_t(lp[j])], xy_[std::size_t(lp[i])], turn_))
              ok = false;
        };
        check(poly, P);
        for (std::size_t hj = hi; ok && hj < holes.size(); ++hj) check(loops[holes[hj]], M);
        if (ok) {
          found = pi;
          break;
        }
      }
      if (found == poly.size()) throw failure("a hole cannot be joined to its outer loop");
      std::vector<int> joined(poly.begin(), poly.begin() + std::ptrdiff_t(found) + 1);
      for (std::size_t i = 0; i <= hole.size(); ++i) joined.push_back(hole[(mi + i) % hole.size()]);
      joined.push_back(poly[found]);
      joined.insert(joined.end(), poly.begin() + std::ptrdiff_t(found) + 1, poly.end());
      poly = std::move(joined);
    }
    return poly;
  }

  // Ear clipping of a counter-clockwise polygon (bridge nodes appear twice).
  void clip(const std::vector<int>& v, std::vector<tri>& t, const std::string& which) {
    const std::size_t n = v.size();
    std::vector<std::size_t> prev(n), next(n);
    for (std::size_t i = 0; i < n; ++i) prev[i] = (i + n - 1) % n, next[i] = (i + 1) % n;
    std::size_t left = n, i = 0, misses = 0;
    auto P = [&](std::size_t k) -> const point& { return xy_[std::size_t(v[k])]; };
    while (left > 3) {
      const std::size_t a = prev[i], c = next[i];
      bool ear = turn_(P(a), P(i), P(c)) > 0.0;
      for (std::size_t k = next[c]; ear && k != a; k = next[k]) {
        if (v[k] == v[a] || v[k] == v[i] || v[k] == v[c]) continue;
        ear = !(turn_(P(a), P(i), P(k)) >= 0.0 && turn_(P(i), P(c), P(k)) >= 0.0 && turn_(P(c), P(a), P(k)) >= 0.0);
      }
      if (ear) {
        t.push_back({v[a], v[i], v[c]});
        next[a] = c, prev[c] = a;
        --left;
        i = a;
        misses = 0;
      } else {
        i = next[i];
        if (++misses > left) throw failure(which + " cannot be cut into triangles");
      }
    }
    const std::size_t a = prev[i], c = next[i];
    if (!(turn_(P(a), P(i), P(c)) > 0.0)) throw failure(which + " cannot be cut into triangles");
    t.push_back({v[a], v[i], v[c]});
  }

  // Neighbours: nb[e][s] is the triangle across side s of e (from node s
  // to node s + 1), -1 on the boundary of the mesh.
  using nbs = std::vector<std::array<int, 3>>;
  static nbs neighbours(const std::vector<tri>& t) {
    std::unordered_map<std::uint64_t, std::array<int, 2>> m;
    m.reserve(t.size() * 2);
    for (int e = 0; e < int(t.size()); ++e)
      for (int s = 0; s < 3; ++s) {
        auto [it, fresh] = m.try_emplace(key(t[std::size_t(e)][std::size_t(s)], t[std::size_t(e)][std::size_t((s + 1) % 3)]),
                                         std::array<int, 2>{e, -1});
        if (!fresh) it->second[1] = e;
      }
    nbs nb(t.size());
    for (int e = 0; e < int(t.size()); ++e)
      for (int s = 0; s < 3; ++s) {
        const auto& pr = m.at(key(t[std::size_t(e)][std::size_t(s)], t[std::size_t(e)][std::size_t((s + 1) % 3)]));
        nb[std::size_t(e)][std::size_t(s)] = pr[0] == e ? pr[1] : pr[0];
      }
    return nb;
  }
  static void repoint(nbs& nb, int x, int from, int to) {
    if (x < 0) return;
    for (int& k : nb[std::size_t(x)])
      if (k == from) k = to;
  }
  // The side of u that runs from b to a.
  static int side_of(const std::vector<tri>& t, int u, int a, int b) {
    for (int s = 0; s < 3; ++s)
      if (t[std::size_t(u)][std::size_t(s)] == b && t[std::size_t(u)][std::size_t((s + 1) % 3)] == a) return s;
    throw failure("the triangles do not match along a side");
  }
  // Positive when d lies inside the circle through the counter-clockwise a, b, c.
  double incircle(int ia, int ib, int ic, int id) const {
    const point &a = xy_[std::size_t(ia)], &b = xy_[std::size_t(ib)], &c = xy_[std::size_t(ic)],
                &d = xy_[std::size_t(id)];
    const double adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y, cdx = c.x - d.x,
                 cdy = c.y - d.y;
    const double l = std::max({std::abs(adx), std::abs(ady), std::abs(bdx), std::abs(bdy), std::abs(cdx),
                               std::abs(cdy)});
    const double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
                       (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
                       (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
    return det / (l * l * l * l) - 1e-10;
  }

  // Delaunay flips of the inner sides on the stack (triangle, side) and of
  // the sides they uncover, last pushed first.
  void flips(std::vector<tri>& t, nbs& nb, const std::unordered_set<std::uint64_t>& fixed,
             std::vector<std::array<int, 2>>& stack) {
    long long budget = 100LL * (long long)(t.size()) + 1000;
    while (!stack.empty()) {
      const auto [e, s] = stack.back();
      stack.pop_back();
      const int u = nb[std::size_t(e)][std::size_t(s)];
      if (u < 0) continue;
      const int a = t[std::size_t(e)][std::size_t(s)], b = t[std::size_t(e)][std::size_t((s + 1) % 3)],
                c = t[std::size_t(e)][std::size_t((s + 2) % 3)];
      if (fixed.count(key(a, b))) continue;
      const int su = side_of(t, u, a, b);
      const int d = t[std::size_t(u)][std::size_t((su + 2) % 3)];
      if (!(incircle(a, b, c, d) > 0.0)) continue;
      const point &pa = xy_[std::size_t(a)], &pb = xy_[std::size_t(b)], &pc = xy_[std::size_t(c)],
                  &pd = xy_[std::size_t(d)];
      if (!(orient(pa, pd, pc) > 0.0 && orient(pd, pb, pc) > 0.0)) continue;
      if (--budget < 0) throw failure("the edge flips do not settle");
      const int n_bc = nb[std::size_t(e)][std::size_t((s + 1) % 3)], n_ca = nb[std::size_t(e)][std::size_t((s + 2) % 3)];
      const int n_ad = nb[std::size_t(u)][std::size_t((su + 1) % 3)], n_db = nb[std::size_t(u)][std::size_t((su + 2) % 3)];
      t[std::size_t(e)] = {a, d, c};
      nb[std::size_t(e)] = {n_ad, u, n_ca};
      t[std::size_t(u)] = {d, b, c};
      nb[std::size_t(u)] = {n_db, n_bc, e};
      repoint(nb, n_bc, e, u);
      repoint(nb, n_ad, u, e);
      stack.push_back({e, 0});
      stack.push_back({e, 2});
      stack.push_back({u, 0});
      stack.push_back({u, 1});
    }
  }
  static std::vector<std::array<int, 2>> every_side(const std::vector<tri>& t) {
    std::vector<std::array<int, 2>> st;
    for (int e = int(t.size()) - 1; e >= 0; --e)
      for (int s = 2; s >= 0; --s) st.push_back({e, s});
    return st;
  }

  // The boundary edges longer than two sizes: near them the size is their
  // length, falling off by the distance down to the element size, so
  // that the triangles on them can be met by their inner edges.
  void sources(const std::unordered_set<std::uint64_t>& fixed) {
    for (std::uint64_t k : fixed) {
      const int a = int(k >> 32), b = int(k & 0xffffffffu);
      const double l = dist(xy_[std::size_t(a)], xy_[std::size_t(b)]);
      if (l > 2.0 * h_) long_.push_back({a, b, l});
    }
  }
  double size_at(const point& c) const {
    double s = h_;
    for (const auto& e : long_)
      s = std::max(s, e.len - seg_dist(xy_[std::size_t(e.a)], xy_[std::size_t(e.b)], c));
    return s;
  }

  // Inner edges longer than 1.6 sizes are split at their midpoints, longest
  // first (one per triangle and round), until none is left.
  void refine(std::vector<tri>& t, nbs& nb, const std::unordered_set<std::uint64_t>& fixed) {
    auto stack = every_side(t);
    for (int round = 0;; ++round) {
      if (round >= 10000) throw failure("the refinement does not settle: the element size cannot be reached");
      flips(t, nb, fixed, stack);
      struct cand {
        double len;
        std::uint64_t k;
        int e, s;
      };
      std::vector<cand> cs;
      for (int e = 0; e < int(t.size()); ++e)
        for (int s = 0; s < 3; ++s) {
          const int u = nb[std::size_t(e)][std::size_t(s)];
          if (u < e) continue;
          const int a = t[std::size_t(e)][std::size_t(s)], b = t[std::size_t(e)][std::size_t((s + 1) % 3)];
          const std::uint64_t k = key(a, b);
          if (fixed.count(k)) continue;
          const point &pa = xy_[std::size_t(a)], &pb = xy_[std::size_t(b)];
          const double len = dist(pa, pb);
          if (len > 1.6 * h_ && len > 1.6 * size_at({(pa.x + pb.x) / 2.0, (pa.y + pb.y) / 2.0}))
            cs.push_back({len, k, e, s});
        }
      if (cs.empty()) return;
      std::sort(cs.begin(), cs.end(), [](const cand& x, const cand& y) {
        return x.len != y.len ? x.len > y.len : x.k < y.k;
      });
      std::vector<char> touched(t.size(), 0);
      for (const auto& c : cs) {
        const int e = c.e, s = c.s, u = nb[std::size_t(e)][std::size_t(s)];
        // A neighbour made in this round counts as changed.
        if (touched[std::size_t(e)] || u >= int(touched.size()) || touched[std::size_t(u)]) continue;
        touched[std::size_t(e)] = touched[std::size_t(u)] = 1;
        const int a = t[std::size_t(e)][std::size_t(s)], b = t[std::size_t(e)][std::size_t((s + 1) % 3)],
                  cc = t[std::size_t(e)][std::size_t((s + 2) % 3)];
        const int su = side_of(t, u, a, b);
        const int d = t[std::size_t(u)][std::size_t((su + 2) % 3)];
        const int n_bc = nb[std::size_t(e)][std::size_t((s + 1) % 3)], n_ca = nb[std::size_t(e)][std::size_t((s + 2) % 3)];
        const int n_ad = nb[std::size_t(u)][std::size_t((su + 1) % 3)], n_db = nb[std::size_t(u)][std::size_t((su + 2) % 3)];
        const int m = new_node(xy_[std::size_t(a)], xy_[std::size_t(b)], 0.5);
        const int e2 = int(t.size()), u2 = e2 + 1;
        t[std::size_t(e)] = {a, m, cc};
        nb[std::size_t(e)] = {u2, e2, n_ca};
        t[std::size_t(u)] = {b, m, d};
        nb[std::size_t(u)] = {e2, u2, n_db};
        t.push_back({m, b, cc});
        nb.push_back({u, n_bc, e});
        t.push_back({m, a, d});
        nb.push_back({e, n_ad, u});
        repoint(nb, n_bc, e, e2);
        repoint(nb, n_ad, u, u2);
        for (int x : {e, u, e2, u2})
          for (int k = 0; k < 3; ++k) stack.push_back({x, k});
      }
    }
  }

  // Each inner node moves to the mean of its neighbours when no triangle
  // around it turns over.
  void smooth(const std::vector<tri>& t, int nbound) {
    const std::size_t nn = xy_.size();
    std::vector<std::vector<int>> around(nn), nbr(nn);
    for (int e = 0; e < int(t.size()); ++e)
      for (int s = 0; s < 3; ++s) {
        const int v = t[std::size_t(e)][std::size_t(s)];
        around[std::size_t(v)].push_back(e);
        for (int w : {t[std::size_t(e)][std::size_t((s + 1) % 3)], t[std::size_t(e)][std::size_t((s + 2) % 3)]})
          if (std::find(nbr[std::size_t(v)].begin(), nbr[std::size_t(v)].end(), w) == nbr[std::size_t(v)].end())
            nbr[std::size_t(v)].push_back(w);
      }
    for (int sweep = 0; sweep < 5; ++sweep)
      for (std::size_t v = std::size_t(nbound); v < nn; ++v) {
        point c{0.0, 0.0};
        for (int w : nbr[v]) c.x += xy_[std::size_t(w)].x, c.y += xy_[std::size_t(w)].y;
        c.x /= double(nbr[v].size()), c.y /= double(nbr[v].size());
        const point old = xy_[v];
        xy_[v] = c;
        for (int e : around[v]) {
          const tri& x = t[std::size_t(e)];
          if (!(orient(xy_[std::size_t(x[0])], xy_[std::size_t(x[1])], xy_[std::size_t(x[2])]) > 0.0)) {
            xy_[v] = old;
            break;
          }
        }
      }
  }

  void quads(const std::vector<tri>& t, const std::unordered_set<std::uint64_t>& fixed, mesh& g) {
    std::unordered_map<std::uint64_t, int> mid = boundary_mid_;
    auto midpoint = [&](int a, int b) {
      auto [it, fresh] = mid.try_emplace(key(a, b), 0);
      if (fresh) it->second = new_node(xy_[std::size_t(a)], xy_[std::size_t(b)], 0.5);
      return it->second;
    };
    // Pairs of triangles across an inner side whose union is a convex
    // quadrilateral, the one nearest to right angles first.
    struct pair_cand {
      double skew;
      int e, u;
      std::array<int, 4> q;  // counter-clockwise
    };
    std::vector<pair_cand> cands;
    std::unordered_map<std::uint64_t, int> first_of;
    auto skew_of = [&](const std::array<int, 4>& q) {
      double worst = 0.0;
      for (int k = 0; k < 4; ++k) {
        const point &p = xy_[std::size_t(q[std::size_t((k + 3) % 4)])], &c = xy_[std::size_t(q[std::size_t(k)])],
                    &n = xy_[std::size_t(q[std::size_t((k + 1) % 4)])];
        if (!(orient(p, c, n) > 0.0)) return -1.0;
        const double ax = p.x - c.x, ay = p.y - c.y, bx = n.x - c.x, by = n.y - c.y;
        const double cosang = (ax * bx + ay * by) / (std::hypot(ax, ay) * std::hypot(bx, by));
        worst = std::max(worst, std::abs(cosang));
      }
      return worst;
    };
    for (int e = 0; e < int(t.size()); ++e)
      for (int k = 0; k < 3; ++k) {
        const int a = t[std::size_t(e)][std::size_t(k)], b = t[std::size_t(e)][std::size_t((k + 1) % 3)];
        const auto [it, fresh] = first_of.try_emplace(key(a, b), e);
        // Never across a line (between two surfaces): its node between
        // belongs to both.
        if (fresh || fixed.count(key(a, b))) continue;
        const int u = it->second;
        const int c = t[std::size_t(e)][std::size_t((k + 2) % 3)];
        int d = -1;
        for (int j = 0; j < 3; ++j)
          if (t[std::size_t(u)][std::size_t(j)] != a && t[std::size_t(u)][std::size_t(j)] != b) d = t[std::size_t(u)][std::size_t(j)];
        const std::array<int, 4> q = {a, d, b, c};
        const double sk = skew_of(q);
        if (d >= 0 && sk >= 0.0 && sk < 0.75) cands.push_back({sk, e, u, q});
      }
    std::stable_sort(cands.begin(), cands.end(), [](const pair_cand& x, const pair_cand& y) { return x.skew < y.skew; });
    std::vector<char> paired(t.size(), 0);
    for (const auto& c : cands) {
      if (paired[std::size_t(c.e)] || paired[std::size_t(c.u)]) continue;
      paired[std::size_t(c.e)] = paired[std::size_t(c.u)] = 1;
      const auto& q = c.q;
      int mq[4];
      for (int k = 0; k < 4; ++k) mq[k] = midpoint(q[std::size_t(k)], q[std::size_t((k + 1) % 4)]);
      point z{0.0, 0.0};
      for (int v : q) z.x += xy_[std::size_t(v)].x / 4.0, z.y += xy_[std::size_t(v)].y / 4.0;
      xy_.push_back(z);
      const int zi = int(xy_.size()) - 1;
      for (int k = 0; k < 4; ++k) g.el.push_back({q[std::size_t(k)] + 1, mq[k] + 1, zi + 1, mq[(k + 3) % 4] + 1});
    }
    // The triangles left alone: three quadrilaterals each.
    for (std::size_t e = 0; e < t.size(); ++e) {
      if (paired[e]) continue;
      int m[3];
      for (int s = 0; s < 3; ++s) m[s] = midpoint(t[e][std::size_t(s)], t[e][std::size_t((s + 1) % 3)]);
      const point &a = xy_[std::size_t(t[e][0])], &b = xy_[std::size_t(t[e][1])], &c = xy_[std::size_t(t[e][2])];
      xy_.push_back({(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0});
      const int z = int(xy_.size()) - 1;
      for (int s = 0; s < 3; ++s)
        g.el.push_back({t[e][std::size_t(s)] + 1, m[s] + 1, z + 1, m[(s + 2) % 3] + 1});
    }
    for (const auto& q : g.el) {
      const point &a = xy_[std::size_t(q[0] - 1)], &b = xy_[std::size_t(q[1] - 1)], &c = xy_[std::size_t(q[2] - 1)],
                  &d = xy_[std::size_t(q[3] - 1)];
      if (!(orient(a, b, c) > 0.0 && orient(a, c, d) > 0.0 && orient(a, b, d) > 0.0 && orient(b, c, d) > 0.0)) {
        char at[160];
        std::snprintf(at, sizeof at, " (corners (%.9g, %.9g) (%.9g, %.9g) (%.9g, %.9g) (%.9g, %.9g))", a.x, a.y, b.x, b.y,
                      c.x, c.y, d.x, d.y);
        throw failure(std::string("a quadrilateral that is not convex was made") + at);
      }
    }
    // The midpoints of the boundary edges join the chains of the lines:
    // they stay where they are and take the lines' conditions.
    if (every_node_)
      for (auto& [k, c] : chain_) {
        std::vector<int> split = {c.front()};
        for (std::size_t i = 1; i < c.size(); ++i) split.push_back(mid.at(key(c[i - 1], c[i]))), split.push_back(c[i]);
        c = std::move(split);
      }
    smooth_quads(g);
  }

  // Each node inside the quadrilateral mesh moves to the mean of the nodes
  // it shares a side with when every quadrilateral around it stays convex.
  void smooth_quads(const mesh& g) {
    const std::size_t nn = xy_.size();
    std::vector<char> fixed(nn, 0);
    for (const auto& [k, c] : chain_)
      for (int n : c) fixed[std::size_t(n)] = 1;
    std::vector<std::vector<int>> around(nn), nbr(nn);
    for (int e = 0; e < int(g.el.size()); ++e)
      for (int s = 0; s < 4; ++s) {
        const int v = g.el[std::size_t(e)][std::size_t(s)] - 1;
        around[std::size_t(v)].push_back(e);
        for (int w : {g.el[std::size_t(e)][std::size_t((s + 1) % 4)] - 1, g.el[std::size_t(e)][std::size_t((s + 3) % 4)] - 1})
          if (std::find(nbr[std::size_t(v)].begin(), nbr[std::size_t(v)].end(), w) == nbr[std::size_t(v)].end())
            nbr[std::size_t(v)].push_back(w);
      }
    auto convex = [&](int e) {
      const auto& q = g.el[std::size_t(e)];
      const point &a = xy_[std::size_t(q[0] - 1)], &b = xy_[std::size_t(q[1] - 1)], &c = xy_[std::size_t(q[2] - 1)],
                  &d = xy_[std::size_t(q[3] - 1)];
      return orient(a, b, c) > 0.0 && orient(a, c, d) > 0.0 && orient(a, b, d) > 0.0 && orient(b, c, d) > 0.0;
    };
    for (int sweep = 0; sweep < 8; ++sweep)
      for (std::size_t v = 0; v < nn; ++v) {
        if (fixed[v] || nbr[v].empty()) continue;
        point c{0.0, 0.0};
        for (int w : nbr[v]) c.x += xy_[std::size_t(w)].x, c.y += xy_[std::size_t(w)].y;
        c.x /= double(nbr[v].size()), c.y /= double(nbr[v].size());
        const point old = xy_[v];
        xy_[v] = c;
        for (int e : around[v])
          if (!convex(e)) {
            xy_[v] = old;
            break;
          }
      }
  }

  // Codes of the nodes in the order the conditions were assigned: a later
  // line wins at a shared point, a point condition over any line. A
  // condition of all-zero codes frees nothing that another line fixed.
  void conditions(mesh& g) const {
    std::vector<codes> c(xy_.size(), codes{});
    const codes none{};
    for (const auto& lc : m_.line_conds) {
      if (lc.c == none) continue;
      auto it = chain_.find(m_.current(lc.entity));
      if (it == chain_.end()) continue;  // a line of no surface
      for (int n : it->second) c[std::size_t(n)] = lc.c;
    }
    for (const auto& pc : m_.point_conds) {
      if (pc.c == none) continue;
      const int n = node_of_point_[std::size_t(pc.entity - 1)];
      if (n >= 0) c[std::size_t(n)] = pc.c;
    }
    for (std::size_t n = 0; n < c.size(); ++n)
      if (c[n][0] != 0 || c[n][1] != 0 || c[n][2] != 0) g.fix.push_back({int(n) + 1, c[n]});
  }

  const model& m_;
  const double h_;
  const bool kept_corners_, every_node_;
  const orient_fn turn_;  // the orientation of the cutting into triangles and of the bridges
  std::vector<point> xy_;
  std::vector<int> node_of_point_;
  std::vector<char> pinned_;  // points with a point condition: they stay nodes
  std::map<int, std::vector<int>> chain_;
  std::unordered_map<std::uint64_t, int> boundary_mid_;  // quadrilaterals: the node between two chain nodes
  struct source {
    int a, b;
    double len;
  };
  std::vector<source> long_;
  std::size_t max_nodes_ = 4000000;
};

}  // namespace

// A mesh that fails is made again, each try with a note on standard error
// of why the one before failed. Quadrilaterals whose triangles passed by
// corners of the boundary (a quadrilateral not convex, a boundary for the
// triangles that crosses itself) are made with every corner kept. Then,
// the cutting into triangles deciding its turns exactly (rounding can turn
// nearly collinear nodes the wrong way); and last, for quadrilaterals, the
// triangles take every node of the boundary, whose edges the
// quadrilaterals split (no boundary node passed by can make one that is
// not convex). A mesh that an earlier try makes is never made otherwise.
mesh generate(const model& m) {
  struct step {
    attempt how;
    const char* again;  // what the next try does differently
  };
  std::vector<step> tries;
  if (m.quads)
    tries = {{{false, false, false}, "every corner of the boundary kept"},
             {{true, false, false}, "exact orientation tests"},
             {{true, true, false}, "every boundary node a corner of its triangles"},
             {{true, true, true}, nullptr}};
  else
    tries = {{{false, false, false}, "exact orientation tests"}, {{false, true, false}, nullptr}};
  for (std::size_t i = 0;; ++i) {
    try {
      return builder(m, tries[i].how).run();
    } catch (const failure& e) {
      if (!tries[i].again) throw;
      std::fprintf(stderr, "nuq.exe: note: %s; the mesh is made again with %s\n", e.what(), tries[i].again);
    }
  }
}

}  // namespace nuq
