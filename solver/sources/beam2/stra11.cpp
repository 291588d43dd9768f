// Strain and bending measures of a BEAM2 element and their derivatives by
// the coordinates of its four line slots.
//
// The bending measure of a side is the change of the angle across it,
// times the stiffness weight of a neighbour, or twice the change of the
// angle between the element and a clamped direction or the rotation of a
// branching node; curv(1) at a point is twice the shape-weighted mean of
// the two side measures over the current length, so that the squared
// stretch of a layer at z is pff(1) + z curv(1).
#include <cmath>

#include "beam2/ele11_db.h"

namespace vosk::ele11_db {

void stra11(int ntype, int ngaus, const slots4& x, const nodei* ni, const nodei* nd, const std::array<bool, 2>& fix,
            const std::array<int, 4>& ln, const std::array<double, 3>& l0, std::array<std::array<double, 4>, 2>& cab,
            const pair2& r0, std::array<double, 3>& lambd, pair2& pff, pair2& curv, double* t, double* n,
            const pair2& sh) {
  t[0] = x[2][0] - x[1][0];
  t[1] = x[2][1] - x[1][1];
  const double l = std::sqrt(t[0] * t[0] + t[1] * t[1]);
  lambd[0] = l / l0[1];
  t[0] /= l;
  t[1] /= l;
  n[0] = -t[1];
  n[1] = t[0];

  // Side 1 (node 2).
  std::array<double, 4>& c1 = cab[0];
  if (ln[0] < 0) {
    const double phi = atan3(t[1], t[0], c1[0]);
    c1[1] = 2.0 * lambd[0] / l0[1];
    c1[2] = 2.0 * (ni->ba - phi);
  } else if (ln[0] > 0) {
    double t1[2] = {x[1][0] - x[0][0], x[1][1] - x[0][1]};
    const double lt = std::sqrt(t1[0] * t1[0] + t1[1] * t1[1]);
    t1[0] /= lt;
    t1[1] /= lt;
    c1[1] = 1.0 / lt;
    c1[2] = atan3(t[0] * t1[1] - t[1] * t1[0], t[0] * t1[0] + t[1] * t1[1], c1[0]) * c1[3];
  } else if (fix[0]) {
    const double phi = atan3(t[1], t[0], c1[0]);
    c1[1] = 2.0 * lambd[0] / l0[1];
    c1[2] = -2.0 * phi;
  } else {
    c1[2] = 0.0;
  }

  // Side 2 (node 3).
  std::array<double, 4>& c2 = cab[1];
  if (ln[3] < 0) {
    const double phi = atan3(t[1], t[0], c2[0]);
    c2[1] = 2.0 * lambd[0] / l0[1];
    c2[2] = 2.0 * (phi - nd->ba);
  } else if (ln[3] > 0) {
    double t2[2] = {x[3][0] - x[2][0], x[3][1] - x[2][1]};
    const double lt = std::sqrt(t2[0] * t2[0] + t2[1] * t2[1]);
    t2[0] /= lt;
    t2[1] /= lt;
    c2[1] = 1.0 / lt;
    c2[2] = atan3(t2[0] * t[1] - t2[1] * t[0], t[0] * t2[0] + t[1] * t2[1], c2[0]) * c2[3];
  } else if (fix[1]) {
    const double phi = atan3(t[1], t[0], c2[0]);
    c2[1] = 2.0 * lambd[0] / l0[1];
    c2[2] = 2.0 * phi;
  } else {
    c2[2] = 0.0;
  }

  const double k1 = lambd[0] / l0[1] * c1[2], k2 = lambd[0] / l0[1] * c2[2];
  double w = 0.0;
  for (int g = 0; g < ngaus; ++g) {
    const std::array<double, 2>& s = sh[std::size_t(g)];
    std::array<double, 2>& p = pff[std::size_t(g)];
    std::array<double, 2>& c = curv[std::size_t(g)];
    p[0] = lambd[0] * lambd[0];
    c[0] = 2.0 * (s[0] * k1 + s[1] * k2);
    switch (ntype) {
      case 1:
        w += 1.0 / std::sqrt(lambd[0]);
        break;
      case 2:
        p[1] = 1.0;
        c[1] = 0.0;
        w += 1.0;
        break;
      case 3: {
        const double r = s[0] * x[1][0] + s[1] * x[2][0];
        const double ri = r0[std::size_t(g)][0];
        p[1] = (r / ri) * (r / ri);
        c[1] = -2.0 * r * (t[1] - r0[std::size_t(g)][1]) / (ri * ri);
        w += r / ri;
        break;
      }
      default:
        break;
    }
  }
  // One point: the variation of the measure along the element, for the
  // stabilisation.
  if (ngaus == 1) curv[1][0] = k2 - k1;
  lambd[2] = w / ngaus;
  lambd[1] = 1.0 / (lambd[0] * lambd[2]);
}

void bmem11(int ntype, double l0, double r0, const std::array<double, 3>& lb, const double* t, bmem_t& b,
            const std::array<double, 2>& sh) {
  const double c = lb[0] / l0;
  for (int i = 0; i < 2; ++i) {
    b[0][0][std::size_t(i)] = -c * t[i];
    b[0][1][std::size_t(i)] = c * t[i];
  }
  if (ntype == 2) {
    b[1] = {};
  } else if (ntype == 3) {
    b[1][0] = {sh[0] * lb[2] / r0, 0.0};
    b[1][1] = {sh[1] * lb[2] / r0, 0.0};
  }
}

void bfle11(int ntype, const std::array<int, 2>& fixit, const std::array<double, 3>& l0,
            const std::array<double, 2>& r0, const std::array<double, 3>& lb, const double* t, const double* n,
            const slots4& x, const std::array<std::array<double, 4>, 2>& cab, const std::array<double, 2>& sh,
            bfle_t& b, int g, bfle_ends& bn) {
  const double e = 1.0 / l0[1];
  const double l = l0[1] * lb[0];
  if (g == 1) {
    bn = {};
    // Side 1 (node 2).
    const double f1 = cab[0][3] * e * lb[0];
    const double e2c1 = e * e * cab[0][2];
    if (fixit[0] == 0) {
      // The unit normal of the neighbour beyond node 2.
      const double nl[2] = {-(x[1][1] - x[0][1]) * cab[0][1], (x[1][0] - x[0][0]) * cab[0][1]};
      for (int i = 0; i < 2; ++i) {
        bn[0][0][std::size_t(i)] = -f1 * cab[0][1] * nl[i];
        bn[0][1][std::size_t(i)] = f1 * cab[0][1] * nl[i] - e2c1 * t[i] + f1 / l * n[i];
        bn[0][2][std::size_t(i)] = e2c1 * t[i] - f1 / l * n[i];
      }
    } else if (fixit[0] >= 2) {
      for (int i = 0; i < 2; ++i) {
        bn[0][1][std::size_t(i)] = e * cab[0][1] * n[i] - e2c1 * t[i];
        bn[0][2][std::size_t(i)] = -bn[0][1][std::size_t(i)];
      }
    }
    // Side 2 (node 3).
    const double f2 = cab[1][3] * e * lb[0];
    const double e2c2 = e * e * cab[1][2];
    if (fixit[1] == 0) {
      const double nr[2] = {-(x[3][1] - x[2][1]) * cab[1][1], (x[3][0] - x[2][0]) * cab[1][1]};
      for (int i = 0; i < 2; ++i) {
        bn[1][1][std::size_t(i)] = -(e2c2 * t[i] + f2 / l * n[i]);
        bn[1][2][std::size_t(i)] = e2c2 * t[i] + f2 / l * n[i] + f2 * cab[1][1] * nr[i];
        bn[1][3][std::size_t(i)] = -f2 * cab[1][1] * nr[i];
      }
    } else if (fixit[1] >= 2) {
      for (int i = 0; i < 2; ++i) {
        bn[1][1][std::size_t(i)] = -e * cab[1][1] * n[i] - e2c2 * t[i];
        bn[1][2][std::size_t(i)] = -bn[1][1][std::size_t(i)];
      }
    }
  }

  if (g == 0) {
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < 2; ++i) b[0][std::size_t(k)][std::size_t(i)] = bn[1][std::size_t(k)][std::size_t(i)] -
                                                                          bn[0][std::size_t(k)][std::size_t(i)];
    return;
  }
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 2; ++i)
      b[0][std::size_t(k)][std::size_t(i)] =
          sh[0] * bn[0][std::size_t(k)][std::size_t(i)] + sh[1] * bn[1][std::size_t(k)][std::size_t(i)];
  b[1] = {};
  if (ntype == 3) {
    const double r02 = r0[0] * r0[0];
    const double d = (t[1] - r0[1]) / r02;
    const double c = (sh[0] * x[1][0] + sh[1] * x[2][0]) * t[0] / (r02 * l);
    b[1][1] = {-d * sh[0] + c * n[0], c * n[1]};
    b[1][2] = {-d * sh[1] - c * n[0], -c * n[1]};
  }
}

}  // namespace vosk::ele11_db
