// Material type 12: the Ogden hyperelastic solid of QUAD4 and SOLID, with a
// von Mises plasticity of the hyperelastic branch and a relaxing viscous
// Ogden branch in two dimensions. The stresses are the deviatoric Ogden
// stresses in principal form mapped back to the component order; the element
// adds the volumetric part.
#include <cmath>
#include <numbers>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "matdb/prop_slots.h"
#include "matdb/solid_stress.h"
#include "matdb/solid_stress_detail.h"

namespace vosk {

namespace {

// Ogden deviatoric principal stresses of the stretches l(3):
// tau_i = sum_p mu_p*(l_i^alpha_p - (l1^alpha_p + l2^alpha_p + l3^alpha_p)/3);
// a term with alpha_p = 0 contributes zero and is skipped.
inline void ogden_principal(const double* l, const double* a, const double* m, double* tau) {
  tau[0] = tau[1] = tau[2] = 0.0;
  for (int p = 0; p < 3; ++p) {
    if (a[p] == 0.0) continue;
    const double p1 = std::pow(l[0], a[p]), p2 = std::pow(l[1], a[p]), p3 = std::pow(l[2], a[p]);
    const double mean = (p1 + p2 + p3) / 3.0;
    tau[0] += m[p] * (p1 - mean);
    tau[1] += m[p] * (p2 - mean);
    tau[2] += m[p] * (p3 - mean);
  }
}

// A 2-D tensor (11, 22, 12, 33) from its principal values v(3) and the
// eigenprojection coefficients n1, n2 of b_invar2.
inline void ogden_assemble_2d(const double* v, const double* n1, const double* n2, double* t) {
  t[0] = v[0] * n1[0] + v[1] * n2[0];
  t[1] = v[0] * n1[1] + v[1] * n2[1];
  t[2] = (v[0] - v[1]) * n1[2];
  t[3] = v[2];
}

// The elastic-plastic part shared by the 2-D drivers: the Ogden stress of
// bi, its plastic correction when UNIAX is not zero (slots 9 to 11), the
// stress into slots 1 to 4.
void ogden_plane_point(const mat_dba::mater& mat, double* bi, double* gv, int& istop) {
  const rvec& e = mat.prope;
  namespace E = slots::ela;
  const double uniax = mat.propp(1), hards = mat.propp(2);
  double vbi[3], s[4], vstr[3], n1[3], n2[3];
  pred12_1(bi, vbi, s, vstr, n1, n2, e(E::og_alpha1), e(E::og_mu1), e(E::og_alpha2), e(E::og_mu2),
           e(E::og_alpha3), e(E::og_mu3));
  if (uniax != 0.0)
    corr12_pl2(bi, vbi, s, vstr, gv[solid_gv::t12_epst - 1], gv[solid_gv::t12_boun - 1],
               gv[solid_gv::t12_strq - 1], n1, n2, e(E::og_alpha1), e(E::og_mu1), e(E::og_alpha2),
               e(E::og_mu2), e(E::og_alpha3), e(E::og_mu3), uniax, hards, istop);
  for (int k = 0; k < 4; ++k) gv[solid_gv::t12_stress - 1 + k] = s[k];
}

void ogden_solid_point(const mat_dba::mater& mat, const double* bi, double* gv) {
  const rvec& e = mat.prope;
  namespace E = slots::ela;
  pred12_1_3(bi, gv + (solid_gv::t12_stress - 1), e(E::og_alpha1), e(E::og_mu1), e(E::og_alpha2),
             e(E::og_mu2), e(E::og_alpha3), e(E::og_mu3));
}

}  // namespace

void stress_12(const mat_dba::mater& mat, int dmtyp, double* stran, double* gausv, double ttime, double dtime,
               int ielem, int& ierr) {
  const int model = mat.matdef(slots::md::model);
  switch (model) {
    case 1:
      stre12_1(mat, dmtyp, stran, gausv, ielem, ierr);
      break;
    case 2:
      stre12_2(mat, dmtyp, stran, gausv, dtime, ttime, ielem, ierr);
      break;
    default:
      runen3(" Wrong submodel " + std::to_string(model));
  }
}

void stre12_1(const mat_dba::mater& mat, int dmtyp, double* bi, double* strsg, int, int& istop) {
  if (dmtyp == 0) {  // three dimensions: the hyperelastic stress only
    ogden_solid_point(mat, bi, strsg);
    strsg[solid_gv::t12_flag3 - 1] = 1.0;
    return;
  }
  ogden_plane_point(mat, bi, strsg, istop);
  strsg[solid_gv::t12_vje - 1] = 1.0;
}

void stre12_2(const mat_dba::mater& mat, int dmtyp, double* bi, double* strsg, double dtime, double, int,
              int& istop) {
  if (dmtyp == 0) {  // three dimensions: the hyperelastic stress only, nothing else written
    ogden_solid_point(mat, bi, strsg);
    return;
  }
  ogden_plane_point(mat, bi, strsg, istop);
  const double tret = mat.propp(slots::t12::tret);
  if (tret == 0.0) {
    strsg[solid_gv::t12_vje - 1] = 1.0;
    return;
  }
  // the viscous branch: its trial inverse tensor in slots 16-19, put there by the element
  const rvec& e = mat.prope;
  const int v = slots::t12::visc_alpha1;
  corr12_v2d(strsg + (solid_gv::t12_vbi - 1), strsg + (solid_gv::t12_vstress - 1), strsg[solid_gv::t12_vje - 1],
             tret, e(v), e(v + 1), e(v + 2), e(v + 3), e(v + 4), e(v + 5), e(slots::ela::bulk), dtime);
}

void pred12_1(const double* bi, double* vbi, double* stres, double* vstr, double* m1, double* m2, double alfa1,
              double mu1, double alfa2, double mu2, double alfa3, double mu3) {
  b_invar2(bi, vbi[0], vbi[1], vbi[2], m1, m2);
  const double l[3] = {std::pow(vbi[0], -0.5), std::pow(vbi[1], -0.5), std::pow(vbi[2], -0.5)};
  if (l[0] == 1.0 && l[1] == 1.0 && l[2] == 1.0) {
    for (int k = 0; k < 4; ++k) stres[k] = 0.0;
    vstr[0] = vstr[1] = vstr[2] = 0.0;
    return;
  }
  const double a[3] = {alfa1, alfa2, alfa3}, m[3] = {mu1, mu2, mu3};
  ogden_principal(l, a, m, vstr);
  ogden_assemble_2d(vstr, m1, m2, stres);
}

void b_invar2(const double* a, double& vp1, double& vp2, double& vp3, double* m1, double* m2) {
  const double d = (a[0] - a[1]) / 2.0;
  const double r = std::sqrt(d * d + a[2] * a[2]);
  const double c = (a[0] + a[1]) / 2.0;
  vp1 = c + r;
  vp2 = c - r;
  vp3 = a[3];
  double theta;
  if (std::abs(d) > 1e-10) {
    theta = 0.5 * std::atan(a[2] / d);
    if (a[0] < a[1]) theta += 1.570796327;
  } else {
    theta = a[2] >= 0.0 ? 0.7853981635 : -0.7853981635;
  }
  const double cs = std::cos(theta), sn = std::sin(theta);
  m1[0] = cs * cs;
  m1[1] = sn * sn;
  m1[2] = sn * cs;
  m2[0] = sn * sn;
  m2[1] = cs * cs;
  m2[2] = -sn * cs;
}

void pred12_1_3(const double* bi, double* stres, double alfa1, double mu1, double alfa2, double mu2,
                double alfa3, double mu3) {
  double b[6], b2[6], vp[3];
  int neq = 0;
  b_invar(b, b2, bi, vp, neq);
  if (neq == 4) {
    for (int k = 0; k < 6; ++k) stres[k] = 0.0;
    return;
  }
  const double l[3] = {std::sqrt(vp[0]), std::sqrt(vp[1]), std::sqrt(vp[2])};
  const double a[3] = {alfa1, alfa2, alfa3}, m[3] = {mu1, mu2, mu3};
  double beta[3];
  ogden_principal(l, a, m, beta);

  constexpr double id[6] = {1, 1, 1, 0, 0, 0};
  // Sylvester's formula for the eigenprojection of eigenvalue i.
  auto proj = [&](int i, int j, int k, double* p) {
    const double den = (vp[i] - vp[j]) * (vp[i] - vp[k]);
    for (int c = 0; c < 6; ++c) p[c] = (b2[c] - (vp[j] + vp[k]) * b[c] + vp[j] * vp[k] * id[c]) / den;
  };
  if (neq == 0) {
    double p[6];
    for (int c = 0; c < 6; ++c) stres[c] = 0.0;
    const int others[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    for (int i = 0; i < 3; ++i) {
      proj(i, others[i][0], others[i][1], p);
      for (int c = 0; c < 6; ++c) stres[c] += beta[i] * p[c];
    }
    return;
  }
  // neq 1 (vp1 distinct) or 3 (vp3 distinct): the other two are vp2
  const int d = neq == 1 ? 0 : 2;
  const double r = vp[1];
  const double den = (vp[d] - r) * (vp[d] - r);
  for (int c = 0; c < 6; ++c) {
    const double pd = (b2[c] - 2.0 * r * b[c] + r * r * id[c]) / den;
    stres[c] = beta[1] * id[c] + (beta[d] - beta[1]) * pd;
  }
}

void b_invar(double* b, double* b2, const double* bi, double* vp, int& neq) {
  const double c11 = bi[0], c22 = bi[1], c33 = bi[2], c12 = bi[3], c13 = bi[4], c23 = bi[5];
  // the adjugate: the inverse of an input of determinant 1
  b[0] = c22 * c33 - c23 * c23;
  b[1] = c11 * c33 - c13 * c13;
  b[2] = c11 * c22 - c12 * c12;
  b[3] = c23 * c13 - c12 * c33;
  b[4] = c12 * c23 - c22 * c13;
  b[5] = c12 * c13 - c11 * c23;
  const double b11 = b[0], b22 = b[1], b33 = b[2], b12 = b[3], b13 = b[4], b23 = b[5];
  b2[0] = b11 * b11 + b12 * b12 + b13 * b13;
  b2[1] = b12 * b12 + b22 * b22 + b23 * b23;
  b2[2] = b13 * b13 + b23 * b23 + b33 * b33;
  b2[3] = b11 * b12 + b12 * b22 + b13 * b23;
  b2[4] = b11 * b13 + b12 * b23 + b13 * b33;
  b2[5] = b12 * b13 + b22 * b23 + b23 * b33;
  // eigenvalues by the trigonometric solution of the depressed cubic, the
  // third invariant taken as 1
  const double i1 = b11 + b22 + b33;
  const double i2 = b11 * b22 + b11 * b33 + b22 * b33 - b12 * b12 - b13 * b13 - b23 * b23;
  double p = i2 - i1 * i1 / 3.0;
  if (p > 0.0) p = 0.0;
  const double q = (i1 * i2 - 2.0 / 9.0 * i1 * i1 * i1) / 3.0 - 1.0;
  double x1, x2, x3;
  if (std::abs(p) <= 1e-10) {
    x1 = x2 = x3 = std::cbrt(-q);
  } else {
    const double rho = 2.0 * std::sqrt(-p / 3.0);
    double c = 3.0 * q / (p * rho);
    c = c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c);
    const double phi = std::atan2(std::sqrt(1.0 - c * c), c);
    constexpr double pi = std::numbers::pi;
    x1 = rho * std::cos(phi / 3.0);
    x2 = rho * std::cos(phi / 3.0 + 4.0 * pi / 3.0);
    x3 = rho * std::cos(phi / 3.0 + 2.0 * pi / 3.0);
  }
  vp[0] = i1 / 3.0 + x1;
  vp[1] = i1 / 3.0 + x2;
  vp[2] = i1 / 3.0 + x3;
  if (std::abs(vp[2] - vp[0]) <= 2e-5)
    neq = 4;
  else if (std::abs(vp[2] - vp[1]) <= 1e-5)
    neq = 1;
  else if (std::abs(vp[1] - vp[0]) <= 1e-5)
    neq = 3;
  else
    neq = 0;
}

void ibeta(double* beta, const double* vpd, const double* m, const double* a, int) {
  beta[0] = beta[1] = beta[2] = 0.0;
  if (vpd[0] == 1.0 && vpd[1] == 1.0 && vpd[2] == 1.0) return;
  ogden_principal(vpd, a, m, beta);
}

void corr12_v2d(double* bei, double* tensdm, double& je, double tret, double a1, double mu1, double a2, double mu2,
                double a3, double mu3, double bulk, double dtime) {
  double k[3], n1[3], n2[3];
  b_invar2(bei, k[0], k[1], k[2], n1, n2);
  double w[3] = {1.0 / k[0], 1.0 / k[1], 1.0 / k[2]};  // squared trial stretches
  const double m[3] = {mu1, mu2, mu3}, a[3] = {a1, a2, a3};
  double beta[3];
  visco(beta, w, je, dtime, tret, m, a, bulk, 3);
  const double f = std::pow(je, -2.0 / 3.0);
  if (w[0] == 1.0 && w[1] == 1.0 && w[2] == 1.0) {
    bei[0] = 1.0;
    bei[1] = 1.0;
    bei[2] = 0.0;
    bei[3] = 1.0;
    for (int c = 0; c < 4; ++c) tensdm[c] = 0.0;
  } else {
    const double u[3] = {1.0 / (w[0] * f), 1.0 / (w[1] * f), 1.0 / (w[2] * f)};
    ogden_assemble_2d(beta, n1, n2, tensdm);
    ogden_assemble_2d(u, n1, n2, bei);
  }
  // the full inverse elastic tensor of the relaxed branch
  for (int c = 0; c < 4; ++c) bei[c] *= f;
}

void visco(double* beta, double* vp, double& je, double dtime, double tret, const double* m, const double* a,
           double, int) {
  double l[3];
  for (int i = 0; i < 3; ++i) {
    const double e = std::log(std::sqrt(vp[i])) / (dtime / tret + 1.0);  // backward Euler
    l[i] = std::exp(e);
  }
  je = l[0] * l[1] * l[2];
  const double iso = std::pow(je, -1.0 / 3.0);
  const double lb[3] = {l[0] * iso, l[1] * iso, l[2] * iso};
  ibeta(beta, lb, m, a, 3);
  for (int i = 0; i < 3; ++i) vp[i] = l[i] * l[i];
}

void corr12_pl2(double* bi, const double* vbi, double* stres, const double* str0, double& epst, double& boun,
                double& strq, const double* nn1, const double* nn2, double a1, double m1, double a2, double m2,
                double a3, double m3, double uniax, double hards, int& istop) {
  const double r23 = std::sqrt(2.0 / 3.0);
  const double yield = hards * epst + uniax;
  boun = yield;
  double t = std::sqrt(str0[0] * str0[0] + str0[1] * str0[1] + str0[2] * str0[2]);
  double u = t - r23 * yield;
  if (u / yield <= 1e-6) {
    strq = solid_detail::r32 * t;
    return;
  }
  const double a[3] = {a1, a2, a3}, m[3] = {m1, m2, m3};
  const double n[3] = {str0[0] / t, str0[1] / t, str0[2] / t};  // flow direction, fixed
  const double lt[3] = {std::pow(vbi[0], -0.5), std::pow(vbi[1], -0.5), std::pow(vbi[2], -0.5)};
  double l[3] = {lt[0], lt[1], lt[2]};
  double tau[3] = {str0[0], str0[1], str0[2]};
  double dg = 0.0;
  bool converged = false;
  for (int pass = 1; pass <= 100 && !converged; ++pass) {
    double y = 0.0;  // slope of the norm of the principal stresses along the flow
    for (int p = 0; p < 3; ++p) {
      if (a[p] == 0.0) continue;
      const double q1 = std::pow(l[0], a[p]), q2 = std::pow(l[1], a[p]), q3 = std::pow(l[2], a[p]);
      const double s = q1 + q2 + q3;
      y += a[p] * m[p] *
           (tau[0] * tau[0] * (q1 / 3.0 + s / 9.0) + tau[1] * tau[1] * (q2 / 3.0 + s / 9.0) +
            tau[2] * tau[2] * (q3 / 3.0 + s / 9.0) + 2.0 * tau[1] * tau[2] * (q1 / 3.0 - 2.0 * s / 9.0) +
            2.0 * tau[0] * tau[2] * (q2 / 3.0 - 2.0 * s / 9.0) + 2.0 * tau[0] * tau[1] * (q3 / 3.0 - 2.0 * s / 9.0));
    }
    // The stretches move by 2*dg along the flow, so the norm of the principal
    // stresses falls by 2*Y/t^2 per unit dg (Y/t^2 is 2G at small strain):
    // with Y/t^2 alone each pass would overshoot by as much as it corrects.
    const double den = 2.0 * y / (t * t) + hards / 1.5;
    if (den == 0.0) break;  // no slope and no hardening: the return has no solution
    const double d = u / den;
    dg = dg + d;
    for (int i = 0; i < 3; ++i) l[i] = (1.0 - 2.0 * dg * n[i]) * lt[i];
    ogden_principal(l, a, m, tau);
    t = std::sqrt(tau[0] * tau[0] + tau[1] * tau[1] + tau[2] * tau[2]);
    u = t - r23 * yield - 2.0 / 3.0 * hards * dg;
    converged = d < 1e-5;  // signed: a negative increment also ends it
  }
  if (!converged) {
    fio::screen("La ecuaci\xF3n constitutiva no converge ***");
    istop = 1;
    return;
  }
  epst = epst + r23 * dg;
  boun = hards * epst + uniax;
  strq = solid_detail::r32 * t;
  // elastic stretch ratios: q^2 are the eigenvalues of the new inverse tensor
  const double q[3] = {std::exp(2.0 * dg * n[0]) / lt[0], std::exp(2.0 * dg * n[1]) / lt[1],
                       std::exp(2.0 * dg * n[2]) / lt[2]};
  if (q[0] == 1.0 && q[1] == 1.0 && q[2] == 1.0) {
    for (int c = 0; c < 4; ++c) stres[c] = 0.0;
    bi[0] = 1.0;
    bi[1] = 1.0;
    bi[2] = 0.0;
    bi[3] = 1.0;
    return;
  }
  ogden_assemble_2d(tau, nn1, nn2, stres);
  const double q2[3] = {q[0] * q[0], q[1] * q[1], q[2] * q[2]};
  ogden_assemble_2d(q2, nn1, nn2, bi);
}

}  // namespace vosk
