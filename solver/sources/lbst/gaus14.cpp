// Reference geometry of the LBST elements: local axes, derivative
// coefficients of the element and of the triangles across its sides, the
// data of clamped, hanging and free sides, reference curvatures and
// thickness ratio; and the conversion of given layer stresses into plastic
// strains of the current shape.
#include <cmath>
#include <vector>
#include <string>

#include "auxil/vector_helpers.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "lbst/ele14_db.h"
#include "lbst/rf_mending.h"
#include "lbst/rf_initial_values.h"
#include "lbst/rf_patch_geometry.h"
#include "lbst/rotation_free_kernels.h"
#include "lbst/twin_geometry.h"
#include "mainp/kinc_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele14_db {

namespace {

// A triangle with twice its area exactly 0: the coordinates of its three
// nodes (columns n1, n2, n3 of x) to the run log, then the stop.
[[noreturn]] void axep14_degenerate(const patch14& x, int n1, int n2, int n3) {
  wline(55, fmt::ld("ERROR: AREA2 == 0 "));
  for (int n : {n1, n2, n3}) wline(55, fmt::E(x(1, n), 15, 5) + fmt::E(x(2, n), 15, 5) + fmt::E(x(3, n), 15, 5));
  runen3("AXEP14: WRONG ELEMENT DEFINITION   ");
}

double axep14_dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

}  // namespace

