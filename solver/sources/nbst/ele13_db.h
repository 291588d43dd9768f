// NBST element sets (element type 13): three-node rotation-free shell
// triangles whose bending comes from the patch they form with the elements
// across their sides. A side shared by three or more elements of a set (a
// T-joint, a stiffener) is a branching side with a record of its own.
//
// The module owns every NBST set (ele13_set) in one linked list, each set
// its element records (ele13) and its branching sides (sideb) in two more.
// The set's pointer array pelems gives the elements in list order for
// indexed and parallel access and is rebuilt (updatepelems13) after every
// change of the element list; list positions (1-based) are the lasting
// references between elements (lside) and from other modules.
//
// Element nodes lnods(1..6): 1-3 the vertices (internal node numbers); 3+k
// belongs to side k, which lies opposite vertex k: > 0 the vertex of the
// neighbour across side k that is not on the side, 0 no neighbour, < 0 a
// branching side, minus the element's place in that side's element list.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"
#include "auxil/fvec.h"
#include "lbst/ele14_db.h"
#include "lbst/rf_force_sums.h"
#include "lbst/rotation_free_sets.h"

namespace vosk::ele13_db {

// Column k of the side table belongs to side k: hh(1, k) is the position in
// lnods of the patch node across side k, hh(2, k) and hh(3, k) those of the
// side's two vertices, in the direction in which the element runs the side.
inline constexpr int hh(int r, int k) {
  constexpr int t[3][3] = {{4, 3, 2}, {5, 1, 3}, {6, 2, 1}};
  return t[k - 1][r - 1];
}

// A side shared by nn >= 3 elements of a set.
struct sideb {
  int nn = 0;
  farray<int, 1> lnods;  // (-1:nn): -1, 0 the side's nodes (lower number first); m the vertex
                         // opposite the side in element m, negated when m runs the side downwards
  rvec alph0;            // (nn): 1..nn-1 initial angle between elements m and m+1; nn 1/side length
  rvec gamma;            // (nn): rotation measure of each element at the side
  rmat fc;               // (nn, nn): distribution matrix; column nn the stiffness weights
                         // (the element positions until the initial geometry fills it)
  rmat c;                // (3, nn): rotation derivatives of each element
  farray<double, 2> bb;  // (3, -1:nn): work terms of the internal forces
  std::unique_ptr<sideb> next;

  sideb() = default;
  sideb(const sideb&) = delete;
  sideb& operator=(const sideb&) = delete;
  ~sideb() { drop_chain(next); }
};

// A branching side of nn elements on the nodes lo < hi, its arrays allocated
// in the shapes the initial geometry fills (zero).
std::unique_ptr<sideb> new_sideb(int nn, int lo, int hi);

struct pside {
  sideb* p = nullptr;  // not owned: the set's branching-side list owns the records
};

// One triangle.
struct ele13 {
  int numel = 0;                 // label
  int matno = 0;                 // position of the section in mat_dba::psecs
  fvec<int, 6> lnods{};          // vertices, then the side entries (see above)
  fvec<int, 3> lside{};          // neighbour's list position; 0 free; < 0 minus the branching side's ordinal
  double area1 = 0.0;            // initial area
  double lb = 0.0;               // thickness ratio, current to initial
  double angle = 0.0;            // first material axis from the card, degrees
  fvec<double, 3> a{}, b{};      // shape-function derivatives along the local axes
  fmat3<double, 3, 3, 2> c{};    // per side: rotation-gradient coefficients (own vertices, patch)
  fmat3<double, 4, 2, 3> cd{};   // per side: derivatives of the four-node patch across it
  fvec<double, 3> a0{};          // initial angle with the neighbour about each side
  fvec<double, 3> ci{};          // bending weight of each side
  fvec<double, 3> gamma{};       // current rotation measure of each side
  fvec<double, 6> stra1{};       // current metric and curvatures
  fvec<double, 10> stint{};      // resultants kept by the internal forces
  fvec<double, 2> usage{};       // largest usage factor; time plus criterion code
  rmat stres;                    // (3, nlayr) layer stresses
  rmat gausv;                    // (nvare, nlayr) layer internal variables, unallocated without any
  fvec<bool, 3> mems{{true, true, true}};  // membrane strain of side k from the four-node patch
  fvec<pside, 3> si{};           // branching-side record of each side, null for the others
  fvec<double, 3> k0{};          // the mending's share of the reference curvatures (k1, k2, k3)
  ele14_db::bend14 bend;         // the mending of the curvature (form 0: none), last: the force loop reads none of it
  std::unique_ptr<ele13> next;

