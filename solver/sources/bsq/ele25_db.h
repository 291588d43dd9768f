// BSQ element sets (element type 25): four-node rotation-free shell
// quadrilaterals whose bending comes from the twelve-node patch they form
// with the four elements across their sides. A side shared by three or more
// elements of a set (a T-joint, a stiffener) is a branching side with a
// record of its own.
//
// The module owns every BSQ set (ele25_set) in one linked list, each set its
// element records (ele25) and its branching sides (sideb) in two more. The
// set's pointer array pelems gives the elements in list order and is
// rebuilt (updatepelems25) after every change of the element list; list
// positions (1-based) are the lasting references between elements (lside).
//
// Patch numbering: lnods(1..4) the element's own nodes in card order; side
// j joins own nodes j and nextn(j) (4 joins 4 and 1); lnods(fn(j)) and
// lnods(fn(j)+1) hold the neighbour's two nodes off side j, next to own
// nodes j and j+1 in a consistently oriented mesh, 0 on a free side and
// both minus the element's slot on a branching side.
//
// Sampling points k of the patch: 0 the element's centre, 1..4 the midpoints
// of its sides (side 1 at eta = -1, 2 at xi = +1, 3 at eta = +1, 4 at
// xi = -1), 4+j the midpoint of side j seen from the neighbour, whose nodes
// are, in its own order, the patch nodes ln(1..4, j) (the shared side is
// its side 1).
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "auxil/fmat.h"
#include "auxil/fvec.h"
#include "lbst/rf_force_sums.h"
#include "lbst/rotation_free_sets.h"

namespace vosk::ele25_db {

// ---- the constant tables of the patch ----
// nextn(k): own node k+1, cyclic (entries 1..7).
inline constexpr int nextn(int k) { return k % 4 + 1; }
// fn(j): patch position of the first far node across side j.
inline constexpr int fn(int j) { return 2 * j + 3; }
// ln(a, j): node a of the neighbour across side j, in patch numbers:
// (j+1, j, fn(j), fn(j)+1).
inline constexpr int ln(int a, int j) {
  return a == 1 ? nextn(j) : a == 2 ? j : a == 3 ? fn(j) : fn(j) + 1;
}
// hh(r, j): rows 2 and 3 are the second and the first node of side j.
inline constexpr int hh(int r, int j) {
  constexpr int t[4][3] = {{4, 2, 1}, {5, 3, 2}, {6, 4, 3}, {6, 1, 4}};
  return t[j - 1][r - 1];
}

// Derivatives of the bilinear shape functions at the centre (0) and at the
// four side midpoints: deriv(a, 1, k) = dN_a/dxi, deriv(a, 2, k) = dN_a/deta.
// (The table lies outside the function: a table local to it would be
// built on the stack at every call the compiler does not fold.)
inline constexpr double deriv_table[5][2][4] = {{{-0.25, 0.25, 0.25, -0.25}, {-0.25, -0.25, 0.25, 0.25}},
                                                {{-0.5, 0.5, 0.0, 0.0}, {-0.25, -0.25, 0.25, 0.25}},
                                                {{-0.25, 0.25, 0.25, -0.25}, {0.0, -0.5, 0.5, 0.0}},
                                                {{0.0, 0.0, 0.5, -0.5}, {-0.25, -0.25, 0.25, 0.25}},
                                                {{-0.25, 0.25, 0.25, -0.25}, {-0.5, 0.0, 0.0, 0.5}}};
inline constexpr double deriv(int a, int d, int k) { return deriv_table[k][d - 1][a - 1]; }

// The small fixed arrays of an element and of its patch.
using patch25 = fmat<double, 3, 12>;        // x(3, 12) patch coordinates
using cartd25 = fmat3<double, 4, 2, 5, 0>;  // cartd(4, 2, 0:4): the centre and the own side points
using cartn25 = fmat3<double, 4, 2, 4, 5>;  // cartd(4, 2, 5:8): the side points seen from across
using normd25 = fmat3<double, 4, 2, 8>;     // normd(4, 2, 1:8)
using frames25 = fmat3<double, 3, 2, 9, 0>; // t(3, 2, 0:8)

// A side shared by nn >= 3 elements of a set. Slot m (1..nn) is the m-th
// element met on the side (increasing list position).
struct sideb {
  int nn = 0;
  farray<int, 1> lnods;    // (-1:2nn): -1, 0 the side's nodes (lower number first); 2m-1, 2m
                           // slot m's own nodes off the side, negated when it runs the side downwards
  rvec alph0;              // (nn): 1..nn-1 initial angle between slots m and m+1; nn 1/side length
  rvec gamma;              // (nn): rotation of each slot relative to the side's weighted mean
  rmat fc;                 // (nn, nn): distribution matrix; column nn the stiffness weights
  rmat t0, tb;             // (3, nn): unit normals of each slot at its centre and at the side
  rarr3 c;                 // (4, nn, nn): c(:, m, nn) side-normal derivatives of slot m
  farray<double, 2> bbr;   // (3, -1:2nn): gradient of the side's mean rotation
  std::unique_ptr<sideb> next;

