// Initial geometry of a BSQ set (task GAUSSC): local frames, shape-function
// derivatives, side normals, side weights and initial angles of every
// element and its patch (axep25), the bending weights of the sides from the
// section stiffness, the data of the branching sides and the initial
// strains (stra25). Everything is computed from the initial coordinates, so
// all later strains are measured from this configuration.
#include <cmath>
#include <string>
#include <vector>

#include "bsq/ele25_db.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/kinc_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele25_db {

namespace {

inline double g25dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

inline void g25cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

inline double g25unit(double* v) {
  const double l = std::sqrt(g25dot(v, v));
  if (l > 0.0)
    for (int d = 0; d < 3; ++d) v[d] /= l;
  return l;
}

// A Jacobian of exactly 0: the four corners of the element (or of the
// neighbour) to the run log, then the stop.
[[noreturn]] void g25degenerate(const patch25& x, const int* cols) {
  wline(55, fmt::ld("ERROR: AREA == 0"));
  for (int a = 0; a < 4; ++a)
    wline(55, fmt::E(x(1, cols[a]), 15, 5) + fmt::E(x(2, cols[a]), 15, 5) + fmt::E(x(3, cols[a]), 15, 5));
  runen3("BSQ: WRONG ELEMENT DEFINITION" + element_here());
}

// The parametric derivatives x,xi and x,eta at point k of the quadrilateral
// whose nodes are the patch columns cols(1..4).
void g25tangents(const patch25& x, const int* cols, int k, double* xxi, double* xeta) {
  for (int d = 1; d <= 3; ++d) {
    double a = 0.0, b = 0.0;
    for (int n = 1; n <= 4; ++n) {
      a += deriv(n, 1, k) * x(d, cols[n - 1]);
      b += deriv(n, 2, k) * x(d, cols[n - 1]);
    }
    xxi[d - 1] = a;
    xeta[d - 1] = b;
  }
}

// Derivatives along two directions p, q of the shape functions of point k:
// with J = [[p.x,xi, p.x,eta], [q.x,xi, q.x,eta]] and D its determinant,
// out(:, 1) = (J22 N,xi - J21 N,eta) / D and out(:, 2) = (-J12 N,xi + J11
// N,eta) / D, written to out(a, 1) = o1[a-1], out(a, 2) = o2[a-1].
void g25derivatives(const double* p, const double* q, const double* xxi, const double* xeta, int k, double* o1,
                    double* o2) {
  const double j11 = g25dot(p, xxi), j12 = g25dot(p, xeta), j21 = g25dot(q, xxi), j22 = g25dot(q, xeta);
  const double det = j11 * j22 - j12 * j21;
  for (int a = 1; a <= 4; ++a) {
    o1[a - 1] = (j22 * deriv(a, 1, k) - j21 * deriv(a, 2, k)) / det;
    o2[a - 1] = (-j12 * deriv(a, 1, k) + j11 * deriv(a, 2, k)) / det;
  }
}

// The frame (t1, t2) carried from a frame (f1, f2) onto the surface with the
// unit normal n along the direction u: c = u.f1, s = u.f2, w = n x u,
// t1 = c u - s w, t2 = s u + c w.
void g25carry(const double* n, const double* u, const double* f1, const double* f2, double* t1, double* t2) {
  double w[3];
  g25cross(n, u, w);
  const double c = g25dot(u, f1), s = g25dot(u, f2);
  for (int d = 0; d < 3; ++d) {
    t1[d] = c * u[d] - s * w[d];
    t2[d] = s * u[d] + c * w[d];
  }
}

// The in-plane pair (t1, t2) of a unit normal t0 = (a, b, c) before the
// material angle: t2 the global axis locax projected onto the tangent
// plane, t1 = t2 x t0; a normal within the tolerance of that axis builds t2
// from the other two axes.
void g25local(const double* t0, int locax, double* t1, double* t2) {
  const double a = t0[0], b = t0[1], c = t0[2];
  auto special = [&](double v1, double v2, double v3) {
    t2[0] = v1, t2[1] = v2, t2[2] = v3;
    g25unit(t2);
    g25cross(t2, t0, t1);
  };
  auto regular = [&](const double* u1, const double* u2) {
    for (int d = 0; d < 3; ++d) {
      t1[d] = u1[d];
      t2[d] = u2[d];
    }
    g25unit(t1);
    g25unit(t2);
  };
  switch (locax) {
    case 1:
      if (b * b + c * c < 1.0e-5) {
        special(-c, 0.0, a);
      } else {
        const double u1[3] = {0.0, -c, b}, u2[3] = {b * b + c * c, -a * b, -a * c};
        regular(u1, u2);
      }
      break;
    case 2:
      if (c * c + a * a < 1.0e-5) {
        special(b, -a, 0.0);
      } else {
        const double u1[3] = {c, 0.0, -a}, u2[3] = {-a * b, c * c + a * a, -b * c};
        regular(u1, u2);
      }
      break;
    default:
      if (a * a + b * b < 1.0e-5) {
        special(0.0, c, -b);
      } else {
        const double u1[3] = {-b, a, 0.0}, u2[3] = {-a * c, -b * c, a * a + b * b};
        regular(u1, u2);
      }
      break;
  }
}

// The boundary code of node n (0 outside the array).
inline int g25code(const ivec& iffix, int n) { return n >= 1 && n <= iffix.size() ? iffix(n) : 0; }

// The two solid nodes of the dependent-node entry of a shell-solid node
// with the code c < 0; false when the entry is not in the table.
bool g25solid(int c, int& n2, int& n3) {
  const int r = -c;
  if (r < 1 || r > kinc_db::nndpd.size(2) || kinc_db::nndpd.size(1) < 3) return false;
  n2 = kinc_db::nndpd(2, r);
  n3 = kinc_db::nndpd(3, r);
  return n2 >= 1 && n3 >= 1;
}

// The bending stiffness of a section in a side's normal direction: SHELL2
// (type 12) D11, D12, D22, D33 in rprop(9:12); SHELL3 (13) D11, D12, D13,
// D22, D23, D33 in rprop(12:17).
struct g25sec {
  int secty = 0;
  double d[6] = {};