  ele13() = default;
  ele13(const ele13&) = delete;
  ele13& operator=(const ele13&) = delete;
  ~ele13() { drop_chain(next); }
};

struct ele13p {
  ele13* p = nullptr;
};

// One NBST set.
struct ele13_set {
  std::string sname;    // set name (significant characters, at most 30)
  int nelem = 0;        // elements in the list
  int nreqs = 0;        // elements whose stresses go to the history file
  int narch = 0;        // history unit
  int nbs = 0;          // branching sides
  bool logst = false;   // logarithmic strains
  bool lside = false;   // patch topology built
  bool gauss = false;   // initial geometry computed
  bool gpcut = false;   // the initial geometry keeps the elements' lb (and clears it)
  bool origl = false;
  int plstr = 0;        // output option
  int locax = 3;        // global axis of the local in-plane axes
  double angdf = 0.0;   // default material-axis angle, degrees
  std::unique_ptr<ele13> head;
  ele13* tail = nullptr;
  std::unique_ptr<sideb> bhead;  // branching sides in order of creation
  sideb* btail = nullptr;
  ivec ngrqs;           // history elements, unallocated when none
  int shear = 0;        // transverse shear: 0 none, 1 GSHEAR, -1 NSHEAR
  ivec ninv;            // NSHEAR: compact number of each node of the model (0 not in the set)
  rmat moments;         // NSHEAR: (3, n) nodal moments
  rvec factors;         // NSHEAR: (n) nodal area factors
  farray<ele13p, 1> pelems;
  nodal_slots<3> slots;  // the internal forces' nodal sums (work of resv13)
  std::vector<ele14_db::stencil14_row> stencil;  // (nelem) the curvature's mending per element (work of resv13)
  std::vector<double> stencil_c0;                // the stencils' constants, 9 an entry (made with them)
  std::vector<char> mended;                      // (nelem) the element's stencil row is not all zero
  bool mend_stale = true;                        // the stencil rows are to be made again
  std::unique_ptr<ele13_set> next;

