#include "auxil/rotation_helpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "auxil/vector_helpers.h"

namespace vosk {

namespace {

constexpr double pi = std::numbers::pi;

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void sub3(const double* a, const double* b, double* r) {  // r = a - b
  r[0] = a[0] - b[0];
  r[1] = a[1] - b[1];
  r[2] = a[2] - b[2];
}

// Rotation to a triangle's frame from a direction pair: m(i, j) = t_i . p_j.
void frame_products(const double* t1, const double* t2, const double* p1, const double* p2, double* m) {
  m[0] = dot3(t1, p1);
  m[1] = dot3(t2, p1);
  m[2] = dot3(t1, p2);
  m[3] = dot3(t2, p2);
}

}  // namespace

bool nonear(const double* px, const double* x, int ndime, double toli) {
  for (int i = 0; i < ndime; ++i) {
    const double a = x[i], b = x[ndime + i], c = x[2 * ndime + i];
    const double lo = std::min({a, b, c}), hi = std::max({a, b, c});
    if (px[i] < lo - toli || px[i] > hi + toli) return true;
  }
  return false;
}

double anguv(const double* u, const double* v, const double* n) {
  double uu[3] = {u[0], u[1], u[2]}, vv[3] = {v[0], v[1], v[2]}, nn[3] = {n[0], n[1], n[2]};
  double l;
  vecuni(3, uu, l);
  vecuni(3, vv, l);
  vecuni(3, nn, l);
  const double a = std::acos(std::clamp(dot3(uu, vv), -1.0, 1.0));
  double w[3];
  vecpro(nn, uu, w);
  return dot3(w, vv) < 0.0 ? -a : a;
}

double hmin(const double* x) {
  const double* p[4] = {x, x + 3, x + 6, x + 9};
  double a[3], b[3], c[3], w[3];
  sub3(p[1], p[0], a);
  sub3(p[2], p[0], b);
  sub3(p[3], p[0], c);
  vecpro(a, b, w);
  const double vol = dot3(w, c) / 6.0;
  static constexpr int faces[4][3] = {{0, 1, 2}, {1, 2, 3}, {0, 3, 1}, {0, 2, 3}};
  double h = 0.0;
  for (int f = 0; f < 4; ++f) {
    sub3(p[faces[f][1]], p[faces[f][0]], a);
    sub3(p[faces[f][2]], p[faces[f][0]], b);
    vecpro(a, b, w);
    const double area = vmodul(3, w) / 2.0;
    const double hf = 3.0 * vol / area;
    h = f == 0 ? hf : std::min(h, hf);
  }
  return h;
}

void triangle_frame(const double* x, double* t1, double* t2, double* n) {
  double l;
  sub3(x + 3, x, t1);
  vecuni(3, t1, l);
  double d[3];
  sub3(x + 6, x + 3, d);
  const double p = dot3(d, t1);
  for (int i = 0; i < 3; ++i) t2[i] = d[i] - p * t1[i];
  vecuni(3, t2, l);
  vecpro(t1, t2, n);
}

void rotma(const double* cda, const double* cdb, double* r) {
  double a1[3], a2[3], an[3], b1[3], b2[3], bn[3];
  triangle_frame(cda, a1, a2, an);
  triangle_frame(cdb, b1, b2, bn);
  frame_products(a1, a2, b1, b2, r);
}

void rotmaed2(const double* cdlfe, const double* cdrge, const double* cdnwe, double* rlft, double* rrgt) {
  // New triangle: its frame against the direction from vertex 1 to the
  // middle of the opposite side.
  double t1[3], t2[3], n[3];
  triangle_frame(cdnwe, t1, t2, n);
  double tn1[3], tn2[3], l;
  for (int i = 0; i < 3; ++i) tn1[i] = (cdnwe[3 + i] + cdnwe[6 + i]) / 2.0 - cdnwe[i];
  vecuni(3, tn1, l);
  vecpro(n, tn1, tn2);
  double am[4];
  frame_products(t1, t2, tn1, tn2, am);

  // A neighbour: its frame against its side from vertex 1 to vertex 3, turned
  // to run the same way as tn1; r = A B^T.
  auto neighbour = [&](const double* cd, double* r) {
    double s1[3], s2[3], sn[3];
    triangle_frame(cd, s1, s2, sn);
    double d[3], e[3], dl;
    sub3(cd + 6, cd, d);
    vecuni(3, d, dl);
    if (dot3(d, tn1) <= 0.0)
      for (double& v : d) v = -v;
    vecpro(sn, d, e);
    double bm[4];
    frame_products(s1, s2, d, e, bm);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) r[i + 2 * j] = am[i] * bm[j] + am[i + 2] * bm[j + 2];
  };
  neighbour(cdlfe, rlft);
  neighbour(cdrge, rrgt);
}

