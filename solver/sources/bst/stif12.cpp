// Critical time increment of a BST set (task INCDLT).
//
// The set is not rated element by element: the few most critical elements
// (by closed-form bounds of their membrane frequencies) and the elements
// around them form a small sub-mesh, whose membrane and bending stiffness
// and patch-lumped mass give the largest eigenvalue lambda of M^-1 K by
// power iteration. The stable increment of the set is 2/sqrt(lambda).
// Everything is built anew on the coordinates of the call and released on
// return.
#include "bst/stif12.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "bst/operators12.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/rotation_free_kernels.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "matdb/rmatc3.h"

namespace vosk::ele12_db {

namespace {

constexpr int run_log = 55;

// The section values the rating and the element matrices read, fetched
// again only when the section changes along the list.
struct section_values {
  int matno = -1;
  bool laminate = false;  // SHELL5: the section's own matrices and density
  bool rated = true;      // false: the element takes no part in the rating
  bool turned = false;    // the material axes turn with the element
  double t0 = 0.0, dens = 0.0, nu = 0.0;
  double f1 = 0.0, f2 = 0.0;     // rating moduli (stiffness over density)
  double q[4] = {};              // Q11, Q12, Q22, Q33 of the base material
  rmat dm = rmat(3, 3), db = rmat(3, 3);  // SHELL5 membrane and bending matrices

  void load(int m) {
    matno = m;
    const mat_dba::section& s = *mat_dba::psecs(m).p;
    laminate = s.secty == 15;
    t0 = s.rprop(1);
    if (laminate) {
      dens = s.rprop(5);
      for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) {
          dm(i, j) = s.rprop(5 + i + 3 * (j - 1));
          db(i, j) = s.rprop(14 + i + 3 * (j - 1));
        }
      // The laminate's own membrane stiffness over its density; the shear
      // term doubled so that an isotropic laminate rates as the isotropic
      // material does (E/(1+nu) = 2 G).
      nu = 0.3;
      rated = dens > 0.0;
      f1 = rated ? dm(1, 1) / dens : 0.0;
      f2 = rated ? 2.0 * dm(3, 3) / dens : 0.0;
      turned = true;
    } else {
      const mat_dba::mater& mt = *s.mtbas;
      dens = mt.prope(5);
      const double e = mt.prope(1);
      nu = mt.prope(2);
      for (int i = 0; i < 4; ++i) q[i] = mt.prope(7 + i);
      rated = mt.mtype != 5 && dens > 0.0;
      f1 = rated ? e / (dens * (1.0 - nu * nu)) : 0.0;
      f2 = rated ? e / (dens * (1.0 + nu)) : 0.0;
      turned = mt.matdef(2) == 3;
    }
  }
};

// The three ratings of a triangle with vertices x1, x2, x3 (coord columns).
std::array<double, 3> ratings(const rmat& coord, const ele12& e, const section_values& sv) {
  const double* p1 = coord.ptr(1, e.lnods(1));
  const double* p2 = coord.ptr(1, e.lnods(2));
  const double* p3 = coord.ptr(1, e.lnods(3));
  double s12[3], s23[3];
  for (int k = 0; k < 3; ++k) {
    s12[k] = p2[k] - p1[k];
    s23[k] = p3[k] - p2[k];
  }
  const double l = std::sqrt(s12[0] * s12[0] + s12[1] * s12[1] + s12[2] * s12[2]);
  const double c = (s12[0] * s23[0] + s12[1] * s23[1] + s12[2] * s23[2]) / l;
  const double h = std::sqrt(std::max(s23[0] * s23[0] + s23[1] * s23[1] + s23[2] * s23[2] - c * c, 0.0));
  const double lh2 = (l * h) * (l * h);
  const double w = (l * l + l * c + c * c + h * h) / lh2;
  const double nu = sv.nu;
  const double l2 = l * l, c2 = c * c, h2 = h * h;
  const double rad = l2 * l2 + h2 * h2 + c2 * c2 + 2.0 * l2 * l * c + 2.0 * l * c2 * c + 3.0 * l2 * c2 +
                     2.0 * l * c * h2 + 2.0 * c2 * h2 + (3.0 * nu * nu - 1.0) * l2 * h2;
  const double d = std::sqrt(std::max(rad, 0.0)) / lh2;
  return {sv.f1 * (w - d), sv.f1 * (w + d), sv.f2 * w};
}

}  // namespace

