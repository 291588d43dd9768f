// tcsurf: convection to an ambient temperature and radiation to a radiation
// temperature over the convection and radiation surfaces, added to the
// thermal residual at every heat step.
#include <cmath>
#include <string>

#include "auxil/vector_helpers.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/functs.h"
#include "mainp/npo_db.h"
#include "therm/heat_db.h"
#include "therm/thermal.h"

namespace vosk {

namespace {

using heat_db::srf_con;

constexpr int tcsurf_max_nodes = 4;  // nodes of a face
constexpr int tcsurf_max_dofs = 3;   // temperatures of a node

// The fourth power of a temperature, in one fixed form.
inline double tcsurf_pow4(double t) {
  const double t2 = t * t;
  return t2 * t2;
}

// The temperature of slot k: its value, or its curve at the time when the
// value is exactly 0 and a curve is named.
double tcsurf_slot(const srf_con& c, int k, double ttime) {
  if (c.tf(k) == 0.0 && c.tcur(k) > 0) return functs(c.tcur(k), ttime);
  return c.tf(k);
}

// A face of four nodes whose fourth node closes it (not 0, not the third
// repeated) is a quadrilateral.
inline bool tcsurf_quad(const int* m, int nn) { return nn == 4 && m[3] != 0 && m[3] != m[2]; }

// Whether faces e and e + 1 of a triangle surface are the halves of one
// quadrilateral (a, b, c, d): split along its diagonal a-c, as (a, b, c) and
// (a, c, d), the split that an element set's boundary gets and that a face
// list of triangles writes, or along b-d, as (a, b, d) and (b, c, d). The
// quadrilateral's fourth node is then the second face's node that the first
// lacks (*fourth).
inline bool tcsurf_halves(const srf_con& c, int e, int* fourth = nullptr) {
  if (c.nn != 3 || e >= c.nelem) return false;
  const int* p = c.lnods.ptr(1, e);
  const int* q = c.lnods.ptr(1, e + 1);
  auto in_p = [&](int n) { return n == p[0] || n == p[1] || n == p[2]; };
  int d = 0;
  if (p[0] == q[0] && p[2] == q[1] && !in_p(q[2]))
    d = q[2];
  else if (p[1] == q[0] && p[2] == q[2] && !in_p(q[1]))
    d = q[1];
  if (d == 0) return false;
  if (fourth) *fourth = d;
  return true;
}

// The face areas at the current coordinates: lengths in two dimensions,
// triangle areas in three, and for a quadrilateral half the norm of the
// cross product of its diagonals (its area when plane).
void tcsurf_areas(srf_con& c, int ndime) {
  // The face formulas take two nodes in two dimensions, three or four (one
  // temperature) in three: other faces would be integrated wrongly.
  const bool single = c.solid || c.mdof <= 1;
  const bool fits = ndime == 2 ? c.nn == 2 : c.nn == 3 || (c.nn == 4 && single);
  if (!fits)
    runen3("TCSURF: THE FACES OF SURFACE " + std::string(trim(c.sname)) + " HAVE " + std::to_string(c.nn) + " NODES, " +
           (ndime == 2 ? std::string("2") : std::string(single ? "3 OR 4" : "3")) + " EXPECTED IN " +
           std::to_string(ndime) + " DIMENSIONS");
  const rmat& x = npo_db::coora;
  for (int e = 1; e <= c.nelem; ++e) {
    const int* m = c.lnods.ptr(1, e);
    if (ndime == 2) {
      const double dx = x(1, m[1]) - x(1, m[0]), dy = x(2, m[1]) - x(2, m[0]);
      c.area(e) = std::sqrt(dx * dx + dy * dy);
    } else {
      // sides from node 1 for a triangle, the diagonals for a quadrilateral
      const bool quad = tcsurf_quad(m, c.nn);
      const int a0 = m[0], a1 = quad ? m[2] : m[1], b0 = quad ? m[1] : m[0], b1 = quad ? m[3] : m[2];
      double a[3], b[3], n[3];
      for (int i = 0; i < 3; ++i) {
        a[i] = x(i + 1, a1) - x(i + 1, a0);
        b[i] = x(i + 1, b1) - x(i + 1, b0);
      }
      vecpro(a, b, n);
      c.area(e) = 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    }
  }
  c.carea = false;
}

// One exchange of the step: its coefficient and its outside temperature
// (for radiation already raised to the fourth power).
struct tcsurf_term {
  bool on = false;
  double h = 0.0, t = 0.0;
};

}  // namespace

// The face integrals. A surface of one temperature (the face of a body, or
// a sheet with one temperature a node) acts through the nodal areas of its
// faces: each of the nf nodes of a face of area A takes the share a = A / nf
// (a line's half, a triangle's third, a quadrilateral's quarter; two
// triangles that halve a quadrilateral act as that quadrilateral), so that
// a face at one temperature exchanges the same heat at each of its nodes.
// The one-point hexahedra conduct no temperature pattern that alternates
// over a face, so that the unequal shares of the two halves of a face would
// drive its nodes apart. With w the circumference 2 pi r of axisymmetric
// models:
//   convection  r_k += w a h (T_k - T_amb)
//   radiation   r_k += w a h ((S / nf)^4 - (T_rad + tref)^4)
// with S the sum of the face temperatures. A sheet surface of top and
// bottom temperatures keeps the consistent convection and the lumped
// radiation of its faces, with c, u the constants of the face (6 and 2 for
// a line, 12 and 3 for a triangle),
//   convection  r_k += w A h / c (S + T_k) - w A h / u T_amb
//   radiation   r_k += w A h / u ((S / u)^4 - (T_rad + tref)^4),
// on its top temperature (the last active degree mdof) and on its bottom
// one (mdof - 1).
void tcsurf() {
  using namespace ctrl_db;
  const rmat& tempe = npo_db::tempe;
  const rmat& x = npo_db::coora;
  const imat& iftmp = npo_db::iftmp;
  rvec& tresi = npo_db::tresi;
  const bool axisym = ndime == 2 && ntype == 3;
  const double c = ndime == 2 ? 6.0 : 12.0, u = ndime == 2 ? 2.0 : 3.0;  // sheet constants

  int count = 0;
  for (srf_con* s = heat_db::headsc.get(); s && count < heat_db::ncsur; s = s->next.get(), ++count) {
    // An interval of 1 recomputes the areas at every step.
    s->carea = s->carea || s->afreq == 1 || istep % s->afreq == 1;
    if (s->carea) tcsurf_areas(*s, ndime);

    const bool single = s->solid || s->mdof <= 1;
    const int t = single ? 1 : s->mdof, b = single ? 1 : s->mdof - 1;
    tcsurf_term ct, cb, rt, rb;
    if (single) {
      ct = {s->hf(1) > 0.0, s->hf(1), tcsurf_slot(*s, 1, ttime)};
      rt = {s->hf(4) > 0.0, s->hf(4), tcsurf_slot(*s, 4, ttime)};
    } else {
      ct = {s->hf(1) > 0.0 || s->hf(2) > 0.0, s->hf(2), tcsurf_slot(*s, s->hf(2) > 0.0 ? 2 : 1, ttime)};
      cb = {s->hf(3) > 0.0, s->hf(3), tcsurf_slot(*s, 3, ttime)};
      rt = {s->hf(4) > 0.0 || s->hf(5) > 0.0, s->hf(5), tcsurf_slot(*s, s->hf(5) > 0.0 ? 5 : 4, ttime)};
      rb = {s->hf(6) > 0.0, s->hf(6), tcsurf_slot(*s, 6, ttime)};
    }
    if (rt.on) rt.t = tcsurf_pow4(rt.t + tref);
    if (rb.on) rb.t = tcsurf_pow4(rb.t + tref);
    const bool top = ct.on || rt.on, bottom = cb.on || rb.on;
    if (!top && !bottom) continue;

    if (single) {
      // one temperature, degree 1
      for (int e = 1; e <= s->nelem; ++e) {
        const int* m = s->lnods.ptr(1, e);
        int nodes[tcsurf_max_nodes] = {m[0], m[1], ndime == 2 ? 0 : m[2], 0};
        int nf = ndime;
        double area = s->area(e);
        if (tcsurf_quad(m, s->nn)) {
          nodes[3] = m[3];
          nf = 4;
        } else if (tcsurf_halves(*s, e, &nodes[3])) {
          nf = 4;
          area += s->area(e + 1);
          ++e;
        }
        const double w = axisym ? thermal::twopi * (x(1, nodes[0]) + x(1, nodes[1])) / 2.0 : 1.0;
        const double wa = w * area / nf;
        double tk[tcsurf_max_nodes], sum = 0.0;
        for (int k = 0; k < nf; ++k) {
          tk[k] = tempe(1, nodes[k]);
          sum += tk[k];
        }
        const double qr = rt.on ? wa * rt.h * (tcsurf_pow4(sum / nf) - rt.t) : 0.0;
        for (int k = 0; k < nf; ++k) {
          const int q = iftmp(1, nodes[k]);
          if (q <= 0) continue;
          double r = 0.0;
          if (ct.on) r += wa * ct.h * (tk[k] - ct.t);
          if (rt.on) r += qr;
          tresi(q) += r;
        }
      }
      continue;
    }

    // sheet faces
    const int nn = s->nn;
    for (int e = 1; e <= s->nelem; ++e) {
      const int* m = s->lnods.ptr(1, e);
      const double area = s->area(e);
      const double w = axisym ? thermal::twopi * (x(1, m[0]) + x(1, m[1])) / 2.0 : 1.0;
      double r[tcsurf_max_nodes][tcsurf_max_dofs] = {};
      // One side: its temperatures T_k of degree j and their sum.
      const auto side = [&](int j, const tcsurf_term& cv, const tcsurf_term& rd) {
        double tk[tcsurf_max_nodes], sum = 0.0;
        for (int k = 0; k < ndime; ++k) {
          tk[k] = tempe(j, m[k]);
          sum += tk[k];
        }
        if (cv.on)
          for (int k = 0; k < nn; ++k) r[k][j - 1] += w * area * cv.h / c * (sum + tk[k]) - w * area * cv.h / u * cv.t;
        if (rd.on) {
          const double q = w * area * rd.h / u * (tcsurf_pow4(sum / u) - rd.t);
          for (int k = 0; k < nn; ++k) r[k][j - 1] += q;
        }
      };
      if (top) side(t, ct, rt);
      if (bottom) side(b, cb, rb);
      for (int k = 0; k < nn; ++k)
        for (int l = b; l <= ndoft; ++l) {
          const int q = iftmp(l, m[k]);
          if (q > 0) tresi(q) += r[k][l - 1];
        }
    }
  }
}

}  // namespace vosk
