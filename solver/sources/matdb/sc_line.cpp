// Readers of the sections of the point and line element families: SPOT
// (spot welds and connectors), TRUSS, BEAM (three-dimensional beams) and
// SHREV1 (shells of revolution and two-dimensional beams). Each reads the
// property card that follows the section's definition card.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "input/fmt.h"
#include "input/strip.h"
#include "input/c_input.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"
#include "matdb/sec_util.h"

namespace vosk::mat_dba {

namespace {

using sec_util::slot;

void list_auto(std::string_view what, double v) {
  wline(lispa0::lures, std::string(what) + " (auto calculated)............ " + fmt::E(v, 14, 5));
}

// Whether a SPOT keyword whose number is zero or negative carries a name: a
// quoted label leaves a negative marker at the keyword, a word written after
// it leaves 0. A plain 0 followed by another keyword of the card (or by
// nothing) is the number 0 itself, so that RSTIFF = 0 means no rotational
// stiffness rather than a curve named after the next keyword.
bool spot_value_is_name(std::string_view key, double value) {
  static constexpr std::string_view own[] = {
      "AFINI", "AFEND",  "STROKE", "STOPST", "ASTIFF", "RSTIFF", "ADAMPI", "RDAMPI", "TMASS", "RMASS",
      "AREA",  "NPENAL", "NUMAT",  "XYZ",    "XY",     "XZ",     "YZ",     "X",      "Y",     "Z"};
  int pos = 0;
  if (value > 0.0 || !c_input::exists(key, pos)) return false;
  if (value < 0.0) return true;
  if (pos >= lispa0::nwopa || pos >= lispa0::maxpos) return false;
  const std::string& w = lispa0::words(pos + 1);
  if (w.empty()) return false;
  for (std::string_view k : own)
    if (w == k || (k.size() == 6 && w.starts_with(k))) return false;
  return true;
}

}  // namespace

// SPOT: connector stiffness, damping and masses, each a number, the
// automatic value (ASTIFF and ADAMPI given as AUTO) or the value at 0 of a
// curve of the base material; the working stroke and its forces.
void sc_spot(section& sec) {
  namespace s = slots::spot;
  sec.secty = 2;
  c_input::listen("SC_SPO");
  mater& m = sec_util::base_material(sec, "SC_SPO: NOT FOUND ASSOCIATED MATER",
                                     "SC_SPO: Invalid material association", {20});
  sec_util::size_arrays(sec, 6, 12);
  rvec& r = sec.rprop;
  ivec& ip = sec.iprop;

  const double afini = std::abs(c_input::getrea("AFINI", 0.0, " Axial force start [N] ............"));
  const double afend = std::abs(c_input::getrea("AFEND", 1.5 * afini, " Axial force end [N] .............."));
  const double stroke = std::abs(c_input::getrea("STROKE", 0.0, " Axial working stroke [m] ........."));
  double stopst = c_input::getrea("STOPST", 0.0, " Axial stop stroke [m] ............");
  if (stopst <= 0.0 || stroke > stopst) {
    stopst = std::max(1.01 * stroke, 1.0e-4);
    list_auto("STOPST", stopst);
  }
  r(s::r_afini) = afini;
  r(s::r_afend) = afend;
  r(s::r_stroke) = stroke;
  r(s::r_stopst) = stopst;

  // One value: a number, or a name (AUTO or a curve of the base material).
  auto value = [&](std::string_view key, std::string_view text, int rs, int is) {
    r(rs) = c_input::getrea_or_name(key, 0.0, text);
    if (!spot_value_is_name(key, r(rs))) return;
    const std::string name = c_input::get_name(key);
    if (name == "AUTO" && rs == s::r_astiff) {
      r(rs) = afini / (0.001 * stopst);
      list_auto("ASTIFF", r(rs));
    } else if (name == "AUTO" && rs == s::r_adampi) {
      // from the stiffness and the mass as they stand: numbers, automatic
      // values or the values of their curves at 0
      r(rs) = 2.0 * std::sqrt(r(s::r_astiff) * r(s::r_tmass));
      list_auto("ADAMPI", r(rs));
    } else {
      const curve* c = nullptr;
      int k = 0;
      find_cr(m.chead.get(), c, name, m.matdef(12), k);
      ip(is) = k;
      int seg = 1;
      r(rs) = inte_cr(c->val, c->np, 0.0, seg);
    }
  };
  value("ASTIFF", " Axial Stiffness ..................", s::r_astiff, s::i_astiff);
  value("RSTIFF", " Rotational Stiffness..............", s::r_rstiff, s::i_rstiff);
  // the longer words first: a keyword matches every word that begins with it
  static constexpr std::pair<std::string_view, int> dirs[] = {
      {"XYZ", s::dir_xyz}, {"XY", s::dir_xy}, {"XZ", s::dir_xz}, {"YZ", s::dir_yz},
      {"X", s::dir_x},     {"Y", s::dir_y},   {"Z", s::dir_z}};
  sec.secdef(slots::secdef::code) = s::dir_xyz;
  for (const auto& [word, code] : dirs) {
    if (c_input::exists(word)) {
      sec.secdef(slots::secdef::code) = code;
      break;
    }
  }
  value("TMASS", " Translational Mass................", s::r_tmass, s::i_tmass);
  value("RMASS", " Rotational Mass ..................", s::r_rmass, s::i_rmass);
  value("ADAMPI", " Axial Damping ....................", s::r_adampi, s::i_adampi);
  value("RDAMPI", " Rotational Damping ...............", s::r_rdampi, s::i_rdampi);
  r(s::r_area) = c_input::getrea("AREA", 0.0, " Transversal Area .................");
  r(s::r_npenal) = c_input::getrea("NPENAL", 0.01, " Normal Penalty ...................");
}

// TRUSS: area, initial strain and the stress-strain pair of the element.
void sc_truss(section& sec) {
  namespace s = slots::truss;
  static constexpr std::string_view pairs[] = {
      "2nd Piola-Kirchhoff stress - Green Lagrange strain", "Cauchy stress - Logarithmic strain",
      "Kirchhoff stress - Logarithmic strain", "1st Piola-Kirchhoff stress - Engineering strain"};
  c_input::listen("SC_TRU");
  sec.secty = 1;
  mater& m = sec_util::base_material(sec, "SC_TRU: NOT FOUND ASSOCIATED MATER",
                                     "SC_TRU: Invalid material association", {1, 2, 5, 6});
  sec_util::size_arrays(sec, 2, 2);
  sec.rprop(s::r_area) = c_input::getrea("AREA", 0.0, "!Cross section area ...............");
  sec.rprop(s::r_strai) = c_input::getrea("STRAI", 0.0, " Initial strain ...................");
  int stype = c_input::getint("STYPE", 2, " Strain type ......................");
  if (sec.rprop(s::r_area) <= 0.0) runend("SC_TRU: Area must be possitive");
  if (stype < 0 || stype > 3) runend("SC_TRU: STYPE must be 0 1 2 or 3");
  if (m.mtype == 6) stype = 2;  // rubber works in Kirchhoff stress and logarithmic strain
  sec.iprop(s::i_stype) = stype;
  sec.iprop(s::i_zero) = 0;
  wline(lispa0::lures, std::string(9, ' ') + "The stress-strain pair considered will be:");
  wline(lispa0::lures, std::string(12, ' ') + std::string(pairs[stype]));
  wline(lispa0::lures, "");
}

// BEAM: section stiffness E A, G A2, G A3, G J, E I2, E I3 and the limit
// values of the resultant plasticity, from a general, circular (DIAM) or
// rectangular (B, H) section; the limit values are section quantities
// scaled by the yield stress (by yield / sqrt 3 for shear and torsion).
void sc_beam(section& sec) {
  namespace s = slots::beam;
  sec.secty = 42;
  c_input::listen("BEAM  ");
  mater& m = sec_util::base_material(sec, "BEAM  : NOT FOUND ASSOCIATED MATER",
                                     "BEAM  : Invalid material association", {1});
  sec_util::size_arrays(sec, 1, 17);
  rvec& r = sec.rprop;

  const double e = slot(m.prope, 1);
  const double g = c_input::exists("SHEARM")
                       ? c_input::getrea("SHEARM", 0.0, "!Shear Modulus.....................")
                       : slot(m.prope, 3);
  const double b = c_input::getrea("B", 0.0, " Width of a rect. cross section ...");
  const double h = c_input::getrea("H", 0.0, " Height of a rect. cross section ..");
  const double d = c_input::getrea("DIAM", 0.0, " Diam. of a circu. cross section ..");
  r(s::r_dens) = slot(m.prope, 5);
  if (m.matdef(3) >= 2) {
    if (m.matdef(4) > 2) runend("Only linear isot. Hard is allowed for beams");
    r(s::r_yield) = slot(m.propp, 1);
    r(s::r_hards) = slot(m.propp, 2);
    r(s::r_toler) = c_input::getrea("TOLER", 0.0, " Tolerance for return mapping algor");
  }

  // A rectangle needs both sides: one side alone is no section, and the
  // general section's keywords would be asked for in its place.
  if (!(d > 0.0) && (b > 0.0) != (h > 0.0)) {
    char given[64];
    std::snprintf(given, sizeof given, "(B = %g, H = %g)", b, h);
    runend(std::string("BEAM  : A RECTANGULAR SECTION NEEDS B > 0 AND H > 0 ") + given);
  }
  if (d > 0.0) {  // circle
    const double pi = 3.141592653589793;
    r(1) = pi * d * d / 4.0;
    r(2) = r(1);
    r(3) = r(1);
    r(4) = pi * d * d * d * d / 32.0;
    r(5) = r(4) / 2.0;
    r(6) = r(4) / 2.0;
    r(7) = r(1);
    r(8) = r(2);
    r(9) = r(3);
    r(10) = r(4) / d;
    r(11) = r(5) / d;
    r(12) = r(6) / d;
  } else if (b > 0.0 && h > 0.0) {  // rectangle
    const double a = std::min(b, h), c = std::max(b, h);
    r(1) = b * h;
    r(2) = 5.0 / 6.0 * b * h;
    r(3) = r(2);
    r(4) = b * h * (b * b + h * h) / 12.0;
    r(5) = h * h * h * b / 12.0;
    r(6) = b * b * b * h / 12.0;
    r(7) = b * h;
    r(8) = b * h;
    r(9) = b * h;
    r(10) = a * a * (3.0 * c - a) / 6.0;
    r(11) = h * h * b / 3.6;
    r(12) = h * b * b / 3.6;
  } else {  // general section
    r(s::r_ea) = c_input::getrea("AREA", 0.0, "!Axial area .......................");
    r(s::r_ga2) = c_input::getrea("SHEAR2", 0.0, "!Shear area in local 2 direcction .");
    r(s::r_ga3) = c_input::getrea("SHEAR3", 0.0, "!Shear area in local 3 direcction .");
    r(s::r_gj) = c_input::getrea("TORINE", 0.0, "!Torsional inertia ................");
    r(s::r_ei2) = c_input::getrea("INERT2", 0.0, "!Moment of inertia about local 2 ax");
    r(s::r_ei3) = c_input::getrea("INERT3", 0.0, "!Moment of inertia about local 3 ax");
    if (r(s::r_yield) > 0.0) {
      r(s::r_laxf) = c_input::getrea("LAXF", 0.0, "!Limit axial force ................");
      r(s::r_lshf2) = c_input::getrea("LSHF2", 0.0, "!Limit shear force in local 2 ax...");
      r(s::r_lshf3) = c_input::getrea("LSHF3", 0.0, "!Limit shear force in local 3 ax...");
      r(s::r_ltm) = c_input::getrea("LTM", 0.0, "!Limit torsional moment ...........");
      r(s::r_lbm2) = c_input::getrea("LBM2", 0.0, "!Limit bending moment in local 2 ax");
      r(s::r_lbm3) = c_input::getrea("LBM3", 0.0, "!Limit bending moment in local 3 ax");
    }
  }

  // scaling by the moduli and the yield stress
  const double sy = r(s::r_yield);
  r(s::r_young) = e;
  if (r(s::r_toler) == 0.0) r(s::r_toler) = 1.0e-6;
  for (int i : {s::r_ea, s::r_ei2, s::r_ei3}) r(i) *= e;
  for (int i : {s::r_ga2, s::r_ga3, s::r_gj}) r(i) *= g;
  for (int i : {s::r_laxf, s::r_lbm2, s::r_lbm3}) r(i) *= sy;
  for (int i : {s::r_lshf2, s::r_lshf3, s::r_ltm}) r(i) *= sy / std::sqrt(3.0);
  sec.iprop(s::i_zero) = 0;
}

// SHREV1: shell of revolution or two-dimensional beam of width W; the
// plastic constants only for an elastic-plastic material of type 1.
void sc_shre1(section& sec) {
  namespace s = slots::shrev1;
  sec.secty = 43;
  c_input::listen("SHREV1");
  mater& m = sec_util::base_material(sec, "SHREV1: NOT FOUND ASSOCIATED MATER",
                                     "SHREV1: Invalid material association", {1, 5, 6});
  sec_util::size_arrays(sec, 2, 35);
  rvec& r = sec.rprop;

  const int nlayr = c_input::getint("NLAYR", 1, " NUMBER OF LAYERS .................");
  if (nlayr < 1) runend("SHREV1: VERIFY NUMBER OF LAYERS");
  const double t = c_input::getrea("THICK", 1.0, " Thickness ........................");
  if (!(t > 0.0)) runend("SHREV1: VERIFY THICKNESS: SECTION " + std::to_string(sec.secno) + " HAS THICK = " + std::string(strip(fmt::G(t, 14, 5))) + ", IT MUST BE POSITIVE");
  r(s::r_minthi) = c_input::getrea("MINTHI", 0.0, " Mimimum Thickness Ratio...........");
  r(s::r_maxthi) = c_input::getrea("MAXTHI", 1000.0, " Maximum Thickness Ratio...........");
  bool plastic = false;
  if (m.mtype == 1) {
    sec.secdef(slots::secdef::code) = c_input::exists("LARGE") ? s::form_large : s::form_small;
    plastic = m.matdef(3) > 1;
  }
  const double w = c_input::getrea("WIDTH", 1.0, " Width for 2-D Beam Element........");
  const double a = c_input::getrea("AREA", w * t, " Section for 2-D Beam Element........");
  const double in = c_input::getrea("INERT", w * t * t * t / 12.0, " Inertia for 2-D Beam Element........");

  const double e = slot(m.prope, 1), nu = slot(m.prope, 2);
  const double t2 = t * t;
  sec.iprop(s::i_nlayr) = nlayr;
  sec.iprop(s::i_one) = 1;
  r(s::r_thick) = t;
  r(s::r_area) = a;
  r(s::r_width) = w;
  r(s::r_ea) = e * a;
  r(s::r_ei) = e * in;
  r(s::r_gas) = 5.0 / 12.0 * e * a / (1.0 + nu);
  r(21) = t * e / (1.0 - nu * nu);
  r(22) = r(21) * nu;
  r(23) = r(21) * t2 / 12.0;
  r(24) = r(22) * t2 / 12.0;
  r(25) = 5.0 * t * e / (12.0 * (1.0 + nu));
  if (!plastic) return;
  for (int i = 1; i <= 4; ++i) r(s::r_plastic + i - 1) = slot(m.propp, i);
  r(s::r_kinet) = slot(m.propp, 6);
  const double kin = r(s::r_kinet);
  r(14) = t2 / 12.0;
  r(15) = 1.0 / (a * a);
  r(16) = 1.0 / ((a * t / 4.0) * (a * t / 4.0));
  r(17) = (2.0 / std::sqrt(3.0)) / (a * a * t);
  r(18) = (e * a + kin) * 2.0 / 3.0;
  r(19) = (5.0 / 12.0 * e * a / (1.0 + nu) + kin) * 2.0 / (a * a);
  r(20) = 0.0;
  r(26) = t2 / 12.0;
  r(27) = 1.0 / t2;
  r(28) = (4.0 / t2) * (4.0 / t2);
  r(29) = (2.0 / std::sqrt(3.0)) / (t2 * t);
  r(30) = t * e / (1.0 - nu);
  r(31) = t * e / (1.0 + nu);
  r(32) = 5.0 / 6.0 * r(30) * 0.5;
  r(33) = (r(30) + kin) / 3.0;
  r(34) = r(31) + kin;
  r(35) = (r(32) + kin) * 2.0 / t2;
}

}  // namespace vosk::mat_dba
