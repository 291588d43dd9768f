// Reader of material type 4, the thermo-elastic-plastic material of the
// thermo-mechanical elements. Each of its elastic, plastic and thermal
// properties is a number or a curve against temperature, and its hardening
// may be given by stress-strain curves at several temperatures.
//
// A property read as exactly 0 is given by a curve: the name that stands
// with its keyword names a curve of the material's curve block. The reader
// keeps the curve's list position in props (as a real) and the curve's value
// at abscissa 0 as the property's value.
#include <array>
#include <limits>
#include <string>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/hill_coefs.h"
#include "matdb/mat_const.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"

namespace vosk::mat_dba {

namespace {

namespace M = slots::md;
namespace P = slots::pla;

// Positions in props (and in the curve-name table) of the properties that a
// curve may give.
enum minp04_slot : int {
  by_young = 1,
  by_poiss = 2,
  by_cons0 = 3,
  by_uniax = 4,
  by_hards = 5,  // HARDS, CONSN or SATEXP
  by_alpha = 6,
  by_hcapc = 7,
  by_hcond = 8,
  by_inhfr = 9,
  by_sscurve = 10,  // the first stress-strain curve
};

constexpr int minp04_nprope = 13;
constexpr int minp04_npropp = 27;
constexpr int minp04_nprops = 10;

// The curve names of the properties (1-based slots), and whether each
// property's keyword was on its card.
struct minp04_names {
  std::array<std::string, minp04_nprops + 1> name;
  std::array<bool, minp04_nprops + 1> given{};
  std::string& operator[](int slot) { return name[std::size_t(slot)]; }
  const std::string& operator[](int slot) const { return name[std::size_t(slot)]; }
};

// A value from the current card; when it is exactly 0 the name given with
// the keyword goes to the property's name slot.
double minp04_value(std::string_view key, double dflt, std::string_view texts, minp04_names& names, int slot) {
  const double v = c_input::getrea_or_name(key, dflt, texts);
  names.given[std::size_t(slot)] = c_input::exists(key);
  if (v == 0.0) names[slot] = c_input::get_name(key);
  return v;
}

// The plastic card (code 2 and above): hardening constants by law,
// deactivation time and, unless MISES, the strength ratios and Lankford
// coefficients, read into propp as the Hill coefficients expect them.
void minp04_plastic(mater& mat, minp04_names& names, double& cons0, double& uniax, double& hards) {
  ivec& d = mat.matdef;
  rvec& p = mat.propp;
  using c_input::exists;
  using c_input::getrea;
  c_input::listen("MINP04");
  switch (d(M::isohard)) {
    case 1:
      uniax = minp04_value("UNIAX", 0.0, " Yield Stress .....................", names, by_uniax);
      break;
    case 2:
      uniax = minp04_value("UNIAX", 0.0, " Yield Stress .....................", names, by_uniax);
      hards = minp04_value("HARDS", 0.0, " Isotropic Hardening Par. .........", names, by_hards);
      break;
    case 3:
      cons0 = minp04_value("CONS0", 0.0, "!Reference Yield Value ............", names, by_cons0);
      uniax = minp04_value("UNIAX", 0.0, "!Elastic limit ....................", names, by_uniax);
      hards = minp04_value("CONSN", 0.0, "!Isotropic Hardening exponent .....", names, by_hards);
      break;
    case 7:
      cons0 = minp04_value("CONS0", 1.0, "!Reference Yield Value ...........", names, by_cons0);
      uniax = minp04_value("UNIAX", 0.0, "!Yield Stress limit ..............", names, by_uniax);
      hards = minp04_value("SATEXP", 1.0, "!Saturation Exponent .............", names, by_hards);
      break;
    default:  // 5: by the stress-strain curves of the block
      break;
  }
  p(P::deatht) = getrea("DEATHT", std::numeric_limits<double>::max(), " End (Deactivation) Time ..........");
  if (d(M::yield) != 2) {
    for (int k = P::s90; k <= P::s45; ++k) p(k) = 0.0;
    const bool s90 = exists("S90"), biuni = exists("BIUNI"), sxy = exists("SXY"), s45 = exists("S45");
    if (s90 || biuni || sxy || s45) {
      if (s90) p(P::s90) = getrea("S90", 1.0, " Strength Ratio in local X2 direct.");
      if (biuni) p(P::biuni) = getrea("BIUNI", 1.0, " Biaxial strength ratio............");
      if (sxy) {
        if (s45) runend("INMA02:Both SXY and S45 must not appear");
        p(P::sxy) = getrea("SXY", 1.0, " Strength Ratio for local shear    ");
        // S90 not given stands for its default 1.0 (slot 8 stays 0 for the
        // Hill coefficients, which then take the r-values).
        if (biuni) p(P::s45) = detail::skew_strength(s90 ? p(P::s90) : 1.0, p(P::sxy));
      } else if (s45) {
        p(P::s45) = getrea("S45", 1.0, " Strength Ratio in local skew dir. ");
      }
    }
    detail::lankford_values(p);
  }
  cohill(p, d(M::yield), d(M::model), mat.matno);
}

// The value of a property whose number was 0 (so far): the name's curve among
// the material's first matdef(12) curves, its position into props(slot) and
// its value at abscissa 0. A name that is not there stops the run, saying
// that the property's 0 (or its absence) asks for a curve and which: a 0
// followed on its card by the next keyword reads that keyword as the name.
void minp04_by_curve(mater& mat, const minp04_names& names, int slot, std::string_view key, double& v) {
  if (v != 0.0) return;
  const std::string& name = names[slot];
  int m = 0;
  const curve* c = srch_cr(mat.chead.get(), name, mat.matdef(M::ncurv), m);
  if (!c) {
    const std::string head = "MINP04: material " + std::to_string(mat.matno) + ", ";
    const std::string k(key);
    // a 0 that ends its card leaves the keyword itself as the name
    if (name.empty() || trim(name) == key) {
      wline(55, head + k + " is 0 or not given and names no curve");
      if (names.given[std::size_t(slot)])
        runen3(head + k + " = 0 names no curve (a value of 0 stands for a curve against temperature): give a "
                          "positive value, or the curve's name after the 0");
      runen3(head + k + " is not given: give its value, or the name of its curve against temperature");
    }
    wline(55, "curve_name " + std::string(trim(name)) + " not found");
    if (slot == by_sscurve) runen3(head + "hardening by points needs a curve named STRESS-STRAIN in its curve block");
    runen3(head + k + " = 0 asks for the curve " + std::string(trim(name)) +
           ", which the material does not define (a value of 0 stands for a curve against temperature): give a "
           "positive value, or define the curve");
  }
  mat.props(slot) = m;
  int seg = 1;
  v = inte_cr(c->val, c->np, 0.0, seg);
}

}  // namespace

void minp_04(mater& mat) {
  ivec& d = mat.matdef;
  if (d(M::elast) == 0) d(M::elast) = 2;
  if (d(M::elast) > 2) runend("MINP04: mtype = 04 must be ISOTROPIC");
  if (d(M::elast) == 1) d(M::yield) = 0;       // rigid
  else if (d(M::yield) == 0) d(M::yield) = 1;  // no yield keyword: elastic
  if (d(M::yield) > 6) runend("MINP04: mtype = 04 Invalid Yield function");
  const int law = d(M::isohard);
  if (law > 3 && law != 5 && law != 7)
    runend("MINP04: mtype = 04 must be LINEAR, BY POINTS, LUDWIK-NADAI OR VOCE");
  if (d(M::kinhard) > 1) runend("MINP04: mtype = 04 cannot use KIN-HARD ");
  const bool plastic = d(M::yield) >= 2;
  // Without a law the hardening constants would be looked up as unnamed curves.
  if (plastic && law == 0) runend("MINP04: mtype = 04 needs an isotropic hardening law");
  const bool thermal = d(M::therm) == 1;
  const bool by_points = plastic && law == 5;

  // elastic card
  d(M::nprope) = minp04_nprope;
  mat.prope = detail::zeros(minp04_nprope);
  minp04_names names;
  c_input::listen("MINP04");
  const double dens = c_input::getrea("DENS", 1.0, "!DENSITY ..........................");
  double young = 0.0, poiss = 0.0, alpha = 0.0;
  if (d(M::yield) >= 1) {
    young = minp04_value("YOUNG", 0.0, "!YOUNG MODULUS ...................", names, by_young);
    poiss = minp04_value("POISS", 0.0, "!POISSON RATIO ...................", names, by_poiss);
    alpha = c_input::getrea_or_name("ALPHA", 0.0, " Thermical Dilatation Coeff.......");
    if (alpha == 0.0 && c_input::exists("ALPHA")) names[by_alpha] = c_input::get_name("ALPHA");
  }

  // plastic card
  double cons0 = 0.0, uniax = 0.0, hards = 0.0;
  if (plastic) {
    d(M::npropp) = minp04_npropp;
    mat.propp = detail::zeros(minp04_npropp);
    minp04_plastic(mat, names, cons0, uniax, hards);
  } else {
    d(M::npropp) = 1;
    mat.propp = detail::zeros(1);
  }

  // thermal card
  double hcapc = 0.0, hcond = 0.0, inhfr = 0.0;
  if (thermal) {
    c_input::listen("MINP04");
    hcapc = minp04_value("HCAPC", 0.0, " Specific Heat Capacity ..........", names, by_hcapc);
    hcond = minp04_value("HCOND", 0.0, " Heat Conductivity ...............", names, by_hcond);
    inhfr = minp04_value("INHFR", 0.0, " Inelastic Heat Fraction .........", names, by_inhfr);
    if (inhfr == 0.0 && names[by_inhfr].empty()) inhfr = 1.0;
  }

  // the curve block, when the next card opens one (always for hardening by points)
  d(M::nprops) = minp04_nprops;
  mat.props = detail::zeros(minp04_nprops);
  c_input::listen("MINP04");
  int first_ss = 0;
  if (c_input::exists("CURVED") || by_points) {
    if (by_points) names[by_sscurve] = "STRESS-STRAIN";
    // The first stress and slope of the last stress-strain curve stand for
    // the yield stress and hardening modulus of the laws that have them; the
    // constants of the Ludwik-Nadai and Voce laws mean other things and stay.
    double ystart = uniax, hstart = hards;
    rdtmpc(mat, young, names[by_young], ystart, hstart, &first_ss);
    if (law == 1 || law == 2) {
      uniax = ystart;
      hards = hstart;
    }
    d(M::ncurv) = mat.ncurv;
  } else {
    c_input::backs = true;
  }

  // properties given by curves, in this order
  rvec& e = mat.prope;
  if (d(M::yield) >= 1) {
    minp04_by_curve(mat, names, by_young, "YOUNG", young);
    minp04_by_curve(mat, names, by_poiss, "POISS", poiss);
    e(1) = young;
    e(2) = poiss;
    e(3) = young / (1.0 + poiss) * 0.5;
    e(4) = young / (1.0 - 2.0 * poiss) / 3.0;
    e(10) = young / (1.0 - poiss * poiss);
    e(11) = poiss * e(10);
    e(12) = e(10);
    e(13) = young / ((1.0 + poiss) * 2.0);
    if (!names[by_alpha].empty()) minp04_by_curve(mat, names, by_alpha, "ALPHA", alpha);
    e(6) = alpha;
  }
  e(5) = dens;
  if (plastic) {
    rvec& p = mat.propp;
    switch (law) {
      case 1:
        minp04_by_curve(mat, names, by_uniax, "UNIAX", uniax);
        p(1) = uniax;
        break;
      case 2:
        minp04_by_curve(mat, names, by_uniax, "UNIAX", uniax);
        minp04_by_curve(mat, names, by_hards, "HARDS", hards);
        p(1) = uniax;
        p(2) = hards;
        break;
      case 3:
      case 7:
        minp04_by_curve(mat, names, by_uniax, "UNIAX", uniax);
        minp04_by_curve(mat, names, by_hards, law == 3 ? "CONSN" : "SATEXP", hards);
        minp04_by_curve(mat, names, by_cons0, "CONS0", cons0);
        p(1) = cons0;
        p(2) = uniax;
        p(3) = hards;
        break;
      case 5: {
        // Only the position: the return mappings interpolate the curves.
        // The temperature lookup takes the stress-strain curves from this
        // one on, so it must be the first of them.
        double none = 0.0;
        minp04_by_curve(mat, names, by_sscurve, "STRESS-STRAIN", none);
        if (int(mat.props(by_sscurve)) != first_ss)
          runend("MINP04: the first stress-strain curve of the block must be named STRESS-STRAIN");
        break;
      }
      default:
        break;
    }
  }
  if (thermal) {
    minp04_by_curve(mat, names, by_hcapc, "HCAPC", hcapc);
    minp04_by_curve(mat, names, by_hcond, "HCOND", hcond);
    const bool inhfr_curve = inhfr == 0.0;
    minp04_by_curve(mat, names, by_inhfr, "INHFR", inhfr);
    if (inhfr_curve && inhfr == 0.0) inhfr = 1.0;
    e(7) = hcapc;
    e(8) = hcond;
    e(9) = inhfr;
  }
}

}  // namespace vosk::mat_dba
