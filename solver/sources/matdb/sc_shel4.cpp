// The SHELL4 resultant section: membrane, bending and transverse-shear
// stiffness per unit width, from the material or given as coefficients,
// and the resultant-plasticity constants of an elastic-plastic type-1
// material.
#include <string>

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

// A card keyword with the text passed along with it to getrea.
struct coef {
  const char* key;
  const char* text;
};

// Named one by one because the lists in sc_shel4 pick different subsets in different orders.
constexpr coef c1111{"C1111", "!Membrane Coeff dir 1 ............."};
constexpr coef c1122{"C1122", "!Membrane Coeff dir 1-2............"};
constexpr coef c2222{"C2222", "!Membrane Coeff dir 2 ............."};
constexpr coef c1212{"C1212", "!Membrane Shear Coeff 1-2.........."};
constexpr coef c1112{"C1112", " Membrane Coupling  11-12.........."};
constexpr coef c2212{"C2212", " Membrane Coupling  22-12.........."};
constexpr coef d1111{"D1111", "!Bending  Coeff dir 1 ............."};
constexpr coef d1122{"D1122", "!Bending  Coeff dir 1-2............"};
constexpr coef d2222{"D2222", "!Bending  Coeff dir 2 ............."};
constexpr coef d1212{"D1212", "!Bending  Shear Coeff 1-2.........."};
constexpr coef d1112{"D1112", " Bending Coupling  11-12 .........."};
constexpr coef d2212{"D2212", " Bending Coupling  22-12 .........."};
constexpr coef g1313{"G1313", "!Transver Shear Coeff 1-3.........."};
constexpr coef g2323{"G2323", "!Transver Shear Coeff 2-3.........."};
constexpr coef g1323{"G1323", " Transver Shear Coupling 13-23 ...."};

// The coefficients of the list into rprop from slot 5 on.
void read_coefs(rvec& r, std::initializer_list<coef> list) {
  // The list order fixes the slots and nothing here checks the length, so rprop must already be
  // sized: 7, 10 and 15 entries end at slots 11, 14 and 19.
  int k = slots::shell4::r_stiff;
  for (const coef& c : list) r(k++) = c_input::getrea(c.key, 0.0, c.text);
}

// The 21 membrane-bending and membrane-shear coupling terms, slots 20 to 40.
void read_coupling(rvec& r) {
  // Nine membrane-bending terms, six membrane-shear terms, then six bending-shear terms; the row
  // number decides the slot.
  static constexpr const char* terms[21][2] = {
      {"B1111", "N11-K11"}, {"B1122", "N11-K22"}, {"B1112", "N11-K12"}, {"B2211", "N22-K11"},
      {"B2222", "N22-K22"}, {"B2212", "N22-K12"}, {"B1211", "N12-K11"}, {"B1222", "N12-K22"},
      {"B1212", "N12-K12"}, {"B1113", "N11-E13"}, {"B1123", "N11-E23"}, {"B2213", "N22-E13"},
      {"B2223", "N22-E23"}, {"B1213", "N12-E13"}, {"B1223", "N12-E23"}, {"A1113", "M11-E13"},
      {"A1123", "M11-E23"}, {"A2213", "M22-E13"}, {"A2223", "M22-E23"}, {"A1213", "M12-E13"},
      {"A1223", "M12-E23"}};
  wline(lispa0::lures, "  Coupling terms ");
  for (int k = 1; k <= 21; ++k) {
    const std::string text = " Coupling term " + std::string(terms[k - 1][1]) + std::string(13, '.');
    r(19 + k) = c_input::getrea(terms[k - 1][0], 0.0, text);
  }
}

}  // namespace