  void load(int matno) {
    const mat_dba::section& s = *mat_dba::psecs(matno).p;
    secty = s.secty;
    if (secty == 12)
      for (int i = 0; i < 4; ++i) d[i] = s.rprop(9 + i);
    else
      for (int i = 0; i < 6; ++i) d[i] = s.rprop(12 + i);
  }

  // (c, s): the unit outward normal of the side in local components.
  double side(double c, double s) const {
    const double c2 = c * c, s2 = s * s;
    if (secty == 12) return d[0] * c2 * c2 + 2.0 * (d[1] + 2.0 * d[3]) * c2 * s2 + d[2] * s2 * s2;
    return d[0] * c2 * c2 + 2.0 * (d[1] + 2.0 * d[5]) * c2 * s2 + d[3] * s2 * s2 -
           4.0 * (d[2] * c2 + d[4] * s2) * c * s;
  }
};

// The branching side's weights, distribution matrix and initial angles;
// column nn of fc holds the slots' stiffness per unit area on entry. ti and
// nm are work arrays of 3 nn values.
void g25branch(sideb& sb, const rmat& coor, std::vector<double>& ti, std::vector<double>& nm) {
  const int nn = sb.nn;
  double e[3];
  for (int d = 1; d <= 3; ++d) e[d - 1] = coor(d, sb.lnods(0)) - coor(d, sb.lnods(-1));
  const double len = g25unit(e);
  sb.alph0(nn) = 1.0 / len;
  double sum = 0.0;
  for (int m = 1; m <= nn; ++m) {
    sb.fc(m, nn) *= len;
    sum += sb.fc(m, nn);
    const double sg = sb.lnods(2 * m - 1) > 0 ? 1.0 : -1.0;
    double* t = &ti[std::size_t(3 * (m - 1))];
    for (int d = 1; d <= 3; ++d) t[d - 1] = sg * sb.tb(d, m);
    g25cross(e, t, &nm[std::size_t(3 * (m - 1))]);
  }
  for (int m = 1; m <= nn; ++m) sb.fc(m, nn) /= sum;
  double sj = 0.0;
  for (int j = 1; j <= nn - 1; ++j) {
    sj += sb.fc(j, nn);
    for (int k = 1; k <= nn; ++k) sb.fc(k, j) = k <= j ? 1.0 - sj : -sj;
    const double* nj = &nm[std::size_t(3 * (j - 1))];
    const double* nk = &nm[std::size_t(3 * j)];
    sb.alph0(j) = std::atan2(g25dot(nk, &ti[std::size_t(3 * (j - 1))]), g25dot(nj, nk));
  }
  sb.gamma.fill(0.0);
  sb.bbr.fill(0.0);
}

}  // namespace

