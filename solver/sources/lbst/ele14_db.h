// The LBST element family (element type 14): rotation-free three-node shell
// triangles whose bending is taken from the patch of the element and the
// three triangles across its sides.
//
// The module owns every LBST set (ele14_set) in one linked list, and each
// set its element records (ele14) in another; the set's pointer array
// pelems gives the elements in list order, for indexed and parallel access,
// and is rebuilt (updatepelems14) after every change of the element list.
// Positions in that list (1-based) are the lasting references between
// elements (the neighbour entries lside). Each element owns its layer state
// (stres, gausv), allocated when the element is made, so that the force
// loop never allocates.
//
// Side i of an element is the side opposite vertex i; its patch node (the
// neighbour's vertex opposite the shared side) is lnods(3+i).
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "auxil/fvec.h"
#include "lbst/rf_cards.h"
#include "lbst/rf_force_sums.h"
#include "lbst/rotation_free_sets.h"
#include "lbst/twin_forces.h"

namespace vosk::ele14_db {

// The tables of hh and kk, at namespace scope so that a call with indices
// known only at run time reads them in place (a table inside the function
// would be built on the stack at every call).
inline constexpr int hh_table[3][2] = {{3, 2}, {1, 3}, {2, 1}};
inline constexpr int kk_table[3][3] = {{4, 3, 2}, {5, 1, 3}, {6, 2, 1}};

// The two vertices of side i, in the order in which the neighbour across it
// runs along it (column i).
inline constexpr int hh(int r, int i) { return hh_table[i - 1][r - 1]; }
// The three nodes of the neighbouring triangle across side i, as positions
// in lnods: its own opposite node 3+i, then the shared vertices as in hh, so
// that the neighbour has the orientation of the element itself.
inline constexpr int kk(int r, int i) { return kk_table[i - 1][r - 1]; }

// The mending of an element's curvature (lbst/rf_curvature.h), formed with
// the reference geometry. In the kernel's terms h(:, c) = -(x,11, x,22,
// 2 x,12): the element's patch quadratic is hq(:, c) = sum_k q(k, c)
// x(:, k) over its six patch nodes (q = 0 without one of its own, form 2),
// and the curvature of the averaged side gradients (stra14) gains
//   sum_c' own(c, c') hq_e(:, c') + sum over the sides j with a neighbour
//   of sum_c' nbr(c, c', j) hq_j(:, c'),
// hq_j the neighbour's, in its own axes (nbr turns them into the
// element's). All zero (form 0): the curvature of the averaged side
// gradients alone (an element read from a restart record written without
// the mending, and the TLBST triangle). Across a clamped side j the patch
// takes the mirror image of vertex j, moving with it: its share of q is
// vertex j's, and hq(d, c) gains the constant nbr(c, d, j) (at nbr[(c - 1)
// + 3 (d - 1) + 9 (j - 1)], a slot no neighbour uses), the share times the
// image's reference offset from the vertex.
struct bend14 {
  double q[18] = {};    // q(k, c) at q[(k - 1) + 6 (c - 1)]
  double own[9] = {};   // own(c, c') at own[(c - 1) + 3 (c' - 1)]
  double nbr[27] = {};  // nbr(c, c', j) at nbr[(c - 1) + 3 (c' - 1) + 9 (j - 1)]
  int form = 0;         // 0 none, 1 the patch quadratic, 2 none of its own (patch nearly on a conic)
};

// What the forming of an element's patch quadratic at given coordinates
// reads of it, one row an element in element order (the records lie
// apart): its q and its patch nodes.
struct alignas(64) mend14_row {
  double q[18] = {};
  int node[6] = {};
  bool on = false;    // form 1
  double off[9] = {};  // the constant of the clamped sides' images, off(c, d) at off[(c - 1) + 3 (d - 1)]
};

// The mending of an element's curvature as one linear map of the twelve
// nodes of its stencil (its six patch nodes, then the nodes of its
// neighbours' patches that are not in its own), one row an element in
// element order for the force loop: h(:, c) gains sum_k q(k, c) x(:, k),
// q(k, c) at q[(k - 1) + 12 (c - 1)]; node[k - 1] the node of stencil place
// 6 + k (0: none). c0 > 0 (the images across clamped sides in the
// patches): h(d, c) also gains the constant at [(d - 1) + 3 (c - 1)] of
// entry c0 of the set's list of constants (9 a row that has one). further:
// where the force loop puts the forces of the further nodes, as the set's
// slots were last laid out (nodal_slots::further_place: the count of the
// element's further slots, 0 for none, plus the offset of their values).
// The nodes, c0 and further come first: the force loop reads them first,
// the row's first line, then the coefficients in order.
struct alignas(64) stencil14_row {
  int node[6] = {};
  int c0 = 0;
  int further = 0;
  double q[36] = {};
};

// One triangle.
struct ele14 {
  int numel = 0;                    // label
  int matno = 0;                    // position of the section in mat_dba::psecs
  fvec<int, 6> lnods{};             // 1:3 vertices (labels while the set's origl), 3+i patch node of side i
  fvec<int, 3> lside{};             // neighbour across side i (list position), 0 on a free side
  fvec<int, 3> ldv2sd{{1, 1, 1}};   // side-division codes of the shell refinement
  double area1 = 0.0;               // initial area
  double lb = 0.0;                  // thickness ratio, current to initial
  double angle = 0.0;               // first local axis to first material axis, degrees
  fmat<double, 3, 4, 0> a{}, b{};   // (1:3, 0:3) derivative data, element (0) and neighbours (1:3)
  fvec<double, 3> ci{{0.0, 0.0, 1.0}};  // geometric coefficients of the patch
  fvec<double, 3> stra0{};          // initial strain measures
  fvec<double, 6> stra1{};          // current strain measures
  fvec<double, 10> stint{};         // resultants and related values
  rmat stres;                       // (3, nlayr) layer stresses
  rmat gausv;                       // (nvar, nlayr) layer internal variables, unallocated without any
  std::unique_ptr<ele14> next;
  // Last, past what the force loop reads of the record (it reads the
  // stencil rows made from it).
  bend14 bend;                      // the mending of the curvature

