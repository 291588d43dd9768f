// The section values, eigenvalue estimates, reference side length and
// element mass scaling shared by the time-step and mass routines of the
// rotation-free shell triangles.
#include "lbst/rf_time_step.h"

#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"

namespace vosk::rf_time_step {

namespace {

// The largest eigenvalue of the symmetric 3 x 3 matrix m (m11 m12 m13 m22
// m23 m33), from the trigonometric solution of its characteristic cubic.
double largest_sym3(const double* m) {
  const double a11 = m[0], a12 = m[1], a13 = m[2], a22 = m[3], a23 = m[4], a33 = m[5];
  const double off = a12 * a12 + a13 * a13 + a23 * a23;
  // A diagonal matrix leaves here with its largest entry. A multiple of the identity would
  // otherwise give p = 0, and the divisions below would fail.
  if (off == 0.0) return std::max({a11, a22, a33});
  const double q = (a11 + a22 + a33) / 3.0;
  const double p2 = (a11 - q) * (a11 - q) + (a22 - q) * (a22 - q) + (a33 - q) * (a33 - q) + 2.0 * off;
  const double p = std::sqrt(p2 / 6.0);
  const double b11 = (a11 - q) / p, b22 = (a22 - q) / p, b33 = (a33 - q) / p;
  const double b12 = a12 / p, b13 = a13 / p, b23 = a23 / p;
  const double det = b11 * (b22 * b33 - b23 * b23) - b12 * (b12 * b33 - b23 * b13) + b13 * (b12 * b23 - b22 * b13);
  // Rounding can carry det / 2 just past 1 in size, where acos gives NaN, hence the clamp. phi
  // lies between 0 and pi/3, which picks the largest of the three roots: m = (2, 1, 0, 2, 0, 2)
  // has q = 2, p = 0.577, det = 0, phi = pi/6 and returns 3.
  const double phi = std::acos(std::clamp(det / 2.0, -1.0, 1.0)) / 3.0;
  return q + 2.0 * p * std::cos(phi);
}

// The largest eigenvalue of A G for the symmetric positive matrices a and g
// (same layout): that of L^T G L with A = L L^T; a matrix A that is not
// positive gives the bound lambda(A) lambda(G).
double largest_product(const double* a, const double* g) {
  const double l11sq = a[0];
  if (l11sq > 0.0) {
    const double l11 = std::sqrt(l11sq), l21 = a[1] / l11, l31 = a[2] / l11;
    const double l22sq = a[3] - l21 * l21;
    if (l22sq > 0.0) {
      const double l22 = std::sqrt(l22sq), l32 = (a[4] - l31 * l21) / l22;
      const double l33sq = a[5] - l31 * l31 - l32 * l32;
      if (l33sq > 0.0) {
        const double l33 = std::sqrt(l33sq);
        // columns of L: c1 = (l11, l21, l31), c2 = (0, l22, l32), c3 = (0, 0, l33)
        const double c[3][3] = {{l11, l21, l31}, {0.0, l22, l32}, {0.0, 0.0, l33}};
        // g holds the upper triangle by rows, so (1, 2) and (2, 1) both read entry 3 - 1 + 2 = 4,
        // the 23 term.
        auto gv = [&](int i, int j) {
          const int k = i <= j ? i * 3 - i * (i + 1) / 2 + j : j * 3 - j * (j + 1) / 2 + i;
          return g[k];
        };
        double m[6];
        int k = 0;
        for (int i = 0; i < 3; ++i)
          for (int j = i; j < 3; ++j) {
            // A G itself is not symmetric, which largest_sym3 requires; L^T G L is, and has the
            // same eigenvalues. The loops fill m in the layout largest_sym3 reads.
            double v = 0.0;
            for (int p = 0; p < 3; ++p)
              for (int q = 0; q < 3; ++q) v += c[i][p] * gv(p, q) * c[j][q];
            m[k++] = v;
          }
        return largest_sym3(m);
      }
    }
  }
  // A stiffness of zeros, as load stores for absent slots, ends here and gives 0.
  return std::max(largest_sym3(a), 0.0) * largest_sym3(g);
}

}  // namespace

void section_values::load(int matno, bool with_viscous, bool density) {
  const mat_dba::section& sec = *mat_dba::psecs(matno).p;
  thick = sec.rprop(1);
  // The sixth power of the thickness, because side_eigen compares it with the sixth power of a
  // side's length.
  tlim = std::pow(thick * thick, 3);
  const int mt = sec.secty == 12 && sec.mtbas ? sec.mtbas->mtype : 0;
  closed = sec.secty == 12 && (mt == 1 || mt == 6 || (with_viscous && mt == 8));
  // A SHELL2 section bends with two or more layers, the others always.
  const bool bends = sec.secty != 12 || (sec.iprop.size() >= 1 && sec.iprop(1) > 1);
  if (closed) {
    const rvec& pe = sec.mtbas->prope;
    e = pe(1);
    nu = pe(2);
    rho = density ? pe(5) * ctrl_db::mscal : 1.0;
    c = e / rho / (1.0 - nu * nu);
    rhos = rho * thick;
    bend = bends ? 0.9 * c * thick * thick : 0.0;
    return;
  }
  double rt = 0.75 * thick;  // unit density over the reduced thickness
  if (density)
    rt = sec.secty == 12 ? 0.75 * sec.mtbas->prope(5) * thick * ctrl_db::mscal : 0.75 * sec.rprop(5) * ctrl_db::mscal;
  // Undoes the 0.75, so that rhos is the full surface density, while the k coefficients below are
  // divided by the reduced rt and come out a third larger.
  rhos = rt / 0.75;
  if (sec.secty == 12) {
    k11 = sec.rprop(5) / rt;
    k22 = sec.rprop(7) / rt;
    k12 = 2.0 * (sec.rprop(6) + sec.rprop(8)) / rt;
  } else {
    k11 = sec.rprop(6) / rt;
    k22 = sec.rprop(9) / rt;
    k12 = 2.0 * (sec.rprop(7) + sec.rprop(11)) / rt;
  }
  // amem and bend keep whatever an earlier load left in them, so a per-side section meant for
  // patch_bound must be loaded with density true; slum keeps a second section_values for this.
  if (!density) return;  // the scaled masses need no more
  // The membrane and bending stiffness of the patch bound, 0 where the
  // section holds no slot for them.
  const int nr = int(sec.rprop.size());
  auto rp = [&](int k) { return k <= nr ? sec.rprop(k) : 0.0; };
  double dben[6];
  if (sec.secty == 12) {
    const double am[6] = {rp(5), rp(6), 0.0, rp(7), 0.0, rp(8)};
    const double db[6] = {rp(9), rp(10), 0.0, rp(11), 0.0, rp(12)};
    std::copy(am, am + 6, amem);
    std::copy(db, db + 6, dben);
  } else {
    for (int i = 0; i < 6; ++i) {
      amem[i] = rp(6 + i);
      dben[i] = rp(12 + i);
    }
  }
  // 10.8 is 12 times the 0.9 of the closed form: an isotropic layer with nu = 0 has bending
  // stiffness E t^3 / 12, and over rho t this gives 0.9 c t^2 again.
  bend = bends && rhos > 0.0 ? 10.8 * std::max(largest_sym3(dben), 0.0) / rhos : 0.0;
}

// Leaves amem, tlim and the k coefficients untouched; with closed set, patch_bound does not read
// amem.
void section_values::load_closed(int matno) {
  const mat_dba::section& sec = *mat_dba::psecs(matno).p;
  thick = sec.rprop(1);
  closed = true;
  const rvec& pe = sec.mtbas->prope;
  e = pe(1);
  nu = pe(2);
  rho = pe(5) * ctrl_db::mscal;
  c = e / rho / (1.0 - nu * nu);
  rhos = rho * thick;
  bend = sec.iprop.size() >= 1 && sec.iprop(1) > 1 ? 0.9 * c * thick * thick : 0.0;
}

double unit_normal(const double* const* v, double* n) {
  double u[3], w[3];
  for (int d = 0; d < 3; ++d) {
    u[d] = v[1][d] - v[0][d];
    w[d] = v[2][d] - v[0][d];
  }
  n[0] = u[1] * w[2] - u[2] * w[1];
  n[1] = u[2] * w[0] - u[0] * w[2];
  n[2] = u[0] * w[1] - u[1] * w[0];
  const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // A triangle without area gets a zero normal and the return value 0 instead of a division by
  // zero.
  for (int d = 0; d < 3; ++d) n[d] = l > 0.0 ? n[d] / l : 0.0;
  return l;
}

void split_masses(double mem, double bend, const double* n, double* d) {
  // Taken before bend is raised, so the fallback at the end uses the bound exactly as the caller
  // gave it.
  const double scalar = mem + bend;
  bend = std::max(bend, 0.01 * mem);
  const double k = mem - bend;
  const double l1 = std::abs(n[0]) + std::abs(n[1]) + std::abs(n[2]);
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double a = std::abs(n[i]);
    // With mem = 10, bend = 1 and n = (0, 0, 1), k is 9 and d becomes (10, 10, 1). With n equally
    // inclined to the three axes each entry is 10 - 3 + 6 = 13; their sum 39 is not below 33, so
    // all three become 11.
    d[i] = mem - k * a * a + k * a * (l1 - a);
    sum += d[i];
  }
  // A bending bound at or above the membrane's makes k zero or negative, where the row-sum formula
  // no longer holds. The negated comparisons also send a NaN to the scalar.
  if (!(k > 0.0) || !(sum < 3.0 * scalar))
    for (int i = 0; i < 3; ++i) d[i] = scalar;
}