  ele13_set() = default;
  ele13_set(const ele13_set&) = delete;
  ele13_set& operator=(const ele13_set&) = delete;
  ~ele13_set() { drop_chain(next); }
};

using lists = rf_set_list<ele13_set, ele13>;

// ---- module state ----
inline std::unique_ptr<ele13_set> head;  // first NBST set
inline ele13_set* tail = nullptr;        // last NBST set

void reset();  // no NBST set (tests)

// ---- list operations (they do not change nelem: the callers count) ----
inline std::unique_ptr<ele13_set> new_ele13() { return std::make_unique<ele13_set>(); }
// Empties a list of sets (the sets are freed).
void ini_ele13(std::unique_ptr<ele13_set>& h, ele13_set*& t);
inline void add_ele13(std::unique_ptr<ele13_set> s, std::unique_ptr<ele13_set>& h, ele13_set*& t) {
  lists::add(std::move(s), h, t);
}
inline bool srch_ele13(const std::unique_ptr<ele13_set>& h, ele13_set*& anter, ele13_set*& posic,
                       std::string_view name) {
  return lists::srch(h, anter, posic, name);
}
// Unlinks the set posic (predecessor anter) and frees it with its elements;
// anter and posic are null afterwards and the tail follows.
void del_ele13(std::unique_ptr<ele13_set>& h, ele13_set*& t, ele13_set*& anter, ele13_set*& posic);

// Empties an element list (the elements are freed).
void ini_ele13e(std::unique_ptr<ele13>& h, ele13*& t);
inline void add_ele13e(std::unique_ptr<ele13> e, std::unique_ptr<ele13>& h, ele13*& t) {
  lists::add_e(std::move(e), h, t);
}
inline bool srch_ele13e(const std::unique_ptr<ele13>& h, ele13*& anter, ele13*& posic, int kelem) {
  return lists::srch_e(h, anter, posic, kelem);
}
// Unlinks and frees the element posic (predecessor anter, null for the
// head); the tail moves back to anter when posic was the last. posic then
// names the element after anter, or is null when there was no anter.
void del_ele13e(std::unique_ptr<ele13>& h, ele13*& t, ele13* anter, ele13*& posic);
// Unlinks the element posic and hands it to the caller without freeing it;
// the tail is left as it is (the caller repairs it when posic was the last)
// and posic is null afterwards.
std::unique_ptr<ele13> cut_ele13e(std::unique_ptr<ele13>& h, ele13* anter, ele13*& posic);
inline void dalloc13e(std::unique_ptr<ele13>& e) { lists::dalloc_e(e); }
// A new element: everything 0, mems true, no layer state, no branching sides.
inline std::unique_ptr<ele13> new_ele13e() { return std::make_unique<ele13>(); }
// elnew takes every value of elold, with copies of its layer arrays; the
// branching-side references are shared. elnew keeps its own place in a list
// (next is not copied: an element has one owner).
void copy_ele13e(const ele13& elold, ele13& elnew);
inline void updatepelems13(ele13_set& s) { lists::update_pelems(s); }
inline void comm13(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele13_set& s, bool& logst) {
  lists::comm(indic, nelem, nreqs, narch, elsnam, s, logst);
}

// atan2(a, b) - c, moved by one turn to lie within half a turn of d, so an
// angle stays continuous between evaluations.
double atan4(double a, double b, double c, double d);
// The thickness check of the set input: NBST sets check nothing.
inline void chkthk13(std::string_view /*elsnam*/, const ele13* /*heade*/) {}

// ---- element cards and boundary ----
// Element cards up to ENDELE appended to the list heade/taile (label,
// section, three node labels, angle); nelem counts them. iwrit 1 echoes them
// to the listing; shear is the set's transverse-shear option (a section
// asking for shear in a set without it is reported).
void elmd13(int& nelem, std::unique_ptr<ele13>& heade, ele13*& taile, int iwrit, int shear);
// BOUNDA: the current surface receives the free sides of the nelem triangles.
void boun13(const ele13* heade, int nelem);

// ---- patch topology ----
// NEW, NSTRA1, NSTRA2: while lside is false the side pass (toar13) builds the
// neighbours and branching sides; on every call the translations of each
// vertex whose ifpre(1, n) is still 1 are activated (0), and skipkey (when
// not 0) is added to skipnodes(n) once per element using node n.
void acvd13(imat& ifpre, ele13* heade, bool& lside, int nelem, int& nbs, std::unique_ptr<sideb>& bhead,
            sideb*& btail, int skipkey, ivec& skipnodes);
// The side pass: inner sides get the neighbour's position and patch node,
// sides of three or more elements a branching-side record (the set's
// list bhead/btail, nbs of them, made anew); a pair running its side the
// same way is reported on the run log and linked anyway. Sets lside true.
void toar13(ele13* heade, bool& lside, int nelem, std::unique_ptr<sideb>& bhead, sideb*& btail, int& nbs);
// Neighbours through the node-to-element incidence lists, with the
// orientation repaired (every connected piece takes the orientation of its
// first element); no task uses it.
void nghb13(bool& lside, int nelem, ele13* heade);

// ---- point location (tied nodes, spot welds) ----
// Element by label. Finds the set named sname (sfound) and in it the first
// element labelled kelem (efound). When both are found: simple, lnods(1..3)
// = the vertices; otherwise also lnods(4) = -1 (patch nodes still to be
// fetched), lnods(5) = the set's position among the NBST sets, lnods(6) =
// the element's position in its set. lnods is left as it was otherwise.
void point_ele13e(ivec& lnods, bool simple, int kelem, std::string_view sname, bool& sfound, bool& efound);

// Patch nodes of an element found before: takes set lnods(5) and element
// lnods(6) and writes the element's patch nodes into lnods(4..6). A position
// that names no set or element leaves lnods as it is and returns false.
bool point_ele13e(ivec& lnods);

// Element by position. Finds in set sname (sfound) the element onto which
// node sl (coordinates x, 3 by npoin) projects best: elements are scanned in
// set order (only those with vertex kelem when kelem > 0); an element is
// examined when the squared distance of its centroid from the node is at
// most the current bound (largest double at first, then twice the last
// examined squared distance); it is a candidate when each area coordinate
// of the node's projection lies strictly between -0.2 and 1.2, and the
// candidate whose coordinates lie least outside 0..1 (below 1 in sum) wins;
// a node inside an element ends the scan. On success (efound) kelem is the
// element's label and lnods is written as point_ele13e writes it.
void search_ele13(ivec& lnods, std::string_view sname, int& kelem, bool& sfound, bool& efound, int sl,
                  const rmat& x, bool simple);

// ---- initial values and restart ----
// INIGAU: one INIG13 block of initial Gauss-point values (the INIG14 block;
// ZEROAL releases the elements' internal variables); plstr receives the
// code for the initial geometry.
void inig13(ele13* heade, int nelem, int iwrit, int& plstr);
// DUMPIN: the restart section of the set on unit 50 (layout in dump13.cpp);
// a failed write stops the run through runen2.
void dump13(const ele13_set& elset);
// RESTAR: the records of the set that follow its set record on unit 51
// (layout in dump13.cpp): the branching sides (the lists bhead, btail, nbs
// of them), the nelem elements (list heade, taile; their branching sides
// relinked), the nreqs history requests ngrqs and, for NSHEAR (shearc < 0),
// factors and ninv, with moments rebuilt from the restored resultants.
void rest13(int nelem, int nreqs, std::unique_ptr<ele13>& heade, ele13*& taile, int shearc, ivec& ngrqs, int nbs,
            std::unique_ptr<sideb>& bhead, sideb*& btail, rvec& factors, ivec& ninv, rmat& moments);

// ---- results ----
// WRTPOS: the set's mesh block on unit 17 (angle: the set's default angle);
// with nreqs > 0 the history file is opened on the next history unit,
// returned in narch, and receives its two header records.
void mase13(int nreqs, int nelem, const ele13* heade, const ivec& ngrqs, int& narch, double angle,
            std::string_view sname, int locax);
// OUTDYN: with b1 the history records of the requested elements on unit
// narch, with b2 one result record per element on unit 16 (additional
// values 2 and 3: usage(2) and usage(1)), and with iwrit 1 the listing of
// the resultants. The element records are not changed.
void outd13(bool b1, bool b2, bool logst, int iwrit, const ele13* heade, int nreqs, int narch, const ivec& ngrqs,
            double ttime);
// NODSET: meshmo_db::nodset gets the labels of the vertices of the first
// nelem elements, each once, in increasing internal number.
void nods13(int nelem, const ele13* heade, const ivec& label);

// ---- export and import ----
// EXPORT: the set's block of the export file, the binary records on unit 46
// (ascii false) or the cards on unit 10, as LBST writes them but for the
// type 13, X2 without nonrg and the card type NBST; itask 1 adds the element
// state (binary) or writes the blocks of internal and integrated values
// (cards).
void expo13(const ele13_set& elset, bool ascii, int itask);
// IMPORT: nelem element records from unit gvar_db::fimpo, appended to the
// list or, with gvar_db::overw, taken by the list's elements in order.
void impo13(int nelem, std::unique_ptr<ele13>& heade, ele13*& taile);

// What the export and import records of the rotation-free shells
// (lbst/twin_records.h) take of the NBST family.
struct family {
  using set = ele13_set;
  using elem = ele13;
  static constexpr int code = 13;                         // export type
  static constexpr std::string_view card_type = "NBST";   // the exported set card
  static constexpr bool small_field_blanks = true;        // "SMALL" or five blanks
  static constexpr std::string_view import_name = "IMPO13";
  static constexpr std::string_view export_name = "EXPO13";
  static constexpr bool card_gausv = true;    // the element cards allocate gausv
  static constexpr bool springback = true;    // the elastic-strain export
  static constexpr int card_label_width = 7;  // vertex labels of the exported cards
};

// ---- small set operations ----
// SLUMAS: adds to ymass (3 by nodes) the scaled mass of each of the first
// nelem elements, the mass with which the element's membrane stiffness
// bound gives the increment 1/dtscal, a third at each vertex; coord are the
// current coordinates.
void slum13(int nelem, const ele13* heade, rmat& ymass, const rmat& coord, double dtscal);
// SURFAC: the current surface's segments become the nelem triangles.
void surf13(const ele13* heade, int nelem);
// UPDLON: after a renumbering of the nodes (oldlb the old label of every old
// node number) every node number of the set is translated; an element that
// lost a vertex leaves the set, and then the patch data waits for the next
// side pass (lside false, branching sides released).
void updl13(ele13_set& elset, const ivec& oldlb);
// SECDAT: the distinct section positions of the set from secs(1) on.
void secd13(const ele13* heade, int nelem, ivec& secs);

}  // namespace vosk::ele13_db

namespace vosk {

// The NBST set input: "INPUT" (a new set from its control card and element
// cards, or more element cards of a known set), "RESTAR" (a set of the
// restart file on unit 51) and "IMPORT" (a set of the export file
// gvar_db::fimpo). nelms counts the NBST sets; a new set raises it.
void inpd13(std::string_view task, int iwrit, std::string_view elsnam, int& nelms);

}  // namespace vosk
