// The BST element family (element type 12): rotation-free three-node shell
// triangles whose bending comes from the patch of the element and its three
// side neighbours.
//
// The module owns every BST set (ele12_set) and, through them, the element
// records (ele12) with their Gauss-point state. Nothing outside the module
// keeps pointers to elements across operations: positions in a set's element
// list (1-based) are the only lasting references (the neighbour entries
// lside(k) are such positions).
//
// Storage. A set holds its elements by value in one vector in list order, so
// the element loops read the records contiguously and can address element k
// directly (parallel loops). Each element owns its Gauss-point array gausv
// (nvare x nlayr, fixed at input: the elements of one set may carry different
// sections, hence different extents); it is allocated when the element is
// created and never by the step loop. Inserting or deleting an element moves
// whole records, so an element and its state never part.
//
// Side indexing. Side i of an element faces vertex i and runs from vertex
// nextn(i) to vertex prevn(i). Its patch node (the neighbour's vertex opposite
// the shared side) is lnods(3+i); its neighbour and side code are kept at the
// position of the side's first vertex, lside(nextn(i)) and ldv2sd(nextn(i)).
// The accessor side(i) gives all three: use it, never the two indexings by
// hand.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "auxil/fvec.h"
#include "lbst/ele14_db.h"
#include "lbst/rf_force_sums.h"

namespace vosk::mat_dba {
struct section;
}

namespace vosk::ele12_db {

// ---- local-node tables ----
inline constexpr fvec<int, 3> nextn{{2, 3, 1}};  // vertex after vertex i
inline constexpr fvec<int, 3> prevn{{3, 1, 2}};  // vertex before vertex i

// Neighbouring triangle across side i, column i: (patch node, then the two
// vertices of the shared side in the order the neighbour runs along it).
inline constexpr int kk(int r, int i) {
  constexpr int t[3][3] = {{4, 3, 2}, {5, 1, 3}, {6, 2, 1}};
  return t[i - 1][r - 1];
}
// For side i: the two vertices of the side as seen from the neighbour, then
// the patch node 3+i (quadratic bending operator).
inline constexpr int hh(int r, int i) {
  constexpr int t[3][3] = {{3, 2, 4}, {1, 3, 5}, {2, 1, 6}};
  return t[i - 1][r - 1];
}

// ---- element values elvar(1:12), by position ----
inline constexpr int ev_area = 1;     // reference area A0 (initial coordinates)
inline constexpr int ev_angle = 2;    // angle from local x1 (side 1->2) to the first material axis, radians
inline constexpr int ev_corner = 3;   // interior angle at vertex 1, initial coordinates, radians
inline constexpr int ev_thick = 6;    // current thickness ratio h/h0 (1 after input)
inline constexpr int ev_force = 7;    // 7, 8, 9: membrane forces N11, N22, N12 (local axes)
inline constexpr int ev_moment = 10;  // 10, 11, 12: bending moments M11, M22, M12 (local axes)

// ---- Gauss-point rows of gausv(nvare, nlayr), one column per layer ----
// 1-3 stresses s11, s22, s12 in the local axes; 4 equivalent plastic strain;
// 5-7 back stress (kinematic hardening); then one row for hardening by points;
// a user-defined material has its own internal variables from row 4 on.
inline constexpr int gv_stress = 1;
inline constexpr int gv_eqpst = 4;
inline constexpr int gv_back = 5;

// The three entries of one side, as references into the element.
struct side_ref {
  int& patch;      // lnods(3+i): patch node, 0 on a free side
  int& neighbour;  // lside(nextn(i)): neighbour's list position, 0 on a free side
  int& code;       // ldv2sd(nextn(i)): side code
};
struct side_val {
  int patch;
  int neighbour;
  int code;
};

// One triangle.
struct ele12 {
  int numel = 0;                   // label
  int nvare = 0;                   // Gauss-point variables per layer (rows of gausv)
  int matno = 0;                   // position of the section in mat_dba::psecs
  fvec<int, 6> lnods{};            // 1:3 vertices (their order defines the normal); 3+i patch node of side i
  fvec<int, 3> lside{};            // neighbour of the side starting at vertex k (list position; 0 free)
  fvec<int, 3> ldv2sd{{1, 1, 1}};  // side code of the side starting at vertex k
  int esdv = 0;                    // sub-division class (always 0: every element integrated every step)
  fvec<double, 12> elvar{};        // element values, layout above
  rmat gausv;                      // (nvare, nlayr) Gauss-point state