double patch_bound(const section_values& s, const double* eigen, const double* const* v, const double* t1,
                   double* bending) {
  double n[3];
  const double area2 = unit_normal(v, n);
  double lmax2 = 0.0;  // the longest side, squared
  for (int k = 0; k < 3; ++k) {
    double l2 = 0.0;
    for (int d = 0; d < 3; ++d) l2 += (v[(k + 1) % 3][d] - v[k][d]) * (v[(k + 1) % 3][d] - v[k][d]);
    lmax2 = std::max(lmax2, l2);
  }
  // Twice the area over the longest side is the smallest height: sides 3, 4, 5 give 144 / 25 =
  // 5.76, a height of 2.4.
  const double h2 = area2 * area2 / lmax2;  // the smallest height, squared

  const double est = std::max({eigen[0], eigen[1], eigen[2]});
  double mem = 1.5 * est;
  if (!s.closed && t1) {
    // The triangle in its current plane, first axis along t1: the gradients
    // (dx, dy) of its shape functions and G = sum of B B^T.
    double e1[3], e2[3];
    const double l1 = std::sqrt(t1[0] * t1[0] + t1[1] * t1[1] + t1[2] * t1[2]);
    for (int d = 0; d < 3; ++d) e1[d] = t1[d] / l1;
    e2[0] = n[1] * e1[2] - n[2] * e1[1];
    e2[1] = n[2] * e1[0] - n[0] * e1[2];
    e2[2] = n[0] * e1[1] - n[1] * e1[0];
    double p[3], q[3];
    for (int i = 0; i < 3; ++i) {
      p[i] = q[i] = 0.0;
      for (int d = 0; d < 3; ++d) {
        p[i] += (v[i][d] - v[0][d]) * e1[d];
        q[i] += (v[i][d] - v[0][d]) * e2[d];
      }
    }
    const double det = (p[1] - p[0]) * (q[2] - q[0]) - (p[2] - p[0]) * (q[1] - q[0]);
    double gxx = 0.0, gyy = 0.0, gxy = 0.0;
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3, k = (i + 2) % 3;
      const double dx = (q[j] - q[k]) / det, dy = (p[k] - p[j]) / det;
      gxx += dx * dx;
      gyy += dy * dy;
      gxy += dx * dy;
    }
    // B B^T for the strains (xx, yy, xy), in the layout of amem. The right triangle with unit legs
    // along the axes gives (2, 0, 1, 2, 1, 4).
    const double g[6] = {gxx, 0.0, gxy, gyy, gxy, gxx + gyy};
    // A third of the element's mass at each vertex makes its eigenvalue 3 lambda(A G) / rhos, and
    // half of that is the 1.5 here. The side estimate stays as a lower limit.
    mem = s.rhos > 0.0 ? std::max(est, 1.5 * largest_product(s.amem, g) / s.rhos) : est;
  }
  if (bending) *bending = s.bend / (h2 * h2);
  return mem + s.bend / (h2 * h2);
}

