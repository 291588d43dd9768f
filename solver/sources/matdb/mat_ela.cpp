// The elastic card of a material: one card read under "MATELA" whose
// keywords depend on the elasticity kind matdef(2).
#include <algorithm>
#include <cmath>

#include "input/c_input.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_const.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"

namespace vosk::mat_dba {

namespace detail {

// Turns one elastic card into the elastic slots of a material's property array. mat_ela reads the
// card, branches on the elasticity kind in matdef(2) and grows the array before a branch writes to
// it. The helpers then query that same card by keyword, so no other card may be read between
// listen and the last getrea. iso_moduli takes E with nu or, failing that, G with K, and ends the
// run when neither pair is complete. The orthotropic and Ogden branches also record in matdef(8)
// which variant was read.
void iso_moduli(double& e, double& nu, double& g, double& k) {
  if (c_input::exists("YOUNG") && c_input::exists("POISS")) {
    e = c_input::getrea("YOUNG", 0.0, "!YOUNG MODULUS ....................");
    nu = c_input::getrea("POISS", 0.0, "!POISSON RATIO ....................");
    // Isotropic relations: E = 210 and nu = 0.3 give G = 210 / 2.6 = 80.77 and K = 210 / 1.2 =
    // 175. When both pairs are on the card, this one wins and SHEAR and BULK are not read here.
    g = e / (2.0 * (1.0 + nu));
    k = e / (3.0 * (1.0 - 2.0 * nu));
  } else if (c_input::exists("SHEAR") && c_input::exists("BULK")) {
    g = c_input::getrea("SHEAR", 0.0, "!SHEAR MODULUS ....................");
    k = c_input::getrea("BULK", 0.0, "!BULK MODULUS .....................");
    // Inverse relations: G = 80 and K = 160 give E = 115200 / 560 = 205.7 and nu = 320 / 1120 =
    // 0.2857. Both results go to the listing because the card itself does not show them.
    e = 9.0 * g * k / (3.0 * k + g);
    nu = (3.0 * k - 2.0 * g) / (6.0 * k + 2.0 * g);
    wline(lispa0::lures, "COMPUTED YOUNG MODULUS ............... YOUNG  = " + fmt::E(e, 14, 5));
    wline(lispa0::lures, "COMPUTED POISSON RATIO ............... POISS  = " + fmt::F(nu, 14, 7));
  } else {
    runend("MATELA:YOUNG & POISS or SHEAR & BULK compulsory");
  }
}

}  // namespace detail

namespace {

double dens() { return c_input::getrea("DENS", 1.0, "!DENSITY .........................."); }
double alphat() { return c_input::getrea("ALPHAT", 0.0, " Thermical Dilatation Coeff........"); }

// Shear modulus of a plane from its E and nu: 1/((1 + nu)/Ea + (1 + nu Eb/Ea)/Eb),
// 0 when either modulus is 0 (the formula would divide by it).
double default_shear(double ea, double eb, double nu) {
  if (ea == 0.0 || eb == 0.0) return 0.0;
  // With equal moduli this reduces to the isotropic E / (2 (1 + nu)). For Ea = 200, Eb = 100, nu =
  // 0.3 the sum is 0.0065 + 0.0115 = 0.018, so G = 55.6.
  return 1.0 / ((1.0 + nu) / ea + (1.0 + nu * eb / ea) / eb);
}

// An explicit 0 on the card counts as not given and yields dflt too; the result is 0 only when
// dflt is 0 as well.
double shear_or_default(std::string_view key, double dflt, std::string_view label) {
  const double g = c_input::getrea(key, dflt, label);
  return g == 0.0 ? dflt : g;
}

// The presence of NU12 alone selects engineering constants; without it the card is read as tensor
// components. Both forms share slots 7..15 of the array, so matdef(8) is the only way for later
// code to tell which form they hold.
void orthotropic(rvec& epr, ivec& def) {
  namespace E = slots::ela;
  if (c_input::exists("NU12")) {
    def(slots::md::model) = slots::md::ortho_engineering;
    const double e1 = epr(E::e1) = c_input::getrea("E1", 0.0, "!YOUNG MODULUS IN DIR. 1 ..........");
    const double e2 = epr(E::e2) = c_input::getrea("E2", 0.0, " YOUNG MODULUS IN DIR. 2 ..........");
    const double e3 = epr(E::e3) = c_input::getrea("E3", 0.0, " YOUNG MODULUS IN DIR. 3 ..........");
    const double nu12 = epr(E::nu12) = c_input::getrea("NU12", 0.0, "!POISSON RATIO IN PLANE 1-2 .......");
    const double nu13 = epr(E::nu13) = c_input::getrea("NU13", 0.0, " POISSON RATIO IN PLANE 1-3 .......");
    const double nu23 = epr(E::nu23) = c_input::getrea("NU23", 0.0, " POISSON RATIO IN PLANE 2-3 .......");
    // The moduli and Poisson ratios must be read before this point, since they supply the default
    // shear moduli. A plane whose E2 or E3 was left at 0 gets the default 0.
    epr(E::g12) = shear_or_default("G12", default_shear(e1, e2, nu12), " Shear Modulus in Plane 1-2 .......");
    epr(E::g13) = shear_or_default("G13", default_shear(e1, e3, nu13), " Shear Modulus in Plane 1-3 .......");
    epr(E::g23) = shear_or_default("G23", default_shear(e2, e3, nu23), " Shear Modulus in Plane 2-3 .......");
    // The general Young slot holds the largest of the three directional moduli; the tensor form
    // has no such value and stores 0 there.
    epr(E::young) = std::max({e1, e2, e3});
  } else {
    def(slots::md::model) = slots::md::ortho_tensor;
    epr(E::young) = 0.0;
    epr(E::d1111) = c_input::getrea("D1111", 1.0, "!D1111 COMPONENT OF D TENSOR ......");
    epr(E::d1122) = c_input::getrea("D1122", 0.0, "!D1122 COMPONENT OF D TENSOR ......");
    epr(E::d2222) = c_input::getrea("D2222", 0.0, "!D2222 COMPONENT OF D TENSOR ......");
    epr(E::d1212) = c_input::getrea("D1212", 0.0, "!D1212 COMPONENT OF D TENSOR ......");
    epr(E::d3333) = c_input::getrea("D3333", 0.0, " D3333 COMPONENT OF D TENSOR ......");
    epr(E::d1133) = c_input::getrea("D1133", 0.0, " D1133 COMPONENT OF D TENSOR ......");
    epr(E::d2233) = c_input::getrea("D2233", 0.0, " D2233 COMPONENT OF D TENSOR ......");
    epr(E::d1313) = c_input::getrea("D1313", 0.0, " D1313 COMPONENT OF D TENSOR ......");
    epr(E::d2323) = c_input::getrea("D2323", 0.0, " D2323 COMPONENT OF D TENSOR ......");
  }
  epr(E::dens) = dens();
  epr(E::alphat) = alphat();
}

// Ogden elasticity: three terms (alpha_i, mu_i) and the bulk modulus.
void ogden(rvec& epr, ivec& def) {
  namespace E = slots::ela;
  const double a1 = epr(E::og_alpha1) = c_input::getrea("ALPHA1", 1.0, "!Ogden First exponent..............");
  const double m1 = epr(E::og_mu1) = c_input::getrea("MU1", 1.0, "!Ogden First factor................");
  const double a2 = epr(E::og_alpha2) = c_input::getrea("ALPHA2", 1.0, " Ogden Second exponent.............");
  const double m2 = epr(E::og_mu2) = c_input::getrea("MU2", 0.0, " Ogden Second factor...............");
  const double a3 = epr(E::og_alpha3) = c_input::getrea("ALPHA3", 1.0, " Ogden Third exponent..............");
  const double m3 = epr(E::og_mu3) = c_input::getrea("MU3", 0.0, " Ogden Third factor................");
  // The sign is checked term by term, so a negative product cannot hide behind a larger positive
  // one in the sum. A term left out has mu = 0 and passes.
  if (a1 * m1 < 0.0 || a2 * m2 < 0.0 || a3 * m3 < 0.0) runend("MATELA: Alpha*Mu must be Greater than cero");
  const double mu0 = a1 * m1 + a2 * m2 + a3 * m3;
  // Without any shear stiffness E and nu would be 0/0.
  if (!(mu0 > 0.0)) runend("MATELA: Ogden initial shear modulus must be positive");
  double k = c_input::getrea("BULK", 0.0, " Bulk Modulus......................");
  // A missing or zero bulk modulus becomes 1000 times the initial shear modulus, which makes the
  // material nearly incompressible. With mu0 = 2, K = 2000, E = 36000 / 6002 = 5.998 and nu =
  // 0.4995.
  if (k == 0.0) k = 1000.0 * mu0;
  const double e = 9.0 * k * mu0 / (3.0 * k + mu0);
  epr(E::young) = e;
  epr(E::poiss) = e / (2.0 * mu0) - 1.0;
  epr(E::shear) = mu0;
  epr(E::bulk) = k;
  epr(E::dens) = dens();
  epr(E::alphat) = alphat();
  // The term count follows the last nonzero factor: mu1 and mu3 set with mu2 = 0 still gives 3, so
  // the third pair is not dropped.
  def(slots::md::model) = m3 != 0.0 ? 3 : m2 != 0.0 ? 2 : 1;
}

}  // namespace

void mat_ela(rvec& epr, ivec& def) {
  namespace E = slots::ela;
  c_input::listen("MATELA");
  switch (def(slots::md::elast)) {
    case 1:  // RIGID
      // A rigid material fills only the density slot; the array need not reach further for this
      // branch.
      detail::grow(epr, E::dens);
      epr(E::dens) = dens();
      break;
    case 2:    // ISOTRO
    case 7: {  // ELASYU
      const bool yu = def(slots::md::elast) == 7;
      // The last slot depends on the kind: ELASYU also writes the two prestrain constants, ISOTRO
      // ends at the thermal expansion. Growing must come before the writes below.
      detail::grow(epr, yu ? E::expps : E::alphat);
      double e = 0, nu = 0, g = 0, k = 0;
      detail::iso_moduli(e, nu, g, k);
      epr(E::young) = e;
      epr(E::poiss) = nu;
      epr(E::shear) = g;
      epr(E::bulk) = k;
      epr(E::dens) = dens();
      epr(E::alphat) = alphat();
      if (yu) {
        epr(E::younps) = c_input::getrea("YOUNPS", 0.0, " Inf. prestrained young modulus....");
        epr(E::expps) = c_input::getrea("EXPPS", 0.0, " Coeff for strain-soft young modul.");
      }
      break;
    }
    case 3:  // ORTHOT
      detail::grow(epr, E::g23);
      orthotropic(epr, def);
      break;
    case 4:  // RUBBER
      detail::grow(epr, E::og_mu3);
      ogden(epr, def);
      break;
    default:  // POINTS, NONCOM: the card holds nothing for this reader
      break;
  }
}

}  // namespace vosk::mat_dba