  sideb() = default;
  sideb(const sideb&) = delete;
  sideb& operator=(const sideb&) = delete;
  ~sideb() { drop_chain(next); }
};

// A branching side of nn elements on the nodes lo < hi, its arrays
// allocated in their shapes (zero).
std::unique_ptr<sideb> new_sideb(int nn, int lo, int hi);

struct pside {
  sideb* p = nullptr;  // not owned: the set's branching-side list owns the records
};

// One quadrilateral. The force loop reads the whole record every step, the
// records one after the other in memory: what it never reads lies apart
// (cartn), and what it writes every step (gamma to stint) lies together, so
// that the fewest lines come from memory and go back.
struct ele25 {
  int numel = 0;                   // label
  int matno = 0;                   // position of the section in mat_dba::psecs
  fvec<int, 12> lnods{};           // own nodes, then the patch entries (see above)
  fvec<int, 4> lside{};            // neighbour's list position; 0 free; < 0 minus the branching side's ordinal
  fvec<double, 5, 0> area{};       // area(0) the area; area(1:4) the weights of the side points (sum 1)
  double angle = 0.0;              // the card's angle of the material axes, degrees
  cartd25 cartd{};                 // in-plane shape derivatives at the centre and the own side points
  normd25 normd{};                 // side-normal and side derivatives; restraint directions
  fmat<double, 2, 4> ns{};         // outward side normals times side lengths, local components
  fvec<double, 4> a0{};            // initial angle with the neighbour at each side
  fvec<double, 4> ci{};            // bending weight of each side
  fvec<double, 3> stra0{};         // initial curvatures
  fvec<double, 4> gamma{};         // weighted angle change at each side
  double lb = 0.0;                 // thickness ratio, current to initial
  fvec<double, 6> stra1{};         // current metric and curvatures
  fvec<double, 10> stint{};        // resultants kept by the internal forces
  double sf = 0.0;                 // kept in the record, never read
  rmat gausv;                      // (nvar, points) internal variables, unallocated without any
  fvec<pside, 4> si{};             // branching-side record of each side, null for the others
  std::unique_ptr<ele25> next;
  // The derivatives of the four side points seen from across their sides
  // (cartd(:, :, 4 + j); on a restrained free side cartd(4, 2, 4 + j) is
  // its initial length): set-up data that a step reads only for a
  // shell-solid side. Null (all zero) until the initial geometry or a
  // restart gives them, made after the set's records so that they lie
  // apart from them.
  std::unique_ptr<cartn25> cartn;

  ele25() = default;
  ele25(const ele25&) = delete;
  ele25& operator=(const ele25&) = delete;
  ~ele25() { drop_chain(next); }
};

struct ele25p {
  ele25* p = nullptr;
};

// The derivatives from across the sides of element e, made (zero) when it
// has none.
inline cartn25& cartn_of(ele25& e) {
  if (!e.cartn) e.cartn = std::make_unique<cartn25>();
  return *e.cartn;
}
// cartd(a, al, 4 + j) of element e, 0 while it has none.
inline double cartn_at(const ele25& e, int a, int al, int j) { return e.cartn ? (*e.cartn)(a, al, 4 + j) : 0.0; }

// One BSQ set.
struct ele25_set {
  std::string sname;     // set name (significant characters, at most 30)
  int nelem = 0;         // elements in the list
  int nreqs = 0;         // elements whose resultants go to the history file
  int narch = 0;         // history unit
  int nbs = 0;           // branching sides
  bool logst = false;    // logarithmic strains, large-strain formulation
  bool lside = false;    // patch topology built
  bool gauss = false;    // initial geometry computed
  int plstr = 0;         // kept for the restart file, never read
  int locax = 3;         // global axis of the local in-plane axes
  double angdf = 0.0;    // default material-axis angle, degrees
  double stabs = 0.0;    // membrane stabilisation coefficient
  double stabb = 0.0;    // bending stabilisation coefficient
  std::unique_ptr<ele25> head;
  ele25* tail = nullptr;
  std::unique_ptr<sideb> bhead;  // branching sides in order of creation
  sideb* btail = nullptr;
  ivec ngrqs;            // history elements (labels), unallocated when none
  farray<ele25p, 1> pelems;
  nodal_slots<3> slots;  // the internal forces' nodal sums (work of resv25)
  rmat moms;             // (6, nelem) the moments stint(4:6) of the last two calls, in turn (work of resv25)
  int mturn = 0;         // the half of moms the next call writes (work of resv25)
  std::unique_ptr<ele25_set> next;

