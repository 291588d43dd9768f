// The TETRA force tests: a deck of materials and sections read by the
// material input, blocks of tetrahedra with their geometry, homogeneous
// deformations of the current coordinates, and the independent pieces the
// expected values are worked out with (the deformation gradient of a
// tetrahedron from its edges, the logarithmic strain by Jacobi rotations,
// central differences of an energy).
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "tetra/ele04_db.h"
#include "tetra_fixture.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

namespace vosk::testkit {

using mat3 = std::array<std::array<double, 3>, 3>;  // m[i][j], row i column j

// Sections 1 to 11: 1 elastic type 1 (E 210000, nu 0.3); 2 Mises type 1
// (yield 200, H 1000); 3 orthotropic type 5; 4 neo-Hooke rubber (C10 0.5,
// COMPRE 0.1); 5 damage type 7 (E 1000, nu 0.25, SIGAS 100); 6 the composite
// of type 92 (matrix 10 of type 7 elastic, E 1000, nu 0.25, fraction 3;
// fibre 11 of type 1 elastic, E 50000, fraction 1); 7 two equal layers of
// the damage material and of a stiffer damage material 12 (E 2000), MINSTR
// 2^-6 + 2^-14; 8 the same with MINSTR 0.015; 9 a layer of the orthotropic material
// at 0 degrees and one of the damage material; 10 the same with the
// orthotropic layer at 90 degrees; 11 elastic type 1 with nu 0 (E 1000).
inline const std::string tetra_deck =
    "MATERIAL\n"
    "DEFINITION: MATNO = 1, MATYPE = 1\n"
    "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n"
    "DEFINITION: MATNO = 2, MATYPE = 1, MISES, IHLINE\n"
    "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n"
    "UNIAX = 200, HARDS = 1000\n"
    "DEFINITION: MATNO = 3, MATYPE = 5, ELASTI\n"
    "E1 200000 E2 100000 E3 50000 NU12 0.3 NU13 0.2 NU23 0.25 /\n"
    "G12 40000 G13 30000 G23 20000 DENS 1E-9\n"
    "DEFINITION: MATNO = 4, MATYPE = 6, ELASTI\n"
    "HYPERE NEOHOO\nDENS 2 C10 0.5 COMPRE 0.1\n"
    "DEFINITION: MATNO = 5, MATYPE = 7\nYOUNG 1000 POISS 0.25 DENS 1\nSIGAS 100 ENE 2 GDTEN 5\n"
    "DEFINITION: MATNO = 10, MATYPE = 7, ELASTI\nYOUNG 1000 POISS 0.25 DENS 1\n"
    "DEFINITION: MATNO = 11, MATYPE = 1, ELASTI\nYOUNG 50000 POISS 0.2 DENS 3\n"
    "DEFINITION: MATNO = 9, MATYPE = 92\nMMATER 10 MFRACT 3 FMATER 11 FFRACT 1\n"
    "DEFINITION: MATNO = 12, MATYPE = 7\nYOUNG 2000 POISS 0.25 DENS 1\nSIGAS 100 ENE 2 GDTEN 5\n"
    "DEFINITION: MATNO = 13, MATYPE = 1\nYOUNG = 1000, POISS = 0.0, DENS = 2.0\n"
    "END_MATERIAL\n"
    "SECTION\n"
    "DEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\n"
    "DEFINITION: SECNO = 2, SECTYP = SOLID\nNUMAT = 2\n"
    "DEFINITION: SECNO = 3, SECTYP = SOLID\nNUMAT = 3\n"
    "DEFINITION: SECNO = 4, SECTYP = SOLID\nNUMAT = 4\n"
    "DEFINITION: SECNO = 5, SECTYP = SOLID\nNUMAT = 5\n"
    "DEFINITION: SECNO = 6, SECTYP = SOLID\nNUMAT = 9\n"
    "DEFINITION: SECNO = 7, SECTYP = SOLID\nTHICK 0 NLAYR 2 MINSTR 0.01568603515625\nNUMAT 5 THICKL 1\nNUMAT 12 THICKL 1\n"
    "DEFINITION: SECNO = 8, SECTYP = SOLID\nTHICK 0 NLAYR 2 MINSTR 0.015\nNUMAT 5 THICKL 1\nNUMAT 12 THICKL 1\n"
    "DEFINITION: SECNO = 9, SECTYP = SOLID\nTHICK 0 NLAYR 2\nNUMAT 3 THICKL 1\nNUMAT 5 THICKL 1\n"
    "DEFINITION: SECNO = 10, SECTYP = SOLID\nTHICK 0 NLAYR 2\nNUMAT 3 THICKL 1 ANGLE 90\nNUMAT 5 THICKL 1\n"
    "DEFINITION: SECNO = 11, SECTYP = SOLID\nNUMAT = 13\n"
    "END_SECTION\n"
    "END_STRATEGY\n";

// The stiffness of the orthotropic material (E1 200000, E2 100000, E3
// 50000, nu12 0.3, nu13 0.2, nu23 0.25, G 40000, 30000, 20000), the inverse
// of its compliance worked out by hand.
constexpr double tx_c11 = 213793.10344827586, tx_c12 = 35862.068965517239, tx_c22 = 109241.37931034483;
constexpr double tx_c33 = 52689.655172413797, tx_c13 = 15172.413793103447, tx_c23 = 15448.275862068969;
// The damage materials: lambda and lambda + 2 mu of E 1000, nu 0.25.
constexpr double tx_lam7 = 400, tx_mod7 = 1200;

struct tetra_forces_fixture : ::testing::Test {
  std::unique_ptr<card_deck> deck;
  tetra_forces_fixture() { fresh(); }
  ~tetra_forces_fixture() override {
    gvar_db::updiv = true;
    gvar_db::elastic = false;
    gvar_db::newiv = false;
  }
  void fresh() {
    deck.reset();
    deck = std::make_unique<card_deck>(tetra_deck);
    read_materials();
    gvar_db::updiv = true;
    gvar_db::elastic = false;
    gvar_db::newiv = false;
  }
  // A block of cubes of six tetrahedra of section position sec (every
  // section is numbered as its position), its element geometry computed.
  // jiggle moves node n of the reference mesh by jiggle (sin 3n, sin 5n,
  // sin 7n) (a distorted mesh); the current coordinates are the reference.
  ele04_db::ele04_set& block(const tetra_block& b, int sec, bool nodvo = false, bool small = false,
                             double jiggle = 0.0) {
    b.make_nodes();
    for (int n = 1; n <= ctrl_db::npoin; ++n)
      for (int i = 1; i <= 3; ++i) npo_db::coord(i, n) += jiggle * std::sin((2 * i + 1) * n);
    npo_db::coora = npo_db::coord;
    ele04_db::ele04_set& s = tetra_set("BLOCK", b.elems, nodvo, sec);
    s.small = small;
    int istop = 0;
    ele04_db::gaus04(s.elems, npo_db::coord, istop, s.gauss, s.angdf, s.nodvo);
    return s;
  }
};

// x = f X + c for every node.
inline void deform(const mat3& f, const tpoint& c = {0, 0, 0}) {
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int i = 0; i < 3; ++i) {
      double v = c[std::size_t(i)];
      for (int j = 0; j < 3; ++j) v += f[std::size_t(i)][std::size_t(j)] * npo_db::coord(j + 1, n);
      npo_db::coora(i + 1, n) = v;
    }
}

