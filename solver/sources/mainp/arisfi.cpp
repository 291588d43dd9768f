// arisfi: after every position update each hanging node is put back on the
// edge between its side nodes (equation layout in arisin.cpp). A fixed node
// keeps its fraction t of the edge, which its first factor holds (1 - t); a
// sliding node takes the fraction where it now is, its factors are renewed
// for the edge's current direction, and when the edge has turned away from
// its free axis (the component there below 0.5) the free axis moves to an
// axis the edge runs along more. A fixed node with a nodal system of its own
// has its axes kept aligned with the edge.
#include "mainp/arisfi.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "auxil/vector_helpers.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "mainp/nar_db.h"
#include "mainp/nodal_rotations.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

constexpr int max_slave = 9999999;
constexpr int fixed_base = -10000000;
constexpr int run_log = 55;

// For each axis, the two other axes in increasing order.
constexpr int other_axes[3][2] = {{2, 3}, {1, 3}, {1, 2}};

// The slave number of degree of freedom dof of node n, 0 when it is not a
// slave of the tables.
int slave_of(int dof, int n) {
  const int c = npo_db::ifpre(dof, n);
  if (c >= 0 || c < -max_slave || -c > kinc_db::nsdof) return 0;
  return -c;
}

// The rotational slave number k of a fixed hanging node is not in the
// tables: warned, counted, and past 100 warnings the run stops.
void out_of_bound(int k) {
  const std::string line =
      " Warning: in ARISFI function, possible out of bound detected: j =" + fmt::I(k, 10) + ". Please check it.";
  wline(run_log, line);
  fio::screen(line);
  if (++nar_db::arisfi_warnings > 100) runen3("ARISFI: too many out-of-bound warnings");
}

}  // namespace

void arisfi(int naris, rmat& x, const int* nndpd, rmat& euler) {
  const int ndime = ctrl_db::ndime, ndofn = ctrl_db::ndofn;
  imat& ifpre = npo_db::ifpre;
  const ivec& npsdf = kinc_db::npsdf;
  ivec& nesdf = kinc_db::nesdf;
  rvec& ftsdf = kinc_db::ftsdf;
  const bool systems = ctrl_db::neulr > 0 && ndofn >= 2 * ndime - 1;

  for (int i = 0; i < naris; ++i) {
    const int* col = nndpd + 3 * i;
    const bool slide = col[0] < 0;
    const int s = std::abs(col[0]), m1 = col[1], m2 = col[2];

    double d[3] = {0.0, 0.0, 0.0};
    for (int a = 1; a <= ndime; ++a) d[a - 1] = x(a, m2) - x(a, m1);
    double L = 0.0;
    vecuni(ndime, d, L);
    if (!(L > 0.0)) {
      // The side nodes have met: the edge has no direction, the node
      // stays with them.
      for (int a = 1; a <= ndime; ++a) x(a, s) = x(a, m1);
      continue;
    }

    double t = 0.0;
    if (slide) {
      for (int a = 1; a <= ndime; ++a) t += (x(a, s) - x(a, m1)) * d[a - 1];
      t /= L;
    } else {
      const int k = slave_of(1, s);
      if (k == 0) continue;
      t = 1.0 - ftsdf(npsdf(k));
    }
    for (int a = 1; a <= ndime; ++a) x(a, s) = x(a, m1) + L * t * d[a - 1];

    if (slide) {
      int a = 0;
      for (int b = 1; b <= ndime && a == 0; ++b) {
        const int c = ifpre(b, s);
        if (c > 0 || c < fixed_base) a = b;
      }
      if (a == 0) continue;  // no free axis: nothing moves the node along the edge

      if (ifpre(a, s) > 0 && std::abs(d[a - 1]) < 0.5) {
        int na = 0;
        for (int q = 0; q < ndime - 1; ++q) {
          const int b = other_axes[a - 1][q];
          if (std::abs(d[b - 1]) > std::abs(d[a - 1])) na = b;
        }
        int moved[2] = {0, 0};
        for (int q = 0; q < ndime - 1; ++q) moved[q] = ifpre(other_axes[a - 1][q], s);
        const int equation = ifpre(a, s);
        for (int q = 0; q < ndime - 1; ++q) {
          const int b = other_axes[na - 1][q];
          ifpre(b, s) = moved[q];
          const int k = -moved[q];
          if (k < 1 || k > kinc_db::nsdof) continue;
          const int p = npsdf(k);
          nesdf(p) = ifpre(b, m1);
          nesdf(p + 1) = ifpre(b, m2);
          nesdf(p + 3) = ifpre(na, m1);
          nesdf(p + 4) = ifpre(na, m2);
        }
        ifpre(na, s) = equation;
        a = na;
      }

      for (int q = 0; q < ndime - 1; ++q) {
        const int c = other_axes[a - 1][q];
        const int k = slave_of(c, s);
        if (k == 0) continue;
        const int p = npsdf(k);
        const double r = d[c - 1] / d[a - 1];
        ftsdf(p) = 1.0 - t;
        ftsdf(p + 1) = t;
        ftsdf(p + 2) = r;
        ftsdf(p + 3) = -(1.0 - t) * r;
        ftsdf(p + 4) = -t * r;
      }
      continue;
    }

    // A fixed node's nodal system follows the edge.
    if (!systems || !npo_db::naeul(s)) continue;
    const int c = ifpre(ndime + 1, s);
    const int k = -c;  // the slave number the code names; 3-D needs k and k+1
    const bool in_tables = k >= 1 && k <= kinc_db::nsdof - (ndime == 3 ? 1 : 0);
    if (ndime == 2) {
      const double cc = std::clamp(d[1], -1.0, 1.0);
      euler(1, s) = d[0] <= 0.0 ? std::acos(cc) : -std::acos(cc);
      if (!in_tables) {
        out_of_bound(k);
        continue;
      }
      const double cphi = std::cos(euler(1, s)), sphi = std::sin(euler(1, s));
      const int p = npsdf(k);
      ftsdf(p) = cphi / L;
      ftsdf(p + 1) = sphi / L;
      ftsdf(p + 2) = -cphi / L;
      ftsdf(p + 3) = -sphi / L;
    } else {
      double* lambda = euler.ptr(1, s);
      double e[3];
      vecpro(lambda + 6, d, e);
      double theta[3];
      proma1(theta, e, lambda, 1, 3, 3);  // theta(q) = t_q . e, the rotation in the node's own axes
      actrot(lambda, theta);
      if (!in_tables) {
        out_of_bound(k);
        continue;
      }
      const double* t1 = lambda;
      const double* t2 = lambda + 3;
      const int p = npsdf(k), p5 = npsdf(k + 1);
      for (int q = 0; q < 3; ++q) {
        ftsdf(p + q) = t2[q] / L;
        ftsdf(p + 3 + q) = -t2[q] / L;
        ftsdf(p5 + q) = -t1[q] / L;
        ftsdf(p5 + 3 + q) = t1[q] / L;
      }
    }
  }
}

}  // namespace vosk
