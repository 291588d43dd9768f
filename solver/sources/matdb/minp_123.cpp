// Readers of the elastic-plastic material types 1 (plane-stress shells, 2-D
// and 3-D solids), 2 (the BST shell, integrated by submodel) and 3 (the
// small-strain solid, integrated by submodel, with optional thermal data).
// Each checks the model codes of the definition card against its type,
// sizes and zeroes the property arrays, reads the elastic and plastic cards
// and completes the derived constants.
#include <array>
#include <utility>
#include <string>
#include <string_view>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/outp_db.h"
#include "matdb/hill_coefs.h"
#include "matdb/mat_dba.h"
#include "matdb/minp_123.h"
#include "matdb/prop_slots.h"

namespace vosk::mat_dba {

namespace {

namespace M = slots::md;
namespace E = slots::ela;
namespace P = slots::pla;

// The plane-stress matrix of isotropic elasticity in prope(7:10):
// s11 = c1*e11 + c2*e22, s22 = c2*e11 + c3*e22, s12 = c4*g12.
void plane_stress_constants(rvec& p) {
  const double e = p(E::young), nu = p(E::poiss);
  p(E::iso_c1) = e / (1.0 - nu * nu);
  p(E::iso_c2) = nu * e / (1.0 - nu * nu);
  p(E::iso_c3) = e / (1.0 - nu * nu);
  p(E::iso_c4) = e / (2.0 * (1.0 + nu));
}

// The elastic card into a zeroed prope of matdef(9) entries (the length
// follows the array, should the card fill more).
void read_elastic(mater& mat) {
  mat.prope = rvec(mat.matdef(M::nprope));
  mat_ela(mat.prope, mat.matdef);
  mat.matdef(M::nprope) = int(mat.prope.size());
}

// The plastic card (and a hardening curve) into a zeroed propp of
// matdef(10) entries; the material's curves are counted in matdef(12).
void read_plastic(mater& mat) {
  mat.propp = rvec(mat.matdef(M::npropp));
  mat_pla(mat.propp, mat.matdef, mat.chead, mat.ctail, mat.matdef(M::ncurv), mat.prope);
  mat.matdef(M::npropp) = int(mat.propp.size());
}

// Keywords of the model groups, by code, for messages.
std::string_view keyword(int group, int code) {
  static constexpr std::array<std::array<std::string_view, 8>, 4> words = {{
      {"ELASTI", "MISES", "HILL48", "HILL79", "HILL90", "BBC03", "NORM", "YOSHID"},
      {"IHNONE", "IHLINE", "IHLUDW", "IHSATU", "IHPOIN", "IHHOLO", "IHVOCE", ""},
      {"KHNONE", "KHLINE", "KHSATU", "KHPOIN", "KINDAM", "YOSUEM", "", ""},
      {"VISCOU", "ELAPLA", "ELVIPL", "", "", "", "", ""},
  }};
  return code >= 1 && code <= 8 ? words[group][code - 1] : std::string_view();
}

// The Hill constants and the return mappings divide by the r-values: a
// given group (RM, or R0, R45 and R90) must be positive; a group not given
// stays 0 and is not checked. reader names the reader in the message.
void positive_r_values(const mater& mat, std::string_view reader) {
  const rvec& p = mat.propp;
  const std::string which = std::string(reader) + ": material " + std::to_string(mat.matno);
  if (p(P::rm) != 0.0 && !(p(P::rm) > 0.0)) runend(which + ", RM must be positive");
  const bool directional = p(P::r0) != 0.0 || p(P::r45) != 0.0 || p(P::r90) != 0.0;
  if (directional && !(p(P::r0) > 0.0 && p(P::r45) > 0.0 && p(P::r90) > 0.0))
    runend(which + ", R0, R45 and R90 must be positive");
}

// The exponent of the Hill 1979 and Hill 1990 functions: below 1 the yield
// locus is not convex (and not positive it is no norm at all). MHILL not
// given (0) takes the default 2.
void hill_exponent(const mater& mat, std::string_view reader) {
  const int yieldf = mat.matdef(M::yield);
  if (yieldf != 4 && yieldf != 5) return;
  const double m = mat.propp(P::mhill);
  if (m != 0.0 && !(m >= 1.0))
    runend(std::string(reader) + ": material " + std::to_string(mat.matno) +
           ", MHILL must be 1 or more (the yield locus of a smaller exponent is not convex)");
}

// The constants of Yoshida-Uemori hardening: the yield surface and the
// bounding surface need a positive size, the rates, the saturation and the
// non-hardening surface no negative value.
void yoshida_uemori_constants(const mater& mat) {
  const rvec& p = mat.propp;
  const std::string which = "MINP01: material " + std::to_string(mat.matno);
  if (!(p(P::yu_yields) > 0.0)) runend(which + ", YIELDS must be positive");
  if (!(p(P::yu_hbound) > 0.0)) runend(which + ", HBOUND must be positive");
  // KINMAX and KINMOD are exchanged when KINMOD is the larger: one message
  // names both.
  const std::pair<int, const char*> rest[] = {{P::yu_paramb, "PARAMB"},          {P::yu_kinmax, "KINMAX and KINMOD"},
                                              {P::yu_kinmin, "KINMAX and KINMOD"}, {P::yu_hardmo, "HARDMO"},
                                              {P::yu_hsatst, "HSATST"},           {P::yu_exprat, "EXPRAT"},
                                              {P::yu_riniti, "RINITI"}};
  for (const auto& [k, name] : rest)
    if (!(p(k) >= 0.0)) runend(which + ", " + name + " must not be negative");
}

}  // namespace

void minp_01(mater& mat) {
  ivec& d = mat.matdef;
  if (d(M::elast) == 0) d(M::elast) = 2;  // ISOTRO
  if (d(M::yield) == 0) d(M::yield) = 1;  // ELASTI
  if (d(M::elast) == 1) {  // RIGID: the density alone
    d(M::nprope) = 5;
  } else if (d(M::elast) == 2 || d(M::elast) == 7) {
    if (d(M::yield) > 8 || d(M::yield) == 7) runend("MINP01: mtype = 1 invalid Yield Function");
    if (d(M::isohard) > 7) runend("MINP01: mtype = 1 invalid Iso-Hard law");
    const int kin = d(M::kinhard);
    if (kin != 0 && kin != 1 && kin != 2 && kin != 3 && kin != 6)
      runend("MINP01: mtype = 1 invalid Kin-Hard law");
    d(M::nprope) = d(M::elast) == 7 ? 12 : 10;
  } else {
    runend("MINP01: mtype = 1 must be ISOTROPIC");
  }
  read_elastic(mat);
  if (d(M::elast) != 1) plane_stress_constants(mat.prope);

  if (d(M::yield) < 2) {  // elastic
    d(M::npropp) = 1;
    mat.propp = rvec(1);
  } else {
    if (d(M::yield) == 8) {
      d(M::npropp) = 53;  // the Yoshida function's coefficients end at slot 53
    } else {
      d(M::npropp) = 27;
      if (d(M::rate) == 3) d(M::npropp) += 3;     // ELVIPL: slots 28-30
      if (d(M::kinhard) == 6) d(M::npropp) += 9;  // YOSUEM: slots 28-36
    }
    read_plastic(mat);
    if (d(M::yield) != 2) positive_r_values(mat, "MINP01");
    hill_exponent(mat, "MINP01");
    if (d(M::kinhard) == 6) yoshida_uemori_constants(mat);
    cohill(mat.propp, d(M::yield), d(M::model), mat.matno);
    if (outp_db::iwrit == 1) {
      printyield(mat);
      wline(lispa0::lures, " INFO: Yield surface plotted in Yield.mat file");
    }
  }
  d(M::nprops) = 1;
  mat.props = rvec(1);
}

void minp_02(mater& mat) {
  ivec& d = mat.matdef;
  if (d(M::elast) == 0) d(M::elast) = 2;
  if (d(M::elast) == 1) runend("MINP02: mtype = 1 not valid as a RIGID material");
  if (d(M::elast) != 2) runend("MINP02: mtype = 2 must be ISOTROPIC");
  if (d(M::yield) > 6) runend("MINP02: mtype = 2 invalid Yield Function");
  if (d(M::isohard) == 4) d(M::isohard) = 7;  // saturation is read as the Voce law
  if (d(M::isohard) > 7) runend("MINP02: mtype = 2 invalid ISO-HARD type");
  if (d(M::kinhard) > 3) runend("MINP02: mtype = 2 invalid KIN-HARD type");
  d(M::nprope) = 10;
  read_elastic(mat);
  plane_stress_constants(mat.prope);

  if (d(M::yield) == 1) {
    d(M::npropp) = 1;
    mat.propp = rvec(1);
  } else {
    d(M::npropp) = d(M::rate) == 3 ? 30 : 27;  // ELVIPL writes slots 28-30
    read_plastic(mat);
    positive_r_values(mat, "MINP02");
    hill_exponent(mat, "MINP02");
    if (d(M::yield) == 6)
      bbcpar(mat.propp);
    else
      hillco(mat.propp, d, mat.prope);
  }
  d(M::nprops) = 1;
  mat.props = rvec(1);

  // Signature: yield function, elasticity, anisotropy-data form, hardening
  // class, kinematic class, material type.
  ivec sig(6);
  sig(1) = d(M::yield);
  sig(2) = d(M::elast);
  if (d(M::yield) == 3)
    sig(3) = mat.propp(P::rm) != 0.0 ? 1 : (mat.propp(P::r0) != 0.0 ? 2 : 0);
  else if (d(M::yield) == 4)
    sig(3) = 1;
  else if (d(M::yield) == 5)
    sig(3) = 2;
  sig(4) = d(M::isohard) == 5 ? 5 : (d(M::yield) == 6 ? d(M::isohard) : 3);
  sig(5) = d(M::kinhard) == 3 ? 2 : d(M::kinhard);
  sig(6) = mat.mtype;
  d(M::model) = submod(sig);
}

void minp_03(mater& mat) {
  ivec& d = mat.matdef;
  if (d(M::elast) == 0) d(M::elast) = 2;
  if (d(M::yield) > 2) runend("MINP03: mtype = 3 invalid Yield Function");
  if (d(M::isohard) > 5) runend("MINP03: mtype = 3 invalid ISO-HARD type");
  if (d(M::kinhard) > 1) runend("MINP03: mtype = 3 invalid KIN-HARD type");
  d(M::nprope) = 10;
  read_elastic(mat);
  if (d(M::elast) != 1) plane_stress_constants(mat.prope);

  if (d(M::yield) == 1) {
    d(M::npropp) = 1;
    mat.propp = rvec(1);
  } else {
    d(M::npropp) = 30;
    read_plastic(mat);
  }
  d(M::kinhard) = 1;  // no kinematic hardening
  d(M::nprops) = d(M::therm) == 1 ? 20 : 1;
  mat.props = rvec(d(M::nprops));
  if (d(M::therm) == 1) {
    c_input::listen("MINP03");
    if (!c_input::exists("THERMA")) runend("Thermal properties expected");
    inp_tprops(mat.props);
  }

  // Signature: rate code, yield function, hardening, kinematic hardening.
  ivec sig(4);
  sig(1) = d(M::rate);
  sig(2) = d(M::yield);
  sig(3) = d(M::isohard);
  sig(4) = d(M::kinhard);
  int model = submod_3(sig);
  if (model == 0) {
    // An elastic material runs as submodel 1; a plastic combination without
    // a submodel would silently run elastic, so it is refused.
    if (d(M::yield) > 1) {
      std::string words;
      const std::pair<int, int> codes[] = {
          {0, d(M::yield)}, {1, d(M::isohard)}, {2, d(M::kinhard)}, {3, d(M::rate)}};
      for (auto [group, code] : codes) {
        const std::string_view w = keyword(group, code);
        if (!w.empty()) words += " " + std::string(w);
      }
      if (d(M::rate) == 0) words += " without ELAPLA or ELVIPL";
      runend("MINP03: mtype = 3 has no submodel for" + words);
    }
    model = 1;
  }
  // The solid submodels read these at every stress update: hardening by
  // points needs its curve, the viscoplastic relaxation divides by VISCO.
  if (model == 4 && (!mat.chead || mat.chead->np < 1))
    runend("MINP03: mtype = 3 with IHPOIN needs a hardening curve");
  if (model == 5 && !(mat.propp(P::visco) > 0.0))
    runend("MINP03: mtype = 3 with ELVIPL needs a positive VISCO");
  d(M::model) = model;
}

}  // namespace vosk::mat_dba