void srse12(int nelem, int npoin, const ele12_list& list, const rmat& coord, int& nsub, ivec& emark, int& npsub,
            ivec& nmark, double& rmax) {
  emark.resize_fill(0, std::max(nelem, 0));
  emark.fill(0);
  nmark.resize_fill(0, std::max(npoin, 0));
  nmark.fill(0);
  nsub = npsub = 0;
  rmax = 0.0;

  // The element of each rating with the largest value; the first wins a tie
  // and a value of 0 or less is never kept.
  std::array<double, 3> best{0.0, 0.0, 0.0};
  std::array<int, 3> crit{0, 0, 0};
  section_values sv;
  for (int k = 1; k <= nelem; ++k) {
    const ele12& e = list[std::size_t(k - 1)];
    if (e.matno != sv.matno) sv.load(e.matno);
    if (!sv.rated) continue;
    const std::array<double, 3> r = ratings(coord, e, sv);
    for (int j = 0; j < 3; ++j) {
      if (r[j] > best[j]) {
        best[j] = r[j];
        crit[j] = k;
      }
      if (r[j] > rmax) rmax = r[j];  // a NaN rating (degenerate triangle) is never kept
    }
  }

  auto take = [&](int k, int mark) {
    emark(k) = ++nsub;
    const ele12& e = list[std::size_t(k - 1)];
    for (int n = 1; n <= 6; ++n) {
      const int node = e.lnods(n);
      if (node != 0 && nmark(node) == 0) nmark(node) = mark * ++npsub;
    }
  };
  for (int j = 0; j < 3; ++j)
    if (crit[j] != 0 && emark(crit[j]) == 0) take(crit[j], 1);
  if (nsub == 0) return;

  // The elements touching the critical ones; their own new nodes are marked
  // negative meanwhile, so they draw no further elements in.
  for (int k = 1; k <= nelem; ++k) {
    if (emark(k) != 0) continue;
    const ele12& e = list[std::size_t(k - 1)];
    bool touches = false;
    for (int n = 1; n <= 6 && !touches; ++n) touches = e.lnods(n) != 0 && nmark(e.lnods(n)) > 0;
    if (touches) take(k, -1);
  }
  for (int n = 1; n <= npoin; ++n) nmark(n) = std::abs(nmark(n));
}

void dmat12p(rmat& d, const double* q, double h, double angle) {
  double q11 = q[0], q12 = q[1], q22 = q[2], q33 = q[3], q13 = 0.0, q23 = 0.0;
  if (angle != 0.0) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double c2 = c * c, s2 = s * s, sc2 = s2 * c2, dcs = c2 - s2;
    const double r11 = q11 * c2 * c2 + 2.0 * q12 * sc2 + q22 * s2 * s2 + 4.0 * q33 * sc2;
    const double r22 = q11 * s2 * s2 + 2.0 * q12 * sc2 + q22 * c2 * c2 + 4.0 * q33 * sc2;
    const double r12 = (q11 + q22 - 4.0 * q33) * sc2 + q12 * (c2 * c2 + s2 * s2);
    const double r33 = (q11 + q22 - 2.0 * q12) * sc2 + q33 * dcs * dcs;
    const double r13 = s * c * (q11 * c2 - q12 * dcs - q22 * s2 - 2.0 * q33 * dcs);
    const double r23 = s * c * (q11 * s2 + q12 * dcs - q22 * c2 + 2.0 * q33 * dcs);
    q11 = r11, q12 = r12, q22 = r22, q33 = r33, q13 = r13, q23 = r23;
  }
  const double qq[3][3] = {{q11, q12, q13}, {q12, q22, q23}, {q13, q23, q33}};
  const double hb = h * h * h / 12.0;
  d.fill(0.0);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      d(i, j) = h * qq[i - 1][j - 1];
      d(3 + i, 3 + j) = hb * qq[i - 1][j - 1];
    }
}

void dmat12c(rmat& d, const rmat& dm, const rmat& db, double h, double angle) {
  rmat m = dm, b = db;
  if (angle != 0.0) {
    const double s = std::sin(angle), c = std::cos(angle);
    rmatc3(m, s, c);
    rmatc3(b, s, c);
  }
  const double h3 = h * h * h;
  d.fill(0.0);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      d(i, j) = h * m(i, j);
      d(3 + i, 3 + j) = h3 * b(i, j);
    }
}

