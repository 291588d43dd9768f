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
  rmat curv = rmat(2, 2);  // (curvature, twist) for each attached element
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
  farray<double, 3> c = farray<double, 3>(3, 3, 2);   // side-normal derivatives of the patch
  farray<double, 3> cd = farray<double, 3>(4, 2, 3);  // quadratic patch derivatives at mid-sides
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

}  // namespace vosk::ele15_db

namespace vosk {
// The input routine of the type: "INPUT" reads a set (nelms counts the new
// ones); "RESTAR" is not available yet.
void inpd15(std::string_view task, int iwrit, std::string_view elsnam, int& nelms);
}  // namespace vosk
