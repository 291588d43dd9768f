// Fixed positions (1-based) of the property slots of materials (prope,
// propp, props, matdef) and sections (iprop, rprop, secdef). The readers
// fill these slots and the element families and stress routines read them
// by position, so the numbers are the contract between them: never renumber.
#pragma once

namespace vosk::slots {

// ---- material slots (elastic, plastic and other constants) ----

// matdef: the twelve model codes and sizes of a material.
namespace md {
inline constexpr int ndime = 1;   // space dimension
inline constexpr int elast = 2;   // 1 RIGID 2 ISOTRO 3 ORTHOT 4 RUBBER 5 POINTS 6 NONCOM 7 ELASYU
inline constexpr int yield = 3;   // 1 ELASTI 2 MISES 3 HILL48 4 HILL79 5 HILL90 6 BBC03 7 NORM 8 YOSHID
inline constexpr int isohard = 4; // 1 IHNONE 2 IHLINE 3 IHLUDW 4 IHSATU 5 IHPOIN 6 IHHOLO 7 IHVOCE
inline constexpr int kinhard = 5; // 1 KHNONE 2 KHLINE 3 KHSATU 4 KHPOIN 5 KINDAM 6 YOSUEM
inline constexpr int rate = 6;    // 1 VISCOU 2 ELAPLA 3 ELVIPL
inline constexpr int therm = 7;   // 1 THERMA
inline constexpr int model = 8;   // flow rule, or the reader's sub-code (below)
inline constexpr int nprope = 9;  // length of prope
inline constexpr int npropp = 10; // length of propp
inline constexpr int nprops = 11; // length of props
inline constexpr int ncurv = 12;  // curves of the material's list
// sub-codes in matdef(model)
inline constexpr int ortho_engineering = 1234;  // ORTHOT given by E1 ... G23
inline constexpr int ortho_tensor = 1;          // ORTHOT given by D1111 ... D2323
// composites (types 91, 92)
inline constexpr int cmp_matrix = 4;   // list position of the matrix material
inline constexpr int cmp_fibre = 5;    // list position of the fibre material
inline constexpr int cmp_nvmat = 6;    // internal variables of the matrix
inline constexpr int cmp_nvfib = 7;    // internal variables of the fibre
}  // namespace md

// prope: elastic constants common to the elastic kinds.
namespace ela {
inline constexpr int young = 1;   // E (orthotropic: equivalent E)
inline constexpr int poiss = 2;   // nu (orthotropic: equivalent nu)
inline constexpr int shear = 3;   // G (rubber: initial shear modulus mu0)
inline constexpr int bulk = 4;    // K
inline constexpr int dens = 5;    // density
inline constexpr int alphat = 6;  // thermal expansion coefficient
inline constexpr int younps = 11; // ELASYU: infinitely prestrained Young's modulus
inline constexpr int expps = 12;  // ELASYU: strain-softening coefficient of E
// isotropic plane-stress constants of types 1 to 3 (and 8): E/(1-nu^2), nu E/(1-nu^2), E/(1-nu^2), G
inline constexpr int iso_c1 = 7;
inline constexpr int iso_c2 = 8;
inline constexpr int iso_c3 = 9;
inline constexpr int iso_c4 = 10;
// ORTHOT, engineering input
inline constexpr int e1 = 7;
inline constexpr int e2 = 8;
inline constexpr int e3 = 9;
inline constexpr int nu12 = 10;
inline constexpr int nu13 = 11;
inline constexpr int nu23 = 12;
inline constexpr int g12 = 13;
inline constexpr int g13 = 14;
inline constexpr int g23 = 15;
// ORTHOT, tensor input
inline constexpr int d1111 = 7;
inline constexpr int d1122 = 8;
inline constexpr int d2222 = 9;
inline constexpr int d1212 = 10;
inline constexpr int d3333 = 11;
inline constexpr int d1133 = 12;
inline constexpr int d2233 = 13;
inline constexpr int d1313 = 14;
inline constexpr int d2323 = 15;
// RUBBER (Ogden) read with the elastic card
inline constexpr int og_alpha1 = 7;
inline constexpr int og_mu1 = 8;
inline constexpr int og_alpha2 = 9;
inline constexpr int og_mu2 = 10;
inline constexpr int og_alpha3 = 11;
inline constexpr int og_mu3 = 12;
// orthotropic derived matrices, stored column by column
inline constexpr int ps_c1 = 16;   // plane-stress constants c1..c4 of types 5 and 7 (16..19)
inline constexpr int ps_c4 = 19;
inline constexpr int q3 = 20;      // 3x3 plane stress (11, 22, 12): 20..28
inline constexpr int q4 = 29;      // 4x4 plane with 33 kept (11, 22, 12, 33): 29..44
inline constexpr int c6 = 45;      // 6x6 three-dimensional (11, 22, 33, 12, 13, 23): 45..80
inline constexpr int ortho_size = 80;
}  // namespace ela

// propp: plastic, hardening and anisotropy constants.
namespace pla {
inline constexpr int yield = 1;    // yield or reference stress
inline constexpr int hards = 2;    // hardening modulus or reference strain
inline constexpr int hexp = 3;     // hardening or saturation exponent
inline constexpr int reflst = 4;   // residual flow stress
inline constexpr int deatht = 5;   // deactivation time
inline constexpr int kinet = 6;    // kinematic hardening parameter or modulus
inline constexpr int kinsat = 7;   // kinematic hardening saturation
inline constexpr int s90 = 8;
inline constexpr int biuni = 9;
inline constexpr int sxy = 10;
inline constexpr int s45 = 11;
inline constexpr int rm = 12;
inline constexpr int r0 = 13;
inline constexpr int r45 = 14;
inline constexpr int r90 = 15;
inline constexpr int mhill = 16;   // Hill exponent, first Hill coefficient or biaxial r-value
inline constexpr int chill = 16;   // six Hill coefficients 16..21
inline constexpr int chill_copy = 22;  // their copy 22..27
inline constexpr int rb = 16;
// Yoshida-Uemori kinematic hardening
inline constexpr int yu_yields = 28;
inline constexpr int yu_paramb = 29;
inline constexpr int yu_kinmax = 30;
inline constexpr int yu_kinmin = 31;
inline constexpr int yu_hardmo = 32;
inline constexpr int yu_hbound = 33;
inline constexpr int yu_hsatst = 34;
inline constexpr int yu_exprat = 35;
inline constexpr int yu_riniti = 36;
// viscoplasticity (ELVIPL)
inline constexpr int visco = 28;
inline constexpr int hdexp = 29;
inline constexpr int rsexp = 30;
// Yoshida yield function
inline constexpr int yc1 = 37;     // YC1..YC16 in 37..52
inline constexpr int yscale = 53;
}  // namespace pla

// Type 5: the thirteen constants of the orthotropic return mapping in
// propp(17..29), in the order the return mapping reads them.
namespace t05 {
inline constexpr int prop = 17;    // first of the thirteen
inline constexpr int law = 21;     // hardening code as a real
inline constexpr int r1 = 22;
inline constexpr int r2 = 23;
inline constexpr int r3 = 24;
inline constexpr int p9 = 25;
inline constexpr int p13 = 29;
inline constexpr int npropp = 29;
}  // namespace t05

// Type 6 (rubber) and the rubber block: prope.
namespace rub {
inline constexpr int coef = 7;     // first model coefficient (7..15)
inline constexpr int d1_abmn = 9;  // D1 of Arruda-Boyce, Mooney-Rivlin, neo-Hooke (codes 1..3)
inline constexpr int d1 = 16;      // D1..D3 of codes 4 and above (16..18)
inline constexpr int ps_c1 = 19;   // type-6 plane-stress constants 19..22
inline constexpr int nprope = 22;
// Arruda-Boyce
inline constexpr int ab_mu = 7;
inline constexpr int ab_lambda = 8;
inline constexpr int ab_series = 10;  // the five series coefficients 10..14
// Mooney-Rivlin, neo-Hooke and the polynomial models
inline constexpr int c10 = 7;
inline constexpr int c01 = 8;
inline constexpr int c20 = 9;
inline constexpr int c11 = 10;
inline constexpr int c02 = 11;
inline constexpr int c30 = 12;
inline constexpr int c21 = 13;
inline constexpr int c12 = 14;
inline constexpr int c03 = 15;
// Ogden and hyperfoam terms
inline constexpr int mu1 = 7;
inline constexpr int alpha1 = 8;
inline constexpr int mu2 = 9;
inline constexpr int alpha2 = 10;
inline constexpr int mu3 = 11;
inline constexpr int alpha3 = 12;
inline constexpr int poiss1 = 13;  // hyperfoam nu1..nu3 in 13..15
// model codes in matdef(model)
inline constexpr int arruda = 1;
inline constexpr int mooney = 2;
inline constexpr int neohoo = 3;
inline constexpr int ogden_base = 3;   // Ogden: 3 + number of terms
inline constexpr int polyno_base = 6;  // polynomial: 6 + number of orders
inline constexpr int reduce_base = 9;  // reduced polynomial: 9 + number of orders
inline constexpr int yeoh = 14;
inline constexpr int hyperf_base = 14; // hyperfoam: 14 + number of terms
}  // namespace rub

// Type 7: the damage block in propp(1..7).
namespace dam {
inline constexpr int sigas = 1;
inline constexpr int ene = 2;
inline constexpr int nindi = 3;
inline constexpr int dslop = 4;
inline constexpr int gdten = 5;
inline constexpr int matlen = 6;
inline constexpr int frict = 7;
inline constexpr int npropp = 7;
}  // namespace dam

// Type 9, mixture of n components (k = 1..n).
namespace t09 {
inline constexpr int young = 1;
inline constexpr int poiss = 2;
inline constexpr int dens = 5;
constexpr int matno(int k) { return 6 + k; }
constexpr int mtype(int n, int k) { return 6 + n + k; }
constexpr int fract(int n, int k) { return 6 + 2 * n + k; }
constexpr int angle(int n, int k) { return 6 + 3 * n + k; }   // reserved
constexpr int q(int n, int k) { return 4 * n + 7 + 5 * (k - 1); }  // q1..q5 of component k
constexpr int nprope(int n) { return 9 * n + 6; }
constexpr int m(int k) { return 13 * (k - 1) + 1; }  // m1..m13 of component k in propp
constexpr int npropp(int n) { return 13 * n; }
inline constexpr int nprops = 4;   // volume-averaged plane-stress values
}  // namespace t09

// Type 12, viscous Ogden.
namespace t12 {
inline constexpr int visc_alpha1 = 13;  // non-equilibrium Ogden terms 13..18
inline constexpr int vrel = 19;
inline constexpr int nprope = 19;
inline constexpr int tret = 16;         // propp: relaxation time
inline constexpr int npropp = 16;
}  // namespace t12

// Type 30, user-defined material.
namespace t30 {
inline constexpr int c11 = 7;
inline constexpr int c12 = 8;
inline constexpr int c22 = 9;
inline constexpr int c33 = 10;
inline constexpr int nprope = 10;
}  // namespace t30

// Types 91 and 92, fibre composites.
namespace t91 {
inline constexpr int young = 1;
inline constexpr int poiss = 2;
inline constexpr int dens = 5;
inline constexpr int fmatrix = 6;   // matrix fraction / total fraction
inline constexpr int ffibre = 7;    // fibre fraction / total fraction
inline constexpr int nprope = 7;
// propp with fibre-buckling data
inline constexpr int rfibr = 1;
inline constexpr int ampli = 2;
inline constexpr int wavel = 3;
inline constexpr int emat = 4;
inline constexpr int gmat = 5;     // shear modulus of the matrix
inline constexpr int efib = 6;
inline constexpr int nbuck = 10;
// props of type 92: stiffened plane-stress values 1..4, 6x6 matrix 5..40
inline constexpr int ps_c1 = 1;
inline constexpr int c6 = 5;
inline constexpr int nprops92 = 40;
}  // namespace t91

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
