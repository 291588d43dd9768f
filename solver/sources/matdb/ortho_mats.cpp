// Orthotropic elastic matrices: the derived constants of setm_05 with the
// plane-stress, plane and three-dimensional stiffness builders, and the
// in-place inversion posin1.
//
// Two conventions for nu21 live side by side on purpose: the plane builders
// take nu21 = nu12 E1/E2 (compliance S12 = -nu12/E2), omat3d takes
// nu21 = nu12 E2/E1. The stress routines of each family expect their own.
#include <algorithm>
#include <cmath>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_const.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"

namespace vosk {

void posin1(rmat& a, int n, int nmax) {
  if (n < 1) return;
  if (nmax < n || a.size() < std::ptrdiff_t(nmax) * n) runen3("POSIN1: matrix smaller than its order");
  double* p = a.data();
  auto at = [p, nmax](int i, int j) -> double& { return p[(i - 1) + std::ptrdiff_t(j - 1) * nmax]; };
  for (int k = 1; k <= n; ++k) {
    const double d = at(k, k);
    for (int j = 1; j <= n; ++j) at(k, j) = -at(k, j) / d;
    for (int i = 1; i <= n; ++i) {
      if (i == k) continue;
      for (int j = 1; j <= n; ++j)
        if (j != k) at(i, j) += at(i, k) * at(k, j);
      at(i, k) /= d;
    }
    at(k, k) = 1.0 / d;
  }
}

}  // namespace vosk

namespace vosk::mat_dba {

namespace {

void both(const std::string& line) {
  fio::screen(line);
  wline(lispa0::lures, line);
}

// Plane-stress condensation of the 4x4 stiffness (11, 22, 12, 33) with
// sigma33 = 0. A zero c4(4,4) without coupling terms means the data hold no
// normal stiffness 33 (plane tensor data without D3333): the plane-stress
// matrix is then the 3x3 block itself, where the division would give 0/0.
void condense(const rmat& c4, rmat& c3) {
  const double q44 = c4(4, 4);
  bool coupled = false;
  for (int i = 1; i <= 3; ++i) coupled = coupled || c4(i, 4) != 0.0 || c4(4, i) != 0.0;
  if (q44 == 0.0 && coupled) runend("INMA12: Mat. Prop. not Admissible");
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) c3(i, j) = q44 == 0.0 ? c4(i, j) : c4(i, j) - c4(i, 4) * c4(4, j) / q44;
}

bool finite(const rmat& a) {
  for (std::ptrdiff_t i = 0; i < a.size(); ++i)
    if (!std::isfinite(a.data()[i])) return false;
  return true;
}

// Places tensor data d = D1111, D1122, D2222, D1212, D3333, D1133, D2233,
// D1313, D2323 by name into the symmetric matrix c, whose rows and columns
// for the components 11, 22, 33, 12, 13, 23 are at(0..5) (0: not in c).
void put_tensor_components(rmat& c, const rvec& d, const int (&at)[6]) {
  // the components of each constant, counted as in at
  static constexpr int pair[9][2] = {{0, 0}, {0, 1}, {1, 1}, {3, 3}, {2, 2}, {0, 2}, {1, 2}, {4, 4}, {5, 5}};
  for (int k = 0; k < 9; ++k) {
    const int i = at[pair[k][0]], j = at[pair[k][1]];
    if (i != 0 && j != 0) c(i, j) = c(j, i) = d(k + 1);
  }
}

void put(rvec& prop, int first, const rmat& c) {
  for (std::ptrdiff_t i = 0; i < c.size(); ++i) prop(first + int(i)) = c.data()[i];
}

}  // namespace