void rotst2(double* sigma, const double* r) {
  const double a = r[0], c = r[1], b = r[2], d = r[3];  // r(1,1), r(2,1), r(1,2), r(2,2)
  const double s11 = sigma[0], s22 = sigma[1], s12 = sigma[2];
  sigma[0] = a * a * s11 + 2.0 * a * b * s12 + b * b * s22;
  sigma[1] = c * c * s11 + 2.0 * c * d * s12 + d * d * s22;
  sigma[2] = a * c * s11 + (a * d + b * c) * s12 + b * d * s22;
}

void eige17(const double* stran, double& r1, double& r2, double* lb) {
  const double d = (stran[0] - stran[1]) / 2.0;
  const double c = (stran[0] + stran[1]) / 2.0;
  const double r = std::sqrt(d * d + stran[2] * stran[2]);
  lb[0] = c + r;
  lb[1] = c - r;
  if (r > 0.0) {
    const double th = std::atan2(stran[2], d);
    r1 = std::cos(th / 2.0);
    r2 = std::sin(th / 2.0);
  } else {
    r1 = 1.0;
    r2 = 0.0;
  }
}

void angeul(const double* romtx, double* angls, bool rad) {
  auto r = [romtx](int i, int j) { return romtx[(j - 1) * 3 + (i - 1)]; };
  double alpha, beta, gamma;
  const double r33 = r(3, 3);
  if (r33 > -1.0 && r33 < 1.0)
    beta = std::acos(r33);
  else if (r33 <= -1.0)
    beta = pi;
  else
    beta = 0.0;

  if (beta == 0.0) {
    alpha = 0.0;
  } else if (std::abs(r(2, 3)) < 1.0e-12) {
    alpha = r(1, 3) <= 0.0 ? -pi / 2.0 : pi / 2.0;
  } else {
    alpha = std::atan(-r(1, 3) / r(2, 3));
    if (r(2, 3) > 0.0) alpha += pi;
  }

  const double ca = std::cos(alpha), sa = std::sin(alpha);
  const double c = r(1, 1) * ca + r(2, 1) * sa;
  const double s = -r(1, 2) * ca - r(2, 2) * sa;
  if (std::abs(c) < 1.0e-12) {
    gamma = s <= 0.0 ? -pi / 2.0 : pi / 2.0;
  } else {
    gamma = std::atan(s / c);
    if (c < 0.0) gamma += pi;
  }

  angls[0] = alpha;
  angls[1] = beta;
  angls[2] = gamma;
  if (!rad)
    for (int k = 0; k < 3; ++k) angls[k] *= degrees_per_radian;
}

