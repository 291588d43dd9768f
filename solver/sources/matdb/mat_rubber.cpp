// The hyperelastic block of a rubber material (type 6): the model card
// (HYPERE with the strain-energy model, or HYPERF) and the coefficient card,
// with the small-strain constants derived from them.
#include <cmath>
#include <string>

#include "input/c_input.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_const.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"

namespace vosk::mat_dba {

namespace {

namespace R = slots::rub;
namespace E = slots::ela;
using c_input::exists;
using c_input::getrea;

// Number of terms of the model card, at most 3. A HYPERE card may give 0
// (an Ogden model of no terms is read as neo-Hooke); a hyperfoam needs at
// least one term, since its code would otherwise name another model.
int nterms(int least) {
  const int n = c_input::getint("NTERMS", 1, " NUMBER OF terms in expansion .....");
  // The count is added to a base code and also selects which coefficient groups are read; there
  // are groups for three terms at most.
  if (n > 3) runend("MTYPE_6: maximum is 3 nterms");
  if (n < least) runend("MTYPE_6: nterms must be positive");
  return n;
}

// The default of 0 marks a coefficient as not given; mat_rubber replaces it once mu0 is known.
double compre(std::string_view key, std::string_view label) { return getrea(key, 0.0, label); }

// The coefficient card of a HYPERE model; returns mu0.
double coefficients(rvec& epr, int code, int n) {
  if (code == R::arruda) {
    const double mu = epr(R::ab_mu) = getrea("MU", 1.0, "!Shear Coefficient ................");
    const double lm = epr(R::ab_lambda) = getrea("LAMBDA", 1.0, "!LAMBDA_m Coefficient .............");
    epr(R::d1_abmn) = compre("COMPRE", " Compresibility ...................");
    // The five constants are those of the Arruda-Boyce series already multiplied by their power of
    // I1, as its derivative needs them: 1/20 becomes 2/20 = 1/10. MU 1 with LAMBDA 2 gives 0.5,
    // 0.025 and about 0.00196 for the first three.
    const double l2 = lm * lm;
    epr(R::ab_series) = mu / 2.0;
    epr(R::ab_series + 1) = mu / (10.0 * l2);
    epr(R::ab_series + 2) = 11.0 * mu / (350.0 * l2 * l2);
    epr(R::ab_series + 3) = 19.0 * mu / (1750.0 * l2 * l2 * l2);
    epr(R::ab_series + 4) = 519.0 * mu / (134750.0 * l2 * l2 * l2 * l2);
    return mu;
  }
  if (code == R::mooney) {
    const double c10 = epr(R::c10) = getrea("C10", 1.0, "!C10 Coefficient ..................");
    const double c01 = epr(R::c01) = getrea("C01", 1.0, "!C01 Coefficient ..................");
    epr(R::d1_abmn) = compre("COMPRE", " Compresibility ...................");
    return 2.0 * (c10 + c01);
  }
  if (code == R::neohoo) {
    const double c10 = epr(R::c10) = getrea("C10", 1.0, "!C10 Coefficient ..................");
    // Clearing C01 makes this the Mooney-Rivlin form with its second term absent, so no old value
    // can remain in the slot.
    epr(R::c01) = 0.0;
    epr(R::d1_abmn) = compre("COMPRE", " Compresibility ...................");
    return 2.0 * c10;
  }
  // An upper bound is enough only because the models tested above have already returned; the order
  // of these tests matters. An Ogden card with no terms has the neo-Hooke code and was taken
  // there.
  if (code <= R::ogden_base + 3) {  // Ogden
    const double m1 = epr(R::mu1) = getrea("MU1", 1.0, "!Ogden First factor................");
    const double a1 = epr(R::alpha1) = getrea("ALPHA1", 1.0, "!Ogden First exponent..............");
    epr(R::d1) = compre("COMPRE", " Compresibility ...................");
    double mu0 = m1 * a1;
    // MU2 and MU3 default to 0, unlike MU1, so a term that is counted but not given adds nothing
    // to mu0.
    if (n >= 2) {
      const double m2 = epr(R::mu2) = getrea("MU2", 0.0, "!Ogden Second factor...............");
      const double a2 = epr(R::alpha2) = getrea("ALPHA2", 1.0, "!Ogden Second exponent.............");
      mu0 += m2 * a2;
    }
    if (n == 3) {
      const double m3 = epr(R::mu3) = getrea("MU3", 0.0, "!Ogden Third factor................");
      const double a3 = epr(R::alpha3) = getrea("ALPHA3", 1.0, "!Ogden Third exponent..............");
      mu0 += m3 * a3;
    }
    return mu0;
  }
  if (code == R::yeoh) {
    const double c10 = epr(R::c10) = getrea("C10", 1.0, "!Coefficient i=1, j=0 .............");
    epr(R::c20) = getrea("C20", 1.0, "!Coefficient i=2, j=0 .............");
    epr(R::c30) = getrea("C30", 1.0, "!Coefficient i=3, j=0 .............");
    epr(R::d1) = compre("COMPR1", " Compresibility (first term).......");
    epr(R::d1 + 1) = compre("COMPR2", " Compresibility (second term)......");
    epr(R::d1 + 2) = compre("COMPR3", " Compresibility (third term).......");
    // The higher terms vanish at zero strain, so C10 alone sets the initial shear modulus: C10 0.5
    // gives 1.
    return 2.0 * c10;
  }
  // polynomial and reduced polynomial
  const double c10 = epr(R::c10) = getrea("C10", 1.0, "!Coefficient i=1, j=0 .............");
  const double c01 = epr(R::c01) = getrea("C01", 1.0, " Coefficient i=0, j=1 .............");
  epr(R::d1) = compre("COMPR1", " Compresibility (first term).......");
  if (n >= 2) {
    epr(R::c20) = getrea("C20", 1.0, "!Coefficient i=2, j=0 .............");
    epr(R::c11) = getrea("C11", 1.0, " Coefficient i=1, j=1 .............");
    epr(R::c02) = getrea("C02", 1.0, " Coefficient i=0, j=2 .............");
    epr(R::d1 + 1) = compre("COMPR2", " Compresibility (second term)......");
  }
  if (n == 3) {
    epr(R::c30) = getrea("C30", 1.0, "!Coefficient i=3, j=0 .............");
    epr(R::c21) = getrea("C21", 1.0, " Coefficient i=2, j=1 .............");
    epr(R::c12) = getrea("C12", 1.0, " Coefficient i=1, j=2 .............");
    epr(R::c03) = getrea("C03", 1.0, " Coefficient i=0, j=3 .............");
    epr(R::d1 + 2) = compre("COMPR3", " Compresibility (third term).......");
  }
  return 2.0 * (c10 + c01);
}

// Without any shear stiffness the derived constants would divide by zero.
void check_mu0(double mu0) {
  // The negated comparison stops on NaN as well as on zero and negative values.
  if (!(mu0 > 0.0)) runend("MTYPE_6: initial shear modulus must be positive");
}

}  // namespace

void mat_rubber(rvec& epr, ivec& def) {
  detail::grow(epr, R::nprope);
  c_input::listen("MATELA");
  int code = 0;
  if (exists("HYPERE")) {
    int n = nterms(0);
    // The first model word found in this order wins if the card carries several.
    if (exists("ARRUDA")) {
      code = R::arruda;
    } else if (exists("MOONEY")) {
      code = R::mooney;
    } else if (exists("NEOHOO")) {
      code = R::neohoo;
    } else if (exists("OGDEN")) {
      code = R::ogden_base + n;
      // With n = 1 the loop over the compressibility coefficients below still runs once and can
      // supply a missing D1.
      if (n == 0) n = 1;  // read as the neo-Hooke model it codes, with its one term
    } else if (exists("POLYNO")) {
      code = R::polyno_base + n;
    } else if (exists("REDUCE")) {
      code = R::reduce_base + n;
    } else if (exists("YEOH")) {
      code = R::yeoh;
      // Yeoh has a fixed number of terms, so NTERMS is overridden and three compressibility
      // coefficients are checked below.
      n = 3;
    } else {
      runend("MTYPE_6: a model, e.g. OGDEN, must be selected");
    }
    // The model words must be tested before this call, which moves on to the coefficient card.
    c_input::listen("MATELA");
    epr(E::dens) = getrea("DENS", 1.0, "!DENSITY ..........................");
    epr(E::alphat) = getrea("ALPHAT", 0.0, " Thermical Dilatation Coeff........");
    const double mu0 = coefficients(epr, code, n);
    check_mu0(mu0);

    // missing compressibility coefficients take (0.1/mu0)^i
    const int first = code < 4 ? R::d1_abmn : R::d1;
    for (int i = 1; i <= n; ++i) {
      double& d = epr(first + i - 1);
      // An explicit 0, or any value smaller than 1e-10 in size, counts as missing. With mu0 = 0.5
      // the defaults are 0.2, 0.04 and 0.008 for the first three terms.
      if (std::abs(d) >= 1e-10) continue;
      d = std::pow(0.1 / mu0, i);
      wline(lispa0::lures, "*WARNING in hyperelastics: default value was");
      wline(lispa0::lures, "         used for compressibility coefficients");
      wline(lispa0::lures, "   D" + fmt::I(i, 1) + " = " + fmt::E(d, 11, 4));
    }
    const double k = 1.0 / epr(first);
    // Young's modulus and Poisson's ratio follow from k and mu0 by isotropic elasticity: k = 10
    // and mu0 = 1 give E = 90/31, about 2.90, and a ratio of about 0.45.
    const double e = 9.0 * k * mu0 / (3.0 * k + mu0);
    epr(E::young) = e;
    epr(E::poiss) = e / (2.0 * mu0) - 1.0;
    epr(E::shear) = mu0;
    epr(E::bulk) = k;
  } else if (exists("HYPERF")) {
    const int n = nterms(1);
    code = R::hyperf_base + n;
    c_input::listen("MATELA");
    epr(E::dens) = getrea("DENS", 1.0, "!DENSITY ..........................");
    epr(E::alphat) = getrea("ALPHAT", 0.0, " Thermical Dilatation Coeff........");
    epr(R::mu1) = getrea("MU1", 1.0, "!First factor .....................");
    epr(R::alpha1) = getrea("ALPHA1", 1.0, "!First exponent....................");
    double mu0 = epr(R::mu1) * epr(R::alpha1);
    epr(R::poiss1) = getrea("POISS1", 0.0, "!Poisson ratio .(first term).......");
    // Each term of the foam has its own Poisson's ratio in consecutive slots from poiss1, where
    // the HYPERE models have compressibility coefficients instead.
    if (n >= 2) {
      const double m2 = epr(R::mu2) = getrea("MU2", 0.0, "!Second factor ....................");
      const double a2 = epr(R::alpha2) = getrea("ALPHA2", 1.0, "!Second exponent...................");
      epr(R::poiss1 + 1) = getrea("POISS2", 0.0, "!Poisson ratio .(second term)......");
      mu0 += m2 * a2;
    }
    if (n == 3) {
      const double m3 = epr(R::mu3) = getrea("MU3", 0.0, "!Third factor        ..............");
      const double a3 = epr(R::alpha3) = getrea("ALPHA3", 1.0, "!Third exponent      ..............");
      epr(R::poiss1 + 2) = getrea("POISS3", 0.0, "!Poisson ratio  (third term).......");
      mu0 += m3 * a3;
    }
    check_mu0(mu0);
    // the small-strain Poisson's ratio of the foam is that of its first term
    const double nu = epr(R::poiss1);
    // Here the ratio is given and the moduli are derived, the reverse of the HYPERE branch: mu0 =
    // 1 with a ratio of 0 gives E = 2 and a bulk modulus of 2/3.
    epr(E::young) = 2.0 * mu0 * (1.0 + nu);
    epr(E::poiss) = nu;
    epr(E::shear) = mu0;
    epr(E::bulk) = epr(E::young) / (3.0 * (1.0 - 2.0 * nu));
  } else {
    runend("MTYPE_6: HyperElastic or HyperFoam keyword is compulsory");
  }
  // For the models with a base code the stored value also carries the number of terms, so OGDEN
  // with NTERMS 2 is ogden_base + 2. def is changed only here, after the input has been accepted.
  def(slots::md::model) = code;
}

}  // namespace vosk::mat_dba
