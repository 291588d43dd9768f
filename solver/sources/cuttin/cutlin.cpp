// The three-dimensional cut: node sides, projection of the cutting line onto
// the mesh, node moves, element codes and the new boundary.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "auxil/rotation_helpers.h"
#include "cuttin/cut3d.h"
#include "drawb/plane_segments.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/det2.h"

namespace vosk {

namespace {

constexpr int cut_run_log = 55;
constexpr double cut_merge = 0.001;  // crossings of one segment closer than this in xi are one

// The cutting segment of a point N: the segment of the line beside its
// nearest point P(i) on the side N lies, start (sx, sy), end (ex, ey); a the
// projection that chose it.
struct cut_segment {
  int i = 1;
  // Positive when the point lies towards the next line point, negative towards the previous one;
  // locnod uses its sign to find nodes beyond the ends of the line.
  double a = 0.0;
  double sx = 0.0, sy = 0.0, ex = 0.0, ey = 0.0;

  double length() const { return std::hypot(ex - sx, ey - sy); }
  // Signed distance of (px, py), positive on the left; L > 0.
  double distance(double px, double py, double len) const {
    // The cross product of the segment direction and the vector to the point, divided by the
    // length. For the segment (0,0)-(2,0) and the point (1,-1) it is -2 / 2 = -1, one unit to the
    // right.
    const double tx = ex - sx, ty = ey - sy;
    return (tx * (py - sy) - ty * (px - sx)) / len;
  }
};

// Finds the nearest line point first and then picks one of its two segments, so the distance
// refers to that segment's straight line and not to the nearest point of the whole line. An open
// line needs at least two points, since both ends read their neighbour.
cut_segment cut_nearest(int n, bool open, const rvec& xl, const rvec& yl, double px, double py) {
  cut_segment s;
  double dmin = 0.0;
  for (int j = 1; j <= n; ++j) {
    const double dx = xl(j) - px, dy = yl(j) - py;
    const double d = dx * dx + dy * dy;
    if (j == 1 || d <= dmin) {  // a later point at the same distance wins
      dmin = d;
      s.i = j;
    }
    // An exact hit ends the search, so among coinciding line points the first one is kept here,
    // contrary to the rule for other ties.
    if (d == 0.0) break;
  }
  const int i = s.i;
  const double cx = xl(i), cy = yl(i);
  double ppx, ppy, pqx, pqy;
  if (i > 1) {
    ppx = xl(i - 1);
    ppy = yl(i - 1);
  } else if (!open) {
    ppx = xl(n);
    ppy = yl(n);
  } else {  // a point before the start, on the first segment's line
    // Only the direction matters, as this point just lengthens the chord for s.a and is never a
    // segment end. With x = 0 and 2 for the first two points it lies at x = -10.
    ppx = cx - 5.0 * (xl(2) - cx);
    ppy = cy - 5.0 * (yl(2) - cy);
  }
  if (i < n) {
    pqx = xl(i + 1);
    pqy = yl(i + 1);
  } else if (!open) {
    pqx = xl(1);
    pqy = yl(1);
  } else {  // a point beyond the end
    pqx = cx + 5.0 * (cx - xl(n - 1));
    pqy = cy + 5.0 * (cy - yl(n - 1));
  }
  s.a = (pqx - ppx) * (px - cx) + (pqy - ppy) * (py - cy);
  bool ahead = s.a > 0.0;
  // The end segments also serve the points beyond the ends of an open line, which are thus
  // classified against the straight extension of the line.
  if (open && i == 1) ahead = true;
  if (open && i == n) ahead = false;
  if (ahead) {
    s.sx = cx, s.sy = cy, s.ex = pqx, s.ey = pqy;
  } else {
    s.sx = ppx, s.sy = ppy, s.ex = cx, s.ey = cy;
  }
  return s;
}

void cut_log(const std::string& line) { wline(cut_run_log, line); }

// The next local position of a triangle's corner.
constexpr int cut_next(int k) { return k == 3 ? 1 : k + 1; }

}  // namespace

// The arrays are filled from index 1 in list order and must already hold as many entries as the
// chain has records.
void coordn(const cut_db::node* first, rvec& xl, rvec& yl, rvec& zl, const rmat& coora) {
  int i = 0;
  for (const cut_db::node* p = first; p; p = p->next.get()) {
    ++i;
    xl(i) = coora(cut_db::ix, p->node);
    yl(i) = coora(cut_db::iy, p->node);
    zl(i) = coora(cut_db::iz, p->node);
  }
}

void locrm(int n, bool open, const rvec& xl, const rvec& yl, double xr, double yr, std::string& remove) {
  const cut_segment s = cut_nearest(n, open, xl, yl, xr, yr);
  const double len = s.length();
  // The segment has no length when the nearest point coincides with the chosen neighbour; no side
  // can be told then.
  if (!(len > 0.0)) runend("Auxiliary node on the cutting line");
  remove = s.distance(xr, yr, len) <= 0.0 ? "INSIDE" : "OUTSID";
}

void getxyzs(int ix, int iy, int iz, int nelem, const srf_seg* first, imat& lnods, rmat& xs, rmat& ys, rmat& zs,
             const rmat& coora) {
  // The coordinates are copies: nodes moved later in coora do not change xs, ys and zs.
  int e = 0;
  for (const srf_seg* s = first; s && e < nelem; s = s->next.get()) {
    ++e;
    for (int k = 1; k <= 3; ++k) {
      const int m = s->nodes(k);
      lnods(k, e) = m;
      xs(k, e) = coora(ix, m);
      ys(k, e) = coora(iy, m);
      zs(k, e) = coora(iz, m);
    }
  }
}

void locnod(int nelem, int n, bool open, imat& insidn, const rmat& xs, const rmat& ys, const rvec& xl, const rvec& yl,
            rmat& gap, bool relief) {
  for (int e = 1; e <= nelem; ++e) {
    for (int k = 1; k <= 3; ++k) {
      const cut_segment s = cut_nearest(n, open, xl, yl, xs(k, e), ys(k, e));
      // A relief cut leaves the nodes beyond the ends of the line alone.
      if (relief && ((s.i == 1 && s.a <= 0.0) || (s.i == n && s.a >= 0.0))) continue;
      const double len = s.length();
      if (!(len > 0.0)) continue;
      const double g = s.distance(xs(k, e), ys(k, e), len);
      gap(k, e) = g;
      // The code has the opposite sign of the distance: gap = 0.5 gives -1 (left). Only an exact
      // zero counts as on the line; there is no tolerance.
      insidn(k, e) = g > 0.0 ? -1 : g < 0.0 ? 1 : 0;
    }
    // At most one log row per element, for its first node that is not on the left; wholly left
    // elements are not logged.
    for (int k = 1; k <= 3; ++k)
      if (insidn(k, e) != -1) {
        cut_log(fmt::I(e, 5) + fmt::I(k, 5) + fmt::I(insidn(k, e), 5) + fmt::E(gap(k, e), 12, 4));
        break;
      }
  }
}

void crosel(int nelem, const imat& insidn, ivec& inside) {
  for (int e = 1; e <= nelem; ++e) {
    const int sum = insidn(1, e) + insidn(2, e) + insidn(3, e);
    // An element touching the line with a node of code 0 is crossed as well: the codes 1, 1, 0 add
    // up to 2 and give 0.
    inside(e) = sum == 3 ? 1 : sum == -3 ? -1 : 0;
  }
}

// Searches the crossed elements in order and stops at the first that holds the point, so a point
// on a shared edge takes the earlier one. When none does, z keeps the caller's value.
void prjnod(double x, double y, const rmat& xs, const rmat& ys, const rmat& zs, const ivec& inside, int nelem,
            double& z, bool& found) {
  found = false;
  const double p[2] = {x, y};
  for (int e = 1; e <= nelem; ++e) {
    if (inside(e) != 0) continue;
    const double c[6] = {xs(1, e), ys(1, e), xs(2, e), ys(2, e), xs(3, e), ys(3, e)};
    if (nonear(p, c, 2)) continue;
    const double area = det2(c, c + 2, c + 4, 2, false);
    if (area == 0.0) continue;  // a degenerate element holds no point
    // Dividing by the signed area makes the weights independent of the corner order. For corners
    // (0,0), (4,0), (0,4) and the point (1,1) they are 0.5, 0.25 and 0.25; corner heights 0, 4 and
    // 8 then give z = 1 + 2 = 3.
    const double b1 = det2(c + 2, c + 4, p, 2, false) / area;
    const double b2 = det2(c + 4, c, p, 2, false) / area;
    const double b3 = 1.0 - b1 - b2;
    if (b1 >= 0.0 && b2 >= 0.0 && b3 >= 0.0) {
      z = b1 * zs(1, e) + b2 * zs(2, e) + b3 * zs(3, e);
      found = true;
      return;
    }
  }
}

void prjctl(int nelem, int n, const imat& insidn, const ivec& inside, const imat& lnods, const rmat& xs,
            const rmat& ys, const rmat& zs, const rvec& xl, const rvec& yl, bool closed, cutlp_db::list_pdata& list) {
  // The order of the calls builds the order of the list along the line: a vertex must be entered
  // before the crossings of the segment that starts at it.
  for (int i = 1; i <= n; ++i) {
    double z = 0.0;
    bool found = false;
    prjnod(xl(i), yl(i), xs, ys, zs, inside, nelem, z, found);
    if (found) {
      cutlp_db::pdata d;
      d.x(1) = xl(i);
      d.x(2) = yl(i);
      d.x(3) = z;
      cutlp_db::add_nd_at_end(list, d);
      cutlp_db::set_posno(list);
    } else {
      // A vertex outside the crossed elements is only reported; the crossings of its segment are
      // still collected.
      fio::screen(fmt::ld("not found", i));
    }
    if (i < n)
      prjedg(xl(i), yl(i), xl(i + 1), yl(i + 1), lnods, xs, ys, zs, insidn, inside, nelem, list);
    else if (closed)
      prjedg(xl(n), yl(n), xl(1), yl(1), lnods, xs, ys, zs, insidn, inside, nelem, list);
  }
}

// A cheap test that spares linint for distant edges. False does not mean that the segments cross,
// only that they may.
bool outbox(double x1, double y1, double x2, double y2, double xe1, double ye1, double xe2, double ye2) {
  const double xmin = std::min(x1, x2), xmax = std::max(x1, x2);
  const double ymin = std::min(y1, y2), ymax = std::max(y1, y2);
  if (xe1 < xmin && xe2 < xmin) return true;
  if (xe1 > xmax && xe2 > xmax) return true;
  if (ye1 < ymin && ye2 < ymin) return true;
  if (ye1 > ymax && ye2 > ymax) return true;
  return false;
}

double coor1d(double x1, double y1, double x2, double y2, double xint, double yint) {
  // The two end points must differ, as their distance is the divisor.
  return std::hypot(xint - x1, yint - y1) / std::hypot(x2 - x1, y2 - y1);
}

// An edge shared by two crossed elements is met twice with practically the same xi, which is why
// add searches the list before it inserts.
void prjedg(double x1, double y1, double x2, double y2, const imat& lnods, const rmat& xs, const rmat& ys,
            const rmat& zs, const imat& insidn, const ivec& inside, int nelem, cutlp_db::list_pdata& list) {
  // Adds d unless an entry of the current segment lies within the merge
  // distance of it.
  auto add = [&list](const cutlp_db::pdata& d) {
    if (cutlp_db::empty(list)) {
      cutlp_db::add_nd_at_end(list, d);
      cutlp_db::set_posno(list);
      return;
    }
    bool found = false;
    cutlp_db::l_search(list, d.xi, found);
    if (!found) cutlp_db::l_insert(list, d);
  };
  for (int e = 1; e <= nelem; ++e) {
    if (inside(e) != 0) continue;
    for (int ka = 1; ka <= 3; ++ka) {
      const int kb = cut_next(ka);
      // Only an edge whose ends have different codes is tested; one with both nodes on the same
      // side, or both on the line, is passed over.
      if (insidn(ka, e) == insidn(kb, e)) continue;
      const double xa = xs(ka, e), ya = ys(ka, e), xb = xs(kb, e), yb = ys(kb, e);
      if (outbox(x1, y1, x2, y2, xa, ya, xb, yb)) continue;
      double xc = 0.0, yc = 0.0;
      bool intersect = false, coincide = false;
      linint(x1, y1, x2, y2, xa, ya, xb, yb, xc, yc, intersect, coincide);
      if (intersect) {
        cutlp_db::pdata d;
        d.xi = coor1d(x1, y1, x2, y2, xc, yc);
        double z = 0.0;
        zcoord(zs(kb, e), zs(ka, e), yb, ya, xb, xa, z, yc, xc);
        d.x(1) = xc;
        d.x(2) = yc;
        d.x(3) = z;
        // Position of the crossing along the edge, 0 at ka and 1 at kb. On an edge of length 4
        // crossed 1 from ka, u is 0.25 and ka becomes the node to move; a crossing at the middle
        // goes to kb.
        const double u = std::hypot(xc - xa, yc - ya) / std::hypot(xb - xa, yb - ya);
        // Such a node already lies on the line, and cutident passes over entries marked done. The
        // test is exact, so a crossing merely close to a node still moves that node.
        if (u == 0.0 || u == 1.0) {
          d.done = true;  // the line passes through a node
        } else if (u < 0.5) {
          d.closest(1) = lnods(ka, e);
          d.closest(2) = lnods(kb, e);
        } else {
          d.closest(1) = lnods(kb, e);
          d.closest(2) = lnods(ka, e);
        }
        add(d);
      } else if (coincide) {
        // The edge runs along the cutting segment: there is no single crossing, so each end lying
        // within the segment is entered as a point already on the line.
        for (const int k : {ka, kb}) {
          bool between = false;
          insidf(x1, y1, x2, y2, xs(k, e), ys(k, e), between);
          if (!between) continue;
          cutlp_db::pdata d;
          d.xi = std::hypot(xs(k, e) - x1, ys(k, e) - y1) / std::hypot(x2 - x1, y2 - y1);
          d.x(1) = xs(k, e);
          d.x(2) = ys(k, e);
          d.x(3) = zs(k, e);
          d.done = true;
          add(d);
        }
      }
    }
  }
}

// The values go in along the axes of cut_db, so x must have been built with the same axes, as
// coordn does for the line.
void movenode(int m, const double* x, rmat& coora) {
  coora(cut_db::ix, m) = x[0];
  coora(cut_db::iy, m) = x[1];
  coora(cut_db::iz, m) = x[2];
}

void cutident(int npoin, int nelem, int npts, imat& insidn, ivec& inside, const imat& lnods, ivec& edgen,
              const rmat& /*xs*/, const rmat& /*ys*/, const rmat& /*zs*/, bool /*closed*/,
              cutlp_db::list_pdata& list, rmat& coora) {
  // The entries in list order: their points, the node each moves (0 when it
  // moves none) and whether it is done.
  std::vector<cutlp_db::pdata> pts;
  // Here npts only sizes the reservation; the number of entries comes from the list itself.
  pts.reserve(std::size_t(std::max(npts, 0)));
  for (const cutlp_db::pnode* p = list.head; p; p = p->next) {
    const cutlp_db::pdata& d = p->data;
    cut_log(fmt::I(d.done ? 1 : 0, 1) + " " + fmt::I(d.closest(1), 7) + fmt::I(d.closest(2), 7) + fmt::E(d.xi, 12, 4) +
            fmt::E(d.x(1), 12, 4) + fmt::E(d.x(2), 12, 4) + fmt::E(d.x(3), 12, 4));
    pts.push_back(d);
  }
  const std::size_t m = pts.size();
  std::vector<int> moves(m, 0);
  std::vector<char> done(m, 0);
  for (std::size_t j = 0; j < m; ++j) {
    // An entry without two valid neighbour nodes or already done takes no part: it neither moves a
    // node nor enters a mean.
    done[j] = pts[j].closest(1) < 1 || pts[j].closest(2) < 1 || pts[j].done;
    if (!done[j]) moves[j] = pts[j].closest(1);
  }
  std::vector<char> moved(std::size_t(npoin) + 1, 0);
  for (std::size_t j = 0; j < m; ++j) {
    if (done[j]) continue;
    const int node = moves[j];
    double target[3] = {pts[j].x(1), pts[j].x(2), pts[j].x(3)};
    int count = 1;
    // Collects the later entries that move the same node and marks them done, so that each node
    // moves once. Crossings at x = 1 and x = 3 send their common node to x = 2; without the mean
    // the last one would win.
    for (std::size_t l = j + 1; l < m; ++l) {
      if (done[l] || moves[l] != node) continue;
      for (int c = 0; c < 3; ++c) target[c] += pts[l].x(c + 1);
      ++count;
      done[l] = 1;
    }
    done[j] = 1;
    for (double& t : target) t /= count;
    movenode(node, target, coora);
    moved[std::size_t(node)] = 1;
    edgen(node) = 10;
  }
  // A moved node counts on the left side of every element it belongs to.
  for (int e = 1; e <= nelem; ++e) {
    // Elements classified as wholly left or right keep their codes, even when one of their nodes
    // has moved.
    if (inside(e) != 0) continue;
    // With the codes -1, -1, 1 and the right node moved, all become -1 and the element is no
    // longer crossed. With 1, 1, -1 and the left node moved nothing changes, and it stays at 0.
    for (int k = 1; k <= 3; ++k)
      if (moved[std::size_t(lnods(k, e))]) insidn(k, e) = -1;
    const int sum = insidn(1, e) + insidn(2, e) + insidn(3, e);
    if (sum == 3) inside(e) = 1;
    if (sum == -3) inside(e) = -1;
  }
}

void locele(int ir, int nelem, const imat& insidn, ivec& inside) {
  for (int e = 1; e <= nelem; ++e) {
    const int sum = insidn(1, e) + insidn(2, e) + insidn(3, e);
    // With ir = 1 the right side gets 0 and the left -2; with ir = -1 the right side gets 2 and
    // the left 0. Crossed elements get 0 either way, the same code as the removed side.
    inside(e) = sum == 3 ? 1 - ir : sum == -3 ? -1 - ir : 0;
  }
}

void locelr(int nelem, const imat& insidn, ivec& inside) {
  for (int e = 1; e <= nelem; ++e) {
    // An element with a node of code 0 is kept even if its other two nodes lie on opposite sides,
    // so the slit does not run on past nodes that locnod left unclassified.
    const bool unclassified = insidn(1, e) == 0 || insidn(2, e) == 0 || insidn(3, e) == 0;
    const int sum = insidn(1, e) + insidn(2, e) + insidn(3, e);
    inside(e) = unclassified || sum == 3 || sum == -3 ? 2 : 0;
  }
}

void cedge(int nelem, int npoin, ivec& inside, const imat& lnods) {
  ivec& edgen = cut_db::edgen;
  // The passes below depend on their order: first all nodes of deleted elements become -1, then
  // those shared with a kept element become 0, and only then can the kept elements on the boundary
  // be recognised.
  edgen.fill(1);
  for (int e = 1; e <= nelem; ++e)
    if (inside(e) == 0)
      for (int k = 1; k <= 3; ++k) edgen(lnods(k, e)) = -1;
  // A node stays -1 only if no kept element holds it.
  for (int e = 1; e <= nelem; ++e)
    if (inside(e) != 0)
      for (int k = 1; k <= 3; ++k)
        if (edgen(lnods(k, e)) == -1) edgen(lnods(k, e)) = 0;
  for (int e = 1; e <= nelem; ++e)
    if (inside(e) != 0)
      for (int k = 1; k <= 3; ++k)
        if (edgen(lnods(k, e)) == 0) {
          inside(e) = 10;
          break;
        }

  // The elements of code 10 of each node, in element order.
  std::vector<int> first(std::size_t(npoin) + 2, 0);
  // Counts are stored one place higher, so that the running sums turn them into start positions.
  // If node 1 has two elements and node 2 has one, first[1], first[2] and first[3] become 0, 2 and
  // 3, and the elements of node 2 occupy position 2 alone.
  for (int e = 1; e <= nelem; ++e)
    if (inside(e) == 10)
      for (int k = 1; k <= 3; ++k) ++first[std::size_t(lnods(k, e)) + 1];
  for (std::size_t n = 1; n < first.size(); ++n) first[n] += first[n - 1];
  std::vector<int> at(std::size_t(first.back()));
  // A copy serves as the moving write position, because first must keep the start positions for
  // the searches below.
  std::vector<int> fill(first.begin(), first.end() - 1);
  for (int e = 1; e <= nelem; ++e)
    if (inside(e) == 10)
      for (int k = 1; k <= 3; ++k) at[std::size_t(fill[std::size_t(lnods(k, e))]++)] = e;
  auto holds = [&lnods](int e, int n) { return lnods(1, e) == n || lnods(2, e) == n || lnods(3, e) == n; };
  // The edge n-m belongs to no element of code 10 but e.
  auto alone = [&](int e, int n, int m) {
    // Two boundary nodes may also be joined by an edge inside the mesh, which two elements share;
    // without this test it would pass for a piece of the boundary. Any other element with this
    // edge also holds n, so the list of n is enough.
    for (int q = first[std::size_t(n)]; q < first[std::size_t(n) + 1]; ++q)
      if (at[std::size_t(q)] != e && holds(at[std::size_t(q)], m)) return false;
    return true;
  };

  cut_db::del_list_lseg(cut_db::headl, cut_db::taill);
  // The records come in order of node number, not along the boundary; the boundary is followed
  // through lnods(1) and lnods(3).
  for (int n = 1; n <= npoin; ++n) {
    if (edgen(n) != 0) continue;
    auto rec = std::make_unique<cut_db::lseg>();
    rec->lnods(2) = n;
    bool prev = false, next = false;
    // Only the elements of code 10 that hold n can hold an edge of n.
    for (int q = first[std::size_t(n)]; q < first[std::size_t(n) + 1] && !(prev && next); ++q) {
      const int e = at[std::size_t(q)];
      for (int k = 1; k <= 3 && !(prev && next); ++k) {
        // Previous and next follow the corner order of the elements: an edge leaving n gives the
        // next node, one arriving at n the previous. The first edge found in each direction is
        // kept, even if more boundaries meet at n.
        const int a = lnods(k, e), b = lnods(cut_next(k), e);
        if (a == n && edgen(b) == 0 && alone(e, n, b)) {
          rec->lnods(3) = b;
          next = true;
        }
        if (b == n && edgen(a) == 0 && alone(e, n, a)) {
          rec->lnods(1) = a;
          prev = true;
        }
      }
    }
    cut_db::add_lseg(std::move(rec), cut_db::headl, cut_db::taill);
  }
}

// Needs the codes left by cedge and a line of at least two points. If no node has the code 0, both
// results stay 0.
void extrem(const rvec& xl, const rvec& yl, const rmat& coora, int npoin) {
  const int n = cut_db::npoic, ix = cut_db::ix, iy = cut_db::iy;
  double best_beg = 1.0e10, best_end = 1.0e10;
  cut_db::nodbeg = 0;
  cut_db::nodend = 0;
  for (int m = 1; m <= npoin; ++m) {
    if (cut_db::edgen(m) != 0) continue;
    const double x = coora(ix, m), y = coora(iy, m);
    // The projection on the first segment, measured from the start of the line; the smallest value
    // is the node farthest behind the start, whatever its sideways distance. For a line from (0,0)
    // to (2,0), nodes at x = -1 and x = 0.5 give -2 and 1, and the first is chosen.
    const double vb = (x - xl(1)) * (xl(2) - xl(1)) + (y - yl(1)) * (yl(2) - yl(1));
    // The same from the last point, with the direction pointing back into the line, so the
    // smallest value lies farthest beyond the end.
    const double ve = (x - xl(n)) * (xl(n - 1) - xl(n)) + (y - yl(n)) * (yl(n - 1) - yl(n));
    if (vb < best_beg) {
      best_beg = vb;
      cut_db::nodbeg = m;
    }
    if (ve < best_end) {
      best_end = ve;
      cut_db::nodend = m;
    }
  }
}

}  // namespace vosk