void axep14(const patch14& x, coef14& a, coef14& b, double& area2, const fvec<bool, 3>& sides,
            const fvec<bool, 3>& is, double angle, fvec<double, 3>& ci, bool nonrg, int locax) {
  // A1-A2: side vectors opposite vertices 1 and 2, normal and twice the area.
  double l1[3], l2[3], n[3];
  for (int d = 1; d <= 3; ++d) {
    l1[d - 1] = x(d, 3) - x(d, 2);
    l2[d - 1] = x(d, 1) - x(d, 3);
  }
  vecpro(l1, l2, n);
  area2 = std::sqrt(axep14_dot(n, n));
  if (area2 == 0.0) axep14_degenerate(x, 1, 2, 3);
  for (double& v : n) v /= area2;

  // A3: t2 is the global axis locax projected into the element's plane,
  // t1 = t2 x n; a normal within about 0.18 degrees of that axis takes the
  // next axis instead.
  double t1[3], t2[3];
  rf_patch::local_axes(n, locax, t1, t2);
  // A4: turned by the material angle.
  const double c = std::cos(angle), s = std::sin(angle);
  double t1r[3], t2r[3];
  for (int d = 0; d < 3; ++d) {
    t1r[d] = c * t1[d] + s * t2[d];
    t2r[d] = c * t2[d] - s * t1[d];
  }
  // A5: the element's coefficients, still multiplied by twice the area.
  a(1, 0) = axep14_dot(t1r, l1);
  a(2, 0) = axep14_dot(t1r, l2);
  a(3, 0) = -a(1, 0) - a(2, 0);
  b(1, 0) = axep14_dot(t2r, l1);
  b(2, 0) = axep14_dot(t2r, l2);
  b(3, 0) = -b(1, 0) - b(2, 0);

  int ss[3] = {0, 0, 0};
  int ns = 0;
  for (int j = 1; j <= 3; ++j) {
    if (sides(j)) {
      // A6: the neighbour (its opposite node, then the shared side as it
      // runs it) unfolded about the shared side into the element's plane.
      double jv[3], iv[3], cr[3];
      for (int d = 1; d <= 3; ++d) {
        jv[d - 1] = x(d, kk(3, j)) - x(d, kk(2, j));
        iv[d - 1] = x(d, 3 + j) - x(d, kk(3, j));
      }
      vecpro(jv, iv, cr);
      const double aj = std::sqrt(axep14_dot(cr, cr));
      if (aj == 0.0) axep14_degenerate(x, 3 + j, kk(2, j), kk(3, j));
      const double lj = std::sqrt(axep14_dot(jv, jv)), li = std::sqrt(axep14_dot(iv, iv));
      const double cg = axep14_dot(jv, iv) / (lj * li), sg = aj / (lj * li), r = li / lj;
      a(1, j) = -a(j, 0);
      b(1, j) = -b(j, 0);
      a(2, j) = r * (-a(j, 0) * cg + b(j, 0) * sg);
      b(2, j) = r * (-a(j, 0) * sg - b(j, 0) * cg);
      if (!nonrg) {
        for (int m = 1; m <= 2; ++m) {
          a(m, j) /= aj;
          b(m, j) /= aj;
        }
      } else {
        // ci: twice the neighbour's area over the mean of both areas.
        const int m0 = kk(2, j);
        const double xa = b(j, 0) * a(2, j) - a(j, 0) * b(2, j);
        const double ya = b(j, 0) * a(m0, 0) - a(j, 0) * b(m0, 0);
        ci(j) = 2.0 * xa / (xa + ya);
        for (int m = 1; m <= 2; ++m) {
          a(m, j) = a(m, j) / aj * (2.0 - ci(j));
          b(m, j) = b(m, j) / aj * (2.0 - ci(j));
        }
      }
      a(3, j) = -a(1, j) - a(2, j);
      b(3, j) = -b(1, j) - b(2, j);
      if (nonrg) {
        a(2, j) += ci(j) * a(kk(2, j), 0) / area2;
        a(3, j) += ci(j) * a(kk(3, j), 0) / area2;
        b(2, j) += ci(j) * b(kk(2, j), 0) / area2;
        b(3, j) += ci(j) * b(kk(3, j), 0) / area2;
      }
    } else if (is(j)) {
      // A7: clamped side; (nx, ny) the outward in-plane unit normal in local
      // components. A hanging side comes with its plane normal in a(:,j).
      const double l = std::sqrt(a(j, 0) * a(j, 0) + b(j, 0) * b(j, 0));
      const double nx = b(j, 0) / l, ny = -a(j, 0) / l;
      if (b(1, j) == 0.0)
        for (int d = 1; d <= 3; ++d) a(d, j) = nx * t1r[d - 1] + ny * t2r[d - 1];
      b(1, j) = 1.0 / l;
      b(2, j) = nx;
      b(3, j) = ny;
    } else {
      ss[ns++] = j;
    }
  }

  // A8: the free-edge matrix that removes the normal curvature across one
  // free side, or keeps the one curvature state free of normal curvature
  // across two of them.
  auto normal = [&a, &b](int j, double& nx, double& ny) {
    const double l = std::sqrt(a(j, 0) * a(j, 0) + b(j, 0) * b(j, 0));
    nx = b(j, 0) / l;
    ny = -a(j, 0) / l;
  };
  if (ns == 1) {
    const int sf = ss[0];
    double nx = 0.0, ny = 0.0;
    normal(sf, nx, ny);
    const double nx2 = nx * nx, ny2 = ny * ny;
    a(1, sf) = 1.0 - nx2 * nx2;
    a(2, sf) = -nx2 * ny2;
    a(3, sf) = -2.0 * nx2 * nx * ny;
    b(1, sf) = 1.0 - ny2 * ny2;
    b(2, sf) = -2.0 * nx * ny2 * ny;
    b(3, sf) = 1.0 - 2.0 * nx2 * ny2;  // completes the projection: z^T M = 0
  } else if (ns == 2) {
    const int sf = ss[0], rf = ss[1];
    double nxs = 0.0, nys = 0.0, nxr = 0.0, nyr = 0.0;
    normal(sf, nxs, nys);
    normal(rf, nxr, nyr);
    const double dd = nxs * nyr - nxr * nys, p = nxs * nyr + nys * nxr;
    const double u[3] = {-nys * nyr / (dd * dd), -nxs * nxr / (dd * dd), p / (dd * dd)};
    for (int i = 1; i <= 3; ++i) {
      a(i, sf) = 2.0 * nxs * nxr * u[i - 1];
      b(i, sf) = 2.0 * nys * nyr * u[i - 1];
      a(i, rf) = p * u[i - 1];
    }
  }

  // A9: coefficients over twice the area; the area itself.
  for (int i = 1; i <= 3; ++i) {
    a(i, 0) /= area2;
    b(i, 0) /= area2;
  }
  area2 /= 2.0;
}

void mend14(ele14_set& elset, const rmat& coord, const ivec& iffix) {
  rf_mending::mend_set(
      elset, coord, [](const ele14& e, int j) { return e.lside(j); },
      [&iffix](const ele14& e, int j) { return iffix(e.lnods(hh(1, j))) != 0 && iffix(e.lnods(hh(2, j))) != 0; });
}