void gather25(ele25& e, const rmat& coor, const ivec& iffix, patch25& x, fvec<int, 4>& sides, fvec<bool, 4>& is,
              bool restraint) {
  for (int i = 1; i <= 4; ++i)
    for (int d = 1; d <= 3; ++d) x(d, i) = coor(d, e.lnods(i));
  for (int j = 1; j <= 4; ++j) {
    const int p = fn(j), v = e.lnods(p);
    is(j) = false;
    for (int d = 1; d <= 3; ++d) x(d, p) = x(d, p + 1) = 0.0;
    if (v > 0) {
      sides(j) = 1;
      for (int d = 1; d <= 3; ++d) {
        x(d, p) = coor(d, v);
        x(d, p + 1) = coor(d, e.lnods(p + 1));
      }
      continue;
    }
    if (v < 0) {
      sides(j) = -1;
      continue;
    }
    sides(j) = 0;
    const int na = e.lnods(j), nb = e.lnods(nextn(j));
    const int ca = g25code(iffix, na), cb = g25code(iffix, nb);
    is(j) = ca != 0 && cb != 0;
    if (!restraint) continue;
    e.normd(4, 2, 4 + j) = 0.0;
    int a2, a3, b2, b3;
    if (ca < 0 && cb < 0 && g25solid(ca, a2, a3) && g25solid(cb, b2, b3)) {
      // A shell-solid side: the restraint direction is normal to the plane
      // of the side and the solid face direction d.
      double dd[3], ev[3], v3[3];
      for (int d = 1; d <= 3; ++d) {
        ev[d - 1] = coor(d, nb) - coor(d, na);
        dd[d - 1] = (coor(d, a3) - coor(d, a2)) + (coor(d, b3) - coor(d, b2));
      }
      g25cross(dd, ev, v3);
      g25unit(v3);
      for (int d = 1; d <= 3; ++d) e.normd(d, 2, 4 + j) = -v3[d - 1];
      e.normd(4, 2, 4 + j) = 1.0;
    }
  }
}

