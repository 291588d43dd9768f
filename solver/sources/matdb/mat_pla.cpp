// The plastic card of a material: isotropic hardening, deactivation time,
// kinematic hardening, anisotropy, viscoplasticity and the Yoshida yield
// coefficients, by the model codes matdef(3..6); for hardening by points
// also the curve block that follows it.
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_const.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"

namespace vosk::mat_dba {

namespace {

namespace P = slots::pla;
namespace M = slots::md;
using c_input::exists;
using c_input::getrea;

constexpr int run_log = 55;

void screen_and_log(const std::string& line) {
  fio::screen(line);
  wline(run_log, line);
}

// Highest slot the card fills for these codes (slots 16..27 only with CHILL).
int slots_needed(const ivec& def) {
  // Starting from kinsat covers a kinematic law that is still undecided: plastic() asks for the
  // size before it picks code 2 or 3 from the words of the card. The tests below repeat the
  // conditions under which plastic() fills each group, so a new group needs its test in both
  // places.
  int n = P::kinsat;
  if (def(M::yield) != 2) n = std::max(n, exists("CHILL") ? P::chill_copy + 5 : P::mhill);
  if (def(M::kinhard) == 6) n = std::max(n, P::yu_riniti);
  if (def(M::rate) == 3) n = std::max(n, P::rsexp);
  if (def(M::yield) == 8) n = std::max(n, P::yscale);
  return n;
}

// The slots are shared and their meaning depends on the law: hards holds HARDS for codes 2 and 4,
// the strain offset e0 for code 3 and the value of UNIAX for code 7. Code 5 reads nothing here;
// point_curve fills yield and hards later.
void isotropic_hardening(rvec& ppr, int law) {
  switch (law) {
    case 1:  // IHNONE
      ppr(P::yield) = getrea("UNIAX", 0.0, " Yield Stress .....................");
      break;
    case 2:  // IHLINE
      ppr(P::yield) = getrea("UNIAX", 0.0, " Yield Stress .....................");
      ppr(P::hards) = getrea("HARDS", 0.0, " Isotropic Hardening Par. .........");
      break;
    case 3: {  // IHLUDW: sigma = c0 (e0 + ep)^n, given directly or through two points
      const double n = ppr(P::hexp) = getrea("CONSN", 0.0, "!Isotropic Hardening exponent .....");
      bool derived = false;
      if (exists("CONS0") && exists("EFREF")) {
        ppr(P::yield) = getrea("CONS0", 1.0, "!Reference Yield Value ............");
        ppr(P::hards) = getrea("EFREF", 0.0, "!EFREF constant  ..................");
      } else if (exists("UNIAX") && exists("EUNIF") && exists("STREN")) {
        const double sy = getrea("UNIAX", 0.0, "!Elastic limit ....................");
        const double eu = getrea("EUNIF", 0.0, "!Limit of Uniform Strain...........");
        const double su = getrea("STREN", 0.0, "!Nominal Strength .................");
        ppr(P::hards) = std::log(1.0 + eu) / (std::pow(su / sy, 1.0 / n) - 1.0);
        // Solves sy = c0 e0^n for c0, so that the curve starts at the elastic limit when the
        // plastic strain is zero.
        ppr(P::yield) = sy / std::pow(ppr(P::hards), n);
        derived = true;
      } else if (exists("CONS0") && exists("UNIAX")) {
        ppr(P::yield) = getrea("CONS0", 1.0, "!Reference Yield Value ............");
        const double sy = getrea("UNIAX", 0.0, "!Elastic limit ....................");
        // The same start condition solved for e0: CONS0 500, UNIAX 250 and CONSN 0.5 give e0 =
        // (250/500)^2 = 0.25, and back again 500 * 0.25^0.5 = 250.
        ppr(P::hards) = std::pow(sy / ppr(P::yield), 1.0 / n);
        derived = true;
      }
      // STREN equal to UNIAX makes the divisor zero and e0 infinite for a positive EUNIF; STREN
      // below UNIAX can make e0 negative and its power NaN. Constants given directly as CONS0 and
      // EFREF are not tested.
      if (derived && !(std::isfinite(ppr(P::yield)) && std::isfinite(ppr(P::hards))))
        runend("MATPLA: IHLUDW constants cannot be derived from these values");
      break;
    }
    case 4:  // IHSATU
      ppr(P::yield) = getrea("UNIAX", 0.0, "!Yield Stress .....................");
      ppr(P::hards) = getrea("HARDS", 0.0, "!Isotropic Hardening Par. .........");
      ppr(P::hexp) = getrea("SATEXP", 0.0, "!Saturation Exponent ..............");
      ppr(P::reflst) = getrea("REFLST", 0.0, "!Residual Flow Stress .............");
      break;
    case 6:  // IHHOLO
      ppr(P::yield) = getrea("CONS0", 1.0, "!Reference Yield Value ............");
      ppr(P::hexp) = getrea("CONSN", 0.0, "!Isotropic Hardening exponent .....");
      break;
    case 7:  // IHVOCE
      ppr(P::yield) = getrea("CONS0", 1.0, "!Reference Yield Value ............");
      ppr(P::hards) = getrea("UNIAX", 0.0, "!Yield Stress .....................");
      // Both words fill the one exponent slot, so giving both is an error; with neither on the
      // card the slot becomes 0.
      if (exists("CONSN")) {
        ppr(P::hexp) = getrea("CONSN", 0.0, "!Isotropic Hardening exponent .....");
        if (exists("SATEXP")) runend("MATPLA: Both CONSN and SATEXP must not appear");
      } else {
        ppr(P::hexp) = getrea("SATEXP", 0.0, "!Saturation Exponent ..............");
      }
      break;
    default:  // IHPOIN (the curve block below) or no isotropic law
      break;
  }
}

void yoshida_uemori(rvec& ppr) {
  ppr(P::yu_yields) = getrea("YIELDS", 0.0, " Yield stress deviatoric space [Pa]");
  ppr(P::yu_paramb) = getrea("PARAMB", 0.0, " Material parameter b .........[Pa]");
  ppr(P::yu_kinmax) = getrea("KINMAX", 0.0, " MAX Kinematic hardening parameter.");
  ppr(P::yu_kinmin) = getrea("KINMOD", 0.0, " MIN Kinematic hardening parameter.");
  ppr(P::yu_hardmo) = getrea("HARDMO", 0.0, " Isotropic hardening parameter ....");
  ppr(P::yu_hbound) = getrea("HBOUND", 0.0, " Boundary initial radius ......[Pa]");
  ppr(P::yu_hsatst) = getrea("HSATST", 0.0, " Saturation radius of boundary [Pa]");
  ppr(P::yu_exprat) = getrea("EXPRAT", 0.0, " Expansion rate hard. stagnation...");
  ppr(P::yu_riniti) = getrea("RINITI", 0.0, " Yield plateau initial radius .[Pa]");
  // A size that is not positive stops at the material's reader, which names
  // it; only sizes that make sense are corrected here.
  const bool sized = ppr(P::yu_yields) > 0.0 && ppr(P::yu_hbound) > 0.0;
  // For example YIELDS 200 with HBOUND 150 becomes a bound of 350. Equal values are corrected too,
  // which leaves the bound strictly above the yield stress.
  if (sized && ppr(P::yu_yields) >= ppr(P::yu_hbound)) {
    // HBOUND given below Y is the offset a0 of the bounding surface: B = Y + a0
    ppr(P::yu_hbound) = ppr(P::yu_yields) + ppr(P::yu_hbound);
    screen_and_log(
        "***  WARNING: The B (HBOUND) parameter is smaller than Y (YIELDS) in Yoshida-Uemori hardening!");
    screen_and_log("              Thus, it is considered that HBOUND is then the a0 parameter instead of B.");
    screen_and_log("              B parameter is computed as B = Y + a0");
  }
  // The swap must come before the zero test. With only KINMOD given, as 80, the pair is min 80 and
  // max 0; the swap makes it min 0 and max 80, and the next line sets both to 80. In the other
  // order the minimum would stay 0.
  if (ppr(P::yu_kinmin) > ppr(P::yu_kinmax)) std::swap(ppr(P::yu_kinmin), ppr(P::yu_kinmax));
  if (ppr(P::yu_kinmin) == 0.0) ppr(P::yu_kinmin) = ppr(P::yu_kinmax);
}

void anisotropy(rvec& ppr, const ivec& def) {
  for (int k = P::s90; k <= P::s45; ++k) ppr(k) = 0.0;
  // One of these words is enough to switch on the default of 1 for an omitted S90 or BIUNI; with
  // none of them the ratios stay 0.
  if (exists("SXY") || exists("S45") || exists("S90") || exists("BIUNI")) {
    ppr(P::s90) = getrea("S90", 1.0, " Strength Ratio in local X2 direct.");
    ppr(P::biuni) = getrea("BIUNI", 1.0, " Biaxial strength ratio............");
    if (exists("SXY")) {
      ppr(P::sxy) = getrea("SXY", 1.0, " Strength Ratio for local shear    ");
      if (exists("S45")) runend("INMA02:Both SXY and S45 must not appear");
    } else {
      ppr(P::s45) = getrea("S45", 1.0, " Strength Ratio in local skew dir. ");
    }
    if (exists("BIUNI") && exists("SXY")) ppr(P::s45) = detail::skew_strength(ppr(P::s90), ppr(P::sxy));
  }
  detail::lankford_values(ppr);
  int pos = 0;
  if (exists("CHILL", pos)) {
    // the value of CHILL and the five numbers that follow it on the card
    for (int i = 0; i < 6; ++i) {
      const int at = pos + i;
      // Positions past maxpos count as 0, so a CHILL near the end of the word table is not read
      // out of range.
      const double v = at <= lispa0::maxpos ? lispa0::param(at) : 0.0;
      ppr(P::chill + i) = v;
      ppr(P::chill_copy + i) = v;
    }
  }
  if (def(M::yield) == 6 && exists("RB")) ppr(P::rb) = getrea("RB", 1.0, "!LANKFORD COEFFICIENT BIAXIAL  ");
}

// "YC1" is a prefix of YC10 ... YC16; while YC1 is looked up those words are
// hidden, so an omitted YC1 takes its default instead of YC10's value.
double read_yc1() {
  std::vector<std::pair<int, std::string>> hidden;
  for (int i = 1; i <= std::min(lispa0::nwopa, lispa0::maxpos); ++i) {
    std::string& w = lispa0::words(i);
    // The length test leaves YC1 itself visible. The index is kept with the word so that each one
    // returns to its own position.
    if (w.size() > 3 && w.compare(0, 3, "YC1") == 0) {
      hidden.emplace_back(i, w);
      w.clear();
    }
  }
  const double v = getrea("YC1", 1.0, " Yoshida Yield Function coef. YC1.......");
  // The words must be back before yoshida_yield asks for YC10 to YC16, which would otherwise take
  // their default of 1.
  for (auto& [i, w] : hidden) lispa0::words(i) = std::move(w);
  return v;
}

void yoshida_yield(rvec& ppr) {
  for (int k = P::yc1; k <= P::yscale; ++k) ppr(k) = 0.0;
  // YC2 stands for the whole set: without it the coefficients and yscale stay 0, even if other YC
  // words are present. With it, an omitted coefficient becomes 1.
  if (!exists("YC2")) return;
  ppr(P::yc1) = read_yc1();
  for (int i = 2; i <= 16; ++i) {
    const std::string key = "YC" + std::to_string(i);
    std::string label = "!Yoshida Yield Function coef. " + key;
    // The text has 33 or 34 characters here. It must not exceed 40, because the subtraction is
    // unsigned and would wrap to a huge count.
    label += std::string(40 - label.size(), '.');
    ppr(P::yc1 + i - 1) = getrea(key, 1.0, label);
  }
  ppr(P::yscale) = 1.0;
  // lankford_values accepts RM or the directional values but not both, so the maximum picks the
  // one given. r = 1 gives sqrt((2/4 + 1)/1.5) = 1 and r = 2 gives sqrt((5/9 + 1)/1.5), about
  // 1.018; without a positive r the scale stays 1.
  const double r = std::max(ppr(P::rm), ppr(P::r0));
  if (r > 0.0) ppr(P::yscale) = std::sqrt(((r * r + 1.0) / ((1.0 + r) * (1.0 + r)) + 1.0) / 1.5);
}

// Hardening by points: the CURVED card, the measure card and one curve.
void point_curve(rvec& ppr, std::unique_ptr<curve>* chead, curve** ctail, int* nc, const rvec* epr) {
  // The mat_pla overload without curve arguments passes null pointers, so hardening by points
  // stops here before they are dereferenced.
  if (!chead || !ctail || !nc) runend("IHPOINT not valid for this material");
  c_input::listen("MATPLA");
  if (!exists("CURVED")) runend("Curve definition expected for this material");
  c_input::listen("MATPLA");
  auto six = [](std::string s) { return s.substr(0, std::min<std::size_t>(s.size(), 6)); };
  const std::string strain =
      six(c_input::get_name("STRAIN", {.texts = "  Strain measure:", .defau = "EFFPLA"}));
  const std::string stress =
      six(c_input::get_name("STRESS", {.texts = "  Stress measure:", .defau = "CAUCHY"}));
  // The old tail is remembered because rdmpcr moves it: the new curve is the one after it, or the
  // head when the list was empty.
  curve* before = *ctail;
  rdmpcr(*chead, *ctail, *nc, "STRAIN", "STRESS");
  if (*nc != 1) runend("One curve should be given for this material");
  curve* c = before ? before->next.get() : chead->get();
  const double young = epr ? detail::slot_or0(*epr, slots::ela::young) : 0.0;
  // The conversion comes first, since yield and hards are taken from the first point of the
  // converted curve.
  conv_smeas(c->val, c->np, young, strain, stress);
  ppr(P::yield) = c->val(2, 1);
  ppr(P::hards) = c->val(3, 1);
}

void plastic(rvec& ppr, ivec& def, std::unique_ptr<curve>* chead, curve** ctail, int* nc, const rvec* epr) {
  if (def(M::yield) == 1) return;  // ELASTI: no plastic card
  c_input::listen("MATPLA");
  if (exists("ENDMAT") || exists("SECTIO") || exists("DEFINI")) {
    // the card belongs to the material reader: the material is elastic
    c_input::backs = true;
    def(M::yield) = 1;
    return;
  }
  if (def(M::yield) > 1 && def(M::isohard) == 0 && def(M::kinhard) == 0)
    runend("MATPLA: yield data missing ");
  // Slots 28..30 would hold both the Yoshida-Uemori and the viscoplastic
  // constants, and each model would read the other's values as its own.
  if (def(M::kinhard) == 6 && def(M::rate) == 3) runend("MATPLA: YOSUEM and ELVIPL cannot be used together");
  detail::grow(ppr, slots_needed(def));

  isotropic_hardening(ppr, def(M::isohard));
  // Without DEATHT the largest double stands for a time that is not reached.
  ppr(P::deatht) =
      getrea("DEATHT", std::numeric_limits<double>::max(), " End (Deactivation) Time ..........");

  // With no kinematic code the words of the card decide: KINET wins over the pair KINMOD and
  // KINSAT, and one word of that pair alone gives code 1, which reads nothing. The choice is
  // written back to def for the caller.
  if (def(M::kinhard) == 0) {
    if (exists("KINET")) {
      def(M::kinhard) = 2;
    } else if (exists("KINMOD") && exists("KINSAT")) {
      def(M::kinhard) = 3;
    } else {
      def(M::kinhard) = 1;
    }
  }
  switch (def(M::kinhard)) {
    case 2:  // KHLINE
      ppr(P::kinet) = getrea("KINET", 0.0, " Kinematic Hardening Par. .........");
      break;
    case 3:  // KHSATU
      ppr(P::kinet) = getrea("KINMOD", 0.0, " Kinematic Hardening Modulus ......");
      ppr(P::kinsat) = getrea("KINSAT", 0.0, " Kinematic Hardening Saturation ...");
      break;
    case 6:  // YOSUEM
      yoshida_uemori(ppr);
      break;
    default:
      break;
  }

  if (def(M::yield) != 2) anisotropy(ppr, def);
  if (def(M::rate) == 3) {
    ppr(P::visco) = getrea("VISCO", 0.0, "!Viscosity parameter ...............");
    ppr(P::hdexp) = getrea("HDEXP", 0.0, "!Strain hardening visco. exponent ..");
    ppr(P::rsexp) = getrea("RSEXP", 0.0, "!Strain-rate sensivity visco. expo..");
  }
  // Has to follow anisotropy(), which fills the rm and r0 slots that the scale is computed from.
  if (def(M::yield) == 8) yoshida_yield(ppr);

  // Has to stay last: point_curve reads further cards, after which exists() and getrea() no longer
  // see the words of the plastic card.
  if (def(M::isohard) == 5) point_curve(ppr, chead, ctail, nc, epr);
}

}  // namespace

namespace detail {

double skew_strength(double s90, double sxy) {
  const double r = 3.0 / (sxy * sxy) + 1.0 / (s90 * s90) - 1.0 / s90;
  // S90 2 with SXY 4 gives 0.1875 + 0.25 - 0.5 = -0.0625, which has no real root. A zero SXY makes
  // r infinite and a zero S90 makes it NaN, which the negated comparison also catches.
  if (!(r > 0.0) || !std::isfinite(r)) runend("INMA02: S90 and SXY give no strength ratio in the skew direction");
  return 2.0 / std::sqrt(r);
}

// Zero means not given, so the slots are cleared before reading. One directional word sets the
// omitted ones to 1: R0 1.8 alone gives 1.8, 1, 1. An omitted MHILL stays 0 and does not take the
// 2 passed to getrea.
void lankford_values(rvec& ppr) {
  for (int k = P::rm; k <= P::mhill; ++k) ppr(k) = 0.0;
  const bool rdir = exists("R0") || exists("R45") || exists("R90");
  if (exists("RM") && rdir) runend("INMA02:Both RM and R?? must not appear");
  if (exists("RM")) {
    ppr(P::rm) = getrea("RM", 1.0, "!LANKFORD COEFFICIENT (average)....");
  } else if (rdir) {
    ppr(P::r0) = getrea("R0", 1.0, "!LANKFORD COEFFICIENT IN ROLLING D.");
    ppr(P::r45) = getrea("R45", 1.0, "!LANKFORD COEFFICIENT DIR. 45 DEG. ");
    ppr(P::r90) = getrea("R90", 1.0, "!LANKFORD COEFFICIENT DIR. 90 DEG. ");
  }
  if (exists("MHILL")) ppr(P::mhill) = getrea("MHILL", 2.0, "!HILL exponent ................... ");
}

}  // namespace detail

void mat_pla(rvec& ppr, ivec& def) { plastic(ppr, def, nullptr, nullptr, nullptr, nullptr); }

// epr must already hold the elastic constants, because the conversion of a point curve takes
// Young's modulus from it.
void mat_pla(rvec& ppr, ivec& def, std::unique_ptr<curve>& chead, curve*& ctail, int& nc, const rvec& epr) {
  plastic(ppr, def, &chead, &ctail, &nc, &epr);
}

}  // namespace vosk::mat_dba