  side_ref side(int i) { return {lnods(3 + i), lside(nextn(i)), ldv2sd(nextn(i))}; }
  side_val side(int i) const { return {lnods(3 + i), lside(nextn(i)), ldv2sd(nextn(i))}; }
};

// The element list of a set, in list order: element at position k is list[k - 1].
using ele12_list = std::vector<ele12>;

// One BST set.
struct ele12_set {
  std::string sname;                    // set name (significant characters, at most 30)
  int nelem = 0;                        // elements in the list
  int nreqs = 0;                        // Gauss points with stress history: always 0 for BST
  int narch = 0;                        // value kept from the post-processing mesh output
  int plasf = 1;                        // plasticity switch-on frequency
  int actsdv = 0;                       // active sub-division class (always 0)
  double angdf = 0.0;                   // default material-axis angle, degrees
  fvec<double, 3> nx{{0.0, 1.0, 0.0}};  // normal of the reference plane (laminated sections)
  bool lside = false;                   // patch data valid
  bool quad = false;                    // quadratic approach over the six-node patch
  bool origl = false;                   // produced by refinement
  ele12_list elems;                     // the element list
  ivec ngrqs;                           // requested Gauss points: never allocated for BST
  // The mending of the curvature (standard approach), one stencil row an
  // element in list order, formed from the initial coordinates at the first
  // internal-force call after the patches changed (bend12).
  std::vector<ele14_db::stencil14_row> bend;
  // Per element, whether its row mends nothing (every entry +0: each side's
  // two triangles a parallelogram): the force loop then leaves its stencil
  // out, the mending's share being zero.
  std::vector<char> bend_void;
  // The element values and Gauss-point states of the last commit, kept
  // while the evaluations of the forces must not store them (the relaxation
  // of a pseudo-static stage, whose iterations all start from the same
  // committed geometry coorc): the formulation is incremental, so each
  // such evaluation starts again from the committed state.
  std::vector<double> committed;
  bool kept = false;
  bool bend_stale = true;               // the rows are to be made again
  // What the elements add to the residual and the surfaces in the force
  // loop, gathered per node in element order after it: per element the six
  // patch nodes, then the stencil's further nodes (resv12).
  nodal_slots<3> slots;

