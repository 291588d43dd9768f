// Hill 1948 return mappings of the BST shell: isotropic hardening through a
// closed form in one scalar, and mixed isotropic and kinematic hardening
// through a damped fixed point on the flow direction. The planar and the
// transverse forms share one core each; the transverse constant sets are
// the planar ones with alfa2 = 1 (and k2 = k1, k4 = k3), so a material that
// makes them equal gives the same results bit for bit.
#include <cmath>
#include <limits>

#include "auxil/lane_select.h"
#include "mainp/gvar_db.h"
#include "matdb/bst_kinematic.h"
#include "matdb/bst_return.h"
#include "matdb/isoha14.h"

namespace vosk {

namespace {

constexpr double rtrntl = gvar_db::rtrntl;

// propp(k), 1-based.
inline double pp(const double* propp, int k) { return propp[k - 1]; }

inline double yield_stress(int isohd, double ep, const double* propp) {
  double sy = 0.0;  // a code isohard does not evaluate leaves 0: the point stays elastic
  isohard(isohd, 0, sy, ep, propp[0], propp[1], propp[2]);
  return sy;
}

inline double hardening_slope(int isohd, double ep, const double* propp) {
  double h = 0.0;
  isohard(isohd, 1, h, ep, propp[0], propp[1], propp[2]);
  return h;
}

// Hill 1948 effective stress, the root taken as 0 below 1e-20.
inline double hill48(double alfa1, double alfa2, double alfa12, double alfa3, double s1, double s2,
                     double s12) {
  const double q = alfa1 * s1 * s1 + alfa2 * s2 * s2 + 2.0 * alfa12 * s1 * s2 + alfa3 * s12 * s12;
  return q < 1e-20 ? 0.0 : std::sqrt(q);
}

void load_iso(hill48_consts& k, const double* propp, bool transverse) {
  k.alfa1 = 1.0;
  k.alfa12 = pp(propp, 18);
  k.alfa3 = pp(propp, 19);
  k.k1 = pp(propp, 20);
  k.k3 = pp(propp, 22);
  k.k5 = pp(propp, 24);
  k.a1 = pp(propp, 25);
  k.a2 = pp(propp, 26);
  if (transverse) {
    k.alfa2 = 1.0;
    k.k2 = k.k1;
    k.k4 = k.k3;
  } else {
    k.alfa2 = pp(propp, 17);
    k.k2 = pp(propp, 21);
    k.k4 = pp(propp, 23);
  }
  k.loaded = true;
}

void load_kin(hill48k_consts& k, const double* propp, bool transverse) {
  k.tol2 = rtrntl * rtrntl;
  k.alf = std::sqrt(2.0 / 3.0);
  k.hard1 = pp(propp, 6);
  k.hard2 = pp(propp, 7);
  k.alfa2 = transverse ? 1.0 : pp(propp, 17);
  k.alfa12 = pp(propp, 18);
  k.alfa3 = pp(propp, 19);
  k.loaded = true;
}

// The return of a point that the iteration on x does not converge: it
// takes the yield stress at the plastic strain of the update before, which
// a hardening so stiff that the step's yield stress grows by a good part
// of itself does not settle. Newton's method with the exact derivative on
//   g(x) = f(sigma(x)) - sigma_y(en + x f(sigma(x))),
// sigma(x) the closed form of iso_return, kept by bisection within a
// bracket of the root (g(0) > 0 at a plastic trial stress; g < 0 where the
// stress has gone back far enough), to a residual of 1e-12 of the yield
// stress, from where the iteration left x (when it is positive), else from
// the iteration's first estimate. False when no root is bracketed or the
// search does not end; sigma and efpst are then untouched. One function
// for the single and the many-point returns, so that both give the same
// bits.
[[gnu::noinline]] bool iso_bracketed(const double* strial, double en, const double* c, int isohd,
                                     const double* propp, const hill48_consts& k, double x0, double* sigma,
                                     double& efpst) {
  const double s1 = strial[0], s2 = strial[1], s12 = strial[2];
  const double al1 = k.alfa1, al2 = k.alfa2, al12 = k.alfa12, al3 = k.alfa3;
  if (!(x0 > 0.0) || !std::isfinite(x0)) {
    const double ftr = hill48(al1, al2, al12, al3, s1, s2, s12);
    const double a[3] = {(al1 * s1 + al12 * s2) / ftr, (al2 * s2 + al12 * s1) / ftr, al3 * s12 / ftr};
    const double ada = c[0] * a[0] * a[0] + 2.0 * c[1] * a[0] * a[1] + c[2] * a[1] * a[1] + c[3] * a[2] * a[2];
    x0 = (ftr - yield_stress(isohd, en, propp)) / (ada + hardening_slope(isohd, en, propp)) / ftr;
  }
  const double b1 = (s1 + s2) * k.k4 + (s1 - s2) * k.k2;
  const double b2 = (s1 + s2) * k.k3 + (s2 - s1) * k.k1;
  struct state {
    double g = 0.0, dg = 0.0, sy = 0.0, ep = 0.0, sig[3] = {0.0, 0.0, 0.0};
  };
  auto at = [&](double x, state& a) {
    const double p = 2.0 * s1 + x * b1, r = 2.0 * s2 + x * b2;
    const double n = 2.0 + k.a1 * x + k.a2 * x * x, w = 1.0 + k.k5 * x;
    const double dn = k.a1 + 2.0 * k.a2 * x;
    const double n2 = n * n, n3 = n2 * n, w3 = w * w * w;
    a.sig[0] = p / n;
    a.sig[1] = r / n;
    a.sig[2] = s12 / w;
    const double phi = hill48(al1, al2, al12, al3, a.sig[0], a.sig[1], a.sig[2]);
    // the derivative of phi^2, then of phi
    const double dq = 2.0 * al1 * p * (b1 * n - p * dn) / n3 + 2.0 * al2 * r * (b2 * n - r * dn) / n3 +
                      2.0 * al12 * (b1 * r + p * b2) / n2 - 4.0 * al12 * p * r * dn / n3 -
                      2.0 * al3 * s12 * s12 * k.k5 / w3;
    const double dphi = phi > 0.0 ? 0.5 * dq / phi : 0.0;
    a.ep = en + x * phi;
    a.sy = yield_stress(isohd, a.ep, propp);
    const double h = hardening_slope(isohd, a.ep, propp);
    a.g = phi - a.sy;
    a.dg = dphi - h * (phi + x * dphi);
  };
  if (!(x0 > 0.0) || !std::isfinite(x0)) return false;
  // a: the state at x, the point of the bracket [lo, hi] the search goes on
  // from
  state a;
  double x = x0, lo = 0.0, hi = x0;
  at(x, a);
  if (!std::isfinite(a.g)) return false;
  if (a.g > 0.0) {
    state b;
    for (int grow = 0;; ++grow) {
      if (grow == 200) return false;
      lo = hi;
      hi *= 2.0;
      at(hi, b);
      if (!std::isfinite(b.g)) return false;
      if (b.g <= 0.0) break;
      x = hi;
      a = b;
    }
  }
  for (int iter = 0; iter < 200; ++iter) {
    if (std::abs(a.g) <= 1e-12 * a.sy || hi - lo <= 4.0 * std::numeric_limits<double>::epsilon() * hi) {
      sigma[0] = a.sig[0];
      sigma[1] = a.sig[1];
      sigma[2] = a.sig[2];
      efpst = a.ep;
      return true;
    }
    (a.g > 0.0 ? lo : hi) = x;
    double next = x - a.g / a.dg;
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    x = next;
    at(x, a);
    if (!std::isfinite(a.g)) return false;
  }
  return false;
}

// The closed-form return of the isotropic-hardening mappings.
void iso_return(double* sigma, const double* strial, double& efpst, const double* c,
                const double* propp, int ielem, int& ierr, int isohd, const hill48_consts& k,
                stress_stop& stop) {
  const double s1 = strial[0], s2 = strial[1], s12 = strial[2];
  const double d11 = c[0], d12 = c[1], d22 = c[2], d33 = c[3];
  const double al1 = k.alfa1, al2 = k.alfa2, al12 = k.alfa12, al3 = k.alfa3;
  const double en = efpst;

  double sy = yield_stress(isohd, en, propp);
  const double ftr = hill48(al1, al2, al12, al3, s1, s2, s12);
  const double phi = ftr - sy;
  if (sy == 0.0 || phi < 0.0) {  // elastic (phi = 0 goes on and returns the trial stress)
    sigma[0] = s1;
    sigma[1] = s2;
    sigma[2] = s12;
    return;
  }

  // First estimate of the multiplier along the flow vector at the trial stress.
  const double a[3] = {(al1 * s1 + al12 * s2) / ftr, (al2 * s2 + al12 * s1) / ftr, al3 * s12 / ftr};
  const double ada = d11 * a[0] * a[0] + 2.0 * d12 * a[0] * a[1] + d22 * a[1] * a[1] +
                     d33 * a[2] * a[2];
  double h = hardening_slope(isohd, en, propp);
  const double dlam0 = phi / (ada + h);
  double s0[3];
  back01(strial, c, a, dlam0, s0);
  const double f0 = hill48(al1, al2, al12, al3, s0[0], s0[1], s0[2]);
  // The estimate lands on the origin only for a trial stress that the step
  // takes wholly back; the trial's effective stress then scales x instead.
  double x = dlam0 / (f0 != 0.0 ? f0 : ftr);

  // sigma(x) = ((2 s1 + x B1)/N, (2 s2 + x B2)/N, s12/W),
  // N = 2 + a1 x + a2 x^2, W = 1 + k5 x.
  const double b1 = (s1 + s2) * k.k4 + (s1 - s2) * k.k2;
  const double b2 = (s1 + s2) * k.k3 + (s2 - s1) * k.k1;
  double de = dlam0;
  sy = yield_stress(isohd, en + de, propp);

  double p, r, n, w, f;
  auto residual = [&] {
    p = 2.0 * s1 + x * b1;
    r = 2.0 * s2 + x * b2;
    n = 2.0 + k.a1 * x + k.a2 * x * x;
    w = 1.0 + k.k5 * x;
    const double n2 = n * n;
    f = al1 * p * p / n2 + al2 * r * r / n2 + 2.0 * al12 * p * r / n2 + al3 * s12 * s12 / (w * w) -
        sy * sy;
    return rtrntl > std::abs(f) / (sy * sy);
  };

  bool converged = residual();
  for (int iter = 1; !converged;) {
    if (++iter > 20) break;  // 19 updates made
    h = hardening_slope(isohd, en + de, propp);
    const double dn = k.a1 + 2.0 * k.a2 * x;
    const double n2 = n * n, n3 = n2 * n, w3 = w * w * w;
    const double df = 2.0 * al1 * p * (b1 * n - p * dn) / n3 + 2.0 * al2 * r * (b2 * n - r * dn) / n3 +
                      2.0 * al12 * (b1 * r + p * b2) / n2 - 4.0 * al12 * p * r * dn / n3 -
                      2.0 * al3 * s12 * s12 * k.k5 / w3;
    x = x - f / (df - 2.0 * sy * sy * h);
    de = sy * x;
    sy = yield_stress(isohd, en + de, propp);
    converged = residual();
  }
  if (!converged) {
    if (!iso_bracketed(strial, en, c, isohd, propp, k, x, sigma, efpst))
      no_convergence(ielem, ierr, stop);
    return;
  }
  efpst = en + sy * x;
  sigma[0] = p / n;
  sigma[1] = r / n;
  sigma[2] = s12 / w;
}

// Hill 1948 for the kinematic return: effective stress and flow tensor
// (tensor shear component) of the relative stress tau.
struct hill48_kin_fn {
  const hill48k_consts& k;
  double eff(const double* t) const { return hill48(1.0, k.alfa2, k.alfa12, k.alfa3, t[0], t[1], t[2]); }
  void flow(const double* tau, double f, double* m) const {
    m[0] = (tau[0] + k.alfa12 * tau[1]) / f;
    m[1] = (k.alfa2 * tau[1] + k.alfa12 * tau[0]) / f;
    m[2] = 0.5 * k.alfa3 * tau[2] / f;
  }
};

void kin_return(double* sigma, double* khard, double& efps, const double* c, const double* propp,
                int ielem, int& ierr, int isohd, const hill48k_consts& k, stress_stop& stop) {
  const bst_kin_law law{k.hard1, k.hard2, k.tol2, k.alf, 1.0};
  bst_kin_return(sigma, khard, efps, c, propp, ielem, ierr, isohd, law, hill48_kin_fn{k}, stop);
}

// The yield stress (slope false) or the hardening slope (slope true) at
// ep + de (at ep alone without de) into out, for the points whose mask in
// act is set (all without act); the linear codes in vector form, the others
// through isohard point by point. The values are those of yield_stress and
// hardening_slope, bit for bit.
template <bool slope>
VOSK_LANES_INLINE void points_hardening(int n, int isohd, const double* propp, const double* ep, const double* de,
                                        const double* act, double* out) {
  const double c0 = propp[0], c1 = propp[1];
  if (isohd == 1 || isohd == 2) {
    const double hs = isohd == 2 ? c1 : 0.0;
#pragma omp simd
    for (int p = 0; p < n; ++p) {
      const double e = de ? ep[p] + de[p] : ep[p];
      const double v = slope ? hs : (isohd == 2 ? c0 + c1 * e : c0);
      out[p] = act ? lane_pick(act[p], v, out[p]) : v;
    }
    return;
  }
  for (int p = 0; p < n; ++p) {
    if (act && !lane_set(act[p])) continue;
    const double e = de ? ep[p] + de[p] : ep[p];
    out[p] = slope ? hardening_slope(isohd, e, propp) : yield_stress(isohd, e, propp);
  }
}

// The residual of the yield condition of the points at their x and sy (as
// iso_return's residual), taken where the mask in act is set; the points
// that converge leave act.
VOSK_LANES_INLINE void points_residual(int n, hill48_points& pt, const hill48_consts& k) {
  const double al1 = k.alfa1, al2 = k.alfa2, al12 = k.alfa12, al3 = k.alfa3;
#pragma omp simd
  for (int q = 0; q < n; ++q) {
    const double s1 = pt.s1[q], s2 = pt.s2[q], s12 = pt.s12[q], x = pt.x[q], sy = pt.sy[q];
    const double p = 2.0 * s1 + x * pt.b1[q];
    const double r = 2.0 * s2 + x * pt.b2[q];
    const double nn = 2.0 + k.a1 * x + k.a2 * x * x;
    const double w = 1.0 + k.k5 * x;
    const double n2 = nn * nn;
    const double f = al1 * p * p / n2 + al2 * r * r / n2 + 2.0 * al12 * p * r / n2 + al3 * s12 * s12 / (w * w) -
                     sy * sy;
    const double conv = lane_mask(rtrntl > std::abs(f) / (sy * sy));
    const double act = pt.act[q];
    pt.p[q] = lane_pick(act, p, pt.p[q]);
    pt.r[q] = lane_pick(act, r, pt.r[q]);
    pt.n[q] = lane_pick(act, nn, pt.n[q]);
    pt.w[q] = lane_pick(act, w, pt.w[q]);
    pt.f[q] = lane_pick(act, f, pt.f[q]);
    pt.act[q] = lane_pick(conv, 0.0, act);
  }
}

// The bracketed return of point q of pt, from its trial stress and strain
// and where the iteration left its x, as iso_return takes it.
[[gnu::noinline]] void points_bracketed(int q, hill48_points& pt, const double* c, const double* propp, int isohd,
                                        const hill48_consts& k) {
  const double s[3] = {pt.s1[q], pt.s2[q], pt.s12[q]};
  double sigma[3], ep = pt.ep[q];
  if (iso_bracketed(s, pt.ep[q], c, isohd, propp, k, pt.x[q], sigma, ep)) {
    pt.s1[q] = sigma[0];
    pt.s2[q] = sigma[1];
    pt.s12[q] = sigma[2];
    pt.ep[q] = ep;
    pt.failed[q] = 0.0;
  }
}

}  // namespace

void hill48_load(hill48_consts& k, const double* propp, bool transverse) { load_iso(k, propp, transverse); }

VOSK_LANES_CLONES void corh48_points(int n, hill48_points& pt, const double* c, const double* propp, int isohd,
                                     const hill48_consts& k) {
  const double d11 = c[0], d12 = c[1], d22 = c[2], d33 = c[3];
  const double al1 = k.alfa1, al2 = k.alfa2, al12 = k.alfa12, al3 = k.alfa3;

  // The yield stress and slope at the start; the elastic points, and the
  // first estimate of the others.
  points_hardening<false>(n, isohd, propp, pt.ep, nullptr, nullptr, pt.sy);
  points_hardening<true>(n, isohd, propp, pt.ep, nullptr, nullptr, pt.h);
#pragma omp simd
  for (int q = 0; q < n; ++q) {
    const double s1 = pt.s1[q], s2 = pt.s2[q], s12 = pt.s12[q];
    const double sy = pt.sy[q];
    const double ftr = hill48(al1, al2, al12, al3, s1, s2, s12);
    const double phi = ftr - sy;
    const double plastic = lane_mask(!(sy == 0.0 || phi < 0.0));
    const double a0 = (al1 * s1 + al12 * s2) / ftr, a1 = (al2 * s2 + al12 * s1) / ftr, a2 = al3 * s12 / ftr;
    const double ada = d11 * a0 * a0 + 2.0 * d12 * a0 * a1 + d22 * a1 * a1 + d33 * a2 * a2;
    const double dlam0 = phi / (ada + pt.h[q]);
    const double t0 = s1 - dlam0 * (c[0] * a0 + c[1] * a1);
    const double t1 = s2 - dlam0 * (c[1] * a0 + c[2] * a1);
    const double t2 = s12 - dlam0 * (c[3] * a2);
    const double f0 = hill48(al1, al2, al12, al3, t0, t1, t2);
    pt.x[q] = dlam0 / (f0 != 0.0 ? f0 : ftr);
    pt.b1[q] = (s1 + s2) * k.k4 + (s1 - s2) * k.k2;
    pt.b2[q] = (s1 + s2) * k.k3 + (s2 - s1) * k.k1;
    pt.de[q] = dlam0;
    pt.plastic[q] = plastic;
    pt.act[q] = plastic;
    pt.p[q] = pt.r[q] = pt.n[q] = pt.w[q] = pt.f[q] = 0.0;
  }
  points_hardening<false>(n, isohd, propp, pt.ep, pt.de, pt.act, pt.sy);
  points_residual(n, pt, k);

  // Newton's updates of x, at most 19, on the points that have not
  // converged (unconverged: whether some point is left after them).
  bool unconverged = true;
  for (int iter = 2; iter <= 20 && unconverged; ++iter) {
    bool any = false;
    for (int q = 0; q < n; ++q) any = any || lane_set(pt.act[q]);
    unconverged = any;
    if (!any) break;
    points_hardening<true>(n, isohd, propp, pt.ep, pt.de, pt.act, pt.h);
#pragma omp simd
    for (int q = 0; q < n; ++q) {
      const double x = pt.x[q], p = pt.p[q], r = pt.r[q], nn = pt.n[q], w = pt.w[q], sy = pt.sy[q];
      const double b1 = pt.b1[q], b2 = pt.b2[q], s12 = pt.s12[q];
      const double dn = k.a1 + 2.0 * k.a2 * x;
      const double n2 = nn * nn, n3 = n2 * nn, w3 = w * w * w;
      const double df = 2.0 * al1 * p * (b1 * nn - p * dn) / n3 + 2.0 * al2 * r * (b2 * nn - r * dn) / n3 +
                        2.0 * al12 * (b1 * r + p * b2) / n2 - 4.0 * al12 * p * r * dn / n3 -
                        2.0 * al3 * s12 * s12 * k.k5 / w3;
      const double xn = x - pt.f[q] / (df - 2.0 * sy * sy * pt.h[q]);
      const double act = pt.act[q];
      pt.x[q] = lane_pick(act, xn, x);
      pt.de[q] = lane_pick(act, sy * xn, pt.de[q]);
    }
    points_hardening<false>(n, isohd, propp, pt.ep, pt.de, pt.act, pt.sy);
    points_residual(n, pt, k);
  }

  // The corrected stress and strain of the points that converged; the
  // others (in act) still hold their trial stress and plastic strain.
#pragma omp simd
  for (int q = 0; q < n; ++q) {
    const double done = lane_pick(pt.act[q], 0.0, pt.plastic[q]);
    pt.failed[q] = pt.act[q];
    pt.ep[q] = lane_pick(done, pt.ep[q] + pt.sy[q] * pt.x[q], pt.ep[q]);
    pt.s1[q] = lane_pick(done, pt.p[q] / pt.n[q], pt.s1[q]);
    pt.s2[q] = lane_pick(done, pt.r[q] / pt.n[q], pt.s2[q]);
    pt.s12[q] = lane_pick(done, pt.s12[q] / pt.w[q], pt.s12[q]);
  }
  // The bracketed return of each of the others.
  if (unconverged)
    for (int q = 0; q < n; ++q)
      if (lane_set(pt.failed[q])) points_bracketed(q, pt, c, propp, isohd, k);
}

void back01(const double* strial, const double* c, const double* a, double dlam, double* sigma) {
  sigma[0] = strial[0] - dlam * (c[0] * a[0] + c[1] * a[1]);
  sigma[1] = strial[1] - dlam * (c[1] * a[0] + c[2] * a[1]);
  sigma[2] = strial[2] - dlam * (c[3] * a[2]);
}

void back48k(double alf, double hard1, double hard2, const double* strial, const double* khardtr,
             const double* c, double modm, const double* m, double dlam, double* sigma,
             double* khard) {
  sigma[0] = strial[0] - dlam * (c[0] * m[0] + c[1] * m[1]);
  sigma[1] = strial[1] - dlam * (c[1] * m[0] + c[2] * m[1]);
  sigma[2] = strial[2] - dlam * (2.0 * c[3] * m[2]);
  const double e = 1.0 / (1.0 + alf * hard2 * modm * dlam);
  khard[0] = e * (khardtr[0] + hard1 * dlam * m[0]);
  khard[1] = e * (khardtr[1] + hard1 * dlam * m[1]);
  khard[2] = e * (khardtr[2] + hard1 * dlam * m[2]);
}

void corh48(double* sigma, const double* strial, double& efpst, const double* c,
            const double* propp, int ielem, int& ierr, bool& newmt, int isohd, double& fdlm,
            stre11_cache& cache) {
  (void)fdlm;
  hill48_consts& k = cache.corh48;
  if (newmt || !k.loaded) {
    load_iso(k, propp, false);
    newmt = false;
  }
  iso_return(sigma, strial, efpst, c, propp, ielem, ierr, isohd, k, cache.stop);
}

void corh48t(double* sigma, const double* strial, double& efpst, const double* c,
             const double* propp, int ielem, int& ierr, bool& newmt, int isohd, double& fdlm,
             stre11_cache& cache) {
  (void)fdlm;
  hill48_consts& k = cache.corh48t;
  if (newmt || !k.loaded) {
    load_iso(k, propp, true);
    newmt = false;
  }
  iso_return(sigma, strial, efpst, c, propp, ielem, ierr, isohd, k, cache.stop);
}

void corh48k(double* sigma, double* khard, double& efps, const double* c, const double* propp,
             int ielem, int& ierr, bool& newmt, int isohd, double& fdlm, stre11_cache& cache) {
  (void)fdlm;
  hill48k_consts& k = cache.corh48k;
  if (newmt || !k.loaded) {
    load_kin(k, propp, false);
    newmt = false;
  }
  kin_return(sigma, khard, efps, c, propp, ielem, ierr, isohd, k, cache.stop);
}

void corh48tk(double* sigma, double* khard, double& efps, const double* c, const double* propp,
              int ielem, int& ierr, bool& newmt, int isohd, double& fdlm, stre11_cache& cache) {
  (void)fdlm;
  hill48k_consts& k = cache.corh48tk;
  if (newmt || !k.loaded) {
    load_kin(k, propp, true);
    newmt = false;
  }
  kin_return(sigma, khard, efps, c, propp, ielem, ierr, isohd, k, cache.stop);
}

}  // namespace vosk