void closed_eigen(const section_values& s, const double* x1, const double* x2, const double* x3, double* eigen,
                  double& r, double& a, double& h, bool density) {
  double u[3], v[3];
  for (int d = 0; d < 3; ++d) {
    u[d] = x2[d] - x1[d];
    v[d] = x3[d] - x2[d];
  }
  a = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  const double b = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / a;
  h = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] - b * b);
  const double ah2 = (a * h) * (a * h);
  // r uses the vertex positions alone, so delt may call this for a per-side section just to get r
  // and discard the eigenvalues.
  r = (h * h + b * b + a * b + a * a) / ah2;
  const double a2 = a * a, b2 = b * b, h2 = h * h;
  // The radicand is s^2 (ah)^4 >= 0; rounding can take it just below 0 (an
  // equilateral triangle with nu = 0).
  const double sq = std::sqrt(std::max(0.0, 2.0 * a2 * a * b - a2 * h2 + a2 * a2 + h2 * h2 + b2 * b2 +
                                                3.0 * s.nu * s.nu * a2 * h2 + 2.0 * a * b * h2 + 3.0 * a2 * b2 +
                                                2.0 * a * b2 * b + 2.0 * b2 * h2)) /
                    ah2;
  // s.c already contains the density s was loaded with, so the density argument, which acts on the
  // third eigenvalue only, must agree with that load.
  eigen[0] = (r - sq) * s.c;
  eigen[1] = (r + sq) * s.c;
  eigen[2] = r * s.e / (density ? s.rho : 1.0) / (1.0 + s.nu);
}

