// The contact-3 search: the nearest centroid of a master, the walk of a
// slave node over the master's triangles to its projection, and the
// centroids and normals of a self-contact surface.
#include <algorithm>
#include <cmath>

#include "cont3/cont3_db.h"
#include "cont3/friction_memory.h"
#include "mainp/gvar_db.h"

namespace vosk::cont4_db {
// The weights of a point on a triangle, shared with contact 4 (its
// database header is not included here: its records have the names of
// contact 3's).
void projtr(int imn, const rmat& x, const int* lcseg, double& xita, double& eta, const double* y);
}  // namespace vosk::cont4_db

namespace vosk::cont3_db {

namespace {

// The code of a node found farther than the search distance: it waits ten
// steps (the millions) before segment s (the rest) is tried again.
constexpr int c3p_far = 10000000;
constexpr int c3p_visits = 41;  // the start and 40 moves

struct c3p_v {
  double x, y, z;
};
c3p_v c3p_col(const rmat& x, int n) { return {x(1, n), x(2, n), x(3, n)}; }
c3p_v operator-(c3p_v a, c3p_v b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
c3p_v operator+(c3p_v a, c3p_v b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
c3p_v operator*(double s, c3p_v a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(c3p_v a, c3p_v b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
c3p_v cross(c3p_v a, c3p_v b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(c3p_v a) { return std::sqrt(dot(a, a)); }

}  // namespace

void nears3(const rmat& xc, int nsegm, int& nearn, const double* xs) {
  nearn = 0;
  double best = 1.0e10;
  for (int l = 1; l <= nsegm; ++l) {
    const double dx = xs[0] - xc(1, l), dy = xs[1] - xc(2, l), dz = xs[2] - xc(3, l);
    const double d2 = dx * dx + dy * dy + dz * dz;
    // Strictly nearer: the first of equally near segments stays.
    if (d2 < best) {
      best = d2;
      nearn = l;
    }
  }
}

void projt3(const double* xs, int& nearn, const rmat& x, int /*isn*/, const imat& lcseg, fcolumn<double> rssdb,
            const imat& nhseg, fcolumn<int> issdb, fcolumn<double> prdat, double disma, double cutof, double gapin,
            bool curms, const rmat& cu) {
  const double pgap = std::min(rssdb(3), 0.0);
  const double gapin0 = std::min(gapin, pgap / 20.0);
  const double cutof0 = std::max(cutof + pgap / 2.0, 3.0 * cutof);
  const c3p_v p{xs[0], xs[1], xs[2]};

  const int start = nearn;
  int visited[c3p_visits];
  int nvis = 1;
  visited[0] = start;
  const auto seen = [&](int s) { return std::find(visited, visited + nvis, s) != visited + nvis; };

  double dist = 1.0e10;
  int ncand = 0;
  c3p_v vnn{0.0, 0.0, 0.0}, nbest{0.0, 0.0, 0.0}, n{0.0, 0.0, 0.0};
  double mgap = 0.0, xita = 0.0, eta = 0.0;
  bool keep = false, contact = false;
  int seg = start;
  for (;;) {
    const int m1 = lcseg(1, seg), m2 = lcseg(2, seg), m3 = lcseg(3, seg);
    const c3p_v x1 = c3p_col(x, m1);
    const c3p_v d = p - x1;
    const double dd = norm(d);
    dist = std::min(dist, dd);
    if (dd == 0.0) {
      // On the segment's first node: no contact, the segment is kept.
      keep = true;
      dist = 0.0;
      ncand = 0;
      break;
    }
    const c3p_v e2 = c3p_col(x, m2) - x1, e3 = c3p_col(x, m3) - x1;
    const c3p_v t = cross(e2, e3);
    const double a2 = norm(t);
    if (a2 == 0.0) {
      // A degenerate triangle has no side to leave by: no contact.
      ncand = 0;
      break;
    }
    n = (1.0 / a2) * t;
    double g = dot(d, n);
    const c3p_v dp = d - g * n;
    const double l2 = dot(cross(dp, e3), n) / a2;
    const double l3 = dot(cross(e2, dp), n) / a2;
    const double l1 = 1.0 - l2 - l3;
    if (curms) {
      const double c1 = cu(1, seg), c2 = cu(2, seg), c3 = cu(3, seg);
      const double z = ((c3 - c2) * l3 + (l1 - l2) * c1) / 2.0;
      const double y = ((c3 - c1) * l2 + (l1 - l3) * c2) / 2.0;
      const c3p_v nc = cross(e2 + z * n, e3 + y * n);
      n = (1.0 / norm(nc)) * nc;
      g -= (l2 * l3 * c1 + l3 * l1 * c2 + l2 * l1 * c3) / 2.0;
    }
    // Leave across the side opposite the node of the smallest weight.
    const int next = l2 > l1 && l3 >= l1 ? nhseg(1, seg) : l3 > l2 && l1 >= l2 ? nhseg(2, seg) : nhseg(3, seg);

    if (g < cutof0) {
      // Deeper than the cut-off: this is not the node's segment.
      if (nvis == c3p_visits || next == 0 || seen(next)) break;
      visited[nvis++] = next;
      seg = nearn = next;
      continue;
    }
    dist = std::min(dist, g);
    if (l3 > -1.0e-6 && l2 > -1.0e-6 && l1 > -1.0e-6) {
      xita = l2;
      eta = l3;
      if (g < 0.0) {
        ncand = 1;
        mgap = g;
        contact = true;
      } else {
        keep = true;
      }
      break;
    }
    if (g < 0.0 && l1 > -0.02 && l1 < 1.02 && l2 > -0.02 && l2 < 1.02 && l3 > -0.02 && l3 < 1.02) {
      ++ncand;
      if (ncand == 1 || g > mgap) {
        nbest = n;
        mgap = g;
        xita = std::clamp(l2, 0.0, 1.0);
        eta = std::clamp(l3, 0.0, 1.0);
      }
      // Normals weighted by the inverse of the penetration.
      vnn = vnn - (1.0 / g) * n;
    }
    if (next < 1 || seen(next) || nvis == c3p_visits) break;
    visited[nvis++] = next;
    seg = nearn = next;
  }
  nearn = seg;
  if (ncand > 0) contact = true;

  if (contact) {
    if (issdb(3) > 0 && gvar_db::updiv) issdb(2) = issdb(1);
    issdb(1) = seg;
    double gap = mgap;
    c3p_v normal = n;
    if (ncand > 1) {
      normal = (1.0 / norm(vnn)) * vnn;
      gap = mgap / dot(normal, nbest);
      const int m1 = lcseg(1, seg);
      const c3p_v y = (p - c3p_col(x, m1)) - gap * normal;
      const double yy[3] = {y.x, y.y, y.z};
      const int nodes[3] = {lcseg(1, seg), lcseg(2, seg), lcseg(3, seg)};
      cont4_db::projtr(m1, x, nodes, xita, eta, yy);
    }
    // The penetration grows by at most |gapin0| a step.
    if (gapin0 > gap - pgap) gap = pgap + gapin0;
    prdat(1) = gap;
    prdat(2) = normal.x;
    prdat(3) = normal.y;
    prdat(4) = normal.z;
    prdat(5) = xita;
    prdat(6) = eta;
    rssdb(3) = gap;
    return;
  }
  friction_memory::away(issdb(3), issdb(2));
  prdat(1) = 0.0;
  if (dist > disma)
    issdb(1) = -(seg + c3p_far);
  else
    issdb(1) = keep ? seg : start;
  rssdb(3) = dist > 0.0 ? dist : std::max(rssdb(3), 0.0);
}

void cxctc3(const rmat& x, surf3_db& surf) {
  surf.tn.fill(0.0);
  for (int s = 1; s <= surf.nsegm; ++s) {
    const int m1 = surf.lcseg(1, s), m2 = surf.lcseg(2, s), m3 = surf.lcseg(3, s);
    for (int k = 1; k <= 3; ++k) surf.xc(k, s) = (x(k, m1) + x(k, m2) + x(k, m3)) / 3.0;
    const c3p_v x1 = c3p_col(x, m1);
    const c3p_v t = cross(c3p_col(x, m2) - x1, c3p_col(x, m3) - x1);
    for (int m : {m1, m2, m3}) {
      const int i = surf.nr(m);
      surf.tn(1, i) += t.x;
      surf.tn(2, i) += t.y;
      surf.tn(3, i) += t.z;
    }
    const double a = norm(t);
    surf.tc(1, s) = t.x / a;
    surf.tc(2, s) = t.y / a;
    surf.tc(3, s) = t.z / a;
  }
  for (int i = 1; i <= surf.ncnod; ++i) {
    const double a =
        std::sqrt(surf.tn(1, i) * surf.tn(1, i) + surf.tn(2, i) * surf.tn(2, i) + surf.tn(3, i) * surf.tn(3, i));
    for (int k = 1; k <= 3; ++k) surf.tn(k, i) /= a;
  }
}

}  // namespace vosk::cont3_db