void proriv(const imat& lnods, const rarr3& stiff, const rvec& x, rvec& y, int nsub, int npsub, const ivec& nmark) {
  for (int k = 1; k <= 3 * npsub; ++k) y(k) = 0.0;
  double xe[18], ye[18];
  for (int e = 1; e <= nsub; ++e) {
    for (int n = 1; n <= 6; ++n) {
      const int node = lnods(n, e);
      const int p = node != 0 ? nmark(node) : 0;
      for (int d = 0; d < 3; ++d) xe[3 * (n - 1) + d] = p != 0 ? x(3 * (p - 1) + d + 1) : 0.0;
    }
    const double* ke = stiff.ptr(1, 1, e);  // column-major 18 x 18
    for (int i = 0; i < 18; ++i) ye[i] = 0.0;
    for (int j = 0; j < 18; ++j) {
      const double xj = xe[j];
      if (xj == 0.0) continue;
      const double* kc = ke + 18 * j;
      for (int i = 0; i < 18; ++i) ye[i] += kc[i] * xj;
    }
    for (int n = 1; n <= 6; ++n) {
      const int node = lnods(n, e);
      if (node == 0) continue;
      const int p = nmark(node);
      for (int d = 0; d < 3; ++d) y(3 * (p - 1) + d + 1) += ye[3 * (n - 1) + d];
    }
  }
}

void fvonmi(int iwrit, const imat& lnods, const rvec& mass, const rarr3& stiff, double& deltc, int nsub, int npsub,
            const ivec& nmark, double rmax) {
  const int n = 3 * npsub;
  rvec x(n), y(n), z(n);
  // A start vector with no rigid-body part to speak of: alternating signs
  // with uneven amplitudes excite every mode, the highest among them.
  for (int k = 1; k <= n; ++k) x(k) = (k % 2 == 0 ? -1.0 : 1.0) * (1.0 + double(k % 7) / 7.0);
  proriv(lnods, stiff, x, y, nsub, npsub, nmark);

  double omega = 0.0;
  int passes = 0;
  bool settled = false;
  while (passes < fvonmi_max_passes) {
    ++passes;
    const double old = omega;
    for (int p = 1; p <= npsub; ++p)
      for (int d = 1; d <= 3; ++d) {
        const int k = 3 * (p - 1) + d;
        x(k) = mass(p) > 0.0 ? y(k) / mass(p) : 0.0;  // a massless node is held
      }
    proriv(lnods, stiff, x, z, nsub, npsub, nmark);
    double dd = 0.0, xz = 0.0;
    for (int k = 1; k <= n; ++k) {
      dd += x(k) * y(k);
      xz += x(k) * z(k);
    }
    if (!(dd > 0.0) || !std::isfinite(dd)) break;  // K x vanished, or the numbers broke down
    const double quotient = xz / dd;
    if (!std::isfinite(quotient)) break;
    omega = quotient;
    const double r = 1.0 / std::sqrt(dd);
    for (int k = 1; k <= n; ++k) y(k) = z(k) * r;
    if (omega != 0.0 && std::fabs((omega - old) / omega) < 0.001) {
      settled = true;
      break;
    }
  }

  double lambda = omega;
  if (!settled) {
    // A bound from above. The highest membrane eigenvalue of a triangle with
    // a third of its mass on each vertex is three times its largest rating,
    // and the assembled eigenvalue of the set's lumped masses is no higher
    // than the highest of its elements; the last Rayleigh quotient is below
    // the sub-mesh's eigenvalue, so taking it too only makes the step safer.
    // The ratings are moduli over the unscaled density.
    const double bound = 3.0 * (ctrl_db::mscal > 0.0 ? rmax / ctrl_db::mscal : rmax);
    lambda = std::max(bound, omega);
    wline(run_log, " WARNING: BST critical time step: the power iteration did not converge in " +
                       std::to_string(passes) + " passes; a bound from the element ratings is used");
  }
  // The Rayleigh quotient approaches the highest eigenvalue from below and
  // settles when it changes little from pass to pass, not when it is close:
  // the settled value lies up to a few per cent under the sheet's own (a
  // free plate of random velocities ran stable to 0.95-0.99 of 2 /
  // sqrt(omega)), so its increment keeps the factor step12_margin; the
  // bound from above needs none.
  const double margin = settled ? step12_margin : 1.0;
  if (lambda > 0.0) deltc = std::min(deltc, margin * 2.0 / std::sqrt(lambda));

  if (iwrit == 1) {
    const int lu = lispa0::lures;
    wline(lu, "");
    wline(lu, "");
    wline(lu, fmt::X(10) + "Highest Frequency by Von Mises Theorem");
    wline(lu, "");
    wline(lu, " Maximum Frequency =    " + fmt::E(std::sqrt(std::max(lambda, 0.0)), 15, 7));
    wline(lu, "");
    wline(lu, " Number of iterations to convergence (NMAXI):" + fmt::I(passes, 5));
    wline(lu, "");
  }
}