  ele14() = default;
  ele14(const ele14&) = delete;
  ele14& operator=(const ele14&) = delete;
  ~ele14() { drop_chain(next); }
};

struct ele14p {
  ele14* p = nullptr;
};

// What the transverse shear pass of the force loop reads of an element,
// one cache line in element order (the record's own lines lie apart): the
// derivative coefficients b(1:3, 0), a(1:3, 0) and, per side, the element
// (0-based position) whose moments the shear takes across it, its own
// across a free side.
struct alignas(64) shear14_row {
  double b[3] = {}, a[3] = {};
  int across[3] = {};

  // From element e at position ie (1-based) and its neighbours. The row
  // is written only where it differs: it is the same from step to step
  // until the mesh changes, and a line left clean is not written back.
  void take(const ele14& e, int ie) {
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    bool same = true;
    for (int j = 0; j < 3; ++j) {
      const int nb = e.lside(j + 1);
      same = same && bits(b[j]) == bits(e.b(j + 1, 0)) && bits(a[j]) == bits(e.a(j + 1, 0)) &&
             across[j] == (nb > 0 ? nb : ie) - 1;
    }
    if (same) return;
    for (int j = 0; j < 3; ++j) {
      b[j] = e.b(j + 1, 0);
      a[j] = e.a(j + 1, 0);
      const int nb = e.lside(j + 1);
      across[j] = (nb > 0 ? nb : ie) - 1;
    }
  }
  // Q1, Q2 into stint(7:8) of e from the moments moms(3, nelem), column k
  // (0-based) those of element k: sum over the sides of (M11 b - M12 a,
  // M12 b - M22 a).
  void put(ele14& e, const double* moms) const {
    const double* m[3] = {moms + 3 * std::ptrdiff_t(across[0]), moms + 3 * std::ptrdiff_t(across[1]),
                          moms + 3 * std::ptrdiff_t(across[2])};
    double q1 = 0.0, q2 = 0.0;
    lbst_twin::shear_forces(b, a, m, q1, q2);
    e.stint(7) = q1;
    e.stint(8) = q2;
  }
};

// One LBST set.
struct ele14_set {
  std::string sname;      // set name (significant characters, at most 30)
  int nelem = 0;          // elements in the list
  int nreqs = 0;          // Gauss-point history requests
  int narch = 0;          // history unit, 0 until the results output assigns one
  bool logst = false;     // logarithmic strains (false: Green-Lagrange, SMALL)
  bool lside = false;     // neighbour data up to date
  bool gauss = false;     // initial geometry computed
  bool gpcut = false;     // read and cleared by the initial geometry
  bool nonrg = false;     // mesh treated as non-regular (false with REGULA)
  bool origl = false;     // vertices hold node labels (after refinement)
  int plstr = 0;          // code of the initial-stress input for the initial geometry
  int locax = 3;          // global axis that defines the local system
  double angdf = 0.0;     // default material-axis angle, degrees
  double initialminthickness = std::numeric_limits<double>::max();
  bool iscomputedinitialminthickness = false;
  int nnode = 3;          // node labels on the element cards (3 or 6), for a continued set
  std::unique_ptr<ele14> head;
  ele14* tail = nullptr;
  ivec ngrqs;             // requested Gauss points, unallocated when none
  farray<ele14p, 1> pelems;
  nodal_slots<3> slots;   // the internal forces' nodal sums (work of resv14)
  rmat moms;              // (3, nelem) the elements' moments of the call, stint(4:6) (work of resv14)
  std::vector<mend14_row> mend;  // (nelem) the rows of the patch quadratics (work of gaus14)
  bool mend_stale = true;        // the rows are to be made again
  std::vector<stencil14_row> stencil;  // (nelem) the stencils of the force loop (work of resv14, made with mend)
  std::vector<char> mended;            // (nelem) the element's stencil row is not all zero
  std::vector<double> stencil_c0;      // the stencils' constants, 9 an entry (made with them)
  std::vector<shear14_row> shear;  // (nelem) what the shear pass reads (work of resv14)
  std::unique_ptr<ele14_set> next;

