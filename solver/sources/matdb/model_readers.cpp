// Readers of material types 5 (orthotropic elastic-plastic), 6 (rubber),
// 7 (damage), 9 (mixture of components), 12 (viscous Ogden) and 30
// (user-defined), and the component values that mixtures and composites take
// from their base materials.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_const.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"

namespace vosk::mat_dba {

namespace {

namespace M = slots::md;
namespace E = slots::ela;
namespace P = slots::pla;
using detail::slot_or0;
using detail::zeros;

// The array and its count in matdef change together: readers that need no props of their own still
// leave one zero entry, so the count is 1 and not 0.
void one_slot_props(mater& mat) {
  mat.props = zeros(1);
  mat.matdef(M::nprops) = 1;
}

// The orthotropic return mapping of type 5 works in a stress space scaled by
// R1 = 1, R2 = S90, R3 = SXY, with the flow direction mapped through p9..p13
// from the plane-stress constants c1..c4 (prope 16..19).
void type5_plastic(mater& mat) {
  namespace T = slots::t05;
  rvec& e = mat.prope;
  rvec& p = mat.propp;
  // The flow map below needs the plane-stress constants in prope, so minp_05 calls this only after
  // ortho_ps_constants has run. The hardening law code is kept as a real beside the four hardening
  // values.
  for (int i = 0; i < 4; ++i) p(T::prop + i) = p(P::yield + i);
  p(T::law) = mat.matdef(M::isohard);
  p(T::r1) = 1.0;
  p(T::r2) = p(P::s90);
  p(T::r3) = p(P::sxy);
  // Zero ratios (MISES, or HILL48 without S90 or SXY) would be divided by.
  if (!(p(T::r2) > 0.0) || !(p(T::r3) > 0.0))
    runend("MINP05: mtype = 5 plasticity needs HILL48 with S90 and SXY greater than 0");
  const double a = e(E::ps_c1), b = e(E::ps_c1 + 1), c = e(E::ps_c1 + 2);
  const double q66 = e(E::ps_c1 + 3);
  const double delta = a * a - b * b;
  // (c1 - c2)/2 forms p13 only; prope(20) keeps the plane-stress Q11.
  const double half = (a - b) / 2.0;
  // Both are divisors below: delta vanishes when c1 and c2 have the same magnitude, half when they
  // are equal. Constants that are all 0 stop here too.
  if (delta == 0.0 || half == 0.0) runend("MINP05: mtype = 5 plane-stress constants not admissible");
  // pp and o are the entries of the inverse of the symmetric matrix (c1 c2; c2 c1). With c3 = c1
  // and unit ratios p9..p12 become 1, 0, 0, 1, and isotropic constants also give p13 = 1, so the
  // map is then the identity; anisotropy shows as a departure from it.
  const double pp = a / delta, o = -b / delta;
  const double r1 = p(T::r1), r2 = p(T::r2);
  p(T::p9) = a * pp / r1 + b * o / r2;
  p(T::p9 + 1) = b * pp / r1 + c * o / r2;
  p(T::p9 + 2) = a * o / r1 + b * pp / r2;
  p(T::p9 + 3) = b * o / r1 + c * pp / r2;
  p(T::p13) = q66 / half / r1;
}

}  // namespace

namespace detail {

// Fills q[1..4] with the plane-stress constants c1..c4, q[5] with (c1 - c2)/2, and one
// representative modulus, Poisson ratio and density. The source depends on the base material: type
// 1 has its constants stored, the others are converted from engineering data when the modulus slot
// is not 0, and otherwise read as tensor data. Type 1 constants are not tested here, so a zero
// stiffness is returned as it is; who only names the calling reader in the message.
component_values mixture_component(const mater& c, std::string_view who) {
  component_values v;
  const rvec& e = c.prope;
  auto refuse = [who] { runend(std::string(who) + ": Base mater. has no plane-stress stiffness"); };
  if (c.mtype == 1) {
    for (int i = 1; i <= 4; ++i) v.q[i] = slot_or0(e, E::iso_c1 + i - 1);
    v.young = slot_or0(e, E::young);
    v.poiss = slot_or0(e, E::poiss);
  } else if (slot_or0(e, E::young) != 0.0) {  // engineering data
    const double e1 = slot_or0(e, E::e1), e2 = slot_or0(e, E::e2);
    const double nu12 = slot_or0(e, E::nu12);
    double g12 = slot_or0(e, E::g12);
    if (e1 == 0.0 || e2 == 0.0) refuse();
    // Symmetry of the stiffness requires nu12 * e1 = nu21 * e2. With e1 = 200, e2 = 100 and nu12 =
    // 0.2, nu21 is 0.4, w is 1 / 0.92 and q[1..3] are about 217.4, 43.5 and 108.7; the averages
    // are young = 150 and poiss = 0.3.
    const double nu21 = nu12 * e1 / e2;
    // A shear modulus of 0 is replaced by an estimate that reduces to E / (2 (1 + nu)) when both
    // directions are alike. The data of the line above give about 52.6.
    if (g12 == 0.0) g12 = 1.0 / ((1.0 + nu21) / e1 + (1.0 + nu12) / e2);
    if (1.0 - nu12 * nu21 == 0.0) refuse();
    const double w = 1.0 / (1.0 - nu12 * nu21);
    v.q[1] = e1 * w;
    v.q[2] = nu12 * e1 * w;
    v.q[3] = e2 * w;
    v.q[4] = g12;
    v.young = (e1 + e2) / 2.0;
    v.poiss = (nu12 + nu21) / 2.0;
  } else {  // tensor data: the plane-stress constants themselves
    for (int i = 1; i <= 4; ++i) v.q[i] = slot_or0(e, E::ps_c1 + i - 1);
    if (v.q[1] == 0.0) refuse();
    // For isotropic constants c2 / c1 is nu and c1 (1 - nu * nu) is E, so this recovers the
    // engineering values; for orthotropic ones c1 and c3 are averaged first. The ratio is why c1 =
    // 0 is refused just before.
    const double r = v.q[2] / v.q[1];
    v.young = (v.q[1] + v.q[3]) * (1.0 - r * r) / 2.0;
    v.poiss = r;
  }
  v.q[5] = (v.q[1] - v.q[2]) / 2.0;
  v.dens = slot_or0(e, E::dens);
  return v;
}

}  // namespace detail

// The elastic part must be complete before the plastic one: mat_ela reads the card, setm_05_on and
// ortho_ps_constants then work on the array, and type5_plastic uses the plane-stress constants.
// The counts in matdef are taken from the arrays after reading, not from the sizes asked for.
void minp_05(mater& mat) {
  ivec& d = mat.matdef;
  if (d(M::elast) == 0) d(M::elast) = 3;
  if (d(M::elast) != 3) runend("MINP05: mtype = 5 must be ORTHOTROPIC");
  if (d(M::yield) > 3) runend("MINP05: mtype = 5 cannot use HILL79/90");
  if (d(M::isohard) > 4) runend("MINP05: mtype = 5 cannot use IHPOINT");
  if (d(M::kinhard) > 1) runend("MINP05: mtype = 5 cannot use KIN-HARD");
  mat.prope = zeros(E::ortho_size);
  mat_ela(mat.prope, d);
  d(M::nprope) = int(mat.prope.size());
  detail::setm_05_on(mat.prope, d(M::model));
  detail::ortho_ps_constants(mat.prope, d(M::model));
  // Only code 1 skips the plastic card; a yield code still 0 goes on to mat_pla.
  if (d(M::yield) == 1) {
    mat.propp = zeros(1);
  } else {
    mat.propp = zeros(slots::t05::npropp);
    mat_pla(mat.propp, d);
    // a plastic block that turned out to be absent leaves an elastic material
    if (d(M::yield) != 1) type5_plastic(mat);
  }
  d(M::npropp) = int(mat.propp.size());
  one_slot_props(mat);
}

void minp_06(mater& mat) {
  ivec& d = mat.matdef;
  if (d(M::elast) == 0 || d(M::elast) == 4) d(M::elast) = 2;
  if (d(M::elast) != 2) runend("MINP06: mtype=6  must be ISOTROPIC");
  if (d(M::yield) > 3) runend("MINP06: mtype=6  cannot use HILL79/90");
  if (d(M::isohard) > 2) runend("MINP06: mtype=6  can use IHLINE only");
  if (d(M::kinhard) > 1) runend("MINP06: mtype=6  cannot use KIN-HARD");
  mat.prope = zeros(slots::rub::nprope);
  mat_rubber(mat.prope, d);
  d(M::nprope) = int(mat.prope.size());
  rvec& e = mat.prope;
  const double young = e(E::young), nu = e(E::poiss);
  const int c1 = slots::rub::ps_c1;
  // The plane-stress matrix of isotropic elasticity, from the modulus and Poisson ratio in the
  // array once mat_rubber has run. E = 3 and nu = 0.5 give 4, 2, 4 and 1; the division needs nu *
  // nu other than 1.
  e(c1) = young / (1.0 - nu * nu);
  e(c1 + 1) = nu * e(c1);
  e(c1 + 2) = e(c1);
  e(c1 + 3) = young / (2.0 * (1.0 + nu));
  if (d(M::yield) == 1) {
    mat.propp = zeros(1);
  } else {
    mat.propp = zeros(16);
    for (int k : {M::elast, M::yield, M::isohard})
      if (d(k) == 0) d(k) = 2;
    mat_pla(mat.propp, d);
    // The codes are tested again because mat_pla works on matdef as well. This test is also
    // narrower than the one on entry, which lets yield code 3 through.
    if (d(M::yield) > 2) runend("MINP06: rubbers are isotropic");
    if (d(M::isohard) > 2) runend("MINP06: Linear isot. hard for rubbers");
  }
  d(M::npropp) = int(mat.propp.size());
  one_slot_props(mat);
}

// Without a yield keyword the code becomes 7, and code 1 means no damage data. Isotropic input is
// turned into orthotropic form before setm_05_on and ortho_ps_constants, so that one derivation
// serves both kinds of elasticity.
void minp_07(mater& mat) {
  ivec& d = mat.matdef;
  if (d(M::elast) == 0) d(M::elast) = 2;
  if (d(M::yield) == 0) d(M::yield) = 7;
  if (d(M::yield) >= 3 && d(M::yield) <= 6) runend("MINP07: mtype = 7 invalid Yield Function");
  if (d(M::elast) < 1 || d(M::elast) > 3) runend("MINP07: mtype = 7 must be defined RIGID, ISOTRO or ORTHOT");
  // RIGID too gets the whole orthotropic array: the derivation below fills it
  // (with zeros), and its length stays the count a restart reads back.
  mat.prope = zeros(E::ortho_size);
  mat_ela(mat.prope, d);
  d(M::nprope) = int(mat.prope.size());
  rvec& e = mat.prope;
  if (d(M::elast) == 2) iso2ort(e, d);  // isotropic data as orthotropic engineering data
  detail::setm_05_on(e, d(M::model));
  detail::ortho_ps_constants(e, d(M::model));
  if (d(M::yield) == 1) {
    mat.propp = zeros(1);
  } else {
    mat.propp = zeros(slots::dam::npropp);
    // Orthotropic data may leave the general modulus slot at 0; E1 then stands for it in the
    // damage card.
    const double young = e(E::young) != 0.0 ? e(E::young) : e(E::e1);
    mat_dam(mat.matno, mat.propp, d, young);
  }
  d(M::npropp) = int(mat.propp.size());
  one_slot_props(mat);
}

// Works in two passes. The first reads each component card, looks up its base material and sums
// the weighted values; the second fills the arrays, since the normalised fractions need the
// complete sum sf. NUCOM = 0 leaves sf at 0 and so stops at the fraction test.
void minp_09(mater& mat) {
  namespace T = slots::t09;
  ivec& d = mat.matdef;
  c_input::listen("MINP09");
  d(M::ndime) = 2;
  d(M::elast) = 3;
  d(M::yield) = d(M::isohard) = d(M::kinhard) = 1;
  const int n = c_input::getint("NUCOM", 0, "!NUmber of COMponents..............");
  d(M::model) = n;

  struct component {
    int matno = 0, mtype = 0;
    double f = 0.0;
    detail::component_values v;
    double m[14] = {};
  };
  std::vector<component> comps;
  double se = 0.0, snu = 0.0, srho = 0.0, sf = 0.0;
  for (int k = 1; k <= n; ++k) {
    c_input::listen("MINP09");
    component cp;
    cp.matno = c_input::getint("MATER", 0, "!Associated base material..........");
    bool found = false;
    mater* c = nullptr;
    mat_search(cp.matno, found, c);
    if (!found) runend("MINP09: NOT FOUND ASSOCIATED MATER");
    cp.mtype = c->mtype;
    if (cp.mtype != 1 && cp.mtype != 5 && cp.mtype != 7) runend("MINP09: Base mater. must be 1, 5 or 7");
    cp.f = c_input::getrea("FRACT", 0.0, "!Volumetric fraction of the comp...");
    // The mixture takes the highest yield code of its components, starting from 1, so a single
    // component with code 2 or more makes the whole mixture count as plastic.
    d(M::yield) = std::max(d(M::yield), c->matdef(M::yield));
    cp.v = detail::mixture_component(*c, "MINP09");
    se += cp.v.young * cp.f;
    snu += cp.v.poiss * cp.f;
    srho += cp.v.dens * cp.f;
    sf += cp.f;

    // the component's hardening and strength ratios, and its flow map
    double* m = cp.m;
    // An elastic component has a propp of one entry only, so its m stays 0 until the loop below
    // sets the ratios to 1.
    if (c->propp.size() >= 10) {
      for (int i = 1; i <= 4; ++i) m[i] = c->propp(i);
      m[5] = c->matdef(M::isohard);
      m[6] = 1.0;
      m[7] = c->propp(P::s90);
      m[8] = c->propp(P::sxy);
    }
    // The ratios m[6] and m[7] are divided by below. A missing one counts as 1 here, whereas
    // type5_plastic stops the run for it.
    for (int i = 6; i <= 8; ++i)
      if (m[i] <= 0.0) m[i] = 1.0;
    const double* q = cp.v.q;
    const double delta = q[1] * q[1] - q[2] * q[2];
    if (delta == 0.0 || q[5] == 0.0) runend("MINP09: Base mater. has no plane-stress stiffness");
    // The same flow map as in type5_plastic. For q = 4, 2, 4, 1 delta is 12 and unit ratios give
    // m[9..12] = 1, 0, 0, 1; with m[7] = 2 they become 7/6, 1/3, -1/3 and 1/3.
    const double a = q[1] / delta, b = -q[2] / delta, h = 1.0 / m[6], l = 1.0 / m[7];
    m[9] = q[1] * a * h + q[2] * b * l;
    m[10] = q[2] * a * h + q[3] * b * l;
    m[11] = q[1] * b * h + q[2] * a * l;
    m[12] = q[2] * b * h + a * q[3] * l;
    m[13] = q[4] / q[5] * h;
    comps.push_back(cp);
  }
  if (sf <= 0.0) runend("INMA09: Negative or null VOL fract.");

  mat.prope = zeros(T::nprope(n));
  rvec& e = mat.prope;
  e(T::young) = se / sf;
  e(T::poiss) = snu / sf;
  e(T::dens) = srho / sf;
  mat.propp = zeros(T::npropp(n));
  mat.props = zeros(T::nprops);
  for (int k = 1; k <= n; ++k) {
    const component& cp = comps[k - 1];
    e(T::matno(k)) = cp.matno;
    e(T::mtype(n, k)) = cp.mtype;
    // Fractions need not add up to 1: inputs 1 and 3 are stored as 0.25 and 0.75.
    e(T::fract(n, k)) = cp.f / sf;
    for (int i = 1; i <= 5; ++i) e(T::q(n, k) + i - 1) = cp.v.q[i];
    for (int i = 1; i <= 13; ++i) mat.propp(T::m(k) + i - 1) = cp.m[i];
    // Accumulates the volume average of the plane-stress constants, which relies on props starting
    // at 0. Values of q[1] of 4 and 8 with fractions 1 and 3 give 7.
    for (int i = 1; i <= 4; ++i) mat.props(i) += cp.v.q[i] * cp.f / sf;
  }
  d(M::nprope) = int(e.size());
  d(M::npropp) = int(mat.propp.size());
  d(M::nprops) = int(mat.props.size());
}

void minp_12(mater& mat) {
  namespace T = slots::t12;
  ivec& d = mat.matdef;
  d(M::elast) = 4;
  mat.prope = zeros(T::nprope);
  mat_ela(mat.prope, d);
  d(M::nprope) = int(mat.prope.size());
  for (int k : {M::elast, M::yield, M::isohard})
    if (d(k) == 0) d(k) = 2;
  mat.propp = zeros(T::npropp);
  mat_pla(mat.propp, d);
  d(M::npropp) = int(mat.propp.size());

  // the relaxation data are taken from the card read last
  if (c_input::exists("TRET")) {
    mat.propp(T::tret) = c_input::getrea("TRET", 0.0, "!Relaxation time......................");
    d(M::model) = 2;
  } else {
    d(M::model) = 1;
  }
  rvec& e = mat.prope;
  const double vrel = e(T::vrel) = c_input::getrea("VREL", 1.0, " Viscous/Equilibrated Ogden mu Parameter ");
  // The test is on the stored relaxation time, not on the keyword; with a time of 0 the viscous
  // terms are not written here.
  if (mat.propp(T::tret) != 0.0) {
    // non-equilibrium Ogden terms: the exponents and the factors scaled by VREL
    for (int i = 0; i < 6; i += 2) {
      e(T::visc_alpha1 + i) = e(E::og_alpha1 + i);
      e(T::visc_alpha1 + i + 1) = vrel == 1.0 ? e(E::og_mu1 + i) : e(E::og_mu1 + i) * vrel;
    }
  }
  // one (zero) entry, as the count in matdef says
  one_slot_props(mat);
}

// The cards are read in a fixed order: model and sizes, elastic constants, the PROPS numbers, then
// an optional curve block. Each listen replaces the current card, so a keyword must be fetched
// before the next call.
void minp_30(mater& mat) {
  namespace T = slots::t30;
  ivec& d = mat.matdef;
  c_input::listen("MATELA");
  d(M::elast) = 2;
  int pos = 0;
  // The position test keeps pos + 1 inside the word table, and comparing six letters accepts
  // ORTHOT as well as ORTHOTROPIC.
  if (c_input::exists("MODEL", pos) && pos < lispa0::maxpos &&
      lispa0::words(pos + 1).compare(0, 6, "ORTHOT") == 0) {
    d(M::elast) = 3;
    c_input::take(pos + 1);
  }
  wline(lispa0::lures, "Elasticity model " + std::string(21, '.') +
                           (d(M::elast) == 3 ? " MODEL  =  ORTHOTROPIC" : " MODEL  =    ISOTROPIC"));
  d(M::yield) = 2;
  d(M::isohard) = d(M::kinhard) = d(M::rate) = 1;
  // matdef(7) carries the user model's additional internal variables
  d(M::therm) = c_input::getint("NVARE", 1, " Additional internal variables ....");
  int sub = c_input::getint("SUBMO", 30, " Sub model ........................");
  // Submodels run from 30 to 39; a number outside, such as 42, falls back to 30.
  if (sub < 30 || sub > 39) sub = 30;
  d(M::model) = sub;
  int nprop = c_input::getint("NPROP", 0, "!Size of array PROPS...............");

  mat.prope = zeros(T::nprope);
  d(M::nprope) = T::nprope;
  rvec& e = mat.prope;
  c_input::listen("MATELA");
  double young = 0, nu = 0, g = 0, k = 0;
  detail::iso_moduli(young, nu, g, k);
  e(E::young) = young;
  e(E::poiss) = nu;
  e(E::shear) = g;
  e(E::bulk) = k;
  e(E::dens) = c_input::getrea("DENS", 1.0, "!DENSITY ..........................");
  e(E::alphat) = c_input::getrea("ALPHA", 0.0, " Thermical Dilatation Coeff........");
  // C11 on the card switches all four constants to card values, with C22 defaulting to C11;
  // without it they follow from the isotropic moduli, even for an ORTHOTROPIC model.
  if (c_input::exists("C11")) {
    e(T::c11) = c_input::getrea("C11", 0.0, "!C11 coefficient of plane stress...");
    e(T::c12) = c_input::getrea("C12", 0.0, "!C12 coefficient of plane stress...");
    e(T::c22) = c_input::getrea("C22", e(T::c11), " C22 coefficient of plane stress...");
    e(T::c33) = c_input::getrea("C33", 0.0, "!C33 coefficient of plane stress...");
  } else {
    e(T::c11) = young / (1.0 - nu * nu);
    e(T::c12) = nu * e(T::c11);
    e(T::c22) = e(T::c11);
    e(T::c33) = young / (2.0 * (1.0 + nu));
  }
  mat.propp = zeros(1);
  d(M::npropp) = 1;

  c_input::listen("MATPRO");
  const int m = lispa0::nnpar;
  // The array never gets shorter than the numbers read: NPROP = 5 with 8 numbers gives 8 entries,
  // while 3 numbers still give 5.
  if (m > nprop) {
    wline(lispa0::lures, " WARNING! Number of parameters read (" + fmt::I(m, 5) + ")");
    wline(lispa0::lures, "              is greater that NPROP (" + fmt::I(nprop, 5) + ")");
    wline(lispa0::lures, "          NPROP increased to  (" + fmt::I(m, 5) + ")");
    nprop = m;
  } else if (m < nprop) {
    wline(lispa0::lures, " WARNING! Number of parameters read (" + fmt::I(m, 5) + ")");
    wline(lispa0::lures, "              is smaller that NPROP (" + fmt::I(nprop, 5) + ")");
  }
  d(M::nprops) = nprop;
  mat.props = zeros(nprop);
  wline(lispa0::lures, "   Material properties (PROPS)");
  for (int i = 1; i <= nprop; ++i) {
    // positions beyond the card's numbers hold 0
    mat.props(i) = i <= lispa0::maxpos ? lispa0::param(i) : 0.0;
    wline(lispa0::lures, " PROPS(" + fmt::I(i, 2) + ") = " + fmt::E(mat.props(i), 15, 6));
  }

  c_input::listen("MATCUR");
  if (c_input::exists("CURVED")) {
    int nc = 0;
    rdmpcr(mat.chead, mat.ctail, nc, "VALUEX", "VALUEY");
    d(M::ncurv) = nc;
  } else {
    // The card just read is not a curve block, so it is handed back for the next listen; otherwise
    // its data would be lost.
    c_input::backs = true;
    d(M::ncurv) = 0;
  }
}

}  // namespace vosk::mat_dba
