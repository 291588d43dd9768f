// Geometry of rigid bodies: the integration rule of each element shape, the
// Gauss geometry of the heat sets (GAUSSC) and the lumped masses of element
// and particle bodies (LUMASS).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "auxil/shape_functions.h"
#include "auxil/vector_helpers.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "mainp/ctrl_db.h"
#include "rigid/rule10.h"
#include "solid/shape_library.h"

namespace vosk::ele10_db {

bool rule10(int ndime, int ntype, int nnode, rigid_rule& r) {
  r = rigid_rule{};
  r.nnode = nnode;
  const bool solid = ntype >= 1 && ntype <= 3, surface = ntype >= 4 && ntype <= 6;
  if (!solid && !surface) return false;
  const int natdim = solid ? ndime : ndime - 1;
  r.natdim = natdim;
  double posgp[3], weigp[3];
  if (natdim == 1 && (nnode == 2 || nnode == 3)) {
    // Lines: 2 points for the straight line, 3 for the quadratic one
    // (node 2 in the middle), lumped by diagonal scaling.
    r.ngaus = nnode;
    r.quadratic = nnode == 3;
    double shape[9], deriv[9];
    shape9(weigp, posgp, shape, deriv, nnode, r.ngaus);
    for (int g = 0; g < r.ngaus; ++g) {
      r.w[g] = weigp[g];
      for (int n = 0; n < nnode; ++n) {
        r.N[g][n] = shape[g * nnode + n];
        r.dN[g][0][n] = deriv[g * nnode + n];
      }
    }
    return true;
  }
  if (natdim == 2 && nnode == 3) {
    // One point at the centroid; N1 = xi, N2 = eta, N3 = 1 - xi - eta.
    r.ngaus = 1;
    r.w[0] = 0.5;
    const double dxi[3] = {1.0, 0.0, -1.0}, deta[3] = {0.0, 1.0, -1.0};
    for (int n = 0; n < 3; ++n) {
      r.N[0][n] = 1.0 / 3.0;
      r.dN[0][0][n] = dxi[n];
      r.dN[0][1][n] = deta[n];
    }
    return true;
  }
  if (natdim == 2 && nnode == 4) {
    gaussq(2, posgp, weigp);
    r.ngaus = 4;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        const int g = 2 * i + j;
        double shape[4], deriv[8];
        shape3(deriv, shape, posgp[i], posgp[j], 4);
        r.w[g] = weigp[i] * weigp[j];
        for (int n = 0; n < 4; ++n) {
          r.N[g][n] = shape[n];
          r.dN[g][0][n] = deriv[n];
          r.dN[g][1][n] = deriv[4 + n];
        }
      }
    return true;
  }
  if (natdim != 3) return false;
  // The points of a volume element with their weights.
  double pts[8][3];
  if (nnode == 4) {
    r.ngaus = 1;
    r.w[0] = 1.0 / 6.0;
    pts[0][0] = pts[0][1] = pts[0][2] = 0.25;
  } else if (nnode == 6) {
    r.ngaus = 2;
    const double z = 1.0 / std::sqrt(3.0);
    for (int g = 0; g < 2; ++g) {
      r.w[g] = 0.5;
      pts[g][0] = pts[g][1] = 1.0 / 3.0;
      pts[g][2] = g == 0 ? -z : z;
    }
  } else if (nnode == 8) {
    gaussq(2, posgp, weigp);
    r.ngaus = 8;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k) {
          const int g = 4 * i + 2 * j + k;
          r.w[g] = weigp[i] * weigp[j] * weigp[k];
          pts[g][0] = posgp[i];
          pts[g][1] = posgp[j];
          pts[g][2] = posgp[k];
        }
  } else {
    return false;
  }
  for (int g = 0; g < r.ngaus; ++g) {
    double shape[8], deriv[24];
    if (nnode == 6)
      shape4(6, shape, deriv, pts[g][0], pts[g][1], pts[g][2]);
    else
      shape5(deriv, shape, pts[g][0], pts[g][1], pts[g][2], nnode);
    for (int n = 0; n < nnode; ++n) {
      r.N[g][n] = shape[n];
      for (int j = 0; j < 3; ++j) r.dN[g][j][n] = deriv[j * nnode + n];
    }
  }
  return true;
}

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;
constexpr int run_log = 55;

// Reference coordinates of element e, elcod(ndime, nnode).
void gather(const imat& lnods, const rmat& coord, int e, int nnode, int ndime, double* elcod) {
  for (int n = 1; n <= nnode; ++n)
    for (int i = 1; i <= ndime; ++i) elcod[(n - 1) * ndime + i - 1] = coord(i, lnods(n, e));
}

// The radius of point g: the first coordinate interpolated.
double radius(const rigid_rule& r, int g, const double* elcod, int ndime) {
  double x = 0.0;
  for (int n = 0; n < r.nnode; ++n) x += r.N[g][n] * elcod[n * ndime];
  return x;
}

// The measure of the tangent map at point g: the length of a line's
// tangent, the area of a surface in space, the determinant of an area or
// volume element.
double measure(const rigid_rule& r, int g, const double* elcod, int ndime) {
  double G[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // G[j][i] = d x_i / d xi_j
  for (int j = 0; j < r.natdim; ++j)
    for (int n = 0; n < r.nnode; ++n)
      for (int i = 0; i < ndime; ++i) G[j][i] += elcod[n * ndime + i] * r.dN[g][j][n];
  if (r.natdim == 1) return std::sqrt(G[0][0] * G[0][0] + G[0][1] * G[0][1] + G[0][2] * G[0][2]);
  if (r.natdim == 2 && ndime == 2) return G[0][0] * G[1][1] - G[1][0] * G[0][1];
  if (r.natdim == 2) {
    double a[3];
    vecpro(G[0], G[1], a);
    return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  }
  return G[0][0] * (G[1][1] * G[2][2] - G[2][1] * G[1][2]) - G[1][0] * (G[0][1] * G[2][2] - G[2][1] * G[0][2]) +
         G[2][0] * (G[0][1] * G[1][2] - G[1][1] * G[0][2]);
}

}  // namespace