void side_eigen(const section_values& s, const double* t1, const double* t2, const double* const* v, double* eigen) {
  constexpr int pairs[3][2] = {{3, 2}, {1, 3}, {2, 1}};  // side k runs from its first to its second vertex
  for (int k = 0; k < 3; ++k) {
    const double* p = v[pairs[k][0] - 1];
    const double* q = v[pairs[k][1] - 1];
    double s1 = 0.0, s2 = 0.0;
    for (int d = 0; d < 3; ++d) {
      const double dd = p[d] - q[d];
      s1 += t1[d] * dd;
      s2 += t2[d] * dd;
    }
    const double q3 = std::pow(s1 * s1 + s2 * s2, 3);
    // Fourth powers over a sixth power leave one over length squared: k11 = 8 and a side of length
    // 2 along t1 give 8 * 16 / 64 = 2.
    double lam = (s.k11 * s1 * s1 * s1 * s1 + s.k12 * s1 * s1 * s2 * s2 + s.k22 * s2 * s2 * s2 * s2) / q3;
    // Multiplies by about (thickness / side)^2: thickness 2 and side 1 compare 1 with 64 and raise
    // lam fourfold.
    if (q3 < s.tlim) lam = lam * s.thick * s.thick / std::pow(q3, 0.3333);
    eigen[k] = lam;
  }
}