  ele25_set() = default;
  ele25_set(const ele25_set&) = delete;
  ele25_set& operator=(const ele25_set&) = delete;
  ~ele25_set() { drop_chain(next); }
};

using lists = rf_set_list<ele25_set, ele25>;

// ---- module state ----
inline std::unique_ptr<ele25_set> head;  // first BSQ set
inline ele25_set* tail = nullptr;        // last BSQ set

void reset();  // no BSQ set (tests)

// ---- list operations (they do not change nelem: the callers count) ----
// A new set: blank name, counts 0, flags false, locax 3, no elements.
inline std::unique_ptr<ele25_set> new_ele25() {
  auto s = std::make_unique<ele25_set>();
  s->locax = 3;
  return s;
}
// Empties a list of sets (the sets are freed).
void ini_ele25(std::unique_ptr<ele25_set>& h, ele25_set*& t);
inline void add_ele25(std::unique_ptr<ele25_set> s, std::unique_ptr<ele25_set>& h, ele25_set*& t) {
  lists::add(std::move(s), h, t);
}
inline bool srch_ele25(const std::unique_ptr<ele25_set>& h, ele25_set*& anter, ele25_set*& posic,
                       std::string_view name) {
  return lists::srch(h, anter, posic, name);
}
// Unlinks the set posic (predecessor anter) and frees it with its elements;
// anter and posic are null afterwards and the tail follows.
void del_ele25(std::unique_ptr<ele25_set>& h, ele25_set*& t, ele25_set*& anter, ele25_set*& posic);

// A new element: everything 0, no internal variables, no branching sides.
inline std::unique_ptr<ele25> new_ele25e() { return std::make_unique<ele25>(); }
// Empties an element list (the elements are freed).
void ini_ele25e(std::unique_ptr<ele25>& h, ele25*& t);
inline void add_ele25e(std::unique_ptr<ele25> e, std::unique_ptr<ele25>& h, ele25*& t) {
  lists::add_e(std::move(e), h, t);
}
inline bool srch_ele25e(const std::unique_ptr<ele25>& h, ele25*& anter, ele25*& posic, int kelem) {
  return lists::srch_e(h, anter, posic, kelem);
}
// Unlinks and frees the element after anter (the head when anter is null);
// the tail moves back when it was the last, and posic names the element
// that followed it.
inline void del_ele25e(std::unique_ptr<ele25>& h, ele25*& t, ele25* anter, ele25*& posic) {
  lists::del_e(h, t, anter, posic);
}
// Unlinks the element after anter and hands it to the caller without
// freeing it; the tail follows and posic is null afterwards.
std::unique_ptr<ele25> cut_ele25e(std::unique_ptr<ele25>& h, ele25*& t, ele25* anter, ele25*& posic);
inline void dalloc25e(std::unique_ptr<ele25>& e) { lists::dalloc_e(e); }
inline void updatepelems25(ele25_set& s) { lists::update_pelems(s); }
inline void comm25(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele25_set& s, bool& logst) {
  lists::comm(indic, nelem, nreqs, narch, elsnam, s, logst);
}

// std::atan2(y, x) and std::log(x), bit for bit on every input, through the
// routines the library's atan2 and log call (without their error wrappers
// where they have them), chosen once when the program loads.
extern double (*const atan2_chosen)(double, double);
extern double (*const log_chosen)(double);
inline double atan2_core(double y, double x) { return atan2_chosen(y, x); }
inline double log_core(double x) { return log_chosen(x); }
// atan2(a, b) - c, moved by one turn when it lies more than
// 3.141592553589793 (half a turn less 1e-7) from d, so that an angle stays
// continuous with its previous value d.
double atan4(double a, double b, double c, double d);
// atan4's bound (half a turn less 1e-7) and its turn.
inline constexpr double atan4_half_turn = 3.141592553589793, atan4_turn = 6.283185307179586;

// ---- element cards and small set tasks ----
// Element cards up to ENDELE appended to the list heade/taile (label,
// section, four node labels, angle); nelem counts them; iwrit 1 echoes them.
void elmd25(int& nelem, std::unique_ptr<ele25>& heade, ele25*& taile, int iwrit);
// SLNODS: lnods(4, nelem) receives the own nodes of the elements in list
// order (made again unless it has exactly these extents).
void slnods25(const ele25* heade, imat& lnods, int nelem);
// SURFAC: the current surface's segments become the nelem quadrilaterals,
// its thickness (for the contact's automatic parameters) that of the first
// element's section.
void surf25(const ele25* heade, int nelem);
// The smallest of t and the section thicknesses rprop(1) of the first nelem
// elements (a position that names no section with values gives none).
double min_thickness25(const ele25* heade, int nelem, double t);
// UPDLON: after a renumbering of the nodes (oldlb the old label of every old
// node number) every node number of the set is translated; an element that
// lost a node leaves the set, and then the patch waits for the next
// neighbour search (lside false, branching sides released).
void updl25(ele25_set& elset, const ivec& oldlb);

// ---- patch topology ----
// NEW, NSTRA1, NSTRA2: while lside is false the neighbour search (nghb25)
// builds the patches and branching sides; on every call the translations of
// each own node whose ifpre(1, n) is still 1 are activated (0).
void acvd25(ele25* heade, bool& lside, int nelem, imat& ifpre, int& nbs, std::unique_ptr<sideb>& bhead,
            sideb*& btail);
// The neighbour search: every element's side codes lside, patch nodes
// lnods(5:12) and branching links si are cleared and written anew, the
// branching records (the list bhead/btail, nbs of them) made anew. Sets
// lside true.
void nghb25(bool& lside, int nelem, int& nbs, ele25* heade, std::unique_ptr<sideb>& bhead, sideb*& btail);

// ---- initial geometry ----
// Side kinds of a patch: 1 neighbour, 0 boundary, -1 branching.
// The patch coordinates x of element e from coor, its side kinds and the
// restrained-side flags (both end nodes with a non-zero iffix). With
// restraint, a boundary side of two shell-solid nodes (negative iffix) gets
// its restraint direction in e.normd(1:3, 2, 4+j) and the flag 1 in
// e.normd(4, 2, 4+j); the other boundary sides get the flag 0.
void gather25(ele25& e, const rmat& coor, const ivec& iffix, patch25& x, fvec<int, 4>& sides, fvec<bool, 4>& is,
              bool restraint);
// The geometry of one element from its patch coordinates x: frames t, the
// unit normals t0 (centre) and tb (side points), the derivatives cd, cdn
// (those from across the sides) and cn, the side normals ns, the areas and weights area, the initial angles a0.
// angle (radians) turns the local axes to the material axes. A zero
// Jacobian stops the run (BSQ: WRONG ELEMENT DEFINITION).
void axep25(const patch25& x, frames25& t, double* t0, fmat<double, 3, 8>& tb, cartd25& cd, cartn25& cdn,
            normd25& cn, fmat<double, 2, 4>& ns, fvec<double, 5, 0>& area, const fvec<int, 4>& sides, const fvec<bool, 4>& is,
            double angle, fvec<double, 4>& a0, int locax);
// GAUSSC: the initial geometry of every element of the set from the initial
// coordinates coord, the branching sides' data and the initial strains; does
// nothing once gauss is true, sets it afterwards.
void gaus25(ele25_set& elset, const rmat& coord, const ivec& iffix);

// ---- strain measures ----
// The constants of the four sides (stra25 forms them) from the side
// normals ns: L = |ns|, (nu1, nu2) = ns / L, c1 = nu1^2 L, c2 = nu1 nu2 L,
// c3 = (nu1^2 - nu2^2) L, c4 = nu2^2 L (index j - 1 for side j).
struct side25 {
  double nu1[4], nu2[4], c1[4], c2[4], c3[4], c4[4];
};

// What stra25 gives for one element.
struct strain25 {
  side25 sc{};                  // the side constants of the element's ns
  frames25 t{};                 // t(:, a, k) = dx/dx_a at the centre and the side points (k = 0..4)
  double t0[3] = {};            // unit normal at the centre
  fmat<double, 3, 8> tb{};      // unit normals: own at side j, the neighbour's at 4+j
  fvec<double, 4> dt{};         // centre to side-midpoint distances
  double lb = 1.0;              // thickness ratio 1 / (area stretch at the centre)
  fvec<double, 9> stran{};      // metric (1-3), patch curvatures (4-6), rotation curvatures (7-9)
  fvec<double, 4> strag{};      // bending stabilisation strains of the sides
  fmat<double, 3, 4> fff{};     // metric of the four side points
  // The same side quantities side by side (index j - 1 for side j), as the
  // nodal forces read them: tside[al][d][j - 1] = t(d + 1, al + 1, j),
  // nside[0][d][j - 1] = tb(d + 1, j), nside[1][d][j - 1] = tb(d + 1, 4 + j),
  // f12[j - 1] = fff(3, j).
  double tside[2][3][4] = {};
  double nside[2][3][4] = {};
  double f12[4] = {};
};
// The strain measures of element e (its cartd, normd, ns, a0, ci, area)
// from the patch coordinates x; gamma the element's side rotations (in:
// the previous values, the reference of the angles; out: the new ones; a
// branching side's is an input). full adds stran, strag, fff and f12;
// without frames the side points' t(:, :, 1:4), tb and fff are left alone
// (their side-by-side copies tside, nside and f12 are always formed: the forces
// of an ordinary patch read those alone).
void stra25(const ele25& e, const patch25& x, const fvec<int, 4>& sides, const fvec<bool, 4>& is,
            fvec<double, 4>& gamma, strain25& w, bool full, bool frames = true);
// A patch's coordinates as the strains' lanes read them: r[k - 1] points
// to x(1:3, k), and one more double after these three may be read (its
// value is never used). The force loop points them straight into the
// current positions, so that an ordinary patch is never copied.
struct patch_rows25 {
  const double* r[12] = {};
};
// The rows of the patch x: its columns, the last one through pad (4 reals,
// x(:, 12) copied into the first three), as nothing follows it in x.
inline void patch_rows(const patch25& x, double* pad, patch_rows25& rows) {
  for (int k = 1; k <= 11; ++k) rows.r[k - 1] = x.data() + 3 * (k - 1);
  for (int d = 0; d < 3; ++d) pad[d] = x(d + 1, 12);
  pad[3] = 0.0;
  rows.r[11] = pad;
}
// The same, full, for n = 1..4 elements at once: element e[l] with the
// rows x[l] of its patch, side kinds sides[l], restrained flags is[l], its
// own gamma, into w[l], frames[l] its frames (w[n..3] are written too, with
// nothing of use; the centre frame t(:, :, 0) only with frames); each
// element's results are those of stra25 alone, bit for bit.
void stra25_lanes(ele25* const* e, const patch_rows25* const* x, const fvec<int, 4>* const* sides,
                  const fvec<bool, 4>* const* is, strain25* const* w, const bool* frames, int n);
// The Hencky shear strain 2 E12 of the metric m = (C11, C22, C12) in the
// arithmetic of lgst14, into e12 when wanted (the membrane stabilisation's
// plastic share reads it); false, e12 untouched, when the metric has a
// negative eigenvalue (which lgst14 reports).
inline bool hencky_shear25(const double* m, bool wanted, double& e12) {
  const double c = (m[0] - m[1]) * 0.5, e = (m[0] + m[1]) * 0.5;
  const double d = std::sqrt(c * c + m[2] * m[2]);
  if (d > e) return false;
  if (!wanted) return true;
  const double p = d + std::abs(c);
  const double r = 0.5 / (d * p);
  const double cs = d > 0.0 ? m[2] * p * r : 0.0;
  const double g1 = 0.5 * log_core(e + d), g2 = 0.5 * log_core(e - d);
  e12 = 2.0 * (g1 - g2) * cs;
  return true;
}

// The membrane operator of the averaged metric: bmem(3, nn, 3) (columns
// 1..4, the rest cleared) from the side-point frames t(:, :, 1:4) and
// weights area(1:4); bb(3, 4, 3, 4) the deviation of each side point's
// operator from it. bmem(:, a, k) is the operator of (E11, E22, 2 E12).
void bmem25(const cartd25& cd, double* bmem, fmat4<double, 3, 4, 3, 4>& bb, const frames25& t,
            const fvec<double, 5, 0>& area, int nn);

// The nodal forces rl(3, 12) of element e of an ordinary patch (no
// branching side) from its resultants stine(1:6) (times the area), the
// membrane stabilisation's shear forces gmem(1:4) of the side points and,
// with bending, the bending stabilisation's forces gbend(1:4) of the sides:
// the operators of bmem25 and bfle25 times these, without forming them.
void force25(const ele25& e, const fvec<int, 4>& sides, const fvec<bool, 4>& is, const strain25& w,
             const side25& sc, const double* stine, const double* gmem, const double* gbend, bool bending,
             double* rl);

// ---- bending operators ----
// The rotation and stabilisation operators of bfle25: bbg(:, :, j) the
// operator of the side rotation gamma_j, bbk(:, :, j) of the bending
// stabilisation strain of side j (3 by 12 patch nodes each).
struct bending25 {
  fmat3<double, 3, 12, 4> bbk{}, bbg{};
};
// The bending operator of element e over its twelve-node patch into
// bmat(3, 12, 7) components 4..6 (chi11, chi22, kappa12 for the moments
// M11, M22, M12), component 7 the coefficients -w / A of each branching
// side's rotation at the side's column fn(j); w holds stra25's vectors.
void bfle25(const ele25& e, const fvec<int, 4>& sides, const fvec<bool, 4>& is, const strain25& w, double* bmat,
            bending25& o);
// Once per step and set: every branching side's gradient of its weighted
// mean rotation (bbr) and its slots' rotations relative to it (gamma) at the
// current positions coora; work holds 6 nn reals for the largest side.
void bran25(int nsb, sideb* bhead, const rmat& coora, double* work);
// The operators of an element with a branching side mapped onto the nbn
// nodes of its branching patch (own nodes, then side by side the
// neighbour's two far nodes or the other slots' nodes in slot order):
// bbr(3, nbn, 6) membrane and bending, bbrk(3, nbn, 4) the stabilisation of
// every side; pb(3, nbn, 3) and pg(3, nbn, 4) are work arrays.
void bbra25(const double* bmat, const bending25& o, double lb, const fvec<int, 4>& sides, int nbn,
            const fvec<pside, 4>& esi, const fvec<int, 12>& lnods, const fvec<double, 4>& dt,
            const fmat<double, 2, 4>& ns, double* bbr, double* bbrk, double* pb, double* pg);

// ---- internal forces, mass and time step ----
// RESVPL: adds the internal forces of the set's elements to resid (and,
// with top or bottom, their surface offsets), updating each element's
// strains, resultants, side rotations and internal variables; ierr = 1 on
// a failure (the forces of all elements are still added). stm and stb are
// the set's STABS and STABB.
void resv25(ele25_set& elset, const ivec& iffix, const rmat& coora, rmat& resid, bool logst, int& ierr, double ttime,
            bool bottom, bool top, rmat& coorb, rmat& coort, ivec& ifact, int nbs, sideb* bhead, double stm,
            double stb);
// LUMASS: adds each element's mass to its four nodes (the halves of the
// weights of their two sides) and to sumat.
void luma25(const ele25* heade, rmat& ymass, double& sumat);
// INCDLT: deltc = min(deltc, the set's critical increment at coord).
void delt25(int nelem, const ele25* heade, double& deltc, const rmat& coord);

// ---- results ----
// WRTPOS: the set's mesh block on unit 17 and, with nreqs > 0, its history
// file (unit into narch) with its header; a requested label that no element
// carries stops the run.
void mase25(int nreqs, int nelem, const ele25* heade, const ivec& ngrqs, int& narch, double angle,
            std::string_view sname);
// OUTDYN: with b1 the history records of the requested elements, with b2
// one result record per element on unit 16 (iwrit 1 lists them).
void outd25(bool b1, bool b2, bool logst, int iwrit, const ele25* heade, int nreqs, int narch, const ivec& ngrqs,
            double ttime);

// ---- restart ----
// DUMPIN: the set's restart section on unit 50.
void dump25(const ele25_set& elset);
// RESTAR: the branching sides, elements and requests of a set from unit 51
// (after its set record), every count, node, position and link checked.
void rest25(int nelem, int nreqs, std::unique_ptr<ele25>& heade, ele25*& taile, ivec& ngrqs, int nbs,
            std::unique_ptr<sideb>& bhead, sideb*& btail);

}  // namespace vosk::ele25_db

namespace vosk {

// The BSQ set input: "INPUT" (a new set from its control card and element
// cards, or more element cards of a known set). nelms counts the BSQ sets;
// a new set raises it.
void inpd25(std::string_view task, int iwrit, std::string_view elsnam, int& nelms);

}  // namespace vosk