void axep25(const patch25& x, frames25& t, double* t0, fmat<double, 3, 8>& tb, cartd25& cd, cartn25& cdn,
            normd25& cn, fmat<double, 2, 4>& ns, fvec<double, 5, 0>& area, const fvec<int, 4>& sides, const fvec<bool, 4>& is,
            double angle, fvec<double, 4>& a0, int locax) {
  static constexpr int own[4] = {1, 2, 3, 4};
  // The restraint direction and flag that the caller put in cn(:, 2, 4+j).
  double kept[4][4] = {};
  for (int j = 1; j <= 4; ++j)
    if (sides(j) == 0 && is(j))
      for (int a = 1; a <= 4; ++a) kept[j - 1][a - 1] = cn(a, 2, 4 + j);
  t = {};
  tb = {};
  cd = {};
  cdn = {};
  cn = {};
  ns = {};
  area = {};
  a0 = {};
  for (int j = 1; j <= 4; ++j)
    if (sides(j) == 0 && is(j))
      for (int a = 1; a <= 4; ++a) cn(a, 2, 4 + j) = kept[j - 1][a - 1];

  // Centre: normal, frame and derivatives.
  double xxi[3], xeta[3];
  g25tangents(x, own, 0, xxi, xeta);
  g25cross(xxi, xeta, t0);
  area(0) = g25unit(t0);
  if (area(0) == 0.0) g25degenerate(x, own);
  double t1[3], t2[3];
  g25local(t0, locax, t1, t2);
  const double ca = std::cos(angle), sa = std::sin(angle);
  for (int d = 1; d <= 3; ++d) {
    t(d, 1, 0) = ca * t1[d - 1] + sa * t2[d - 1];
    t(d, 2, 0) = ca * t2[d - 1] - sa * t1[d - 1];
  }
  {
    double o1[4], o2[4];
    g25derivatives(&t(1, 1, 0), &t(1, 2, 0), xxi, xeta, 0, o1, o2);
    for (int a = 1; a <= 4; ++a) {
      cd(a, 1, 0) = o1[a - 1];
      cd(a, 2, 0) = o2[a - 1];
    }
  }
  double exi[3] = {xxi[0], xxi[1], xxi[2]}, eeta[3] = {xeta[0], xeta[1], xeta[2]};
  g25unit(exi);
  g25unit(eeta);

  for (int j = 1; j <= 4; ++j) {
    // Own side point j.
    g25tangents(x, own, j, xxi, xeta);
    double* nj = &tb(1, j);
    g25cross(xxi, xeta, nj);
    area(j) = g25unit(nj);
    if (area(j) == 0.0) g25degenerate(x, own);
    const double* u = (j % 2 == 1) ? eeta : exi;  // the centre direction that crosses side j
    g25carry(nj, u, &t(1, 1, 0), &t(1, 2, 0), &t(1, 1, j), &t(1, 2, j));
    double o1[4], o2[4];
    g25derivatives(&t(1, 1, j), &t(1, 2, j), xxi, xeta, j, o1, o2);
    for (int a = 1; a <= 4; ++a) {
      cd(a, 1, j) = o1[a - 1];
      cd(a, 2, j) = o2[a - 1];
    }
    double l[3], s[3], n[3];
    for (int d = 1; d <= 3; ++d) l[d - 1] = x(d, nextn(j)) - x(d, j);
    ns(1, j) = g25dot(&t(1, 2, j), l);
    ns(2, j) = -g25dot(&t(1, 1, j), l);
    for (int d = 0; d < 3; ++d) s[d] = l[d];
    g25unit(s);
    g25cross(s, nj, n);
    g25derivatives(n, s, xxi, xeta, j, o1, o2);
    for (int a = 1; a <= 4; ++a) {
      cn(a, 1, j) = o1[a - 1];
      cn(a, 2, j) = o2[a - 1];
    }

    // The same side point seen from across the side.
    switch (sides(j)) {
      case 1: {
        const int nb[4] = {ln(1, j), ln(2, j), ln(3, j), ln(4, j)};
        double yxi[3], yeta[3];
        g25tangents(x, nb, 1, yxi, yeta);
        double* tn = &tb(1, 4 + j);
        g25cross(yxi, yeta, tn);
        if (g25unit(tn) == 0.0) g25degenerate(x, nb);
        double un[3] = {yxi[0], yxi[1], yxi[2]};
        g25unit(un);  // the neighbour's side direction, -s
        g25carry(tn, un, &t(1, 1, j), &t(1, 2, j), &t(1, 1, 4 + j), &t(1, 2, 4 + j));
        g25derivatives(&t(1, 1, 4 + j), &t(1, 2, 4 + j), yxi, yeta, 1, o1, o2);
        for (int a = 1; a <= 4; ++a) {
          cdn(a, 1, 4 + j) = o1[a - 1];
          cdn(a, 2, 4 + j) = o2[a - 1];
        }
        double w[3];
        g25cross(tn, un, w);  // in the neighbour's plane, away from the element
        g25derivatives(w, un, yxi, yeta, 1, o1, o2);
        for (int a = 1; a <= 4; ++a) {
          cn(a, 1, 4 + j) = o1[a - 1];
          cn(a, 2, 4 + j) = o2[a - 1];
        }
        a0(j) = std::atan2(-g25dot(n, tn), g25dot(n, w));
        break;
      }
      case 0:
        if (is(j)) {
          for (int a = 1; a <= 4; ++a) cn(a, 1, 4 + j) = cn(a, 1, j);
          if (cn(4, 2, 4 + j) == 0.0)
            for (int d = 1; d <= 3; ++d) {
              double v = 0.0;
              for (int a = 1; a <= 4; ++a) v += x(d, a) * cn(a, 1, j);
              cn(d, 2, 4 + j) = v;
            }
          cdn(4, 2, 4 + j) = std::sqrt(ns(1, j) * ns(1, j) + ns(2, j) * ns(2, j));
        }
        break;
      default:  // branching: no neighbour derivatives, no initial angle
        break;
    }
  }
  area(0) = area(1) + area(2) + area(3) + area(4);
  for (int j = 1; j <= 4; ++j) area(j) /= area(0);
}