void gaus14(ele14_set& elset, const rmat& coord, const rmat& coora, const ivec& iffix, int& /*istop*/) {
  for (ele14* e = elset.head.get(); e; e = e->next.get()) {
    patch14 x{};
    fvec<bool, 3> sides{}, is{};
    for (int i = 1; i <= 3; ++i)
      for (int d = 1; d <= 3; ++d) x(d, i) = coord(d, e->lnods(i));
    for (int j = 1; j <= 3; ++j) {
      const int p = e->lnods(hh(1, j)), q = e->lnods(hh(2, j));
      if (e->lnods(3 + j) != 0) {
        for (int d = 1; d <= 3; ++d) x(d, 3 + j) = coord(d, e->lnods(3 + j));
        sides(j) = true;
        continue;
      }
      sides(j) = false;
      if (iffix(q) < 0 && iffix(p) < 0) {
        // Both vertices hang on sides of the coarser mesh: the plane normal
        // of the side from the directions of the two master sides.
        const int k1 = -iffix(q), k2 = -iffix(p);
        double t1[3], t2[3], len = 0.0;
        for (int d = 1; d <= 3; ++d) {
          t1[d - 1] = (coord(d, kinc_db::nndpd(3, k1)) - coord(d, kinc_db::nndpd(2, k1))) +
                      (coord(d, kinc_db::nndpd(3, k2)) - coord(d, kinc_db::nndpd(2, k2)));
          t2[d - 1] = x(d, hh(1, j)) - x(d, hh(2, j));
        }
        vecpro(t1, t2, &x(1, 3 + j));
        vecuni(3, &x(1, 3 + j), len);
        for (int d = 1; d <= 3; ++d) e->a(d, j) = -x(d, 3 + j);
        // The marker for axep14, which replaces it by the reciprocal side
        // length; a later pass keeps that value.
        if (!elset.gauss) e->b(1, j) = 1.0;
      } else if (!elset.gauss) {
        for (int i = 1; i <= 3; ++i) e->b(i, j) = 0.0;
      }
      is(j) = iffix(p) != 0 && iffix(q) != 0;
    }
    if (!elset.gauss) lbst_twin::reference_geometry(elset, *e, x, sides, is);
  }
  if (!elset.gauss) mend14(elset, coord, iffix);
  if (elset.plstr == 1) {
    // The current curvatures with their mending: the patch quadratics at
    // coora first.
    std::vector<double> hq(9 * std::size_t(elset.nelem));
    std::size_t ie = 0;
    rf_mending::mend_rows(elset, [](const ele14& f, int j) { return f.lside(j); });
    for (; ie < elset.mend.size(); ++ie) rf_mending::mend_quadratic_at(elset.mend[ie], coora, &hq[9 * ie]);
    ie = 0;
    for (ele14* e = elset.head.get(); e; e = e->next.get(), ++ie) {
      double hc[9];
      rf_mending::mend_sum(*e, hq.data(), std::ptrdiff_t(ie), [](const ele14& f, int j) { return f.lside(j); }, hc);
      stst14(*e, iffix, coora, false, elset.nonrg, elset.sname, hc);
    }
  }
  elset.gauss = true;
  elset.gpcut = false;
  elset.plstr = 0;
}

// The layer values are in the axes of the strain kernel (the element's
// material axes), and the plastic strains are computed there: nothing is
// rotated. The elastic constants are those of the plane-stress law of a
// SHELL2 section on material type 1 or 5; for any other section only zero
// stresses can be converted (the plastic strain is then the current strain).
void stst14(ele14& e, const ivec& iffix, const rmat& coora, bool /*flag*/, bool nonrg, std::string_view sname,
            const double* hc) {
  // The current strains (and thickness ratio) of the element.
  patch14 x{};
  fvec<bool, 3> sides{}, is{};
  for (int i = 1; i <= 3; ++i)
    for (int d = 1; d <= 3; ++d) x(d, i) = coora(d, e.lnods(i));
  for (int j = 1; j <= 3; ++j) {
    const int n = e.lnods(3 + j);
    sides(j) = n != 0;
    if (sides(j)) {
      for (int d = 1; d <= 3; ++d) x(d, 3 + j) = coora(d, n);
    } else {
      is(j) = iffix(e.lnods(hh(1, j))) == 1 && iffix(e.lnods(hh(2, j))) == 1;
    }
  }
  fvec<double, 3> t3;
  tang14 t;
  hess14 h;
  fvec<double, 6> stran;
  stra14(e.a, e.b, x, t3, t, h, sides, is, e.ci, nonrg, &stran, &e.lb, hc);
  double kap[3];
  for (int c = 1; c <= 3; ++c) kap[c - 1] = stran(3 + c) - e.stra0(c);
  rf_stresses_to_strains(e.gausv, *mat_dba::psecs(e.matno).p, stran.data(), kap, e.lb, sname, "STST14");
}

}  // namespace vosk::ele14_db