  ele12& elem(int k) { return elems[std::size_t(k - 1)]; }
  const ele12& elem(int k) const { return elems[std::size_t(k - 1)]; }
};

// ---- module state ----
// The BST sets in the order they were read (head first).
inline std::vector<std::unique_ptr<ele12_set>> sets;

void reset();  // no sets (tests)

// ---- set-list operations ----
void ini_ele12(std::vector<std::unique_ptr<ele12_set>>& list);  // empty list
// Appends the set at the tail.
void add_ele12(std::unique_ptr<ele12_set> set, std::vector<std::unique_ptr<ele12_set>>& list = sets);
// First set whose name equals name (trailing blanks ignored), or null; pos
// (when given) receives its 1-based position, 0 when not found.
ele12_set* srch_ele12(std::string_view name, int* pos = nullptr, std::vector<std::unique_ptr<ele12_set>>& list = sets);
// Unlinks the set and releases it with all its elements; set becomes null.
void del_ele12(ele12_set*& set, std::vector<std::unique_ptr<ele12_set>>& list = sets);
// Releases every element of the set (the set record stays, its list empty).
void dalloc12(ele12_set& set);

// ---- element-list operations (they do not touch a set's nelem: the callers count) ----
void ini_ele12e(ele12_list& list);                         // empty list
ele12 new_ele12();                                         // integers 0, ldv2sd 1 1 1, elvar 0, no gausv
void add_ele12e(ele12&& e, ele12_list& list);              // append at the tail
void ins_ele12e(ele12&& e, int after, ele12_list& list);   // insert right after position after (0: at the head)
int srch_ele12e(const ele12_list& list, int label);        // position of the first element with that label, 0 if none
int srch2_ele12e(const ele12_list& list, int n1, int n2);  // first element whose vertices hold both nodes, 0 if none
// Removes the element at position pos; pos then names the element that now
// follows the previous one (pos itself), or 0 when pos was 1 or nothing follows.
void del_ele12e(ele12_list& list, int& pos);
// Removes the element at position pos; pos becomes 0.
void cut_ele12e(ele12_list& list, int& pos);
// Removes every element whose position p has gone[p] set (gone indexed 1 to
// the list's length), the others keeping their order.
void del_marked12e(ele12_list& list, const std::vector<char>& gone);

// Rows of gausv for the section (the nvare rule) and its number of layers.
int nvare12(const mat_dba::section& sec);

// ---- input, options, activation (set input and dispatcher) ----
// sname: the set's name, for the stops that name an element.
void elmd12(int& nelem, ele12_list& list, int iwrit, double angdf, const fvec<double, 3>& vn,
            std::string_view sname = {});
void comm12(int indic, int& nelem, int& nreqs, int& narch, int& plasf, std::string& elsnam, ele12_set& elset,
            bool& quad);
void acvd12(ele12_set& elset, imat& ifpre);
void nghb12(bool& lside, int nelem, ele12_list& list);
void esdv12(int nelem, ele12_list& list);

// The mending of the curvature of the set's elements (elset.bend, the
// standard approach): the side gradients of the element's patch corrected
// by their error for a quadratic deflection (lbst/rf_mending.h), from the
// initial coordinates coord; a side without neighbour is clamped when both
// its vertices carry the code 1 of iffix.
void bend12(ele12_set& elset, const rmat& coord, const ivec& iffix);
// The same for the quadratic approach: each side's gradient corrected, from
// the initial coordinates, by its error for the mean of the two triangles'
// Cartesian patch quadratics (fit12q); a row of zeros where the element
// and its neighbours form parallelograms.
void bend12q(ele12_set& elset, const rmat& coord, const ivec& iffix);
// Flags the stencil rows that mend nothing (every entry +0: every side's
// triangles a parallelogram), which the force loop leaves out.
void mark_unmended12(ele12_set& elset);

// ---- geometry and local axes ----
// x(3, 6) patch coordinates; t(3, 6), a(3, 4), b(3, 4), area2(4).
void axep12(const rmat& x, rmat& t, rmat& a, rmat& b, rvec& area2, bool flag, const fvec<bool, 3>& sides);
// x(3, 6); t(3, 9), a(3, 2), cd(4, 2, 3); area2 the element's doubled area.
void axep12q(const rmat& x, rmat& t, rmat& a, rarr3& cd, double& area2, const fvec<bool, 3>& sides,
             const fvec<bool, 3>& is);
double anglt(const rmat& x);                         // interior angle at vertex 1 of x(3, 3)
double anglx(const rmat& x);                         // angle of side 1->2 to the global X axis
double anglx_s15(const rmat& x, const double* vnp);  // material-axis angle of laminated sections

// ---- operations of the other BST tasks, each in a file of its own ----
// LUMASS: lumped masses into ymass (npo_db::emass), total into sumat.
void luma12(ele12_set& elset, rmat& ymass, double& sumat);
// UPDLON: node renumbering through the old labels.
void updl12(ele12_set& elset, const ivec& oldlb);
// OUTDYN: b1 history output, b2 complete output.
void outd12(ele12_set& elset, bool b1, bool b2, double ttime, int iwrit);
// RESVPL: internal forces into resid; ierr set on failure.
void resv12(ele12_set& elset, const ivec& iffix, const rmat& coora, const rmat& coorc, rmat& resid, int& ierr,
            double ttime, rmat& coorb, rmat& coort, ivec& ifact, const rmat& coord);
// DUMPIN: the set's restart section; RESTAR: nelem elements appended to list.
void dump12(ele12_set& elset);
void rest12(int nelem, int nreqs, int narch, ele12_list& list, ivec& ngrqs);
// WRTPOS: the set's post-processing mesh block; sets elset.narch.
void mase12(ele12_set& elset, double angle);
// INCDLT: lowers deltc to the set's critical increment.
void stif12(ele12_set& elset, double& deltc, const rmat& coord, const ivec& iffix, int iwrit);
// REFINE: the refined list of newel elements from corners nwlnd(3, newel) and origins lindi(newel)
// (without lindi, newel must be the element count and every element stays whole); the corners
// end as node labels; elset.nelem is left for the dispatcher to set.
void mrel12(ele12_set& elset, int newel, const imat& nwlnd, const ivec& lindi, int iwrit);
// A deep copy of an element record (its arrays with their extents); the release of one.
void copy_ele12(const ele12& olde, ele12& newe);
void dalloc12e(ele12& elem);
// DELETE with DELELE: the listed elements; elset.nelem lowered.
void dele12(ele12_set& elset, int iwrit);
// CUTTIN: trimming; inside(k) 0 removes the element at position k; elset.nelem lowered.
void cutt12(ele12_set& elset, const ivec& inside, const rmat& coora, int iwrit);
// EORDER, SURFAC, NODSET, SLNODS, SDV2SD, SLSIDE, SECDAT: set queries.
void order12(ele12_set& elset);
// The thickness of the section at position matno of mat_dba::psecs; false
// (t unchanged) when that position holds no section with values.
bool sect12_thickness(int matno, double& t);
void surf12(ele12_set& elset);
void nods12(ele12_set& elset, const ivec& label);
void slnods12(ele12_set& elset, imat& lnod);
void sdv2sd12(ele12_set& elset, imat& lnod);
void slside12(ele12_set& elset, imat& lnod);
void secd12(ele12_set& elset, ivec& ivect);
// INIGAU: initial stresses from the following cards.
void inig12(ele12_set& elset, int iwrit);
// EXPORT: the set's export block (ascii: card form); IMPORT: nelem elements read into list.
void expo12(ele12_set& elset, bool ascii, int itask);
void impo12(int nelem, ele12_list& list, double angdf, int iwrit);

}  // namespace vosk::ele12_db

namespace vosk {

// Set input of the BST type: "INPUT", "RESTAR" or "IMPORT".
void inpd12(std::string_view task, int iwrit, std::string_view elsnam, int& nelms);

}  // namespace vosk
