// The RBST element family (element type 15): rotation-free three-node shell
// triangles whose bending comes from the patch of the element and its three
// side neighbours, with reinforcement bars (stiffeners) lying along element
// sides.
//
// The module owns every RBST set (ele15_set) and, through them, the element
// records (ele15) and the bars (reinf). A set holds its elements by value in
// one vector in list order; positions in that list (1-based ordinals) are the
// lasting references (lside, the bars' attachment codes). Bars are owned one
// by one, so the side pointers si(k) of the elements stay valid while bars are
// appended.
//
// Side indexing: side k of an element faces its node k and runs from node
// nextn(k) to node nextn(nextn(k)); hh(2, k) and hh(3, k) are its two nodes,
// walked from hh(3, k) to hh(2, k) along the element's own orientation, and
// hh(1, k) = 3 + k the slot of the neighbour's node opposite the side.
//
// Attachment codes of a bar: lnods(3) = 10 j + k names side k of the element
// with ordinal j in which the bar runs along the element's orientation,
// lnods(4) the element in which it runs against it; 0 when none.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "auxil/fvec.h"
#include "lbst/ele14_db.h"
#include "lbst/rotation_free_sets.h"

namespace vosk::ele15_db {

inline constexpr int hh(int r, int k) {
  constexpr int t[3][3] = {{4, 3, 2}, {5, 1, 3}, {6, 2, 1}};
  return t[k - 1][r - 1];
}
inline constexpr fvec<int, 3> nextn{{2, 3, 1}};  // node after node i

// One reinforcement bar.
struct reinf {
  int numel = 0;        // label
  fvec<int, 4> lnods{};  // 1-2 end nodes (internal numbers); 3-4 attachment codes
  int secno = 0;         // position of its BEAM section in mat_dba::psecs
  double l0 = 0.0;       // initial length
  fmat<double, 2, 2> curv;  // (curvature, twist) for each attached element
  fvec<double, 2> fc{};  // weights of the two attached elements
  fvec<double, 2> dc{};  // direction cosines of the bar's side in an attached element's axes
  fvec<double, 3> stint{};  // axial force, bending moment, torque
};

// One triangle.
struct ele15 {
  int numel = 0;         // label
  int matno = 0;         // position of its section in mat_dba::psecs
  fvec<int, 6> lnods{};  // 1-3 nodes; 3+k the neighbour's node opposite side k (0 free)
  fvec<int, 3> lside{};  // ordinal of the neighbour across side k (0 free)
  double area1 = 0.0;    // initial area
  double lb = 0.0;       // current over initial thickness
  double angle = 0.0;    // own angle (degrees) of the material axes
  fvec<double, 3> a{}, b{};  // shape-function derivatives in the local axes
  // c(j, k, 1): derivative of shape function j along the outward normal of
  // side k; c(j, k, 2) the same for the adjacent triangle (a clamped free
  // side keeps its reference normal there instead).
  fmat3<double, 3, 3, 2> c;
  fmat3<double, 4, 2, 3> cd;  // quadratic patch derivatives at the mid-sides
  fvec<double, 3> a0{}, ci{}, gamma{};  // per side: initial angle, stiffness share, angle change
  fvec<double, 6> stra1{};              // strains of the last evaluation
  rmat gausv;                           // (nvare, nlayr) for user-defined materials only
  fvec<bool, 3> mems{{true, true, true}};  // the neighbour across side k has the same section
  fvec<reinf*, 3> si{};                    // the bar on side k, null when none
};

// One RBST set.
struct ele15_set {
  std::string sname;  // set name (at most 30 characters)
  int nelem = 0;
  int nreqs = 0;      // elements whose stresses go to the history file
  int narch = 0;      // unit of that file
  int nrf = 0;        // reinforcement bars
  bool logst = false;  // resultants in the logarithmic-strain measure (false with SMALL)
  bool lside = false;  // neighbours and bar attachments found
  bool gauss = false;  // initial geometry computed
  int plstr = 0;
  double angdf = 0.0;  // default angle of the material axes (degrees)
  rmat stint;          // (10, nelem) integrated stresses of the last evaluation
  std::vector<ele15> elems;
  std::vector<std::unique_ptr<reinf>> bars;
  ivec ngrqs;   // (nreqs) labels of the elements with stress histories
  int shear = 0;  // transverse shear: 0 none, 1 GSHEAR, -1 NSHEAR
  ivec ninv;      // NSHEAR: position of each model node among the set's nodes
  rmat shears;    // NSHEAR: (2, set nodes) nodal shear values
  rvec factors;   // NSHEAR: nodal averaging factors
  // Work of the internal forces, sized when the set changes (never in the
  // element loop): the nodal forces of each element, (27, nelem: those of
  // its six patch nodes, the sizes along its normal of those of the six
  // further nodes of its bending stencil, and that normal), and its
  // surface offset, (3, nelem); the moments of the previous evaluation,
  // (3, nelem), for the shear forces; and, for the assembly, the entries
  // (12 (o - 1) + slot - 1, slots 1-6 the patch nodes, 7-12 the further
  // nodes) of every node of the set in element order (gptr over the nodes
  // listed in gnode), and whether each element's stencil row mends
  // anything (bend_on: a row of zeros, every side's triangles a
  // parallelogram, leaves its further nodes out). gready false: to be
  // rebuilt.
  rmat felem, fsurf, mprev;
  ivec gnode, gptr, gent;
  std::vector<char> bend_on;
  bool gready = false;
  // The mending of the curvature (bend15): one stencil row an element, the
  // share q(k, c) of the normal position of each node of its twelve-node
  // stencil in its curvatures, the rows' constants (bend_c0, 9 a row with
  // one, at its c0: the offsets of the mirror images across clamped sides),
  // and that share at the initial geometry, bend0(3, nelem). Made from the
  // initial coordinates before the first internal forces after the patches
  // or the node numbers changed.
  std::vector<ele14_db::stencil14_row> bend;
  std::vector<double> bend_c0;
  rmat bend0;
  bool bend_stale = true;
};

// ---- module state ----
inline std::vector<std::unique_ptr<ele15_set>> sets;  // in input order

void reset();  // no sets (tests)

// ---- list operations ----
void ini_ele15();                                   // empties the set list
void add_ele15(std::unique_ptr<ele15_set> set);    // appends a set
ele15_set* srch_ele15(std::string_view name);       // the set of that name (trailing blanks ignored), or null
void del_ele15(std::string_view name);              // removes the set of that name with all it owns
void ini_ele15e(ele15_set& set);                    // empties a set's element list
void add_ele15e(ele15 e, ele15_set& set);           // appends an element
int srch_ele15e(const ele15_set& set, int kelem);   // ordinal of the element labelled kelem, 0 when none
// Removes the element with ordinal k (the later ones move up one place).
void del_ele15e(ele15_set& set, int k);
// Takes the element with ordinal k out of the list and hands it over.
ele15 cut_ele15e(ele15_set& set, int k);
std::unique_ptr<ele15_set> new_ele15();
ele15 new_ele15e();
std::unique_ptr<reinf> new_reinf();

// Copies the set header: indic non-zero from the set to the variables, 0
// the other way.
void comm15(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele15_set& elset, bool& logst);

// ---- input and activation ----
void elmd15(int& nelem, ele15_set& set, int iwrit);   // element cards up to ENDELE
void elmd15r(int& nrf, ele15_set& set, int iwrit);    // the optional REINFORCEMENT block
// Activation at the start of a strategy: bars and neighbours while lside is
// false, then the three translations of every node made active.
void acvd15(imat& ifpre, ele15_set& set);
// Bars to elements, side neighbours and the connectivity listing.
void toar15(ele15_set& set);

// ---- patch geometry, strains and initialisation ----
// Work arrays of one element (column-major): x(3, 6) the patch coordinates
// (nodes 1-3, then the node opposite side k in column 3 + k, zero on a free
// side); t(3, 15) the kinematic work (1, 2 base vectors, 3 normal, 2 + 2k the
// in-plane outward normal of side k, 3 + 2k the adjacent normal, 8 + 2k and
// 9 + 2k the mid-side base vectors of side k; after stra15 column 4 holds
// 4 A / L_k in its rows k = 1..3); stran(6) the metric (g11, g22, g12) and
// the bending strains.

// atan2(a, b) - c, moved by 2 pi to lie within pi of d.
double atan4(double a, double b, double c, double d);
// Geometry of one element from its patch coordinates x; angle in radians.
void axep15(const double* x, fvec<double, 3>& a, fvec<double, 3>& b, fmat3<double, 3, 3, 2>& c,
            fmat3<double, 4, 2, 3>& cd, double* area2, const int* sides, double angle, fvec<double, 3>& a0);
// Kinematics of one element; stran and gamma may be null (then only t and lb).
// hm, when given, is the mending of the element's curvatures (kappa11,
// kappa22, 2 kappa12), added to the sides' before the free-side correction.
void stra15(const fvec<double, 3>& a, const fvec<double, 3>& b, fmat3<double, 3, 3, 2>& c,
            const fmat3<double, 4, 2, 3>& cd, const fvec<double, 3>& ci, const fvec<double, 3>& a0, double a1,
            double* t, double& lb, const double* x, const int* sides, const bool* is, const fvec<bool, 3>& mems,
            bool first, double* stran, fvec<double, 3>* gamma, const double* hm = nullptr);
// The mending of the curvature of every element of the set (bend, bend0)
// from the initial coordinates coord: each inner side's gradient (the
// side's angle) corrected by its error for a quadratic deflection.
void bend15(ele15_set& set, const rmat& coord, const ivec& iffix);
// The free-side correction of the bending strains: k' = m k (3x3, row-major),
// for the element's free sides that are not clamped: no normal moment left
// across them (k_nn + nu k_tt = 0, nu their ci), only the normal curvatures
// across them changed; false when none applies (no free side, or three).
bool free15(const fvec<double, 3>& a, const fvec<double, 3>& b, const fvec<double, 3>& ci, const int* sides,
            const bool* is, double m[3][3]);
// Initialisation of the set's elements and bars not yet initialised (all at
// the first call) from the initial coordinates; istop = 1 on a non-positive
// area. Elements and bars initialised before keep their state.
void gaus15(ele15_set& set, const rmat& coord, const ivec& iffix, int& istop);
// The NSHEAR node tables (ninv, shears, factors) of the set.
void shtb15(ele15_set& set, int npoin);

// ---- internal forces ----
// Strain matrices (3, 6, 3) from the element data and the work array t that
// stra15 has just filled.
void bmem15(const fvec<double, 3>& a, const fvec<double, 3>& b, const fmat3<double, 4, 2, 3>& cd,
            const fvec<double, 3>& a0, const fvec<double, 3>& gamma, double* bmem, const double* t,
            const fvec<bool, 3>& mems);
void bfle15(const fvec<double, 3>& a, const fvec<double, 3>& b, const fmat3<double, 3, 3, 2>& c,
            const fvec<double, 3>& ci, const int* sides, const bool* is, double* bb, const double* t);
// Internal forces of the set added into resid; ierr = 1 when a thickness
// ratio leaves its section's limits.
void resv15(ele15_set& set, const ivec& iffix, const rmat& coora, rmat& resid, int& ierr, bool bottom, bool top,
            rmat& coorb, rmat& coort, ivec& ifact);

// ---- time step, mass, results, restart ----
void delt15(const ele15_set& set, double& deltc, const rmat& coora);
void luma15(const ele15_set& set, rmat& ymass, double& sumat);
void outd15(bool flag1, bool flag2, const ele15_set& set, int iwrit, double ttime);
void mase15(ele15_set& set);  // opens the history file into set.narch
void dump15(const ele15_set& set);
void rest15(ele15_set& set);
// Node renumbering: every node takes the new number of its label.
void updl15(ele15_set& set, const ivec& oldlb);

}  // namespace vosk::ele15_db

namespace vosk {
// The input routine of the type: "INPUT" reads a set (nelms counts the new
// ones); "RESTAR" reads one from the restart file.
void inpd15(std::string_view task, int iwrit, std::string_view elsnam, int& nelms);
}  // namespace vosk
