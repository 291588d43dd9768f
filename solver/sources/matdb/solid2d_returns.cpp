// Return mappings of the 2-D solids (see solid2d_returns.h).
#include "matdb/solid2d_returns.h"

#include <cmath>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "mainp/ctrl_db.h"
#include "matdb/isoha14.h"
#include "matdb/solid_return_core.h"
#include "matdb/solid_stress.h"

namespace vosk {

namespace {

// Brings trial stresses of 2-D solid points back to the yield surface. corr17 iterates on the
// stress components themselves, while corr19 and corr20_a carry an elastic metric through the
// step, take the stress from it and make one radial return with the shared s2d_ helpers. corr20
// finds the yield stress and slope at the step start and hands them to corr20_a or to corr20_i,
// which works on principal logarithmic strains from eige20. History lives in the caller's gausv,
// whose first five slots differ between these two forms, so a point must keep to one form.
constexpr double s2d_sq23 = 0.816496580927726;  // sqrt(2/3)

// Gradient sums of the seven-coefficient function: f^2 = s11 t + s22 u +
// s12 v + s33 w.
struct s2d_form {
  double t, u, v, w;
  // The sums are half the gradient of f^2, so divided by f they are the gradient of f. They must
  // be refreshed for a new stress before square is called with it.
  void sums(const double* b, double s11, double s22, double s12, double s33) {
    t = b[0] * s11 + b[1] * s22 + b[4] * s33;
    u = b[1] * s11 + b[2] * s22 + b[5] * s33;
    v = b[3] * s12;
    w = b[4] * s11 + b[5] * s22 + b[6] * s33;
  }
  double square(double s11, double s22, double s12, double s33) const {
    return s11 * t + s22 * u + s12 * v + s33 * w;
  }
};

// The metric bo transported by the step: the in-plane part of t^T bo t and
// the out-of-plane entry scaled by lb3^2.
void s2d_transport(const double* t, double lb3, const double* bo, double* be) {
  const double t11 = t[0], t21 = t[1], t12 = t[2], t22 = t[3];
  be[0] = (t11 * bo[0] + t21 * bo[2]) * t11 + (t11 * bo[2] + t21 * bo[1]) * t21;
  be[1] = (t12 * bo[0] + t22 * bo[2]) * t12 + (t12 * bo[2] + t22 * bo[1]) * t22;
  be[2] = (t11 * bo[0] + t21 * bo[2]) * t12 + (t11 * bo[2] + t21 * bo[1]) * t22;
  be[3] = bo[3] * lb3 * lb3;
}

// The elastic law in the metric: the deviatoric stress devs, its norm se
// and the mean m of the normal entries.
void s2d_elastic(const double* be, double gm, double* devs, double& se, double& m) {
  // At small strain e the metric is about 1 - 2e, hence the minus signs below. For be = (0.998, 1,
  // 0, 1), m is 0.999333 and devs[0] is 0.001333 gm, which is 2 gm times the deviatoric strain
  // 0.000667.
  m = (be[0] + be[1] + be[3]) / 3.0;
  devs[0] = -gm * (be[0] - m);
  devs[1] = -gm * (be[1] - m);
  devs[2] = -gm * be[2];
  devs[3] = -gm * (be[3] - m);
  se = std::sqrt(devs[0] * devs[0] + devs[1] * devs[1] + devs[3] * devs[3] + 2.0 * devs[2] * devs[2]);
}

// The radial multiplier of one step, 0 when elastic (a zero deviator
// included).
double s2d_multiplier(double se, double yield, double aprim, double gm) {
  const double ftria = se - s2d_sq23 * yield;
  // se is a plain tensor norm, so yield is scaled by sqrt(2/3). With se = 300, yield = 300, aprim
  // = 0 and gm = 80000, ftria is 55.05 and the multiplier 3.44e-4; taking off 2 gm times that
  // leaves the norm at 244.95, on the surface.
  return (se > 0.0 && ftria / se > 1.0e-4) ? 1.5 * ftria / (aprim + 3.0 * gm) : 0.0;
}

}  // namespace

void corr17(double& st11, double& st22, double& st12, double& st33, double& efpst, double gm, const double* props,
            const double* b, int& ierr, double* ep, bool& flag, int is, int ielem, int np, const rmat* curve) {
  // Hardening at the start: hardening by points takes the line of the
  // segment that holds the plastic strain of the step start.
  double c0, c1, c2, c3;
  if (is == 5) {
    int k = 1;
    const double y0 = mat_dba::inte_cr(*curve, np, efpst, k);
    c1 = np >= 1 ? (*curve)(3, k) : 0.0;
    // Moves the intercept back to zero plastic strain: 250 at strain 0.01 with slope 1000 gives c0
    // = 240.
    c0 = y0 - c1 * efpst;
    c2 = c3 = 0.0;
  } else {
    c0 = props[0];
    c1 = props[1];
    c2 = props[2];
    c3 = props[3];
  }
  double yield = 0.0, aprim = 0.0;
  isoha14(is, yield, aprim, efpst, c0, c1, c2, c3);

  // The passes work on copies, so the trial stress survives for ep and for a return without
  // convergence.
  double s11 = st11, s22 = st22, s12 = st12, s33 = st33;
  s2d_form g;
  g.sums(b, s11, s22, s12, s33);
  double f = std::sqrt(std::abs(g.square(s11, s22, s12, s33)));
  // The tolerance scales with f: at f = 300 an excess of up to 0.03 counts as elastic. efpst then
  // still holds the total strain, not an increment, so the caller has to look at flag first.
  if ((f - yield) - 1.0e-4 * f <= 0.0) {
    flag = false;
    return;
  }
  double epbar = efpst;
  for (int k = 1; k <= 5; ++k) {
    const double t = g.t / f, u = g.u / f, v = g.v / f, w = g.w / f;
    // Newton step on f - yield. Mises with s11 = 300 alone, yield = 240, aprim = 0 and gm = 80000
    // has gradient (1, -0.5, -0.5), so dl = 60 / 240000 = 2.5e-4; the stress becomes (260, 20, 0,
    // 20) and f is 240 after one pass.
    const double dl = (f - yield) / (gm * (2.0 * (t * t + u * u + w * w) + v * v) + aprim);
    epbar += dl;
    const double fc = 2.0 * dl * gm;
    s11 -= t * fc;
    s22 -= u * fc;
    s33 -= w * fc;
    // v goes with the engineering shear strain, so shear takes gm where the normal entries take 2
    // gm.
    s12 -= v * fc / 2.0;
    isoha14(is, yield, aprim, epbar, c0, c1, c2, c3);
    g.sums(b, s11, s22, s12, s33);
    f = std::sqrt(g.square(s11, s22, s12, s33));
    if (std::abs(f - yield) / yield <= 1.0e-6) {
      ep[0] = (st11 - s11) / gm;
      ep[1] = (st22 - s22) / gm;
      ep[2] = (st12 - s12) / gm;
      ep[3] = (st33 - s33) / gm;
      st11 = s11;
      st22 = s22;
      st12 = s12;
      st33 = s33;
      flag = true;
      efpst = epbar - efpst;
      return;
    }
  }
  // The screen line and the debug line of one point stay together.
#pragma omp critical(vosk_solid2d_messages)
  {
    mat_dba::solid_core::not_converged("", std::nullopt);
    fio::write_line(58, "error in element " + fmt::I(ielem, 6));
  }
  ierr = 1;
}

void corr19(const double* t, double lb3, double* gausv, int is, const mat_dba::mater& mat, int poscr,
            const double* props, const double* /*propv*/, double gm, double km, double* stres, double* sigma,
            int& /*ierr*/, double* tcont, double* strpl, double dg, double fac, double alpha, double hf, double temp,
            double dther) {
  const double efps0 = gausv[5];
  double yield = 0.0, aprim = 0.0;
  if (is == 5)
    mat_dba::inte_sscr(mat, poscr, efps0, temp, yield, aprim);
  else
    isoha14(is, yield, aprim, efps0, props[0], props[1], props[2], props[3]);

  double be[4], devs[4], se, m;
  s2d_transport(t, lb3, gausv, be);
  s2d_elastic(be, gm, devs, se, m);
  // The return below is purely deviatoric, so this pressure stays valid. A free expansion of fac *
  // alpha * dther in all three directions makes 1 - m equal to the thermal term, and the pressure
  // vanishes.
  const double pres = km / 2.0 * (1.0 - m - 2.0 * fac * alpha * dther);
  const double de = s2d_multiplier(se, yield, aprim, gm);
  double an[4] = {0.0, 0.0, 0.0, 0.0};
  if (de > 0.0) {
    for (int i = 0; i < 4; ++i) {
      an[i] = devs[i] / se;
      devs[i] -= 2.0 * gm * de * an[i];
      // Keeps the stored metric in step with the returned stress: -gm times this change is exactly
      // the stress taken off above. The normal entries of an sum to zero, so m does not move.
      be[i] += 2.0 * de * an[i];
    }
    gausv[5] = efps0 + s2d_sq23 * de;
  }
  for (int i = 0; i < 4; ++i) gausv[i] = be[i];
  stres[0] = devs[0] + pres;
  stres[1] = devs[1] + pres;
  stres[2] = devs[2];
  stres[3] = devs[3] + pres;
  for (int i = 0; i < 4; ++i) sigma[i] = stres[i];

  const double ethm = pres / (km / 3.0);
  // The change needs the old measure, so it is taken before strpl[4] is overwritten.
  tcont[1] = ethm - strpl[4];
  strpl[4] = ethm;
  if (de > 0.0) {
    for (int i = 0; i < 4; ++i) strpl[i] = -de * an[i];
    const double sm = (stres[0] + stres[1] + stres[3]) / 3.0;
    const double d1 = stres[0] - sm, d2 = stres[1] - sm, d4 = stres[3] - sm;
    tcont[0] = hf * s2d_sq23 * de * std::sqrt(d1 * d1 + d2 * d2 + d4 * d4 + 2.0 * stres[2] * stres[2]);
    const double a1 = d1 / (2.0 * gm), a2 = d2 / (2.0 * gm), a3 = stres[2] / (2.0 * gm), a4 = d4 / (2.0 * gm);
    // The shear product counts twice, for the 12 and 21 entries.
    tcont[2] = dg * dther * (a1 * strpl[0] + a2 * strpl[1] + 2.0 * a3 * strpl[2] + a4 * strpl[3]);
  } else {
    tcont[0] = 0.0;
    tcont[2] = 0.0;
  }
}

void corr20(bool eulrf, const double* t, double lb3, double* gausv, int is, const double* props,
            const double* propv, double gm, double km, double* stres, double* sigma, int np, const rmat* curve,
            int& ierr) {
  const double efps0 = gausv[5];
  double yield = 0.0, aprim = 0.0;
  if (is == 5) {
    int k = 1;
    yield = mat_dba::inte_cr(*curve, np, efps0, k);
    aprim = np >= 1 ? (*curve)(3, k) : 0.0;
  } else {
    isoha14(is, yield, aprim, efps0, props[0], props[1], props[2], props[3]);
  }
  if (eulrf) {
    const bool visc = propv[0] > 0.0 && (propv[1] > 0.0 || propv[2] > 0.0);
    double pstr[5];
    // No thermal strain is passed on this path, and the flow left in pstr is dropped.
    corr20_a(visc, t, lb3, 0.0, gausv, aprim, yield, propv, gm, km, stres, pstr, ctrl_db::dtime, ierr);
    for (int i = 0; i < 4; ++i) sigma[i] = stres[i];
  } else {
    corr20_i(t, lb3, gausv, aprim, yield, gm, km, stres, sigma, ierr);
  }
}

void corr20_a(bool visc, const double* t, double lb3, double ethm, double* gausv, double aprim, double yield,
              const double* propv, double gm, double km, double* stres, double* pstr, double dtime, int& ierr) {
  double be[4], devs[4], se, m;
  s2d_transport(t, lb3, gausv, be);
  s2d_elastic(be, gm, devs, se, m);
  const double pres = (1.0 - m - ethm) * km / 2.0;
  double de = s2d_multiplier(se, yield, aprim, gm);
  // Runs before gausv[5] is advanced, so the slots handed over still hold the rate and plastic
  // strain of the step start. de is tested again afterwards because the multiplier now comes from
  // this call.
  if (de > 0.0 && visc) visco20(se, 2.0 * gm, aprim, yield, propv, gausv + 4, dtime, de, ierr);
  double an[4] = {0.0, 0.0, 0.0, 0.0};
  if (de > 0.0) {
    gausv[5] += s2d_sq23 * de;
    for (int i = 0; i < 4; ++i) {
      an[i] = devs[i] / se;
      be[i] += 2.0 * de * an[i];
      devs[i] -= 2.0 * gm * de * an[i];
    }
    if (visc) gausv[4] = s2d_sq23 * de / dtime;
  }
  // Stored on elastic steps too, so a second call for the same step without restoring gausv would
  // apply t twice.
  for (int i = 0; i < 4; ++i) gausv[i] = be[i];
  stres[0] = devs[0] + pres;
  stres[1] = devs[1] + pres;
  stres[2] = devs[2];
  stres[3] = devs[3] + pres;
  for (int i = 0; i < 4; ++i) pstr[i] = de > 0.0 ? -de * an[i] : 0.0;
  pstr[4] = pres / (km / 3.0);
}

void eige20(double* stran, double& r1, double& r2, double* lb, double& j, int& ierr) {
  const double c11 = stran[0], c22 = stran[1], c12 = stran[2];
  const double d = std::sqrt(0.25 * (c11 - c22) * (c11 - c22) + c12 * c12);
  const double l1 = (c11 + c22) / 2.0 + d;
  const double l2 = (c11 + c22) / 2.0 - d;
  // c11 never exceeds l1 apart from rounding. For (2, 2, 1), l1 = 3 and q = 1, giving the
  // direction (0.707, 0.707); when c11 equals l1 the shear is zero, and the other branch avoids
  // dividing by zero.
  if (c11 - l1 < -1.0e-15) {
    const double q = -c12 / (c11 - l1);
    const double n = std::sqrt(q * q + 1.0);
    r1 = q / n;
    r2 = 1.0 / n;
  } else {
    r1 = 1.0;
    r2 = 0.0;
  }
  // Testing l2 is enough, since l1 is never smaller, and it must come before the square roots.
  if (l2 < 0.0 || lb[2] < 0.0) {
    // The four records go out as one block, never interleaved with another
    // thread's.
    const std::string block = fmt::ld("Too distorted mesh, negative eigen-value detected") + "\n" +
                              fmt::ld("U^2 = ", c11, c22, c12) + "\n" + fmt::ld("l1 = ", l1, " l2 = ", l2) +
                              "\n" + fmt::ld("CALLED FROM CORR20");
    fio::write_line(55, block);
    ierr = 1;
    return;
  }
  lb[0] = std::sqrt(l1);
  lb[1] = std::sqrt(l2);
  // Dividing by j makes the stretch product 1, so the first three logarithms sum to zero.
  // Stretches (2, 1, 1) give j = 1.26 and logarithms 0.462, -0.231, -0.231.
  j = std::cbrt(lb[0] * lb[1] * lb[2]);
  for (int i = 0; i < 3; ++i) lb[i] /= j;
  stran[0] = std::log(lb[0]);
  stran[1] = std::log(lb[1]);
  stran[2] = std::log(lb[2]);
  stran[3] = std::log(j);
}

void corr20_i(const double* t, double lb3, double* gausv, double aprim, double yield, double gm, double km,
              double* stres, double* sigma, int& ierr) {
  const double t11 = t[0], t21 = t[1], t12 = t[2], t22 = t[3];
  const double g1 = gausv[0], g2 = gausv[1], g3 = gausv[2], g4 = gausv[3];
  // A = t G and the squared stretch tensor A^T A
  const double a11 = t11 * g1 + t12 * g2, a21 = t21 * g1 + t22 * g2;
  const double a12 = t11 * g3 + t12 * g4, a22 = t21 * g3 + t22 * g4;
  double e[4] = {a11 * a11 + a21 * a21, a12 * a12 + a22 * a22, a11 * a12 + a21 * a22, 0.0};
  double lb[3] = {0.0, 0.0, lb3 * gausv[4]};
  double r1 = 1.0, r2 = 0.0, jc = 1.0;
  if (ierr != 1) eige20(e, r1, r2, lb, jc, ierr);
  if (ierr == 1) return;

  const double ev = e[3];
  double d[3] = {2.0 * gm * e[0], 2.0 * gm * e[1], 2.0 * gm * e[2]};
  // The factor sqrt(3/2) makes se an equivalent stress, compared with yield directly. de is
  // therefore already an effective plastic strain and is added to gausv[5] without the sqrt(2/3)
  // used in the Eulerian form.
  const double se = 1.224744871 * std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  const double p = km * ev;
  double de = 0.0, fac = 1.0;
  double lam[3];
  if (se > 0.0 && (se - yield) / se > 1.0e-4) {
    de = (se - yield) / (aprim + 3.0 * gm);
    // With se = 300, yield = 240, aprim = 0 and gm = 80000, de is 2.5e-4 and fac 0.8, which brings
    // the equivalent stress to 240. Raising a stretch to the power fac scales its logarithm alike.
    fac = 1.0 - 3.0 * gm * de / se;
    for (int i = 0; i < 3; ++i) {
      d[i] *= fac;
      lam[i] = std::pow(lb[i], fac) * jc;  // lb holds the isochoric stretches
    }
  } else {
    for (int i = 0; i < 3; ++i) lam[i] = lb[i] * jc;
  }
  double sp[3];
  // Dividing by the squared elastic stretch refers the stress to the frame G maps from; the
  // products with G and t below put the stretch back.
  for (int i = 0; i < 3; ++i) sp[i] = (p + d[i]) / (lam[i] * lam[i]);
  double s[4];
  s[0] = sp[0] * r1 * r1 + sp[1] * r2 * r2;
  s[1] = sp[0] * r2 * r2 + sp[1] * r1 * r1;
  s[2] = (sp[0] - sp[1]) * r1 * r2;
  s[3] = sp[2];

  if (de > 0.0) {  // the plastic correction folded into G
    // The exponents sum to zero, so the three factors multiply to 1 and the plastic update of G
    // and its out-of-plane factor keeps the volume.
    const double a1 = std::exp((fac - 1.0) * e[0]), a2 = std::exp((fac - 1.0) * e[1]),
                 a3 = std::exp((fac - 1.0) * e[2]);
    const double m11 = r1 * r1 * a1 + r2 * r2 * a2, m22 = r2 * r2 * a1 + r1 * r1 * a2, m12 = r1 * r2 * (a1 - a2);
    gausv[0] = g1 * m11 + g3 * m12;
    gausv[1] = g2 * m11 + g4 * m12;
    gausv[2] = g1 * m12 + g3 * m22;
    gausv[3] = g2 * m12 + g4 * m22;
    gausv[4] *= a3;
    gausv[5] += de;
  }
  // G is read again because s was built with the returned stretches lam, which belong to the
  // updated G.
  const double h1 = gausv[0], h2 = gausv[1], h3 = gausv[2], h4 = gausv[3];
  sigma[0] = h1 * h1 * s[0] + h3 * h3 * s[1] + 2.0 * h1 * h3 * s[2];
  sigma[1] = h2 * h2 * s[0] + h4 * h4 * s[1] + 2.0 * h2 * h4 * s[2];
  sigma[2] = h1 * h2 * s[0] + h3 * h4 * s[1] + (h1 * h4 + h2 * h3) * s[2];
  sigma[3] = gausv[4] * gausv[4] * s[3];
  stres[0] = t11 * t11 * sigma[0] + t12 * t12 * sigma[1] + 2.0 * t11 * t12 * sigma[2];
  stres[1] = t21 * t21 * sigma[0] + t22 * t22 * sigma[1] + 2.0 * t21 * t22 * sigma[2];
  stres[2] = t11 * t21 * sigma[0] + t12 * t22 * sigma[1] + (t11 * t22 + t12 * t21) * sigma[2];
  stres[3] = sigma[3] * lb3 * lb3;
}

}  // namespace vosk
