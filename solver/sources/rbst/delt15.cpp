// Critical time step of an RBST set (task INCDLT). An isotropic SHELL2
// section takes the bound of the element's highest membrane frequency with
// a third of its mass on each vertex (solid/wave_bound.h: the gradients of
// the linear triangle, plane-stress Lame constants), 2 / omega; other
// sections take the largest squared frequencies of their sides, dt = sqrt(2
// / L). The patch bending's step falls as the element's size squared over
// its thickness, below the membrane's once the thickness passes about sqrt
// 2 times the element's smallest size r (a free plate of triangles as thick
// as wide, r = sqrt 2, runs stable to the same factor as a thin one): the
// closed form is divided by r / sqrt 2 when that exceeds 1, the side form
// by r when that exceeds 1.
#include <algorithm>
#include <cmath>
#include <limits>

#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "rbst/ele15_db.h"
#include "solid/wave_bound.h"

namespace vosk::ele15_db {

namespace {

// What the step needs of a section.
struct d15sec {
  int matno = -1;
  bool closed = false;  // SHELL2 of an isotropic material (types 1 and 6): closed form
  double rho = 0.0, young = 0.0, nu = 0.0, thick = 0.0;
  double lambda = 0.0, mu = 0.0;  // plane-stress Lame constants of the closed form
  double d11 = 0.0, d22 = 0.0, d12 = 0.0, ff = 0.0;
  void load(int m) {
    matno = m;
    const mat_dba::section& s = *mat_dba::psecs(m).p;
    const rvec& r = s.rprop;
    thick = r(1);
    const mat_dba::mater* mat = s.mtbas;
    closed = s.secty == 12 && mat && (mat->mtype == 1 || mat->mtype == 6);
    if (closed) {
      rho = mat->prope(5) * ctrl_db::mscal;
      young = mat->prope(1);
      nu = mat->prope(2);
      wave_bound::lame(young, nu, lambda, mu);
      lambda = wave_bound::plane_lambda(lambda, mu, 1);
      return;
    }
    if (s.secty == 12) {
      rho = 0.75 * mat->prope(5) * thick * ctrl_db::mscal;
      d11 = r(5) / rho;
      d22 = r(7) / rho;
      d12 = 2.0 * (r(6) + r(8)) / rho;
    } else {
      // SHELL5: the membrane matrix (column by column) times the thickness,
      // the mass per area from the density.
      rho = 0.75 * r(5) * thick * ctrl_db::mscal;
      d11 = thick * r(6) / rho;
      d22 = thick * r(10) / rho;
      d12 = 2.0 * thick * (r(7) + r(14)) / rho;
    }
    ff = std::pow(thick, 6);
  }
};

}  // namespace

// The derivatives of the linear triangle's shape functions 1 - xi - eta,
// xi, eta.
constexpr double triangle_gradients[3][2] = {{-1.0, -1.0}, {1.0, 0.0}, {0.0, 1.0}};

void delt15(const ele15_set& set, double& deltc, const rmat& coora) {
  double l[3] = {0.0, 0.0, 0.0}, l4 = 1.0;
  double mem = 0.0, l4m = 1.0;  // the largest 1 / dt^2 and thickness ratio of the closed form
  d15sec s;
  for (const ele15& e : set.elems) {
    if (e.matno != s.matno) s.load(e.matno);
    double x[3][3];
    for (int j = 0; j < 3; ++j)
      for (int d = 0; d < 3; ++d) x[j][d] = coora(d + 1, e.lnods(j + 1));
    if (s.closed) {
      // The triangle in its plane: vertices (0, 0), (bl, 0), (w, h).
      double u[3], v[3];
      for (int d = 0; d < 3; ++d) u[d] = x[1][d] - x[0][d], v[d] = x[2][d] - x[0][d];
      const double bl = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
      if (!(bl > 0.0)) continue;
      const double w = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / bl;
      const double h = std::sqrt(std::max(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] - w * w, 0.0));
      const double xl[6] = {0.0, 0.0, bl, 0.0, w, h};
      double s1 = 0.0, g = 0.0;
      if (!wave_bound::gradient_sums_2d(xl, triangle_gradients, nullptr, s1, g)) continue;
      mem = std::max(mem, 1.0 / wave_bound::isotropic_step2(s.lambda, s.mu, s.rho, 3, s1, g));
      l4m = std::max(l4m, s.thick * e.lb / std::min(bl, h) / std::sqrt(2.0));
      continue;
    }
    double t1[3], t2[3];
    for (int d = 0; d < 3; ++d) {
      t1[d] = -(e.b(1) * x[0][d] + e.b(2) * x[1][d] + e.b(3) * x[2][d]);
      t2[d] = e.a(1) * x[0][d] + e.a(2) * x[1][d] + e.a(3) * x[2][d];
    }
    for (int k = 1; k <= 3; ++k) {
      const int p = hh(2, k) - 1, q = hh(3, k) - 1;
      double sv[3];
      for (int d = 0; d < 3; ++d) sv[d] = x[p][d] - x[q][d];
      const double ii = t1[0] * sv[0] + t1[1] * sv[1] + t1[2] * sv[2];
      const double jj = t2[0] * sv[0] + t2[1] * sv[1] + t2[2] * sv[2];
      const double pp = std::pow(ii * ii + jj * jj, 3);
      double q2 = (std::pow(ii, 4) * s.d11 + ii * ii * jj * jj * s.d12 + std::pow(jj, 4) * s.d22) / pp;
      if (pp < s.ff) q2 = q2 * s.thick * s.thick / std::pow(pp, 0.3333);
      l[k - 1] = std::max(l[k - 1], q2);
    }
  }
  const double big = std::max({l[0], l[1], l[2]});
  if (big <= 0.0 && mem <= 0.0) return;
  double dt = big > 0.0 ? std::sqrt(2.0 / big) : std::numeric_limits<double>::max();
  double dt_m = mem > 0.0 ? 1.0 / std::sqrt(mem) : std::numeric_limits<double>::max();
  if (l4m > 1.0) dt_m /= l4m;
  if (l4 > 1.0) dt /= l4;
  deltc = std::min({deltc, dt, dt_m});
}

}  // namespace vosk::ele15_db