double shortest_side2(const double* x1, const double* x2, const double* x3) {
  const double* v[3] = {x1, x2, x3};
  double m = std::numeric_limits<double>::max();
  for (int k = 0; k < 3; ++k) {
    const double* p = v[k];
    const double* q = v[(k + 1) % 3];
    double l2 = 0.0;
    for (int d = 0; d < 3; ++d) l2 += (q[d] - p[d]) * (q[d] - p[d]);
    // A collapsed side is passed over, since a zero would become the minimum of the whole set.
    if (l2 > 0.0) m = std::min(m, l2);
  }
  return m;
}

void reference_length(const double* short2, int n) {
  double xmin = 9.9e9, xmax = 0.0;
  for (int i = 0; i < n; ++i) {
    xmin = std::min(xmin, short2[i]);
    xmax = std::max(xmax, short2[i]);
  }
  // From here to the square root below, rleng holds a squared length.
  ctrl_db::rleng = xmin;
  ctrl_db::rlengmininplane = std::sqrt(xmin);
  ctrl_db::rlengmaxinplane = std::sqrt(xmax);
  // Nearly equal sides keep the minimum as reference; the bins would divide by a range close to
  // zero.
  if (xmax - xmin > 1.0e-9) {
    int bins[11] = {};
    for (int i = 0; i < n; ++i) {
      const int b = int(std::ceil((short2[i] - xmin) * 10.0 / (xmax - xmin)));
      ++bins[std::clamp(b, 0, 10)];  // rounding may give 11 for the largest value
    }
    int p = 1;
    // p - 1 is the index of the fullest bin, the lower one on a tie. Squared sides 1, 2, 2, 5 fall
    // in bins 0, 3, 3, 10, so p = 4 and the squared reference is 1 + 0.064 * 4 * 4 = 2.024.
    for (int b = 1; b <= 10; ++b)
      if (bins[b] > bins[p - 1]) p = b + 1;
    ctrl_db::rleng = xmin + 0.064 * p * (xmax - xmin);
  }
  ctrl_db::rleng = std::sqrt(ctrl_db::rleng);
  ctrl_db::rleng_derived = true;
  const std::string line = "     Reference side length:  rleng = " + fmt::EN(ctrl_db::rleng * 1000.0, 13, 4) + " mm";
  fio::screen(line);
  wline(58, line);
}

// The same two cases as in section_values::load, where rprop(5) of the other sections is already
// per unit area, but without the factor mscal.
double surface_density(int matno) {
  const mat_dba::section& sec = *mat_dba::psecs(matno).p;
  return sec.secty == 12 ? sec.mtbas->prope(5) * sec.rprop(1) : sec.rprop(5);
}

double base_surface_density(int matno) {
  const mat_dba::section& sec = *mat_dba::psecs(matno).p;
  return sec.mtbas->prope(5) * sec.rprop(1);
}

void scale_element(double r, const int* n, double* eigen) {
  // For a right triangle with equal legs L, r is 2 / L^2 and the factor is (rleng / L)^2: legs of
  // half the reference length give 4. The cap comes before the 2.5, so a thick sheet can reach
  // 160.
  double emscf = std::min(r * ctrl_db::rleng * ctrl_db::rleng / 2.0, 64.0);
  if (ctrl_db::thick_sheet) emscf *= 2.5;
  double fmin = std::numeric_limits<double>::max();
  for (int i = 0; i < 3; ++i) {
    // Factors are only ever raised, and only by more than half, so small changes of shape do not
    // alter the masses at each call.
    if (emscf > 1.5 * npo_db::emsca(n[i])) {
      npo_db::emsca(n[i]) = emscf;
      ctrl_db::upd_aemsc = true;
    }
    // The least scaled vertex limits the gain of the element. Vertices are shared, so the result
    // depends on which neighbours were treated earlier.
    fmin = std::min(fmin, npo_db::emsca(n[i]));
  }
  // Four entries are divided, the patch bound included, so the caller's array must hold four.
  for (int i = 0; i < 4; ++i) eigen[i] /= fmin;
}

}  // namespace vosk::rf_time_step
