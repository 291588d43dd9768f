// The arc of a misaligned fibre on the elastic foundation of the matrix.
#include "matdb/fibre_arc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "input/fio.h"
#include "input/fmt.h"

namespace vosk {

namespace {

using cubef_var::context;

// sinh and cosh of n1 fi times exp(-hscale): directly while both stay far
// from overflow, else from the exponentials of the shifted arguments.
struct arc_hyper {
  double sh, ch;
};

arc_hyper arc_hyper_at(const context& c, double fi) {
  const double x = c.n1 * fi, x0 = c.hscale;
  if (x <= 700.0 && x0 <= 700.0) {
    const double f = std::exp(-x0);
    return {std::sinh(x) * f, std::cosh(x) * f};
  }
  const double a = std::exp(x - x0), b = std::exp(-x - x0);
  return {0.5 * (a - b), 0.5 * (a + b)};
}

// g = 2 n1 n2 / (n1^2 + n2^2), the weight of the integrals in h and v.
double arc_weight(const context& c) { return 2.0 * c.n1 * c.n2 / (c.n1 * c.n1 + c.n2 * c.n2); }

// The four definite integrals from 0 to fi that h and v need.
struct arc_integrals {
  double j2110, j1210, j2120, j1220;
};

arc_integrals arc_integrals_at(const context& c, double fi) {
  using cubef_fun::inte;
  return {inte(c, 2110, fi) - inte(c, 2110, 0.0), inte(c, 1210, fi) - inte(c, 1210, 0.0),
          inte(c, 2120, fi) - inte(c, 2120, 0.0), inte(c, 1220, fi) - inte(c, 1220, 0.0)};
}

}  // namespace

context cubef_var::make_arc(double radfib, double ampli, double wleng, double kmat, double kfib) {
  context c;
  const double q = wleng / 4.0;
  c.rfib = radfib;
  c.rad = (ampli * ampli + q * q) / (2.0 * ampli);
  c.alpha = std::asin(std::min(1.0, q / c.rad));  // a half circle may round above 1
  c.emat = kmat;
  c.efib = kfib;
  c.ifib = std::numbers::pi * std::pow(radfib, 4) / 4.0;
  const double e = std::sqrt(std::pow(c.rad, 4) * kmat / (kfib * c.ifib) + 1.0);
  c.n1 = std::sqrt((e - 1.0) / 2.0);
  c.n2 = std::sqrt((e + 1.0) / 2.0);
  c.hscale = c.n1 * c.alpha;
  return c;
}

namespace cubef_fun {

double inte(const context& c, int code, double fi) {
  const double n1 = c.n1, m1 = c.n2 - 1.0, m2 = c.n2 + 1.0;
  const double d1 = n1 * n1 + m1 * m1, d2 = n1 * n1 + m2 * m2;
  const arc_hyper hy = arc_hyper_at(c, fi);
  const double sh = hy.sh, ch = hy.ch;
  const double c1 = std::cos(m1 * fi), s1 = std::sin(m1 * fi);
  const double c2 = std::cos(m2 * fi), s2 = std::sin(m2 * fi);
  switch (code) {
    case 2110: return 0.5 * ((n1 * sh * c1 + m1 * ch * s1) / d1 - (n1 * sh * c2 + m2 * ch * s2) / d2);
    case 1210: return 0.5 * ((m1 * sh * c1 - n1 * ch * s1) / d1 + (n1 * ch * s2 - m2 * sh * c2) / d2);
    case 2120: return 0.5 * ((n1 * sh * s1 - m1 * ch * c1) / d1 + (n1 * sh * s2 - m2 * ch * c2) / d2);
    case 1220: return 0.5 * ((n1 * ch * c1 + m1 * sh * s1) / d1 + (n1 * ch * c2 + m2 * sh * s2) / d2);
    default: return 0.0;
  }
}

double wdis(const context& c, double fi) {
  const arc_hyper hy = arc_hyper_at(c, fi);
  return c.ic[0] + c.ic[1] * hy.ch * std::cos(c.n2 * fi) + c.ic[2] * hy.sh * std::sin(c.n2 * fi);
}

double mome(const context& c, double fi) {
  const arc_hyper hy = arc_hyper_at(c, fi);
  const double sh = hy.sh, ch = hy.ch, cs = std::cos(c.n2 * fi), sn = std::sin(c.n2 * fi);
  const double f = c.efib * c.ifib / (c.rad * c.rad), nn = 2.0 * c.n1 * c.n2;
  return f * (c.ic[1] * nn * sh * sn - c.ic[0] - c.ic[2] * nn * ch * cs);
}

double axi(const context& c, double fi) {
  const arc_hyper hy = arc_hyper_at(c, fi);
  const double sh = hy.sh, ch = hy.ch, cs = std::cos(c.n2 * fi), sn = std::sin(c.n2 * fi);
  const double f = 2.0 * c.efib * c.ifib / (c.rad * c.rad * c.rad);
  return f * c.n1 * c.n2 * (c.ic[1] * sh * sn - c.ic[2] * ch * cs) + c.ic[0] * c.emat * c.rad;
}

double she(const context& c, double fi) {
  const arc_hyper hy = arc_hyper_at(c, fi);
  const double sh = hy.sh, ch = hy.ch, cs = std::cos(c.n2 * fi), sn = std::sin(c.n2 * fi);
  const double f = 2.0 * c.efib * c.ifib / (c.rad * c.rad * c.rad);
  const double n1 = c.n1, n2 = c.n2;
  return -f * n1 * n2 * (c.ic[1] * (n1 * ch * sn + n2 * sh * cs) - c.ic[2] * (n1 * sh * cs - n2 * ch * sn));
}

double hdis(const context& c, double fi) {
  const arc_integrals j = arc_integrals_at(c, fi);
  const double g = arc_weight(c);
  return c.ic[0] * (std::sin(fi) - fi * std::cos(fi)) - c.ic[1] * g * (c.n1 * j.j2110 - c.n2 * j.j1210) +
         c.ic[2] * g * (c.n2 * j.j2110 + c.n1 * j.j1210);
}

double vdis(const context& c, double fi) {
  const arc_integrals j = arc_integrals_at(c, fi);
  const double g = arc_weight(c);
  return c.vup + c.ic[0] * (std::cos(fi) + fi * std::sin(fi)) - c.ic[1] * g * (c.n1 * j.j2120 - c.n2 * j.j1220) +
         c.ic[2] * g * (c.n2 * j.j2120 + c.n1 * j.j1220);
}

}  // namespace cubef_fun

int solsys(double* a, double* b, int n) {
  // a(i, j) is a[(i - 1) + (j - 1) n]
  auto at = [a, n](int i, int j) -> double& { return a[(i - 1) + (j - 1) * n]; };
  for (int j = 1; j <= n; ++j) {
    // column j of the upper triangle, then the pivot and the multipliers
    for (int i = 2; i <= n; ++i) {
      const int kmax = std::min(i, j) - 1;
      double s = at(i, j);
      for (int k = 1; k <= kmax; ++k) s -= at(i, k) * at(k, j);
      at(i, j) = s;
    }
    const double piv = at(j, j);
    if (piv == 0.0) {
#pragma omp critical(vosk_message_block)
      fio::screen(fmt::ld_list({"Termino", j, "de la Diagonal igual a cero"}));
      return j;
    }
    const double rp = 1.0 / piv;
    at(j, j) = rp;
    for (int i = j + 1; i <= n; ++i) at(i, j) *= rp;
  }
  for (int i = 2; i <= n; ++i)
    for (int k = 1; k < i; ++k) b[i - 1] -= at(i, k) * b[k - 1];
  for (int i = n; i >= 1; --i) {
    for (int k = i + 1; k <= n; ++k) b[i - 1] -= at(i, k) * b[k - 1];
    b[i - 1] *= at(i, i);
  }
  return 0;
}

int intcon(context& c, double bccc, int /*bc*/) {
  const double al = c.alpha, n1 = c.n1, n2 = c.n2, r = c.rad;
  const arc_hyper hy = arc_hyper_at(c, al);
  const double sh = hy.sh, ch = hy.ch;
  const double cs = std::cos(n2 * al), sn = std::sin(n2 * al);
  const double ca = std::cos(al), sa = std::sin(al);
  const double f2 = c.efib * c.ifib / (r * r), f3 = 2.0 * c.efib * c.ifib / (r * r * r);
  const double g = arc_weight(c);
  const arc_integrals j = arc_integrals_at(c, al);
  // a(3, 3) column by column; rows M(alpha) = 0, v(alpha) = 0, end force
  double a[9] = {-f2,
                 ca + al * sa,
                 c.emat * r * ca,
                 2.0 * f2 * n1 * n2 * sh * sn,
                 std::exp(-c.hscale) - g * (n1 * j.j2120 - n2 * j.j1220),
                 f3 * n1 * n2 * (sh * sn * ca - n1 * ch * sn * sa - n2 * sh * cs * sa),
                 -2.0 * f2 * n1 * n2 * ch * cs,
                 g * (n2 * j.j2120 + n1 * j.j1220),
                 f3 * n1 * n2 * (n1 * sh * cs * sa - ch * cs * ca - n2 * ch * sn * sa)};
  double rhs[3] = {0.0, 0.0, bccc};
  const int st = solsys(a, rhs, 3);
  if (st != 0) return st;
  for (int k = 0; k < 3; ++k) c.ic[k] = rhs[k];
  c.vup = c.ic[1] * std::exp(-c.hscale);  // C2 itself
  return 0;
}

void cuber(double radfib, double ampli, double wleng, double kmat, double gxy_m, double kfib, double strain,
           double& efstr, double& sijmat, double* fdisp, int& ierr) {
  context c = cubef_var::make_arc(radfib, ampli, wleng, kmat, kfib);
  const double area = std::numbers::pi * radfib * radfib;
  const double r = c.rad, al = c.alpha, ei = c.efib * c.ifib;

  const double n0 = -strain * area * kfib;
  const double sa = std::sin(al), ca = std::cos(al);
  // A matrix without stiffness (fully damaged), or one so soft that the
  // exponents cannot be told from those of no foundation (n2 = 1 in double
  // precision), is no foundation: the arc is free, and the foundation
  // solution would divide by n1^2 + (n2 - 1)^2 = 0.
  const bool founded = kmat > 0.0 && c.n2 > 1.0;
  double ef = 0.0, d1 = 0.0, d2 = 0.0, sij = 0.0, ha = 0.0;
  if (founded) {
    if (intcon(c, n0, 1) != 0) {
      ierr = 1;
      return;
    }
    ha = cubef_fun::hdis(c, al);
    ef = -(n0 / area) / (ha / (r * sa));
    d1 = ha;
    d2 = c.vup + c.ic[0];  // the crown, v(0)
  }

  // the free arc, without foundation
  const double r3 = r * r * r / ei;
  const double df = -r3 * n0 * ((ca * ca + 0.5) * al - 1.5 * ca * sa);
  const double eff = -(n0 / area) / (df / (r * sa));
  if (!founded || eff > ef) {
    ef = eff;
    d1 = df;
    d2 = r3 * n0 * (sa * sa * (0.5 + ca) - ca * ca * (1.0 - ca) - al * sa * ca);
  } else {
    // matrix shear from a difference over the last part of the arc
    const double fa = 0.99999 * al;
    const double dh = cubef_fun::hdis(c, fa) - ha;
    const double dv = cubef_fun::vdis(c, fa) - cubef_fun::vdis(c, al);
    const double dy = r * (std::cos(fa) - ca), dx = r * (sa - std::sin(fa));
    sij = gxy_m * (dh / dy + dv / dx);
  }
  if (!std::isfinite(ef) || !std::isfinite(sij) || !std::isfinite(d1) || !std::isfinite(d2)) {
    ierr = 1;
    return;
  }
  efstr = ef;
  sijmat = sij;
  fdisp[0] = d1;
  fdisp[1] = d2;
}

}  // namespace vosk
