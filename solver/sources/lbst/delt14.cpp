// Critical time increment of an LBST set (task INCDLT), with the reference
// side length and the automatic element mass scaling; and the lumped and
// the pseudo-static scaled masses of the set (tasks LUMASS, SLUMAS).
//
// Only the three vertices of each triangle enter: the membrane stiffness of
// the linear triangle bounds the highest frequency of the element.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "lbst/ele14_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele14_db {

namespace {

// The section values of the membrane eigenvalue estimates: the closed form
// of an isotropic triangle (E, nu and E/rho/(1 - nu^2)), or the per-side
// estimate with the coefficients k11, k22, k12 per unit mass and the
// thickness limit tlim.
struct delt14_sec {
  bool closed = false;
  double e = 0.0, nu = 0.0, rho = 1.0, c = 0.0;
  double k11 = 0.0, k22 = 0.0, k12 = 0.0, thick = 0.0, tlim = 0.0;

  // closed_types: the material types of a SHELL2 section that take the
  // closed form; density: with the density (and mscal), or unit density
  // over the reduced thickness (scaled masses).
  void load(int matno, bool with_viscous, bool density) {
    const mat_dba::section& sec = *mat_dba::psecs(matno).p;
    thick = sec.rprop(1);
    tlim = std::pow(thick * thick, 3);
    const int mt = sec.secty == 12 && sec.mtbas ? sec.mtbas->mtype : 0;
    closed = sec.secty == 12 && (mt == 1 || mt == 6 || (with_viscous && mt == 8));
    if (closed) {
      const rvec& pe = sec.mtbas->prope;
      e = pe(1);
      nu = pe(2);
      rho = density ? pe(5) * ctrl_db::mscal : 1.0;
      c = e / rho / (1.0 - nu * nu);
      return;
    }
    double rt = 0.75 * thick;  // unit density over the reduced thickness
    if (density) rt = sec.secty == 12 ? 0.75 * sec.mtbas->prope(5) * thick * ctrl_db::mscal : 0.75 * sec.rprop(5) * ctrl_db::mscal;
    if (sec.secty == 12) {
      k11 = sec.rprop(5) / rt;
      k22 = sec.rprop(7) / rt;
      k12 = 2.0 * (sec.rprop(6) + sec.rprop(8)) / rt;
    } else {
      k11 = sec.rprop(6) / rt;
      k22 = sec.rprop(9) / rt;
      k12 = 2.0 * (sec.rprop(7) + sec.rprop(11)) / rt;
    }
  }
};

// Closed form: side a from vertex 1 to 2, b the projection of side 2-3 on
// it, h the height on it; r and the three eigenvalues.
void delt14_closed(const delt14_sec& s, const double* x1, const double* x2, const double* x3, double* eigen,
                   double& r, double& a, double& h, bool density) {
  double u[3], v[3];
  for (int d = 0; d < 3; ++d) {
    u[d] = x2[d] - x1[d];
    v[d] = x3[d] - x2[d];
  }
  a = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  const double b = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / a;
  h = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] - b * b);
  const double ah2 = (a * h) * (a * h);
  r = (h * h + b * b + a * b + a * a) / ah2;
  const double a2 = a * a, b2 = b * b, h2 = h * h;
  const double sq = std::sqrt(2.0 * a2 * a * b - a2 * h2 + a2 * a2 + h2 * h2 + b2 * b2 + 3.0 * s.nu * s.nu * a2 * h2 +
                              2.0 * a * b * h2 + 3.0 * a2 * b2 + 2.0 * a * b2 * b + 2.0 * b2 * h2) /
                    ah2;
  eigen[0] = (r - sq) * s.c;
  eigen[1] = (r + sq) * s.c;
  eigen[2] = r * s.e / (density ? s.rho : 1.0) / (1.0 + s.nu);
}

// Per side: the side vector in the element's tangents and its eigenvalue,
// a side shorter than the thickness corrected.
void delt14_sides(const delt14_sec& s, const ele14& e, const rmat& coord, double* eigen) {
  double t1[3] = {0.0, 0.0, 0.0}, t2[3] = {0.0, 0.0, 0.0};
  for (int i = 1; i <= 3; ++i)
    for (int d = 1; d <= 3; ++d) {
      t1[d - 1] -= e.b(i, 0) * coord(d, e.lnods(i));
      t2[d - 1] += e.a(i, 0) * coord(d, e.lnods(i));
    }
  for (int k = 1; k <= 3; ++k) {
    const int p = e.lnods(hh(1, k)), q = e.lnods(hh(2, k));
    double s1 = 0.0, s2 = 0.0;
    for (int d = 1; d <= 3; ++d) {
      const double dd = coord(d, p) - coord(d, q);
      s1 += t1[d - 1] * dd;
      s2 += t2[d - 1] * dd;
    }
    const double q3 = std::pow(s1 * s1 + s2 * s2, 3);
    double lam = (s.k11 * s1 * s1 * s1 * s1 + s.k12 * s1 * s1 * s2 * s2 + s.k22 * s2 * s2 * s2 * s2) / q3;
    if (q3 < s.tlim) lam = lam * s.thick * s.thick / std::pow(q3, 0.3333);
    eigen[k - 1] = lam;
  }
}