void omat2d1(double e1, double e2, double nu12, double g12, rmat& c3) {
  c3.allocate(3, 3);
  const double aux = nu12 * e1;
  const double nu21 = aux / e2;
  if (nu21 > 0.5) both("WARNING NU21 > 0.5,   NU_21= " + fmt::F(nu21, 6, 3));
  const double delta = 1.0 - nu12 * nu21;
  if (delta < 0.05) both("WARNING 1.d0 - nu12*nu21 < 0.05   DELTA=" + fmt::F(delta, 10, 4));
  // Not positive (or not a number, from E2 = 0): no plane-stress matrix exists.
  if (!(delta > 0.0)) runend("OMAT2D1: Mat. Prop. not Admissible, 1 - nu12*nu21 <= 0");
  c3(1, 1) = e1 / delta;
  c3(1, 2) = aux / delta;
  c3(2, 1) = aux / delta;
  c3(2, 2) = e2 / delta;
  c3(3, 3) = g12;
}

void omat2d2(double e1, double e2, double e3, double nu12, double nu13, double nu23, double g12, rmat& c4,
             rmat& c3) {
  if (e1 * e2 * e3 * g12 < 1e-8) runend("INMA12: Mat. Prop. not Admissible");
  c4.allocate(4, 4);
  c3.allocate(3, 3);
  c4(1, 1) = 1.0 / e1;
  c4(2, 2) = 1.0 / e2;
  c4(3, 3) = 1.0 / g12;
  c4(4, 4) = 1.0 / e3;
  c4(1, 2) = c4(2, 1) = -nu12 / e2;
  c4(1, 4) = c4(4, 1) = -nu13 / e3;
  c4(2, 4) = c4(4, 2) = -nu23 / e3;
  posin1(c4, 4, 4);
  condense(c4, c3);
  // A singular compliance (Poisson's ratios out of range) leaves no stiffness.
  if (!finite(c4) || !finite(c3)) runend("INMA12: Mat. Prop. not Admissible");
}

void omat2d3(const rvec& d, rmat& c3, rmat& c4) {
  c3.allocate(3, 3);
  c4.allocate(4, 4);
  put_tensor_components(c4, d, {1, 2, 4, 3, 0, 0});  // (11, 22, 12, 33)
  condense(c4, c3);
}

void iso2ort(rvec& epr, ivec& def) {
  namespace E = slots::ela;
  for (int i = 0; i < 3; ++i) {
    epr(E::e1 + i) = epr(E::young);
    epr(E::nu12 + i) = epr(E::poiss);
    epr(E::g12 + i) = epr(E::shear);
  }
  def(slots::md::elast) = 3;
  def(slots::md::model) = slots::md::ortho_engineering;
}

void omat3d(rmat& c, const rvec& e) {
  c.allocate(6, 6);
  const double e1 = e(1), e2 = e(2), e3 = e(3);
  const double nu12 = e(4), nu13 = e(5), nu23 = e(6);
  const double g12 = e(7), g13 = e(8), g23 = e(9);
  const double nu21 = nu12 * e2 / e1;
  const double nu31 = nu13 * e3 / e1;
  const double nu32 = nu23 * e3 / e2;
  const double delta = 1.0 - nu12 * nu21 - nu23 * nu32 - nu13 * nu31 - 2.0 * nu21 * nu32 * nu13;
  const bool s1 = e1 <= e2 * nu21 * nu21;
  const bool s2 = e2 <= e3 * nu32 * nu32;
  const bool s3 = e3 <= e1 * nu13 * nu13;
  if (s1 || s2 || s3) {
    wline(lispa0::lures, "WARNING: Material may not satisfy stability! ");
    if (s1) wline(lispa0::lures, " E_11 <= E_22 * NU_21^2  ");
    if (s2) wline(lispa0::lures, " E_22 <= E_33 * NU_32^2  ");
    if (s3) wline(lispa0::lures, " E_33 <= E_11 * NU_13^2  ");
  }
  c(1, 1) = e1 * (1.0 - nu23 * nu32) / delta;
  c(1, 2) = c(2, 1) = e1 * (nu21 + nu31 * nu23) / delta;
  c(1, 3) = c(3, 1) = e1 * (nu31 + nu21 * nu32) / delta;
  c(2, 2) = e2 * (1.0 - nu13 * nu31) / delta;
  c(2, 3) = c(3, 2) = e2 * (nu32 + nu12 * nu31) / delta;
  c(3, 3) = e3 * (1.0 - nu12 * nu21) / delta;
  c(4, 4) = g12;
  c(5, 5) = g13;
  c(6, 6) = g23;
}