  ele14_set() = default;
  ele14_set(const ele14_set&) = delete;
  ele14_set& operator=(const ele14_set&) = delete;
  ~ele14_set() { drop_chain(next); }
};

using lists = rf_set_list<ele14_set, ele14>;

// ---- module state ----
inline std::unique_ptr<ele14_set> head;  // first LBST set
inline ele14_set* tail = nullptr;        // last LBST set

void reset();  // no LBST set (tests)

// ---- list operations (they do not change nelem: the callers count) ----
inline std::unique_ptr<ele14_set> new_ele14() { return std::make_unique<ele14_set>(); }
inline void add_ele14(std::unique_ptr<ele14_set> s, std::unique_ptr<ele14_set>& h, ele14_set*& t) {
  lists::add(std::move(s), h, t);
}
inline bool srch_ele14(const std::unique_ptr<ele14_set>& h, ele14_set*& anter, ele14_set*& posic,
                       std::string_view name) {
  return lists::srch(h, anter, posic, name);
}
inline std::unique_ptr<ele14_set> del_ele14(std::unique_ptr<ele14_set>& h, ele14_set*& t, ele14_set*& anter,
                                            ele14_set*& posic) {
  return lists::del(h, t, anter, posic);
}
inline std::unique_ptr<ele14> new_ele14e() { return std::make_unique<ele14>(); }
inline void add_ele14e(std::unique_ptr<ele14> e, std::unique_ptr<ele14>& h, ele14*& t) {
  lists::add_e(std::move(e), h, t);
}
inline void ins_ele14e(std::unique_ptr<ele14> e, ele14* top, ele14*& t) { lists::ins_e(std::move(e), top, t); }
inline bool srch_ele14e(const std::unique_ptr<ele14>& h, ele14*& anter, ele14*& posic, int kelem) {
  return lists::srch_e(h, anter, posic, kelem);
}
inline void del_ele14e(std::unique_ptr<ele14>& h, ele14*& t, ele14* anter, ele14*& posic) {
  lists::del_e(h, t, anter, posic);
}
inline void cut_ele14e(std::unique_ptr<ele14>& h, ele14*& t, ele14* anter, ele14*& posic) {
  lists::cut_e(h, t, anter, posic);
}
inline void dalloc14e(std::unique_ptr<ele14>& e) { lists::dalloc_e(e); }
inline void updatepelems14(ele14_set& s) { lists::update_pelems(s); }
inline void comm14(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele14_set& s, bool& logst) {
  lists::comm(indic, nelem, nreqs, narch, elsnam, s, logst);
}

// ---- set input ----
// Element cards up to ENDELE appended to the list; nelem counts them. nnode
// (3 or 6) node labels follow the section number, then the angle.
void elmd14(int& nelem, std::unique_ptr<ele14>& heade, ele14*& taile, int iwrit, int nnode);
// RESTAR: the nelem element records of the set and, when nreqs > 0, its
// history requests, from the restart unit 51 (after S4 and S5).
void rest14(int nelem, int nreqs, ele14_set& elset);
// Counts and reports the elements small compared with the sheet thickness;
// sets ctrl_db::thick_sheet from this set.
void chkthk14(const ele14_set& elset);

// ---- patch topology ----
// NEW, NSTRA1, NSTRA2: while lside is false the side pass (toar14) builds
// the neighbours of the nelem elements from heade; on every call the three
// translations of each vertex whose ifpre(1, n) is still 1 are activated (0).
void acvd14(imat& ifpre, ele14* heade, int nelem, bool& lside);
// The side pass: lside(j) the position of the element across side j,
// lnods(3+j) its vertex opposite the side, side-division code 2 made common
// to both elements of a side; a side of three or more elements stops the
// run, a non-orientated pair is reported and the orientation repaired from
// element 1. Sets lside true.
void toar14(bool& lside, int nelem, ele14* heade);
// Marks with +1 (keep) or -1 (turn over) the unmarked elements reached from
// position p, which carries the sign s, through the signed neighbour copy
// copy(3, nelem); depth first, sides in the order 1, 2, 3.
void lock14(const imat& copy, int p, ivec& marks, int s);

// ---- initial geometry and strain kernels ----
// Work arrays of one patch: x(3, 6) coordinates of the vertices and of the
// opposite nodes (column 3+j of a hanging side holds its plane normal);
// t(3, 2, 0:3) the derivatives of the position along the local axes, of the
// element (0) and across each side; h(3, 3) the three second-derivative
// vectors; bb(3, 6, 3) the bending strain-displacement matrix (displacement
// component, patch node, curvature component).
using coef14 = fmat<double, 3, 4, 0>;
using patch14 = fmat<double, 3, 6>;
using tang14 = fmat3<double, 3, 2, 4, 0>;
using hess14 = fmat<double, 3, 3>;
using bmat14 = fmat3<double, 3, 6, 3>;

// GAUSSC: reference geometry of every element from coord while the set's
// gauss is false (axep14, then stra14 for stra0 and lb), the plane data of
// hanging sides on every call, and the layer-stress conversion (stst14)
// when plstr is 1. istop is not used.
void gaus14(ele14_set& elset, const rmat& coord, const rmat& coora, const ivec& iffix, int& istop);
// Geometry of one patch: local axes from locax and the angle (radians),
// derivative coefficients of the element (column 0) and of each side by its
// kind (neighbour unfolded into the element's plane, clamped, free), the
// non-regular coefficients ci when nonrg; area2 receives the area. A
// free side's projection leaves no moment normal to it for the bending
// stiffness dben (3x3 column-major in the material axes, engineering
// twist; none, or one not positive definite: a plate of Poisson's ratio 0).
// A degenerate triangle stops the run.
void axep14(const patch14& x, coef14& a, coef14& b, double& area2, const fvec<bool, 3>& sides,
            const fvec<bool, 3>& is, double angle, fvec<double, 3>& ci, bool nonrg, int locax,
            const double* dben = nullptr);
// The bending stiffness dben(3, 3) of a SHELL2 or SHELL3 section for axep14
// (false, and zeros, for another section or one without any).
bool section_bending14(const mat_dba::section& sec, double* dben);
// The bending stiffness dm(3, 3) (column-major, engineering twist) that the
// free sides' projection is orthogonal in: dben when it is positive
// definite, else a plate of Poisson's ratio 0 (diag(1, 1, 1/2)).
void free_side_stiffness14(const double* dben, double* dm);
// The mending of every element's curvature (bend14) from the reference
// coordinates coord, after each element's own geometry (axep14, and the
// neighbours' lside): the patch quadratics, the sides' mendings, and the
// reference curvatures stra0 with them. A side is clamped when both its
// vertices have a non-zero iffix.
void mend14(ele14_set& elset, const rmat& coord, const ivec& iffix);
// Turns the layer stresses of one element, held in gausv(1:3, k), into the
// plastic strains of its current shape (coora); sname names the set in a
// stop; hc the mending of its curvature (stra14). flag is not used.
void stst14(ele14& e, const ivec& iffix, const rmat& coora, bool flag, bool nonrg, std::string_view sname,
            const double* hc = nullptr);

// Strains of one patch from the current coordinates x: fills t, t3 (unit
// normal) and h; with stran present also stran = (C11, C22, C12, k1, k2, k3),
// the metric and its derivative through the thickness, and lb = reference
// over current area. Fixed size, no allocation, writes only its arguments.
// hc(3, 3), when given, is added to h before the curvatures are formed: the
// mending of the side gradients (bend14).
void stra14(const coef14& a, const coef14& b, const patch14& x, fvec<double, 3>& t3, tang14& t, hess14& h,
            const fvec<bool, 3>& sides, const fvec<bool, 3>& is, const fvec<double, 3>& ci, bool nonrg,
            fvec<double, 6>* stran = nullptr, double* lb = nullptr, const double* hc = nullptr);
// The free-edge matrix m(3, 3) (column-major) of an element whose curvatures
// stra14 turns into m times them: the count of its free sides, m written
// when that is 1 or 2.
int free_edge14(const coef14& a, const coef14& b, const fvec<bool, 3>& sides, const fvec<bool, 3>& is, double* m);
// Bending strain-displacement matrix of the same patch from what stra14
// left in t, t3, h and lb: bb(:, k, c) is the derivative of h(:, c).t3,
// half of stran(3+c) for c = 1, 2 and the whole of stran(6) for c = 3.
void bfle14(double lb, const coef14& a, const coef14& b, const fvec<bool, 3>& sides, const fvec<bool, 3>& is,
            bmat14& bb, const tang14& t, const fvec<double, 3>& t3, const hess14& h, const fvec<double, 3>& ci,
            bool nonrg, const bend14* bend = nullptr, const double* qown = nullptr);
// The same matrix as the derivatives of the normal displacement: bb(:, k, c)
// = bl(k, c) t3, bl(6, 3) column-major (the force loop takes the moments'
// work along t3 without forming bb).
// With bend, the share of the element's own patch quadratic in the mending
// is added; with qown (its column c at qown + 12 c), bl(k, c) += qown(k, c) (that of the neighbours' quadratics goes through their own
// patches: resv14).
void bfle14_normal(double lb, const coef14& a, const coef14& b, const fvec<bool, 3>& sides, const fvec<bool, 3>& is,
                   const tang14& t, const fvec<double, 3>& t3, const hess14& h, const fvec<double, 3>& ci, bool nonrg,
                   double* bl, const bend14* bend = nullptr, const double* qown = nullptr);

// ---- internal forces, time step and masses ----
// RESVPL: the internal forces of the set's elements added into resid, in
// parallel over elements (per-thread sums joined in thread order); with
// bottom or top also the surface offsets into coorb, coort and the counters
// ifact. The element records receive stra1, lb, stint and gausv. ierr is set
// to 1 when the stress step failed (the remaining elements are then
// skipped); a stop found in the loop is made after it.
void resv14(ele14_set& elset, const ivec& iffix, const rmat& coora, rmat& resid, bool logst, int& ierr,
            double ttime, bool bottom, bool top, rmat& coorb, rmat& coort, ivec& ifact, bool nonrg);
// INCDLT: lowers deltc to the set's critical increment from the membrane
// eigenvalues of its triangles at coord; derives ctrl_db::rleng when it is 0
// (writing its line to the screen and the debug file) and, with the
// automatic element mass scaling, raises the nodal factors emsca of small
// elements (setting ctrl_db::upd_aemsc, which only the callers clear).
void delt14(int nelem, const ele14* heade, double& deltc, const rmat& coord);
// The factor on the set's increment: 1.
void factor14(int nelem, const ele14* heade, double& factor, const rmat& coord);
// LUMASS: a third of each element's mass to rows 1 to 3 of its vertices in
// ymass; the set's mass added to sumat.
void luma14(const ele14* heade, rmat& ymass, double& sumat);
// SLUMAS: the masses with which every element's critical increment is
// 1/dtscal (a thick element's fthic/dtscal), a third to each vertex.
void slum14(int nelem, const ele14* heade, rmat& ymass, const rmat& coord, double dtscal);

// ---- results, initial values and restart ----
// WRTPOS: the set's mesh block on unit 17 (angle: the set's default angle);
// with nreqs > 0 the history file is opened on the next history unit,
// returned in narch, and receives its two header records.
void mase14(int nreqs, int nelem, const ele14* heade, const ivec& ngrqs, int& narch, double angle,
            std::string_view sname, int locax);
// OUTDYN: with b1 the history records of the requested elements on unit
// narch, with b2 one result record per element on unit 16 (and with iwrit 1
// the listing of the resultants). The element records are not changed.
void outd14(bool b1, bool b2, bool logst, int iwrit, const ele14* heade, int nreqs, int narch, const ivec& ngrqs,
            double ttime);
// INIGAU: one INIG14 block of initial Gauss-point values; plstr receives
// the code for the initial geometry. nonrg is not used.
void inig14(ele14* heade, int nelem, int iwrit, int& plstr, bool nonrg);
// DUMPIN: the set's restart records on unit 50.
void dump14(const ele14_set& elset);

// ---- refinement ----
// REFINE: the list of nelem elements rebuilt as the newel elements whose
// vertices nwlnd(3, newel) holds, lindi(newel) giving each one's parent
// position; the vertices end as node labels (label), the patch entries and
// neighbours as 0. With iwrit 1 the listing gets the refined connectivity.
void mrel14(int nelem, int& newel, std::unique_ptr<ele14>& heade, ele14*& taile, const imat& nwlnd,
            const ivec& lindi, int iwrit, const rmat& coord, const rmat& coora, const ivec& label);
// The record elold copied into elnew, its layer arrays included (an array
// elold lacks is released); the list link is not touched.
void copy_ele14e(const ele14& elold, ele14& elnew);

// ---- export and import ----
// EXPORT: the set's block of the export file, the binary records on unit 46
// (ascii false) or the cards on unit 10; itask 1 adds the element state
// (binary) or writes the blocks of internal and integrated values (cards).
void expo14(const ele14_set& elset, bool ascii, int itask);
// IMPORT: nelem element records from unit gvar_db::fimpo, appended to the
// list or, with gvar_db::overw, taken by the list's elements in order.
void impo14(int nelem, std::unique_ptr<ele14>& heade, ele14*& taile);

// ---- patch topology by incidence lists ----
// The neighbour search of the thermo-mechanical twin (TLBST) on LBST
// records; no LBST task calls it (the side pass toar14 serves LBST). It
// fills lnods(4:6) and, in the convention of TLBST, lside(k) with the
// element across the side from vertex k to vertex k + 1.
void nghb14(bool& lside, int nelem, ele14* heade);

// ---- queries ----
// NODSET: meshmo_db::nodset gets the labels of the vertices of the first
// nelem elements, each once, in increasing internal number.
void nods14(int nelem, const ele14* heade, const ivec& label);
// SURFAC: the set's elements become the segments of surf_db::surfa.
void surf14(const ele14_set& elset);
// SLNODS: lnods(3, nelem), column e the vertices of element e.
void slnods14(const ele14* heade, imat& lnods, int nelem);
// SLSIDE, SDV2SD: column e per side of the refinement (1-2, 2-3, 3-1) the
// element's neighbour, or its side-division code.
void slside14(const ele14* heade, imat& lside);
void sdv2sd14(const ele14* heade, imat& ldv2sd);
// SECDAT: the distinct section positions of the set from secs(1) on.
void secd14(const ele14* heade, int nelem, ivec& secs);
// UPDLON: connectivities translated after a node renumbering.
void updl14(ele14_set& elset, const ivec& oldlb);

// What the set input, the records and the output that LBST shares with its
// twin TLBST (lbst/twin_*.h) need to know of LBST.
struct family {
  using set = ele14_set;
  using elem = ele14;
  static std::unique_ptr<ele14_set>& sets() { return head; }
  static ele14_set*& last() { return tail; }
  static constexpr int code = 14;                               // export and history type
  static constexpr std::string_view type_name = "LBST";         // in the restart messages
  static constexpr std::string_view restart_word = "LBST  ";    // restart record S2
  static constexpr std::string_view input_name = "INPD14";
  static constexpr std::string_view cards_name = "ELMD14";
  static constexpr std::string_view restart_name = "REST14";
  static constexpr std::string_view import_name = "IMPO14";
  static constexpr std::string_view export_name = "EXPO14";
  static constexpr bool regula_keyword = true;   // the control card takes REGULA
  static constexpr bool set_thickness = true;    // restart record S5
  static constexpr bool side_codes = true;       // ldv2sd in the element records
  static constexpr bool card_gausv = true;       // the element cards allocate gausv
  static constexpr bool springback = true;       // the elastic-strain export
  static constexpr int card_label_width = 7;     // vertex labels of the exported cards
  // The section of an element card: type 12 or 13, not on material type 4,
  // a material the stress step has a layer routine for.
  static rf_card_section section_of(int isec);
  static void after_cards(const ele14_set& set) { chkthk14(set); }
  [[noreturn]] static void no_set_to_overwrite();
  static void rest(int nelem, int nreqs, ele14_set& set) { rest14(nelem, nreqs, set); }
  static void impo(int nelem, std::unique_ptr<ele14>& heade, ele14*& taile) { impo14(nelem, heade, taile); }
};

}  // namespace vosk::ele14_db

namespace vosk {

// Set input of the LBST type: "INPUT", "RESTAR" or "IMPORT".
void inpd14(std::string_view task, int iwrit, std::string_view elsnam, int& nelms);

}  // namespace vosk
