// Fixed positions (1-based) of the property slots of materials (prope,
// propp, props, matdef) and sections (iprop, rprop, secdef). The readers
// fill these slots and the element families and stress routines read them
// by position, so the numbers are the contract between them: never renumber.
#pragma once

namespace vosk::slots {

// ---- material slots (elastic, plastic and other constants) ----

// ---- section slots ----
// Each section type has its own namespace; r_ names are positions in rprop,
// i_ names positions in iprop. Per-layer positions are functions of the
// layer l (1-based) and, where the layout depends on it, the layer count n.

namespace secdef {
inline constexpr int niprop = 1;   // entries of iprop
inline constexpr int nrprop = 2;   // entries of rprop
inline constexpr int code = 3;     // type-specific code (SPOT directions, SHREV1 strain form, SHELL4 form)
inline constexpr int ngroups = 4;  // post-process variable groups in postp
inline constexpr int nvalues = 5;  // post-process scalar values
}  // namespace secdef

namespace spot {
inline constexpr int r_astiff = 1;  // axial stiffness
inline constexpr int r_rstiff = 2;  // rotational stiffness
inline constexpr int r_adampi = 3;  // axial damping
inline constexpr int r_rdampi = 4;  // rotational damping
inline constexpr int r_tmass = 5;   // translational mass
inline constexpr int r_rmass = 6;   // rotational mass
inline constexpr int r_area = 7;    // transversal area
inline constexpr int r_npenal = 8;  // normal penalty
inline constexpr int r_afini = 9;   // axial force at the start of the working stroke
inline constexpr int r_afend = 10;  // axial force at its end
inline constexpr int r_stroke = 11; // working stroke
inline constexpr int r_stopst = 12; // stop stroke
// position in the material's curve list of the curve that gives the value
// (0 when a number was given), in the order of r_astiff .. r_rmass
inline constexpr int i_astiff = 1;
inline constexpr int i_rstiff = 2;
inline constexpr int i_adampi = 3;
inline constexpr int i_rdampi = 4;
inline constexpr int i_tmass = 5;
inline constexpr int i_rmass = 6;
// secdef(code): directions of the connector
inline constexpr int dir_xyz = 0;
inline constexpr int dir_x = 1;
inline constexpr int dir_y = 2;
inline constexpr int dir_z = 3;
inline constexpr int dir_xy = 4;
inline constexpr int dir_xz = 5;
inline constexpr int dir_yz = 6;
}  // namespace spot

namespace truss {
inline constexpr int r_area = 1;   // cross-section area
inline constexpr int r_strai = 2;  // initial strain
inline constexpr int i_stype = 1;  // stress-strain pair 0..3
inline constexpr int i_zero = 2;
}  // namespace truss

namespace beam {
inline constexpr int r_ea = 1;      // E A
inline constexpr int r_ga2 = 2;     // G A2 (shear area, local 2)
inline constexpr int r_ga3 = 3;     // G A3
inline constexpr int r_gj = 4;      // G J (torsion)
inline constexpr int r_ei2 = 5;     // E I2 (bending about local 2)
inline constexpr int r_ei3 = 6;     // E I3
inline constexpr int r_laxf = 7;    // axial limit force
inline constexpr int r_lshf2 = 8;   // shear limit forces, local 2 and 3
inline constexpr int r_lshf3 = 9;
inline constexpr int r_ltm = 10;    // torsional limit moment
inline constexpr int r_lbm2 = 11;   // bending limit moments, local 2 and 3
inline constexpr int r_lbm3 = 12;
inline constexpr int r_hards = 13;  // hardening modulus
inline constexpr int r_toler = 14;  // tolerance of the return mapping
inline constexpr int r_dens = 15;   // density
inline constexpr int r_young = 16;  // E
inline constexpr int r_yield = 17;  // yield stress
inline constexpr int i_zero = 1;
}  // namespace beam

namespace shrev1 {
inline constexpr int i_nlayr = 1;
inline constexpr int i_one = 2;
inline constexpr int r_thick = 1;
inline constexpr int r_minthi = 2;
inline constexpr int r_maxthi = 3;
inline constexpr int r_area = 4;
inline constexpr int r_plastic = 5;   // 5..8: yield stress, hardening, exponent, residual stress
inline constexpr int r_kinet = 9;     // kinematic hardening modulus
inline constexpr int r_width = 10;
inline constexpr int r_ea = 11;       // E A
inline constexpr int r_ei = 12;       // E I
inline constexpr int r_gas = 13;      // (5/12) E A / (1 + nu)
inline constexpr int r_beam_pl = 14;  // 14..19: resultant plasticity of the beam
inline constexpr int r_dm = 21;       // t E / (1 - nu^2)
inline constexpr int r_dm12 = 22;     // r_dm nu
inline constexpr int r_db = 23;       // r_dm t^2 / 12
inline constexpr int r_db12 = 24;     // r_dm12 t^2 / 12
inline constexpr int r_ds = 25;       // 5 t E / (12 (1 + nu))
inline constexpr int r_shell_pl = 26; // 26..35: resultant plasticity of the shell
// secdef(code) for a material of type 1
inline constexpr int form_large = 1;
inline constexpr int form_small = 2;
}  // namespace shrev1

namespace solid {  // single-material SOLID section
inline constexpr int i_form = 1;    // 0: single material
inline constexpr int i_nvar = 2;    // internal variables per integration point
inline constexpr int i_lblflc = 3;  // forming-limit curve label
inline constexpr int i_lbltfc = 4;  // triaxiality-fracture curve label
inline constexpr int r_thick = 1;   // thickness of plane-stress problems
inline constexpr int r_rmean = 2;   // mean Lankford coefficient (Hill yield functions)
}  // namespace solid

namespace solid_layers {  // layered SOLID section of n layers
inline constexpr int i_nlayr = 1;
inline constexpr int i_nvar = 2;    // internal variables of all layers
inline constexpr int i_hasvar = 3;  // 1 when i_nvar > 0
inline constexpr int i_zero = 4;
constexpr int i_mat(int l) { return 4 + l; }           // material position in pmats
constexpr int i_var(int n, int l) { return 4 + n + l; }  // first internal variable of the layer
inline constexpr int r_thick = 1;   // total thickness
inline constexpr int r_young = 2;   // thickness-averaged Young's modulus
inline constexpr int r_dens = 3;    // thickness-averaged density
inline constexpr int r_minstr = 4;  // minimum strain of the through-the-thickness integration
inline constexpr int r_mass = 5;    // mass per unit area
inline constexpr int r_d = 6;       // 6..41: averaged 6x6 elastic matrix, column by column
// only when i_nvar > 0:
constexpr int r_tl(int l) { return 41 + l; }
constexpr int r_angle(int n, int l) { return 41 + n + l; }  // degrees
constexpr int r_zero(int n, int l) { return 41 + 2 * n + l; }
constexpr int r_trig(int n, int l) { return 42 + 3 * n + 5 * (l - 1); }  // c2, s2, sc, 2sc, c2-s2
}  // namespace solid_layers

namespace shell1 {
inline constexpr int i_nlayr = 1;
inline constexpr int i_flag = 2;  // material flag
inline constexpr int i_lblflc = 3;
inline constexpr int i_lbltfc = 4;
inline constexpr int r_thick = 1;
inline constexpr int r_minthi = 2;
inline constexpr int r_maxthi = 3;
}  // namespace shell1

namespace shell2 {
inline constexpr int i_nlayr = 1;
inline constexpr int i_nvar = 2;
inline constexpr int i_lblflc = 3;
inline constexpr int i_tshear = 4;
inline constexpr int i_lbltfc = 5;
inline constexpr int r_thick = 1;
inline constexpr int r_minthi = 2;
inline constexpr int r_maxthi = 3;
inline constexpr int r_minstr = 4;
inline constexpr int r_dm = 5;  // 5..8: membrane stiffness
inline constexpr int r_db = 9;  // 9..12: bending stiffness
constexpr int r_shear(int l) { return 12 + l; }  // transverse-shear factor of layer l
}  // namespace shell2

namespace shell3 {
inline constexpr int i_nlayr = 1;
inline constexpr int i_nvar = 2;
inline constexpr int i_hasvar = 3;
inline constexpr int i_tshear = 4;
constexpr int i_mat(int l) { return 4 + l; }
constexpr int i_var(int n, int l) { return 4 + n + l; }
inline constexpr int r_thick = 1;
inline constexpr int r_young = 2;
inline constexpr int r_dens = 3;
inline constexpr int r_minstr = 4;
inline constexpr int r_mass = 5;  // mass per unit area (given surface density with READMA)
inline constexpr int r_a = 6;     // 6..11: A11 A12 A16 A22 A26 A66
inline constexpr int r_d = 12;    // 12..17: D in the same order
inline constexpr int r_b = 18;    // 18..26: B, 3x3 row by row
// layered form with internal variables (long layout)
constexpr int r_tl(int l) { return 26 + l; }
constexpr int r_angle(int n, int l) { return 26 + n + l; }
constexpr int r_z(int n, int l) { return 26 + 2 * n + l; }
constexpr int r_trig(int n, int l) { return 27 + 3 * n + 5 * (l - 1); }
constexpr int r_shear(int n, int l) { return 26 + 8 * n + l; }
constexpr int r_alpha(int n, int l) { return 26 + 9 * n + l; }
// layered form without internal variables (short layout)
constexpr int rs_tl(int l) { return 26 + l; }
constexpr int rs_z(int n, int l) { return 26 + n + l; }
constexpr int rs_alpha(int n, int l) { return 26 + 2 * n + l; }
}  // namespace shell3

namespace shell4 {
inline constexpr int i_nlayr = 1;
inline constexpr int i_one = 2;
inline constexpr int r_thick = 1;
inline constexpr int r_minthi = 2;
inline constexpr int r_maxthi = 3;
inline constexpr int r_stiff = 5;        // first stiffness slot
inline constexpr int r_pl_layer = 20;    // 20..36: plastic constants of the one-layer forms
inline constexpr int r_pl_layers = 11;   // 11..27: plastic constants of the several-layer form
inline constexpr int r_flow = 16;        // 16..21: flow-potential coefficients (several layers)
inline constexpr int r_yieldf = 22;      // 22..27: yield-function coefficients (several layers)
// secdef(code): the resultant form
inline constexpr int form_layers = 0;
inline constexpr int form_large = 1;
inline constexpr int form_small = 2;
inline constexpr int form_ortho = 3;
inline constexpr int form_general = 4;
inline constexpr int form_coupled = 5;
}  // namespace shell4

namespace shell5 {
inline constexpr int i_nlayr = 1;
constexpr int i_mat(int l) { return 2 * l; }       // material number of layer l
constexpr int i_type(int l) { return 2 * l + 1; }  // its material type
inline constexpr int r_thick = 1;
inline constexpr int r_minthi = 2;
inline constexpr int r_maxthi = 3;
inline constexpr int r_dens = 5;  // thickness-averaged density
inline constexpr int r_dm = 6;    // 6..14: averaged membrane matrix, column by column
inline constexpr int r_db = 15;   // 15..23: normalised bending matrix
constexpr int r_tl(int l) { return 24 + 11 * (l - 1); }
constexpr int r_angle(int l) { return 25 + 11 * (l - 1); }  // degrees
constexpr int r_c(int l) { return 26 + 11 * (l - 1); }      // 9 values: rotated 3x3 matrix
}  // namespace shell5

}  // namespace vosk::slots