void stif12(ele12_set& elset, double& deltc, const rmat& coord, const ivec& iffix, int iwrit) {
  const int nelem = int(elset.elems.size());
  const int npoin = int(coord.size(2));
  int nsub = 0, npsub = 0;
  double rmax = 0.0;
  ivec emark, nmark;
  srse12(nelem, npoin, elset.elems, coord, nsub, emark, npsub, nmark, rmax);
  if (nsub == 0) return;  // nothing rated: the caller's minimum stands

  imat lnods(6, nsub);
  rvec mass(npsub);
  rarr3 stiff(18, 18, nsub);
  mass.fill(0.0);
  auto code = [&iffix](int node) { return node <= iffix.size() ? iffix(node) : 0; };
  const double mscal = ctrl_db::mscal;

  rmat x(3, 6), t(3, 6), a(3, 4), b(3, 4), d(6, 6);
  rvec area2(4);
  double bmat[108];  // B(18, 6): membrane columns 1-3, bending columns 4-6
  double bd[108];    // B D
  section_values sv;
  for (int k = 1; k <= nelem; ++k) {
    const int es = emark(k);
    if (es == 0) continue;
    const ele12& e = elset.elems[std::size_t(k - 1)];
    if (e.matno != sv.matno) sv.load(e.matno);

    // Patch coordinates; a free side is clamped when both its vertices
    // carry the code 1.
    fvec<bool, 3> sides, isidf;
    int npatch = 0;
    x.fill(0.0);
    for (int n = 1; n <= 6; ++n) {
      const int node = e.lnods(n);
      lnods(n, es) = node;
      if (node != 0)
        for (int j = 1; j <= 3; ++j) x(j, n) = coord(j, node);
    }
    for (int i = 1; i <= 3; ++i) {
      sides(i) = e.lnods(3 + i) > 0;
      isidf(i) = !sides(i) && code(e.lnods(nextn(i))) == 1 && code(e.lnods(prevn(i))) == 1;
      if (sides(i)) ++npatch;
    }

    t.fill(0.0);
    a.fill(0.0);
    b.fill(0.0);
    area2.fill(0.0);
    axep12(x, t, a, b, area2, true, sides);
    const double area = area2(1) / 2.0;

    // Lumped mass of the patch: a patch node weighs a third of a vertex.
    const double ht = sv.t0 * e.elvar(ev_thick);
    const double rho = sv.dens * mscal;
    const double m = 3.0 * area * ht * rho / (9.0 + npatch);
    for (int n = 1; n <= 6; ++n) {
      const int node = e.lnods(n);
      if (node != 0) mass(nmark(node)) += n <= 3 ? m : m / 3.0;
    }

    // Strain-displacement matrix.
    std::fill(bmat, bmat + 108, 0.0);
    bmem14(a.data(), b.data(), bmat, t.data(), 6);
    bfle12(a.data(), b.data(), sides, isidf, bmat + 54, t.ptr(1, 3));

    // Material axes turn with the corner angle at vertex 1.
    double angle = 0.0;
    if (sv.turned) {
      const double theta = anglt(x);
      angle = e.elvar(ev_corner) != 0.0 ? e.elvar(ev_angle) * theta / e.elvar(ev_corner) : e.elvar(ev_angle);
    }
    if (sv.laminate)
      dmat12c(d, sv.dm, sv.db, ht, angle);
    else
      dmat12p(d, sv.q, ht, angle);

    // K_e = A B D B^T.
    for (int c = 0; c < 6; ++c)
      for (int r = 0; r < 18; ++r) {
        double s = 0.0;
        for (int l = 0; l < 6; ++l) s += bmat[r + 18 * l] * d(l + 1, c + 1);
        bd[r + 18 * c] = s;
      }
    double* ke = stiff.ptr(1, 1, es);
    for (int j = 0; j < 18; ++j)
      for (int i = 0; i < 18; ++i) {
        double s = 0.0;
        for (int l = 0; l < 6; ++l) s += bd[i + 18 * l] * bmat[j + 18 * l];
        ke[i + 18 * j] = area * s;
      }
  }

  fvonmi(iwrit, lnods, mass, stiff, deltc, nsub, npsub, nmark, rmax);
}

}  // namespace vosk::ele12_db