// Chooses the stiffness form and array sizes from the first card, fills the stiffness from the
// material or from a second card, then adds the plastic constants. Keywords are looked up on the
// current card, so the order of the lookups and of the second listen matters.
void sc_shel4(section& sec) {
  namespace s = slots::shell4;
  sec.secty = 14;
  c_input::listen("SHELL4");
  mater& m = sec_util::base_material(sec, "SHELL4: NOT FOUND ASSOCIATED MATER",
                                     "SHELL4: Invalid material association", {1, 5});
  const bool readma = c_input::exists("READMA");
  const int nlayr = c_input::getint("NLAYR", 1, " NUMBER OF LAYERS .................");
  if (nlayr <= 0) runend("SHELL4: VERIFY NUMBER OF LAYERS");
  const double t = c_input::getrea("THICK", 1.0, "!Thickness ........................");
  if (t <= 0.0) runend("SHELL4: VERIFY THICKNESS: SECTION " + std::to_string(sec.secno) + " HAS THICK = " + std::string(strip(fmt::G(t, 14, 5))) + ", IT MUST BE POSITIVE");

  const bool type1 = m.mtype == 1;
  const bool plastic = type1 && m.matdef(3) > 1;
  int nr = 0, form = 0;
  if (type1) {
    // Sized for the highest slot written: 11 for elastic stiffness alone, 36 with the one-layer
    // plastic constants. The layered plastic form ends at 27 and fits as well.
    nr = plastic ? 36 : 11;
    form = nlayr == 1 ? (c_input::exists("LARGE") ? s::form_large : s::form_small) : s::form_layers;
  } else {
    nr = 14;
    form = s::form_ortho;
    // GENERA and COUPLI count only together with READMA, and GENERA wins if both are given. They
    // are looked up before the coefficient card replaces this one.
    if (readma && c_input::exists("GENERA")) {
      nr = 19;
      form = s::form_general;
    } else if (readma && c_input::exists("COUPLI")) {
      nr = 40;
      form = s::form_coupled;
    }
  }
  sec_util::size_arrays(sec, 2, nr, form);
  // Several layers need the material's own constants, so neither type 5 nor given coefficients can
  // be combined with them.
  if (nlayr > 1 && (!type1 || readma)) runend("SHEL4: nlayr > 1 only valid for isotropic materials");
  if (readma) c_input::listen("SHEL4");

  // stiffness per unit width
  rvec& r = sec.rprop;
  const rvec& e = m.prope;
  const double t12 = t * t / 12.0;
  if (type1 && !readma && nlayr == 1) {
    // Slots 5 to 7 hold the membrane terms 11, 12 and shear, and 8 to 10 the same times t^2/12 for
    // bending. With t = 2 the factor is 1/3, so a modulus Q gives 2Q and 2Q/3, that is Q t^3/12.
    // The transverse shear takes the factor 5/6.
    r(5) = t * slot(e, 7);
    r(6) = t * slot(e, 8);
    r(7) = t * slot(e, 10);
    for (int i = 0; i < 3; ++i) r(8 + i) = r(5 + i) * t12;
    r(11) = 5.0 / 6.0 * r(7);
  } else if (type1 && !readma) {
    // The layered form keeps the moduli per unit volume, not multiplied by t; thickness and t^2/12
    // follow in slots of their own.
    for (int i = 0; i < 4; ++i) r(5 + i) = slot(e, 7 + i);
    r(9) = 5.0 / 6.0 * r(8);
    r(10) = t;
    r(11) = t12;
  } else if (type1) {
    read_coefs(r, {c1111, c1122, c1212, d1111, d1122, d1212, g1313});
  } else if (!readma) {
    // Same slot order as the coefficient list for the orthotropic form below: 11, 12, 22, shear,
    // then bending, then the two transverse shears.
    r(5) = t * slot(e, 20);
    r(6) = t * slot(e, 21);
    r(7) = t * slot(e, 24);
    r(8) = t * slot(e, 28);
    for (int i = 0; i < 4; ++i) r(9 + i) = r(5 + i) * t12;
    r(13) = t * slot(e, 73);
    r(14) = t * slot(e, 80);
  } else if (form == s::form_ortho) {
    read_coefs(r, {c1111, c1122, c2222, c1212, d1111, d1122, d2222, d1212, g1313, g2323});
  } else {
    // Membrane and bending are each stored as an upper triangle row by row, so the coupling terms
    // stand between the direct ones, unlike in the orthotropic list.
    read_coefs(r, {c1111, c1122, c1112, c2222, c2212, c1212, d1111, d1122, d1112, d2222, d2212, d1212, g1313,
                   g1323, g2323});
    if (form == s::form_coupled) read_coupling(r);
  }

  // MINTHI and MAXTHI stand on the card read last
  sec.iprop(s::i_nlayr) = nlayr;
  sec.iprop(s::i_one) = 1;
  r(s::r_thick) = t;
  r(s::r_minthi) = c_input::getrea("MINTHI", 0.0, " Mimimum Thickness Ratio...........");
  r(s::r_maxthi) = c_input::getrea("MAXTHI", 1000.0, " Maximum Thickness Ratio...........");
  r(4) = 0.0;
  // Elastic sections, and those of type 5, end here; slots above the stiffness are filled only for
  // plastic type 1.
  if (!plastic) return;

  if (m.matdef(4) > 4) runend("SHELL4: Invalid isotropic hardening");
  const rvec& p = m.propp;
  if (nlayr == 1) {
    const double young = slot(e, 1), nu = slot(e, 2);
    for (int i = 0; i < 4; ++i) r(20 + i) = slot(p, 1 + i);
    // Kinematic term of the whole thickness. It must be set before slots 33 to 36, which add it to
    // the elastic stiffnesses.
    r(24) = slot(p, 6) * t * 2.0 / 3.0;
    r(25) = t12;
    // Inverse squares of t and t^2/4, the force and moment of a fully yielded section per unit
    // yield stress; slot 28 is the force-moment coupling, 2/sqrt(3) over t^3. For t = 2 the three
    // are 0.25, 1 and about 0.144.
    r(26) = 1.0 / (t * t);
    r(27) = (4.0 / (t * t)) * (4.0 / (t * t));
    r(28) = 1.1547005383792517 / (t * t * t);
    // Slots 29 and 30 are the sum and the difference of the plane-stress terms 11 and 12, times t;
    // 31 is the shear stiffness G t. With t = 1 and nu = 0.25 they are 1.333 E, 0.8 E and 0.4 E.
    r(29) = t * young / (1.0 - nu);
    r(30) = t * young / (1.0 + nu);
    r(31) = r(30) / 2.0;
    r(32) = 5.0 / 6.0 * r(31);
    r(33) = (r(29) + r(24)) / 3.0;
    r(34) = r(30) + r(24);
    r(35) = 2.0 * (r(31) + r(24));
    r(36) = 2.0 * (r(32) + r(24)) / (t * t);
  } else {
    // Takes over the slot that held t^2/12, which therefore remains only in elastic layered
    // sections.
    r(11) = slot(p, 1);
    for (int i = 0; i < 3; ++i) r(12 + i) = slot(p, 2 + i);
    r(15) = slot(p, 6);
    // yield-function coefficients 22..27, flow-potential coefficients 16..21:
    // (G + H, -H, F + H, 2 L, 2 M, 2 N) of the material's two Hill triples,
    // F', G', H' in propp(22..24) and F, G, H in propp(16..18) (not the
    // hardening constants in propp(2) and propp(3), which would make a Mises
    // layer yield on sigma11^2 + sigma22^2 without its cross term)
    r(22) = slot(p, 23) + slot(p, 24);
    // With F' = G' = H' = 0.5 slots 22 to 24 become 1, -0.5 and 1, the Mises form sigma11^2 -
    // sigma11 sigma22 + sigma22^2, as the cross term counts twice.
    r(23) = -slot(p, 24);
    r(24) = slot(p, 24) + slot(p, 22);
    for (int i = 0; i < 3; ++i) r(25 + i) = 2.0 * slot(p, 25 + i);
    if (c_input::exists("ASSOCIA")) {
      // Associated flow: the potential equals the yield function, so slots 22 to 27 must be
      // complete before this copy.
      for (int i = 0; i < 6; ++i) r(16 + i) = r(22 + i);
    } else {
      r(16) = slot(p, 17) + slot(p, 18);
      r(17) = -slot(p, 18);
      r(18) = slot(p, 18) + slot(p, 16);
      for (int i = 0; i < 3; ++i) r(19 + i) = 2.0 * slot(p, 19 + i);
    }
  }
}

}  // namespace vosk::mat_dba