// The reference side length from the shortest sides of the set's elements.
void delt14_reference(int nelem, const ele14* heade, const rmat& coord) {
  constexpr int pairs[3][2] = {{1, 2}, {2, 3}, {3, 1}};
  std::vector<double> val(std::size_t(std::max(nelem, 0)));
  double xmin = 9.9e9, xmax = 0.0;
  int k = 0;
  for (const ele14* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    double m = std::numeric_limits<double>::max();
    for (const auto& pr : pairs) {
      double l2 = 0.0;
      for (int d = 1; d <= 3; ++d) {
        const double dd = coord(d, e->lnods(pr[1])) - coord(d, e->lnods(pr[0]));
        l2 += dd * dd;
      }
      if (l2 > 0.0) m = std::min(m, l2);
    }
    val[std::size_t(k)] = m;
    xmin = std::min(xmin, m);
    xmax = std::max(xmax, m);
  }
  ctrl_db::rleng = xmin;
  ctrl_db::rlengmininplane = std::sqrt(xmin);
  ctrl_db::rlengmaxinplane = std::sqrt(xmax);
  if (xmax - xmin > 1.0e-9) {
    int bins[11] = {};
    for (int i = 0; i < k; ++i) {
      const int b = int(std::ceil((val[std::size_t(i)] - xmin) * 10.0 / (xmax - xmin)));
      ++bins[std::clamp(b, 0, 10)];  // rounding may give 11 for the largest value
    }
    int p = 1;
    for (int b = 1; b <= 10; ++b)
      if (bins[b] > bins[p - 1]) p = b + 1;
    ctrl_db::rleng = xmin + 0.064 * p * (xmax - xmin);
  }
  ctrl_db::rleng = std::sqrt(ctrl_db::rleng);
  const std::string line = "     Reference side length:  rleng = " + fmt::EN(ctrl_db::rleng * 1000.0, 13, 4) + " mm";
  fio::screen(line);
  wline(58, line);
}

}  // namespace

void delt14(int nelem, const ele14* heade, double& deltc, const rmat& coord) {
  // An empty set derives no reference length: there is nothing to derive it from.
  if (ctrl_db::rleng == 0.0 && nelem > 0) delt14_reference(nelem, heade, coord);
  double lmax[3] = {0.0, 0.0, 0.0};
  delt14_sec s;
  int osec = -1;
  int k = 0;
  for (const ele14* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != osec) {
      s.load(e->matno, true, true);
      osec = e->matno;
    }
    double eigen[3], r = 0.0, a = 0.0, h = 0.0;
    const double* x1 = coord.ptr(1, e->lnods(1));
    if (s.closed) {
      delt14_closed(s, x1, coord.ptr(1, e->lnods(2)), coord.ptr(1, e->lnods(3)), eigen, r, a, h, true);
    } else {
      delt14_sides(s, *e, coord, eigen);
      // The geometric factor r of the closed form, from the element's geometry.
      double ec[3];
      delt14_closed(s, x1, coord.ptr(1, e->lnods(2)), coord.ptr(1, e->lnods(3)), ec, r, a, h, true);
    }
    if (ctrl_db::aemsc) {
      double emscf = std::min(r * ctrl_db::rleng * ctrl_db::rleng / 2.0, 64.0);
      if (ctrl_db::thick_sheet) emscf *= 2.5;
      double fmin = std::numeric_limits<double>::max();
      for (int i = 1; i <= 3; ++i) {
        const int n = e->lnods(i);
        if (emscf > 1.5 * npo_db::emsca(n)) {
          npo_db::emsca(n) = emscf;
          ctrl_db::upd_aemsc = true;
        }
        fmin = std::min(fmin, npo_db::emsca(n));
      }
      for (double& v : eigen) v /= fmin;
    }
    for (int i = 0; i < 3; ++i) lmax[i] = std::max(lmax[i], eigen[i]);
  }
  const double lm = std::max({lmax[0], lmax[1], lmax[2]});
  if (lm > 0.0) deltc = std::min(deltc, std::sqrt(2.0 / lm));
}

void factor14(int /*nelem*/, const ele14* /*heade*/, double& factor, const rmat& /*coord*/) { factor = 1.0; }

void luma14(const ele14* heade, rmat& ymass, double& sumat) {
  int osec = -1;
  double dens = 0.0;
  for (const ele14* e = heade; e; e = e->next.get()) {
    if (e->matno != osec) {
      const mat_dba::section& sec = *mat_dba::psecs(e->matno).p;
      dens = sec.secty == 12 ? sec.mtbas->prope(5) * sec.rprop(1) : sec.rprop(5);
      osec = e->matno;
    }
    const double m = e->area1 * dens;
    for (int i = 1; i <= 3; ++i)
      for (int d = 1; d <= 3; ++d) ymass(d, e->lnods(i)) += m / 3.0;
    sumat += m;
  }
}

void slum14(int nelem, const ele14* heade, rmat& ymass, const rmat& coord, double dtscal) {
  const double tau = 2.0 * dtscal * dtscal;
  delt14_sec s;
  int osec = -1;
  int k = 0;
  for (const ele14* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != osec) {
      s.load(e->matno, false, false);
      osec = e->matno;
    }
    double eigen[3], fthic = 1.0;
    if (s.closed) {
      double r = 0.0, a = 0.0, h = 0.0;
      delt14_closed(s, coord.ptr(1, e->lnods(1)), coord.ptr(1, e->lnods(2)), coord.ptr(1, e->lnods(3)), eigen, r, a,
                    h, false);
      fthic = s.thick * e->lb / std::min(a, h);
    } else {
      delt14_sides(s, *e, coord, eigen);
    }
    double t = tau / std::max({eigen[0], eigen[1], eigen[2]});
    if (fthic > 1.0) t /= fthic * fthic;
    const double m = (1.0 / t) * e->area1 * s.thick;
    for (int i = 1; i <= 3; ++i)
      for (int d = 1; d <= 3; ++d) ymass(d, e->lnods(i)) += m / 3.0;
  }
}

}  // namespace vosk::ele14_db
