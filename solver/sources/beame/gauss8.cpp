// The geometry set-up of a BEAM set (task GAUSSC): the integration rule, the
// section triads of every element relative to its nodal systems, the length
// Jacobians and the strain measures of the reference geometry.
//
// Strain measures of one element (stran8): with the section triads L_n of
// the nodes, the rotation vectors t_n of L_1^T L_n (t_1 = 0) are
// interpolated to the point, theta = sum N_n t_n, whose triad is
// L_g = L_1 exp(theta); x' and theta' are the derivatives along the arc.
// stran(1:3) = L_g^T x', and with b = tan(mu/2)/mu theta (mu = |theta|,
// b = theta/2 below 1e-5) and its arc derivative b', the curvature
// stran(4:6) = c (b' + b' x b), c = 2 / (1 + tan^2(mu/2)).
#include <algorithm>
#include <cmath>
#include <string>

#include "auxil/shape_functions.h"
#include "beame/cuate8.h"
#include "beame/ele08_db.h"
#include "beame/expot8.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/nodal_rotations.h"

namespace vosk::ele08_db {

namespace {

// c = a b of column-major 3 x 3 matrices; ta: a transposed.
void mat3(const double* a, const double* b, double* c, bool ta = false) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += (ta ? a[k + 3 * i] : a[i + 3 * k]) * b[k + 3 * j];
      c[i + 3 * j] = s;
    }
}

}  // namespace

void stran8(int nn, int ng, int ndime, int nstre, const double* x, double* dx, const double* lbd, rmat& stran,
            const rmat& shape, const rmat& deriv, const rvec& jac, double* lbdg) {
  (void)nstre;
  double t[beam_most_nodes][3] = {};
  for (int n = 2; n <= nn; ++n) {
    double r[9];
    mat3(lbd, lbd + 9 * (n - 1), r, true);
    cuate8(r, t[n - 1]);
  }
  for (int g = 1; g <= ng; ++g) {
    double th[3] = {}, thp[3] = {}, xp[3] = {};
    for (int n = 1; n <= nn; ++n)
      for (int i = 0; i < 3; ++i) {
        th[i] += t[n - 1][i] * shape(n, g);
        thp[i] += t[n - 1][i] * deriv(n, g);
      }
    for (int i = 0; i < ndime; ++i) {
      for (int n = 1; n <= nn; ++n) xp[i] += x[i + ndime * (n - 1)] * deriv(n, g);
      xp[i] /= jac(g);
      dx[i + ndime * (g - 1)] = xp[i];
    }
    for (double& v : thp) v /= jac(g);
    double e[9];
    expot8(th, e);
    double* lg = lbdg + 9 * (g - 1);
    mat3(lbd, e, lg);
    for (int k = 0; k < 3; ++k) stran(k + 1, g) = lg[3 * k] * xp[0] + lg[1 + 3 * k] * xp[1] + lg[2 + 3 * k] * xp[2];

    const double mu = std::sqrt(th[0] * th[0] + th[1] * th[1] + th[2] * th[2]);
    double b[3], bp[3];
    if (mu <= 1.0e-5) {
      for (int i = 0; i < 3; ++i) {
        b[i] = th[i] / 2.0;
        bp[i] = thp[i] / 2.0;
      }
    } else {
      const double f = std::tan(mu / 2.0) / mu;
      const double dot = th[0] * thp[0] + th[1] * thp[1] + th[2] * thp[2];
      const double h = (1.0 - mu / std::sin(mu)) / (mu * mu);
      for (int i = 0; i < 3; ++i) {
        b[i] = f * th[i];
        bp[i] = f * (thp[i] - h * dot * th[i]);
      }
    }
    const double tn = std::tan(mu / 2.0);
    const double c = 2.0 / (1.0 + tn * tn);
    const double cr[3] = {bp[1] * b[2] - bp[2] * b[1], bp[2] * b[0] - bp[0] * b[2], bp[0] * b[1] - bp[1] * b[0]};
    for (int i = 0; i < 3; ++i) stran(4 + i, g) = c * (bp[i] + cr[i]);
  }
}