inline mat3 stretch(double lx, double ly = 1.0, double lz = 1.0) {
  return {{{lx, 0, 0}, {0, ly, 0}, {0, 0, lz}}};
}

// The rotation by angle a about the unit axis u.
inline mat3 rotation(const tpoint& u, double a) {
  const double c = std::cos(a), s = std::sin(a), t = 1 - c;
  return {{{t * u[0] * u[0] + c, t * u[0] * u[1] - s * u[2], t * u[0] * u[2] + s * u[1]},
           {t * u[0] * u[1] + s * u[2], t * u[1] * u[1] + c, t * u[1] * u[2] - s * u[0]},
           {t * u[0] * u[2] - s * u[1], t * u[1] * u[2] + s * u[0], t * u[2] * u[2] + c}}};
}

inline mat3 mul(const mat3& a, const mat3& b) {
  mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}

inline mat3 transpose(const mat3& a) {
  mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = a[j][i];
  return r;
}

inline mat3 inverse(const mat3& a) {
  const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                     a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                     a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      r[i][j] = (a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1]) / det;
    }
  return r;
}

// The deformation gradient of a tetrahedron from its edges from vertex 1:
// F = [x2 - x1, x3 - x1, x4 - x1] [X2 - X1, X3 - X1, X4 - X1]^-1, with the
// vertices' reference and current positions X(n) and x(n).
inline mat3 edge_gradient(const std::array<tpoint, 4>& x0, const std::array<tpoint, 4>& x) {
  mat3 a{}, b{};
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) {
      a[i][k] = x[std::size_t(k + 1)][std::size_t(i)] - x[0][std::size_t(i)];
      b[i][k] = x0[std::size_t(k + 1)][std::size_t(i)] - x0[0][std::size_t(i)];
    }
  return mul(a, inverse(b));
}