void gaus10(int nelem, int ntype, int& ngaus, int nnode, const imat& lnods, const rmat& coord, rarr4& cartd,
            rmat& dvolu, rmat& shape, int& /*istop*/) {
  const int ndime = ctrl_db::ndime;
  rigid_rule r;
  // The set input admits only the shapes of the rule (heat sets are solid).
  if (!rule10(ndime, ntype, nnode, r) || r.natdim != ndime) runen3("GAUS10: error in rigid body definition");
  ngaus = r.ngaus;
  shape.allocate(nnode, ngaus);
  cartd.allocate(nnode, ndime, ngaus, std::max(nelem, 0));
  dvolu.allocate(ngaus, std::max(nelem, 0));
  for (int g = 1; g <= ngaus; ++g)
    for (int n = 1; n <= nnode; ++n) shape(n, g) = r.N[g - 1][n - 1];
  const bool axisym = ndime == 2 && ntype == 3;
  double elcod[24], deriv[24];
  for (int e = 1; e <= nelem; ++e) {
    gather(lnods, coord, e, nnode, ndime, elcod);
    for (int g = 0; g < ngaus; ++g) {
      for (int j = 0; j < ndime; ++j)
        for (int n = 0; n < nnode; ++n) deriv[j * nnode + n] = r.dN[g][j][n];
      double jac = 0.0;
      int bad = 0;
      double* cd = cartd.ptr(1, 1, g + 1, e);
      if (ndime == 2)
        jacob3(cd, deriv, jac, elcod, e, nnode, bad);
      else
        jacob5(cd, deriv, jac, elcod, nnode, e, bad);
      if (bad || !(jac > 0.0)) runen3("GAUS10: error in rigid body definition");
      if (axisym) jac *= two_pi * radius(r, g, elcod, ndime);
      if (!(jac > 0.0)) runen3("GAUS10: error in rigid body definition");
      dvolu(g + 1, e) = jac * r.w[g];
    }
  }
}

void luma10(int nelem, int ntype, int ndime, int nnode, const imat& lnods, const ivec& matno, const rmat& coord,
            rmat& emass, int iwrit, double& sumat, double tmass) {
  rigid_rule r;
  if (!rule10(ndime, ntype, nnode, r)) runen3("LUMA10: error in rigid body definition");
  // Axisymmetric bodies carry the full circumference; only a plane model
  // has an axis.
  const bool axisym = ndime == 2 && (ntype == 3 || ntype == 6);
  const bool thick = ntype == 1 || ntype > 3;
  const bool sections = matno.allocated();
  const int npoin = int(emass.size(2));

  // The set's shares are formed apart, so that a given total scales this
  // set's masses only, whatever other sets put on the same nodes.
  std::vector<double> share(std::size_t(npoin) + 1, 0.0);
  double rho = 1.0, S = 0.0;
  int osec = -1;
  double elcod[24], m[8];
  for (int e = 1; e <= nelem; ++e) {
    if (sections && matno(e) != osec) {
      osec = matno(e);
      const mat_dba::section& sec = *mat_dba::psecs(osec).p;
      rho = mat_dba::get_dens(sec);
      if (thick) rho *= sec.rprop(1);
    }
    gather(lnods, coord, e, nnode, ndime, elcod);
    double ve = 0.0;
    std::fill(m, m + nnode, 0.0);
    for (int g = 0; g < r.ngaus; ++g) {
      double jac = measure(r, g, elcod, ndime);
      if (axisym) jac *= two_pi * radius(r, g, elcod, ndime);
      if (!(jac > 0.0)) {
        if (iwrit > 0) wline(run_log, "");
        runen3("LUMA10: error in rigid body definition");
      }
      const double dv = jac * r.w[g];
      ve += dv;
      for (int n = 0; n < nnode; ++n) m[n] += (r.quadratic ? r.N[g][n] * r.N[g][n] : r.N[g][n]) * dv;
    }
    if (r.quadratic) {
      double sum = 0.0;
      for (int n = 0; n < nnode; ++n) sum += m[n];
      for (int n = 0; n < nnode; ++n) m[n] *= ve / sum;
    }
    for (int n = 0; n < nnode; ++n) share[std::size_t(lnods(n + 1, e))] += m[n] * rho;
    S += ve * rho;
  }

  // A given total needs a volume to share it by.
  double total = S;
  if (tmass > 0.0 && S > 0.0) {
    const double f = tmass / S;
    for (double& v : share) v *= f;
    total = tmass;
  }
  for (int n = 1; n <= npoin; ++n) {
    if (share[std::size_t(n)] == 0.0) continue;
    for (int i = 1; i <= ndime; ++i) emass(i, n) += share[std::size_t(n)];
  }
  sumat += total;
  if (iwrit > 0) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "  total mass for rigid body :" + fmt::E(total, 15, 7));
  }
}

void luma10p(int ndime, int nnode, const imat& lnods, rmat& emass, double& sumat, double tmass) {
  sumat += tmass;
  if (nnode < 1) return;
  const double m = tmass / nnode;
  for (int k = 1; k <= nnode; ++k)
    for (int i = 1; i <= ndime; ++i) emass(i, lnods(k, 1)) += m;
}

}  // namespace vosk::ele10_db