void setga8(int ndime, int nstre, int nn, int ng, int il, const rmat& shapf, const rmat& deriv, const double* x,
            double* lbd, double* gpcod, rarr3& llbd, rvec& jac, rmat& stran, rvec& sedef) {
  // Section triads at the nodes.
  if (il > 0) {
    for (int i = 1; i <= nn; ++i) {
      double r[9];
      std::copy(lbd + 9 * (i - 1), lbd + 9 * i, r);
      mat3(r, &llbd(1, 1, std::min(i, il)), lbd + 9 * (i - 1));
    }
  } else if (il < 0) {
    const int na = -il;
    for (int i = 1; i <= nn; ++i) {
      double r[9];
      std::copy(lbd + 9 * (i - 1), lbd + 9 * i, r);
      if (i <= na) {
        double w[9];
        std::copy(&llbd(1, 1, i), &llbd(1, 1, i) + 9, w);
        mat3(r, w, &llbd(1, 1, i), true);  // relative to the nodal system
        std::copy(w, w + 9, lbd + 9 * (i - 1));
      } else {
        mat3(r, &llbd(1, 1, na), lbd + 9 * (i - 1));
      }
    }
  }
  for (int g = 1; g <= ng; ++g) {
    double ws[3] = {};
    for (int i = 0; i < ndime; ++i) {
      double p = 0.0;
      for (int n = 1; n <= nn; ++n) {
        ws[i] += x[i + ndime * (n - 1)] * deriv(n, g);
        p += x[i + ndime * (n - 1)] * shapf(n, g);
      }
      gpcod[i + 3 * (g - 1)] = p;
    }
    jac(g) = std::sqrt(ws[0] * ws[0] + ws[1] * ws[1] + ws[2] * ws[2]);
    sedef(g) = 1.0;
  }
  double dx[3 * beam_most_points], lbdg[9 * beam_most_points];
  stran8(nn, ng, ndime, nstre, x, dx, lbd, stran, shapf, deriv, jac, lbdg);
}

void gauss8(int ndime, int nelem, int nnode, int ngaus, int& axesc, std::unique_ptr<ele08>& heade, const rmat& coord,
            const rmat& eule0, rvec& posgp, rmat& shapf, rmat& deriv, rvec& weigh, bool flag, int& istop) {
  if (flag) {
    shape9(weigh.data(), posgp.data(), shapf.data(), deriv.data(), nnode, ngaus);
    wline(lispa0::lures, "  Initial strains in beams (if exist) ");
  }
  int k = 0;
  for (ele08* e = heade.get(); e && k < nelem; e = e->next.get(), ++k) {
    double x[3 * beam_most_nodes] = {}, lbd[9 * beam_most_nodes];
    for (int n = 1; n <= nnode; ++n) {
      const int node = e->lnods(n);
      for (int i = 1; i <= ndime; ++i) x[(i - 1) + ndime * (n - 1)] = coord(i, node);
      const double a[3] = {eule0(1, node), eule0(2, node), eule0(3, node)};
      inrotm(a, lbd + 9 * (n - 1));
    }
    if (!flag || e->jac(1) != 0.0) continue;
    double gpcod[3 * beam_most_points];
    setga8(ndime, 6, nnode, ngaus, axesc, shapf, deriv, x, lbd, gpcod, e->llbd, e->jac, e->stran, e->sedef);
    for (int g = 1; g <= ngaus; ++g) {
      if (!(e->jac(g) > 0.0)) {
        wline(lispa0::lures, " Negative or null jacobian at beam element (8) " + fmt::I(e->numel, 5));
        wline(lispa0::lures, " at gauss point " + fmt::I(g, 2));
        wline(lispa0::lures, " Jacobian = " + fmt::E(e->jac(g), 12, 4));
        note_failed_element(e->numel);
        istop = 1;
        return;
      }
      bool bent = std::abs(e->stran(1, g) - 1.0) > 1.0e-5;
      for (int i = 2; i <= 6; ++i) bent = bent || std::abs(e->stran(i, g)) > 1.0e-5;
      if (!bent) continue;
      wline(lispa0::lures, "  Elemt." + fmt::I(e->numel, 5) + " gauss point " + fmt::I(g, 2));
      std::string line = fmt::E(e->stran(1, g) - 1.0, 12, 4);
      for (int i = 2; i <= 6; ++i) line += fmt::E(e->stran(i, g), 12, 4);
      wline(lispa0::lures, line);
    }
  }
  if (flag) axesc = std::abs(axesc);
}

}  // namespace vosk::ele08_db