// Eigenvalues w and orthonormal eigenvectors v (columns) of the symmetric
// a, by cyclic Jacobi rotations.
inline void jacobi(mat3 a, std::array<double, 3>& w, mat3& v) {
  v = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (int sweep = 0; sweep < 50; ++sweep) {
    const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    if (off < 1e-30) break;
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        if (a[p][q] == 0.0) continue;
        const double th = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        const double t = (th >= 0 ? 1 : -1) / (std::abs(th) + std::sqrt(th * th + 1));
        const double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (int k = 0; k < 3; ++k) {
          const double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (int k = 0; k < 3; ++k) {
          const double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (int k = 0; k < 3; ++k) {
          const double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
  }
  for (int k = 0; k < 3; ++k) w[std::size_t(k)] = a[k][k];
}

// The logarithmic strain ln U = ln(C)/2 of f.
inline mat3 log_strain(const mat3& f) {
  std::array<double, 3> w{};
  mat3 v{};
  jacobi(mul(transpose(f), f), w, v);
  mat3 e{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) e[i][j] += 0.5 * std::log(w[std::size_t(k)]) * v[i][k] * v[j][k];
  return e;
}

inline mat3 green_strain(const mat3& f) {
  mat3 e = mul(transpose(f), f);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) e[i][j] *= 0.5;
    e[i][i] -= 0.5;
  }
  return e;
}

// The isotropic energy density G dev(e):dev(e) + K/2 tr(e)^2.
inline double isotropic_energy(const mat3& e, double g, double k) {
  const double tr = e[0][0] + e[1][1] + e[2][2];
  double dd = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double d = e[i][j] - (i == j ? tr / 3 : 0.0);
      dd += d * d;
    }
  return g * dd + 0.5 * k * tr * tr;
}

// The energy of the current coordinates summed over the elements of a
// block (reference volumes from the reference coordinates), with the
// energy density w of each element's deformation gradient.
inline double block_energy(const tetra_block& b, const std::function<double(const mat3&)>& w) {
  double total = 0.0;
  for (const tetra_nodes4& e : b.elems) {
    std::array<tpoint, 4> x0{}, x{};
    for (int a = 0; a < 4; ++a)
      for (int i = 0; i < 3; ++i) {
        x0[std::size_t(a)][std::size_t(i)] = npo_db::coord(i + 1, e[std::size_t(a)]);
        x[std::size_t(a)][std::size_t(i)] = npo_db::coora(i + 1, e[std::size_t(a)]);
      }
    total += tetra_volume(x0[0], x0[1], x0[2], x0[3]) * w(edge_gradient(x0, x));
  }
  return total;
}

// dE/dx of every current coordinate by central differences of step h.
inline rmat energy_gradient(const std::function<double()>& energy, double h) {
  rmat g(3, ctrl_db::npoin);
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int i = 1; i <= 3; ++i) {
      const double x = npo_db::coora(i, n);
      npo_db::coora(i, n) = x + h;
      const double ep = energy();
      npo_db::coora(i, n) = x - h;
      const double em = energy();
      npo_db::coora(i, n) = x;
      g(i, n) = (ep - em) / (2 * h);
    }
  return g;
}

// The internal forces of a standard set at the current coordinates.
inline rmat standard_forces(ele04_db::ele04_set& s, double ttime = 0.0) {
  npo_db::resid.fill(0.0);
  int ierr = 0;
  ele04_db::prepare04(s);
  ele04_db::resv04(s, npo_db::coora, npo_db::resid, ierr, ttime, s.small);
  EXPECT_EQ(ierr, 0);
  return npo_db::resid;
}

// The sum of component i of the forces f over the nodes whose reference
// coordinate j is v.
inline double face_force(const rmat& f, int i, int j, double v) {
  double s = 0.0;
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    if (std::abs(npo_db::coord(j, n) - v) < 1e-12) s += f(i, n);
  return s;
}

}  // namespace vosk::testkit
