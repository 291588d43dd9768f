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
#include "matdb/prop_slots.h"

namespace vosk::ele14_db {

namespace {

// A triangle with twice its area exactly 0: the coordinates of its three
// nodes (columns n1, n2, n3 of x) to the run log, then the stop.
[[noreturn]] void axep14_degenerate(const patch14& x, int n1, int n2, int n3) {
  wline(55, fmt::ld("ERROR: AREA2 == 0 "));
  for (int n : {n1, n2, n3}) wline(55, fmt::E(x(1, n), 15, 5) + fmt::E(x(2, n), 15, 5) + fmt::E(x(3, n), 15, 5));
  runen3("AXEP14: WRONG ELEMENT DEFINITION" + element_here());
}

double axep14_dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

}  // namespace

// The bending stiffness dm(3, 3) (column-major, engineering twist) that the
// free sides' projection is orthogonal in: dben when it is positive
// definite, else a plate of Poisson's ratio 0 (diag(1, 1, 1/2)).
void free_side_stiffness14(const double* dben, double* dm) {
  const double plain[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.5};
  const double* d = plain;
  if (dben) {
    const double m2 = dben[0] * dben[4] - dben[1] * dben[3];
    const double det = dben[0] * (dben[4] * dben[8] - dben[5] * dben[7]) -
                       dben[3] * (dben[1] * dben[8] - dben[2] * dben[7]) +
                       dben[6] * (dben[1] * dben[5] - dben[2] * dben[4]);
    if (dben[0] > 0.0 && m2 > 0.0 && det > 0.0 && std::isfinite(det)) d = dben;
  }
  for (int i = 0; i < 9; ++i) dm[i] = d[i];
}

bool section_bending14(const mat_dba::section& sec, double* dben) {
  for (int i = 0; i < 9; ++i) dben[i] = 0.0;
  const std::ptrdiff_t n = sec.rprop.size();
  const mat_dba::mater* m = sec.mtbas;
  if (sec.secty == 12 && m && m->mtype == 4 && m->prope.size() >= 13) {
    // The thermo-elastic-plastic material: its plane-stress coefficients
    // C11, C12, C22, G in prope(10:13), as many as the stiffness ratios
    // need (the free sides' projection does not depend on its scale).
    dben[0] = m->prope(10);
    dben[1] = dben[3] = m->prope(11);
    dben[4] = m->prope(12);
    dben[8] = m->prope(13);
  } else if (sec.secty == 12 && n >= slots::shell2::r_db + 3) {
    const int r = slots::shell2::r_db;  // D11, D12, D22, D66
    dben[0] = sec.rprop(r);
    dben[1] = dben[3] = sec.rprop(r + 1);
    dben[4] = sec.rprop(r + 2);
    dben[8] = sec.rprop(r + 3);
  } else if (sec.secty == 13 && n >= slots::shell3::r_d + 5) {
    const int r = slots::shell3::r_d;  // D11, D12, D16, D22, D26, D66
    dben[0] = sec.rprop(r);
    dben[1] = dben[3] = sec.rprop(r + 1);
    dben[2] = dben[6] = sec.rprop(r + 2);
    dben[4] = sec.rprop(r + 3);
    dben[5] = dben[7] = sec.rprop(r + 4);
    dben[8] = sec.rprop(r + 5);
  } else {
    return false;
  }
  return dben[0] > 0.0;
}

void axep14(const patch14& x, coef14& a, coef14& b, double& area2, const fvec<bool, 3>& sides,
            const fvec<bool, 3>& is, double angle, fvec<double, 3>& ci, bool nonrg, int locax, const double* dben) {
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

  // A8: the free-edge matrix, the projection of the curvatures that
  // leaves no bending moment normal to a free side (the moment of the
  // bending stiffness dben, or of a plate of Poisson's ratio 0 without it).
  // It is orthogonal in the energy of dben: a curvature state without such
  // a moment keeps its energy, and the normal curvature across the side,
  // the one component the patch does not see there, is what it drops. A
  // free plate thus takes any curvature without moment, a thermal one too.
  // One free side s: m = I - g r^T, g = (nx^2, ny^2, 2 nx ny) the state of
  // unit normal curvature and r = D g / (g.D g), kept as r in a(:,s) and g
  // in b(:,s). Two: the one state s without normal moment on either side,
  // m = s (D s)^T / (s.D s), column by column in a(:,s1), b(:,s1), a(:,s2).
  if (ns == 1 || ns == 2) {
    double dm[9];
    free_side_stiffness14(dben, dm);
    auto normal = [&a, &b](int j, double* g) {
      const double l = std::sqrt(a(j, 0) * a(j, 0) + b(j, 0) * b(j, 0));
      const double nx = b(j, 0) / l, ny = -a(j, 0) / l;
      g[0] = nx * nx;
      g[1] = ny * ny;
      g[2] = 2.0 * nx * ny;
    };
    if (ns == 1) {
      const int sf = ss[0];
      double g[3], dg[3];
      normal(sf, g);
      for (int i = 0; i < 3; ++i) dg[i] = dm[i] * g[0] + dm[i + 3] * g[1] + dm[i + 6] * g[2];
      const double gdg = g[0] * dg[0] + g[1] * dg[1] + g[2] * dg[2];
      for (int i = 1; i <= 3; ++i) {
        a(i, sf) = dg[i - 1] / gdg;
        b(i, sf) = g[i - 1];
      }
    } else {
      const int sf = ss[0], rf = ss[1];
      double g1[3], g2[3];
      normal(sf, g1);
      normal(rf, g2);
      // c = g1 x g2 is D s; s = D^-1 c by cofactors.
      const double c[3] = {g1[1] * g2[2] - g1[2] * g2[1], g1[2] * g2[0] - g1[0] * g2[2],
                           g1[0] * g2[1] - g1[1] * g2[0]};
      double sv[3] = {0.0, 0.0, 0.0};
      for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int k = 0; k < 3; ++k) {
          const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
          // cofactor of D(k, i): the (i, k) entry of the adjugate
          sv[i] += (dm[k1 + 3 * i1] * dm[k2 + 3 * i2] - dm[k1 + 3 * i2] * dm[k2 + 3 * i1]) * c[k];
        }
      }
      const double sc = sv[0] * c[0] + sv[1] * c[1] + sv[2] * c[2];
      for (int i = 1; i <= 3; ++i) {
        a(i, sf) = sv[i - 1] * c[0] / sc;
        b(i, sf) = sv[i - 1] * c[1] / sc;
        a(i, rf) = sv[i - 1] * c[2] / sc;
      }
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
      [&iffix](const ele14& e, int j) { return iffix(e.lnods(hh(1, j))) != 0 && iffix(e.lnods(hh(2, j))) != 0; },
      lbst_twin::free_side_condition<ele14>);
}

void gaus14(ele14_set& elset, const rmat& coord, const rmat& coora, const ivec& iffix, int& /*istop*/) {
  for (ele14* e = elset.head.get(); e; e = e->next.get()) {
    const stop_element at({}, e->numel);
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