namespace {

// Direction of the principal value lam of the deviator d(3, 3): (d - lam I) v
// = 0 solved with one component fixed at 1 from the first 2x2 minor whose
// determinant exceeds 1e-8 (rows and columns 1-2, then 2-3, then 1-3). When
// none does (a repeated value, or a tensor so small that every minor falls
// under the threshold), the largest cross product of two rows of d - lam I
// serves: it is the null direction whenever that matrix has rank 2. Returns
// false when no direction is defined (rank below 2).
bool principal_direction(const double (&d)[3][3], double lam, double* v) {
  double a[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = d[i][j] - (i == j ? lam : 0.0);
  double l;
  const double det12 = a[0][0] * a[1][1] - a[0][1] * a[1][0];
  if (std::abs(det12) > 1.0e-8) {
    v[2] = 1.0;
    v[0] = (-a[0][2] * a[1][1] + a[0][1] * a[1][2]) / det12;
    v[1] = (-a[0][0] * a[1][2] + a[1][0] * a[0][2]) / det12;
    vecuni(3, v, l);
    return true;
  }
  const double det23 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  if (std::abs(det23) > 1.0e-8) {
    v[0] = 1.0;
    v[1] = (-a[1][0] * a[2][2] + a[1][2] * a[2][0]) / det23;
    v[2] = (-a[1][1] * a[2][0] + a[2][1] * a[1][0]) / det23;
    vecuni(3, v, l);
    return true;
  }
  const double det13 = a[0][0] * a[2][2] - a[0][2] * a[2][0];
  if (std::abs(det13) > 1.0e-8) {
    v[1] = 1.0;
    v[0] = (-a[0][1] * a[2][2] + a[0][2] * a[2][1]) / det13;
    v[2] = (-a[0][0] * a[2][1] + a[2][0] * a[0][1]) / det13;
    vecuni(3, v, l);
    return true;
  }
  double best = 0.0;
  const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (const auto& p : pairs) {
    double w[3];
    vecpro(a[p[0]], a[p[1]], w);
    const double m = vmodul(3, w);
    if (m > best) {
      best = m;
      for (int i = 0; i < 3; ++i) v[i] = w[i] / m;
    }
  }
  // Rank 2 only when the cross product is clearly above the rounding noise of
  // the matrix entries.
  double scale = 0.0;
  for (const auto& row : a)
    for (double x : row) scale = std::max(scale, std::abs(x));
  return best > 1.0e-10 * scale * scale;
}

// A unit vector orthogonal to the unit vector u: the first of the candidates
// that keeps a fair part of its length once its component along u is removed,
// else the global axis least aligned with u.
void orthogonal_to(const double* u, const double* const* cand, int ncand, double* w) {
  for (int k = 0; k < ncand; ++k) {
    const double* c = cand[k];
    const double len = vmodul(3, c);
    if (!(len > 0.0)) continue;
    const double p = dot3(c, u);
    for (int i = 0; i < 3; ++i) w[i] = c[i] - p * u[i];
    double l;
    vecuni(3, w, l);
    if (l > 0.1 * len) return;
  }
  int axis = 0;
  for (int i = 1; i < 3; ++i)
    if (std::abs(u[i]) < std::abs(u[axis])) axis = i;
  double e[3] = {0.0, 0.0, 0.0};
  e[axis] = 1.0;
  const double p = dot3(e, u);
  for (int i = 0; i < 3; ++i) w[i] = e[i] - p * u[i];
  double l;
  vecuni(3, w, l);
}

// The first candidate of non-zero length made unit, else the first axis.
void first_unit(const double* const* cand, int ncand, double* w) {
  for (int k = 0; k < ncand; ++k) {
    double l;
    for (int i = 0; i < 3; ++i) w[i] = cand[k][i];
    vecuni(3, w, l);
    if (l > 0.0) return;
  }
  w[0] = 1.0;
  w[1] = 0.0;
  w[2] = 0.0;
}

}  // namespace

void princi(int ndime, double* t, double* ll) {
  auto T = [t, ndime](int i, int j) -> double& { return t[(j - 1) * ndime + (i - 1)]; };
  auto L = [ll, ndime](int i, int j) -> double& { return ll[(j - 1) * ndime + (i - 1)]; };

  // 1. Deviator and its invariants.
  const double trace = T(1, 1) + T(2, 2) + T(3, 3);
  const double m = trace / 3.0;
  double d[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) d[i][j] = T(i + 1, j + 1);
  for (int i = 0; i < 3; ++i) d[i][i] -= m;
  const double j2 = d[0][1] * d[0][1] + d[0][2] * d[0][2] + d[1][2] * d[1][2] -
                    (d[0][0] * d[1][1] + d[0][0] * d[2][2] + d[1][1] * d[2][2]);
  const double j3 = d[0][0] * (d[1][1] * d[2][2] - d[1][2] * d[2][1]) -
                    d[0][1] * (d[1][0] * d[2][2] - d[1][2] * d[2][0]) +
                    d[0][2] * (d[1][0] * d[2][1] - d[1][1] * d[2][0]);
  const double r = std::sqrt(std::max(4.0 * j2 / 3.0, 0.0));

  // 2. A spherical tensor keeps its values and the previous directions.
  const bool spherical = trace != 0.0 ? r / std::abs(trace) < 1.0e-6 : r == 0.0;
  if (spherical) return;

  // 3. Deviatoric principal values, lam[0] >= lam[1] >= lam[2].
  const double phi = std::asin(std::clamp(-4.0 * j3 / (r * r * r), -1.0, 1.0));
  const double th = phi / 3.0;
  double lam[3] = {r * std::sin(th + 2.0 * pi / 3.0), r * std::sin(th), r * std::sin(th + 4.0 * pi / 3.0)};

  // 4. Directions of the first and third values, the second completing the
  // right-handed triad. The vector of the less separated value is made exactly
  // orthogonal to the other, so that a repeated value still gives an
  // orthonormal triad (some basis of the repeated plane).
  double v[3][3];
  const bool ok1 = principal_direction(d, lam[0], v[0]);
  const bool ok3 = principal_direction(d, lam[2], v[2]);
  const double prev1[3] = {L(1, 1), L(2, 1), L(3, 1)};
  const double prev2[3] = {L(1, 2), L(2, 2), L(3, 2)};
  const double prev3[3] = {L(1, 3), L(2, 3), L(3, 3)};
  if (!ok1 && !ok3) {
    // Nearly spherical, below the threshold of step 2: keep the previous axes
    // (made orthonormal).
    const double* c[3] = {prev1, prev2, prev3};
    first_unit(c, 3, v[0]);
    const double* c3[2] = {prev3, prev2};
    orthogonal_to(v[0], c3, 2, v[2]);
  } else if (!ok1) {
    const double* c[3] = {prev1, prev2, prev3};
    orthogonal_to(v[2], c, 3, v[0]);
  } else if (!ok3) {
    const double* c[3] = {prev3, prev2, prev1};
    orthogonal_to(v[0], c, 3, v[2]);
  } else if (lam[0] - lam[1] >= lam[1] - lam[2]) {
    const double* c[1] = {v[2]};
    double w[3];
    orthogonal_to(v[0], c, 1, w);
    for (int i = 0; i < 3; ++i) v[2][i] = w[i];
  } else {
    const double* c[1] = {v[0]};
    double w[3];
    orthogonal_to(v[2], c, 1, w);
    for (int i = 0; i < 3; ++i) v[0][i] = w[i];
  }
  vecpro(v[2], v[0], v[1]);

  auto rotate_triad = [&](int k0, int k1, int k2, bool reverse) {
    double nv[3][3], nl[3];
    const int ord[3] = {k0, k1, k2};
    for (int k = 0; k < 3; ++k) {
      nl[k] = lam[ord[k]];
      for (int i = 0; i < 3; ++i) nv[k][i] = reverse ? -v[ord[k]][i] : v[ord[k]][i];
    }
    for (int k = 0; k < 3; ++k) {
      lam[k] = nl[k];
      for (int i = 0; i < 3; ++i) v[k][i] = nv[k][i];
    }
  };

  // 5. Follow the previous first direction.
  const double c1 = dot3(v[0], prev1), c2 = dot3(v[1], prev1), c3 = dot3(v[2], prev1);
  if (std::abs(c3) > std::abs(c1) && std::abs(c3) > std::abs(c2))
    rotate_triad(2, 0, 1, c3 <= 0.0);
  else if (std::abs(c2) > std::abs(c1))
    rotate_triad(1, 2, 0, c2 <= 0.0);

  // 6. Follow the previous second direction.
  const double d2 = dot3(v[1], prev2), d3 = dot3(v[2], prev2);
  if (std::abs(d2) < std::abs(d3)) {
    std::swap(lam[1], lam[2]);
    double a[3], b[3];
    for (int i = 0; i < 3; ++i) {
      a[i] = v[1][i];
      b[i] = v[2][i];
    }
    for (int i = 0; i < 3; ++i) {
      if (d3 > 0.0) {
        v[1][i] = b[i];
        v[2][i] = -a[i];
      } else {
        v[1][i] = -b[i];
        v[2][i] = a[i];
      }
    }
  }

  // 7. Store.
  for (int k = 0; k < 3; ++k) {
    T(k + 1, k + 1) = lam[k] + m;
    for (int i = 0; i < 3; ++i) L(i + 1, k + 1) = v[k][i];
  }
}

}  // namespace vosk