// epr(1) tells engineering input (not 0) from tensor input (0); epr(7..15)
// hold E1 ... G23 or D1111 ... D2323. prop(k) is prope(19 + k).
void setm_05(rvec& epr, rvec& prop, int model) {
  namespace E = slots::ela;
  constexpr int off = E::q3 - 1;  // prope slot s is prop(s - off)
  constexpr int md_code_engineering = slots::md::ortho_engineering;
  const bool eng = epr(E::young) != 0.0;
  const double e1 = epr(E::e1), e2 = epr(E::e2), e3 = epr(E::e3);
  const double nu12 = epr(E::nu12), nu13 = epr(E::nu13), nu23 = epr(E::nu23);
  const double g12 = epr(E::g12);
  const double prod = e1 * e2 * e3 * g12;
  rvec cons(9);
  for (int i = 1; i <= 9; ++i) cons(i) = epr(E::e1 + i - 1);

  if ((model == 4 || model == md_code_engineering) && eng && prod > 1e-8) {
    rmat c;
    omat3d(c, cons);
    put(prop, E::c6 - off, c);
  }
  // Tensor data hold the nine constants of the 3-D matrix themselves; without
  // D3333 the matrix has no normal stiffness 33 and the readers that need a
  // 3-D matrix refuse it.
  if (model < 4 && !eng) {
    rmat c(6, 6);
    put_tensor_components(c, cons, {1, 2, 3, 4, 5, 6});
    put(prop, E::c6 - off, c);
  }
  if (model < 4 || model == md_code_engineering) {
    rmat c3, c4;
    if (eng && prod <= 1e-8) {
      omat2d1(e1, e2, nu12, g12, c3);
      put(prop, E::q3 - off, c3);
    } else if (eng) {
      omat2d2(e1, e2, e3, nu12, nu13, nu23, g12, c4, c3);
      put(prop, E::q4 - off, c4);
      put(prop, E::q3 - off, c3);
    } else {
      omat2d3(cons, c3, c4);
      put(prop, E::q4 - off, c4);
      put(prop, E::q3 - off, c3);
    }
  }
  if ((model == md_code_engineering || model <= 0) && eng) {
    epr(E::young) = e1;
    if (e2 > 0.0) {
      epr(E::poiss) = e1 * nu12 / e2;
      epr(E::shear) = e1 / (2.0 * (1.0 + epr(E::poiss)));
      if (e3 > 0.0) epr(E::poiss) = (e1 * nu13 / e3 + epr(E::poiss)) / 2.0;
    } else {
      epr(E::poiss) = nu12;
    }
  }
}

namespace detail {

void setm_05_on(rvec& prope, int model) {
  namespace E = slots::ela;
  rvec epr(15), prop(E::ortho_size - E::q3 + 1);
  for (int i = 1; i <= 15; ++i) epr(i) = prope(i);
  for (int i = 1; i <= prop.size(); ++i) prop(i) = prope(E::q3 + i - 1);
  setm_05(epr, prop, model);
  for (int i = 1; i <= 15; ++i) prope(i) = epr(i);
  for (int i = 1; i <= prop.size(); ++i) prope(E::q3 + i - 1) = prop(i);
}

void ortho_ps_constants(rvec& prope, int model) {
  namespace E = slots::ela;
  if (model == slots::md::ortho_tensor) {
    for (int i = 0; i < 4; ++i) prope(E::ps_c1 + i) = prope(E::d1111 + i);
  } else {
    // entries (1,1), (2,1), (2,2) and (3,3) of the 3x3 matrix stored from slot 20
    prope(E::ps_c1) = prope(E::q3);
    prope(E::ps_c1 + 1) = prope(E::q3 + 1);
    prope(E::ps_c1 + 2) = prope(E::q3 + 4);
    prope(E::ps_c1 + 3) = prope(E::q3 + 8);
  }
}

}  // namespace detail

}  // namespace vosk::mat_dba