void gaus25(ele25_set& elset, const rmat& coord, const ivec& iffix) {
  if (elset.gauss) return;
  const double deg = (3.141592653589793 / 2.0) / 90.0;

  // Work arrays of the branching pass, sized once for the largest side.
  int maxnn = 0, k = 0;
  for (const sideb* s = elset.bhead.get(); s && k < elset.nbs; s = s->next.get(), ++k) maxnn = std::max(maxnn, s->nn);
  std::vector<double> ti(std::size_t(3 * maxnn)), nm(std::size_t(3 * maxnn));

  // Pass 1: the geometry of every element, the raw side stiffnesses and the
  // slots' data of the branching sides.
  g25sec sec;
  int osec = -1;
  patch25 x{};
  frames25 t{};
  fmat<double, 3, 8> tb{};
  double t0[3];
  fvec<int, 4> sides{};
  fvec<bool, 4> is{};
  for (ele25* e = elset.head.get(); e; e = e->next.get()) {
    const stop_element at({}, e->numel);
    if (e->matno != osec) {
      sec.load(e->matno);
      osec = e->matno;
    }
    gather25(*e, coord, iffix, x, sides, is, true);
    axep25(x, t, t0, tb, e->cartd, cartn_of(*e), e->normd, e->ns, e->area, sides, is,
           (elset.angdf + e->angle) * deg, e->a0, elset.locax);
    for (int j = 1; j <= 4; ++j) {
      const double len = std::sqrt(e->ns(1, j) * e->ns(1, j) + e->ns(2, j) * e->ns(2, j));
      const double dj = sec.side(e->ns(1, j) / len, e->ns(2, j) / len) / e->area(0);
      if (sides(j) == -1) {
        sideb& s = *e->si(j).p;
        const int m = -e->lnods(fn(j));
        s.fc(m, s.nn) = dj;
        for (int d = 1; d <= 3; ++d) {
          s.t0(d, m) = t0[d - 1];
          s.tb(d, m) = tb(d, j);
        }
        // The first two values belong to the side's nodes in the element's
        // order, the last two to its nodes off the side (cyclic).
        for (int i = 0; i < 4; ++i) s.c(i + 1, m, s.nn) = e->normd((j - 1 + i) % 4 + 1, 1, j);
        e->ci(j) = 1.0;
      } else {
        e->ci(j) = dj / e->area(j);
      }
    }
  }

  // The branching sides.
  k = 0;
  for (sideb* s = elset.bhead.get(); s && k < elset.nbs; s = s->next.get(), ++k) g25branch(*s, coord, ti, nm);

  // Pass 2: each interior side's weights as shares of the two elements'
  // stiffnesses (each pair once, from its element first in list order),
  // then the initial strains from the final weights.
  int ie = 0;
  strain25 w;
  for (ele25* e = elset.head.get(); e; e = e->next.get()) {
    ++ie;
    gather25(*e, coord, iffix, x, sides, is, false);
    for (int j = 1; j <= 4; ++j) {
      const int f = e->lside(j);
      if (sides(j) != 1 || f < ie || f > int(elset.pelems.size())) continue;
      ele25& nb = *elset.pelems(f).p;
      for (int kk = 1; kk <= 4; ++kk) {
        if (nb.lside(kk) != ie) continue;
        const double ce = e->ci(j), cf = nb.ci(kk);
        // Two sheets without bending stiffness share the side equally.
        const double r = ce + cf != 0.0 ? cf / (ce + cf) : 0.5;
        e->ci(j) = r;
        nb.ci(kk) = 1.0 - r;
        break;
      }
    }
    e->gamma = {};
    stra25(*e, x, sides, is, e->gamma, w, true);
    e->lb = w.lb;
    for (int i = 1; i <= 3; ++i) e->stra0(i) = w.stran(3 + i);
    for (int i = 1; i <= 6; ++i) e->stra1(i) = w.stran(i);
  }
  elset.gauss = true;
}

}  // namespace vosk::ele25_db
