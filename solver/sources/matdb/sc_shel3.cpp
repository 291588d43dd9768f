// The SHELL3 composite section: given membrane and bending coefficients
// (READMA), or a stack of layers whose membrane, bending and coupling
// stiffness follow from classical lamination theory.
#include <cmath>
#include <string>

#include "input/fmt.h"
#include "input/strip.h"
#include "input/c_input.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"
#include "matdb/sec_util.h"

namespace vosk::mat_dba {

namespace {

using sec_util::slot;

// Fills rprop from the READMA card that sc_shel3 has already read. Thickness, surface density and
// twelve stiffness coefficients are taken as given; no layer is read and no membrane-bending
// coupling is written.
void given_coefficients(section& sec) {
  namespace s = slots::shell3;
  sec_util::size_arrays(sec, 4, 26);
  rvec& r = sec.rprop;
  r(s::r_thick) = c_input::getrea("THICK", 0.0, "!Thickness ........................");
  if (!(r(s::r_thick) > 0.0)) runend("SHELL3: VERIFY THICKNESS: SECTION " + std::to_string(sec.secno) + " HAS THICK = " + std::string(strip(fmt::G(r(s::r_thick), 14, 5))) + ", IT MUST BE POSITIVE");
  r(s::r_minstr) = 1000.0;  // the given-coefficient form holds 1000 in slot 4
  r(s::r_mass) = c_input::getrea("DENSI", 0.0, "!Surface density ..................");
  struct coef {
    const char* key;
    const char* text;
  };
  static constexpr coef list[12] = {
      {"C1111", "!Membrane Coeff dir 1 ............."}, {"C1122", "!Membrane Coeff dir 1-2............"},
      {"C1112", " Membrane Coupling  11-12.........."}, {"C2222", "!Membrane Coeff dir 2 ............."},
      {"C2212", " Membrane Coupling  22-12.........."}, {"C1212", "!Membrane Shear Coeff 1-2.........."},
      {"D1111", "!Bending  Coeff dir 1 ............."}, {"D1122", "!Bending  Coeff dir 1-2............"},
      {"D1112", " Bending Coupling  11-12 .........."}, {"D2222", "!Bending  Coeff dir 2 ............."},
      {"D2212", " Bending Coupling  22-12 .........."}, {"D1212", "!Bending  Shear Coeff 1-2.........."}};
  // The list order is the storage order: six membrane terms, then six bending terms, each set as
  // 11, 12, 16, 22, 26, 66, the order layers() also uses. Moving an entry would put its
  // coefficient in another slot.
  for (int i = 0; i < 12; ++i) r(s::r_a + i) = c_input::getrea(list[i].key, 0.0, list[i].text);
}

// Works in two passes, because the layer positions need the total thickness, which without THICK
// is known only after the last layer card. The first pass reads one card per layer and sums
// thickness, stiffness and mass; the second rotates each layer's stiffness and adds it to A, B and
// D. THICK, MINSTR, NLAYR and TSHEAR must be taken before the loop, since listen there moves on to
// the layer cards.
void layers(section& sec) {
  namespace s = slots::shell3;
  const double thick = c_input::getrea("THICK", 0.0, " Thickness ........................");
  // A positive THICK makes THICKL a percentage of it: with THICK = 2 and four layers the default
  // is 25, so a layer is 0.5 thick. Otherwise THICKL is a thickness and the total is summed from
  // the layers.
  const bool percent = thick > 0.0;
  double total = percent ? thick : 0.0;
  const double minstr = c_input::getrea("MINSTR", 0.0, " Minimum Strain for TTT integration.");
  const int n = c_input::getint("NLAYR", 0, "!NUMBER OF LAYERS .................");
  if (n <= 0) runend("SHELL3: VERIFY NUMBER OF LAYERS");
  const bool tshear = c_input::exists("TSHEAR");
  // Four section-wide entries plus two per layer: its material position and its first internal
  // variable.
  ivec ip(2 * n + 4);
  ip = 0;
  ip(s::i_tshear) = tshear ? 1 : 0;

  // the layers as read
  farray<const mater*, 1> mats(n);
  rvec tl(n), angle(n), posit(n), alpha(n), cs(n), sn(n);
  int next_var = 1;
  double sum_e = 0.0, sum_rho = 0.0;
  for (int l = 1; l <= n; ++l) {
    c_input::listen("SHELL3");
    int numat = 0, position = 0;
    const mater& m =
        sec_util::numat_material(numat, "SHELL3: NOT FOUND ASSOCIATED MATERIAL",
                                 "SHELL3: Invalid material association", {1, 5, 7, 9, 91, 92}, &position);
    mats(l) = &m;
    ip(s::i_mat(l)) = position;
    // Internal variables are numbered through the stack from 1. Layers with 7, 0 and 7 variables
    // start at 1, 8 and 8, and nvar becomes 14.
    ip(s::i_var(n, l)) = next_var;
    if (percent) {
      tl(l) = c_input::getrea("THICKL", 100.0 / n, " LAYER THICKNESS ( % ).............") * total * 0.01;
    } else {
      tl(l) = c_input::getrea("THICKL", 1.0, "!LAYER THICKNESS ..................");
      total += tl(l);
    }
    // A layer of no thickness is allowed (the total is checked below); a
    // negative one would weigh its layer negatively.
    if (!(tl(l) >= 0.0)) runend("SHELL3: VERIFY LAYER THICKNESS");
    angle(l) = c_input::getrea("ANGLE", 0.0, " ANGLE FROM COMP COORDS TO LA MAT 1");
    alpha(l) = c_input::getrea("ALPHA", 0.0, " LAYER THERMAL EXPANSION COEFF.....");
    posit(l) = c_input::getrea("POSIT", 0.0, " LAYER POSITION ..................");
    // Weighted by thickness, so that dividing by the total below gives the mean modulus and
    // density; the undivided density sum is the mass per unit area.
    sum_e += slot(m.prope, 1) * tl(l);
    sum_rho += slot(m.prope, 5) * tl(l);
    const double th = angle(l) * 0.017453292519943295;
    cs(l) = std::cos(th);
    sn(l) = std::sin(th);
    next_var += get_nvar(m, 1);
  }
  // The total is a divisor from here on. Layer thicknesses are never negative, so the test for
  // exactly zero is enough.
  if (total == 0.0) runend("SHELL3: TOTAL THICKNESS OF THE LAYERS IS ZERO");
  const int nvar = next_var - 1;
  const bool long_layout = nvar > 0;
  // the short layout has no slots for the transverse-shear factors
  if (tshear && !long_layout) runend("SHELL3: TSHEAR needs layers with internal variables");
  ip(s::i_nlayr) = n;
  ip(s::i_nvar) = nvar;
  ip(s::i_hasvar) = nvar > 0 ? 1 : 0;
  // The long layout keeps ten reals per layer and the short one three, after 26 shared slots. The
  // size depends on nvar, which is why the integers were gathered in a local array first.
  sec_util::size_arrays(sec, 2 * n + 4, long_layout ? 10 * n + 26 : 3 * n + 26);
  sec.iprop = ip;
  rvec& r = sec.rprop;
  r(s::r_thick) = total;
  r(s::r_young) = sum_e / total;
  r(s::r_dens) = sum_rho / total;
  r(s::r_minstr) = minstr;
  r(s::r_mass) = sum_rho;

  // mid-surface positions: stacked from the bottom surface unless the
  // layers give distinct positions
  rvec z(n);
  // Equal first and last positions, as when POSIT is absent or there is one layer, mean stacking
  // in card order. Thicknesses 1 and 3 give a total of 4 and mid-surfaces at -1.5 and 0.5.
  if (posit(n) == posit(1)) {
    double zb = -total / 2.0;
    for (int l = 1; l <= n; ++l) {
      z(l) = zb + tl(l) / 2.0;
      zb = z(l) + tl(l) / 2.0;
    }
  } else {
    z = posit;
  }

  // A = sum t Q, D = sum t z^2 Q, B = sum t z Q (Q: 11, 12, 16, 22, 26, 66);
  // no t^3/12 term in D, as the layer-integrated element families expect
  rvec a(6), d(6), b(6), c, rr(5), q(6);
  a = 0.0;
  d = 0.0;
  b = 0.0;
  for (int l = 1; l <= n; ++l) {
    elastiff(c, *mats(l), 1);
    rr(1) = cs(l) * cs(l);
    rr(2) = sn(l) * sn(l);
    rr(3) = sn(l) * cs(l);
    rr(4) = 2.0 * sn(l) * cs(l);
    rr(5) = cs(l) * cs(l) - sn(l) * sn(l);
    // Turns the layer's stiffness from its material axes to the section axes, using the squares
    // and products of cosine and sine in rr; only the rotated q may be summed over layers.
    rotortm(c, rr, q);
    for (int k = 1; k <= 6; ++k) {
      // Two layers of thickness 1 with the same q sit at z = -0.5 and 0.5, which gives A = 2q, B =
      // 0 and D = 0.5q.
      a(k) += tl(l) * q(k);
      d(k) += tl(l) * z(l) * z(l) * q(k);
      b(k) += tl(l) * z(l) * q(k);
    }
  }
  for (int k = 1; k <= 6; ++k) {
    r(s::r_a + k - 1) = a(k);
    r(s::r_d + k - 1) = d(k);
  }
  // B as a 3x3 matrix row by row: B11 B12 B16 / B12 B22 B26 / B16 B26 B66
  static constexpr int brows[9] = {1, 2, 3, 2, 4, 5, 3, 5, 6};
  for (int k = 1; k <= 9; ++k) r(s::r_b + k - 1) = b(brows[k - 1]);

  for (int l = 1; l <= n; ++l) {
    if (long_layout) {
      r(s::r_tl(l)) = tl(l);
      r(s::r_angle(n, l)) = angle(l);
      r(s::r_z(n, l)) = z(l);
      // The same five products, in the same order, as rr had for the rotation.
      const int k = s::r_trig(n, l);
      r(k) = cs(l) * cs(l);
      r(k + 1) = sn(l) * sn(l);
      r(k + 2) = sn(l) * cs(l);
      r(k + 3) = 2.0 * sn(l) * cs(l);
      r(k + 4) = cs(l) * cs(l) - sn(l) * sn(l);
      // Parabolic over the thickness: zero at the faces z = +-total/2 and -1.5/total at the
      // mid-surface, so that its integral through the thickness is -1.
      if (tshear) r(s::r_shear(n, l)) = 3.0 / (2.0 * total) * (4.0 * z(l) * z(l) / (total * total) - 1.0);
      r(s::r_alpha(n, l)) = alpha(l);
    } else {
      r(s::rs_tl(l)) = tl(l);
      r(s::rs_z(n, l)) = z(l);
      r(s::rs_alpha(n, l)) = alpha(l);
    }
  }
  sec_util::attach_groups(sec, {{"Damage//Average", "Average_damage"},
                                {"Seismic//UseCrit", "Usage_criterion "},
                                {"Seismic//Usage", "Usage_factor"},
                                {"Damage//Matrix", "Matrix_damage"},
                                {"Damage//Fiber", "Fiber_damaged"}});
}

}  // namespace

// Reads the first property card and picks the form: READMA takes the stiffness from that card,
// otherwise it is built from layer cards.
void sc_shel3(section& sec) {
  sec.secty = 13;
  // The section has no single base material: each layer names its own, and the READMA form uses
  // none.
  sec.mabas = -1;
  sec.mtbas = nullptr;
  c_input::listen("SHELL3");
  if (c_input::exists("READMA")) {
    given_coefficients(sec);
  } else {
    layers(sec);
  }
}

}  // namespace vosk::mat_dba
