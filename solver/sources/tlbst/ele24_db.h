// The TLBST element family (element type 24): the thermo-mechanical twin of
// the LBST triangle (lbst/ele14_db.h), the same rotation-free three-node
// shell on its three-neighbour patch, with temperatures at the nodes, a
// heat capacity, a heat residual and a thermal critical time step.
//
// The module owns every TLBST set (ele24_set) in one linked list and each
// set its element records (ele24) in another, as LBST does; the set input,
// the restart and export records, the results output, the relabelling, the
// reference geometry and the strain kernels are those of LBST with the
// differences given by the family below (lbst/twin_*.h).
//
// Side i of an element is the side opposite vertex i; its patch node is
// lnods(3+i), as for LBST. The neighbours differ by one place: lside(k) is
// the element across the side that joins vertex k and vertex k + 1 (k = 3:
// vertex 1), that is across side k + 2.
#pragma once

#include <memory>
#include <string_view>

#include "auxil/farray.h"
#include "auxil/fvec.h"
#include "lbst/ele14_db.h"
#include "lbst/rf_cards.h"
#include "lbst/rf_force_sums.h"
#include "lbst/rotation_free_sets.h"

namespace vosk::ele24_db {

// The side tables of LBST (same values).
using ele14_db::hh;
using ele14_db::kk;

// One triangle.
struct ele24 {
  int numel = 0;                    // label
  int matno = 0;                    // position of the section in mat_dba::psecs
  fvec<int, 6> lnods{};             // 1:3 vertices, 3+i patch node of side i
  fvec<int, 3> lside{};             // neighbour across the side from vertex k to k + 1 (list position), 0 free
  double area1 = 0.0;               // initial area
  double lb = 0.0;                  // thickness ratio, current to initial
  double angle = 0.0;               // first local axis to first material axis, degrees
  fmat<double, 3, 4, 0> a{}, b{};   // (1:3, 0:3) derivative data, element (0) and neighbours (1:3)
  fvec<double, 3> ci{{0.0, 0.0, 1.0}};  // geometric coefficients of the patch
  fvec<double, 3> stra0{};          // initial curvatures
  fvec<double, 3> stra1{};          // current membrane metric (C11, C22, C12)
  fvec<double, 10> stint{};         // resultants and related values
  fvec<double, 3> pwork{};          // plastic work of the step through the thickness (weights 1, z, z^2)
  rmat stres;                       // (3, nlayr) layer stresses
  rmat gausv;                       // (nvar, nlayr) layer internal variables, unallocated without any
  std::unique_ptr<ele24> next;
  ele14_db::bend14 bend;            // the mending of the curvature (last, apart from the hot fields)

  ele24() = default;
  ele24(const ele24&) = delete;
  ele24& operator=(const ele24&) = delete;
  ~ele24() { drop_chain(next); }
};

struct ele24p {
  ele24* p = nullptr;
};

// One TLBST set.
struct ele24_set {
  std::string sname;      // set name (significant characters, at most 30)
  int nelem = 0;          // elements in the list
  int nreqs = 0;          // Gauss-point history requests
  int narch = 0;          // history unit, 0 until the results output assigns one
  bool logst = false;     // logarithmic strains (false: Green-Lagrange, SMALL)
  bool lside = false;     // neighbour data up to date
  bool gauss = false;     // initial geometry computed
  bool gpcut = false;     // read and cleared by the initial geometry
  bool nonrg = false;     // mesh treated as non-regular (false for sets from cards)
  bool origl = false;     // vertices hold node labels (never set by a TLBST task)
  int plstr = 0;          // reset by the initial geometry
  int locax = 3;          // global axis that defines the local system
  double angdf = 0.0;     // default material-axis angle, degrees
  int nnode = 3;          // node labels on the element cards (3 or 6), for a continued set
  std::unique_ptr<ele24> head;
  ele24* tail = nullptr;
  ivec ngrqs;             // requested Gauss points, unallocated when none
  std::unique_ptr<ele24_set> next;
  farray<ele24p, 1> pelems;
  nodal_slots<3> slots;           // the internal forces' nodal sums (work of resv24)
  std::vector<ele14_db::mend14_row> mend;  // the rows of the mending's patch quadratics (work of resv24)
  std::vector<ele14_db::stencil14_row> stencil;  // the stencils of the force loop (work of resv24)
  std::vector<double> stencil_c0;                // the stencils' constants, 9 an entry (made with them)
  bool mend_stale = true;                  // the rows are to be made again
  mutable nodal_slots<1> hslots;  // the heat residual's (work of tres24)

  ele24_set() = default;
  ele24_set(const ele24_set&) = delete;
  ele24_set& operator=(const ele24_set&) = delete;
  ~ele24_set() { drop_chain(next); }
};

using lists = rf_set_list<ele24_set, ele24>;

// ---- module state ----
inline std::unique_ptr<ele24_set> head;  // first TLBST set
inline ele24_set* tail = nullptr;        // last TLBST set

void reset();  // no TLBST set (tests)

// ---- list operations (they do not change nelem: the callers count) ----
inline std::unique_ptr<ele24_set> new_ele24() { return std::make_unique<ele24_set>(); }
inline void add_ele24(std::unique_ptr<ele24_set> s, std::unique_ptr<ele24_set>& h, ele24_set*& t) {
  lists::add(std::move(s), h, t);
}
inline bool srch_ele24(const std::unique_ptr<ele24_set>& h, ele24_set*& anter, ele24_set*& posic,
                       std::string_view name) {
  return lists::srch(h, anter, posic, name);
}
inline std::unique_ptr<ele24_set> del_ele24(std::unique_ptr<ele24_set>& h, ele24_set*& t, ele24_set*& anter,
                                            ele24_set*& posic) {
  return lists::del(h, t, anter, posic);
}
inline std::unique_ptr<ele24> new_ele24e() { return std::make_unique<ele24>(); }
inline void add_ele24e(std::unique_ptr<ele24> e, std::unique_ptr<ele24>& h, ele24*& t) {
  lists::add_e(std::move(e), h, t);
}
inline void ins_ele24e(std::unique_ptr<ele24> e, ele24* top, ele24*& t) { lists::ins_e(std::move(e), top, t); }
inline bool srch_ele24e(const std::unique_ptr<ele24>& h, ele24*& anter, ele24*& posic, int kelem) {
  return lists::srch_e(h, anter, posic, kelem);
}
inline void del_ele24e(std::unique_ptr<ele24>& h, ele24*& t, ele24* anter, ele24*& posic) {
  lists::del_e(h, t, anter, posic);
}
inline void cut_ele24e(std::unique_ptr<ele24>& h, ele24*& t, ele24* anter, ele24*& posic) {
  lists::cut_e(h, t, anter, posic);
}
inline void dalloc24e(std::unique_ptr<ele24>& e) { lists::dalloc_e(e); }
inline void updatepelems24(ele24_set& s) { lists::update_pelems(s); }
inline void comm24(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele24_set& s, bool& logst) {
  lists::comm(indic, nelem, nreqs, narch, elsnam, s, logst);
}

// ---- set input ----
// Element cards up to ENDELE appended to the list; nelem counts them. Only
// SHELL2 sections on a thermo-mechanical material (type 4) are accepted;
// the elements get stres and no gausv.
void elmd24(int& nelem, std::unique_ptr<ele24>& heade, ele24*& taile, int iwrit, int nnode);
// RESTAR: the nelem element records of the set and, when nreqs > 0, its
// history requests, from the restart unit 51 (after S4).
void rest24(int nelem, int nreqs, ele24_set& elset);

// ---- patch topology and initial geometry ----
// NEW, NSTRA1, NSTRA2: while lside is false the neighbour search (nghb24);
// on every call the three translations of each vertex whose ifpre(1, n) is
// still 1 are activated (0) and, in a thermal analysis, every temperature
// code iftmp(1:ndoft, n) of a vertex is set to 0.
void acvd24(imat& ifpre, ele24* heade, int nelem, bool& lside);
// The neighbour search through node-to-element incidence lists: lnods(4:6)
// and lside of the nelem elements from heade, one orientation for each
// connected piece; a side shared by three or more elements stops the run.
// Sets lside true.
void nghb24(bool& lside, int nelem, ele24* heade);
// GAUSSC: reference geometry of every element from coord while the set's
// gauss is false; then gauss true, gpcut false, plstr 0. A free side is
// clamped when both its vertices have the boundary code 1. istop is not used.
void gaus24(ele24_set& elset, const rmat& coord, const ivec& iffix, int& istop);
// The patch geometry and the strain kernels are those of LBST.
using ele14_db::bmat14;
using ele14_db::coef14;
using ele14_db::hess14;
using ele14_db::patch14;
using ele14_db::tang14;
inline void axep24(const patch14& x, coef14& a, coef14& b, double& area2, const fvec<bool, 3>& sides,
                   const fvec<bool, 3>& is, double angle, fvec<double, 3>& ci, bool nonrg, int locax) {
  ele14_db::axep14(x, a, b, area2, sides, is, angle, ci, nonrg, locax);
}
inline void stra24(const coef14& a, const coef14& b, const patch14& x, fvec<double, 3>& t3, tang14& t, hess14& h,
                   const fvec<bool, 3>& sides, const fvec<bool, 3>& is, const fvec<double, 3>& ci, bool nonrg,
                   fvec<double, 6>* stran = nullptr, double* lb = nullptr, const double* hc = nullptr) {
  ele14_db::stra14(a, b, x, t3, t, h, sides, is, ci, nonrg, stran, lb, hc);
}
inline void bfle24(double lb, const coef14& a, const coef14& b, const fvec<bool, 3>& sides, const fvec<bool, 3>& is,
                   bmat14& bb, const tang14& t, const fvec<double, 3>& t3, const hess14& h,
                   const fvec<double, 3>& ci, bool nonrg, const ele14_db::bend14* bend = nullptr,
                   const double* qown = nullptr) {
  ele14_db::bfle14(lb, a, b, sides, is, bb, t, t3, h, ci, nonrg, bend, qown);
}

// ---- internal forces, masses and time step ----
// RESVPL: the thermo-mechanical internal forces of the set.
void resv24(ele24_set& elset, const ivec& iffix, const rmat& coora, rmat& resid, bool logst, int& ierr, double ttime,
            bool bottom, bool top, rmat& coorb, rmat& coort, ivec& ifact, bool nonrg);
// LUMASS: a third of each element's mass area1 x density x thickness of
// its base material to rows 1 to 3 of its vertices in ymass; the set's mass
// added to sumat.
void luma24(const ele24* heade, rmat& ymass, double& sumat);
// INCDLT: lowers deltc to the set's critical increment from the closed-form
// membrane eigenvalues of its triangles at coord; no reference length and
// no element mass scaling.
void delt24(int nelem, const ele24* heade, double& deltc, const rmat& coord);

// TLMASS: the lumped heat capacity of each element, h area1 rho c / 3 at
// each vertex (c from its temperature curve at the element's temperature
// when the material has one), shared by the node's values (one value: all
// of it; two: halves; three: 2/3 to the mid-surface value, 1/6 to each
// face), added to ymass at the equations iftmp(j, n) > 0.
void tlma24(const ele24* heade, rvec& ymass, const imat& iftmp);
// TRESID: the heat residual of the set at coora (conduction, plastic and
// thermoelastic heat), added to tresi at the equations of the vertices'
// values, in parallel over elements.
void tres24(const ele24_set& elset, const rmat& coora, rvec& tresi);
// TINCDT: lowers deltc to the stability limit 2 / lambda_max of each
// element's lumped heat system at coord (the capacities of TLMASS, the
// conduction of TRESID in the sheet and through its thickness; the
// material's constant capacity and conductivity).
void code24(int nelem, const ele24* heade, double& deltc, const rmat& coord);

// ---- results and restart ----
// WRTPOS: the set's mesh block on unit 17; with nreqs > 0 the history file
// is opened on the next history unit, returned in narch, and receives its
// two header records.
void mase24(int nreqs, int nelem, const ele24* heade, const ivec& ngrqs, int& narch, double angle,
            std::string_view sname, int locax);
// OUTDYN: with b1 the history records of the requested elements on unit
// narch, with b2 one result record of 13 reals per element on unit 16 (and
// with iwrit 1 the listing of the resultants and plastic strains).
void outd24(bool b1, bool b2, bool logst, int iwrit, const ele24* heade, int nreqs, int narch, const ivec& ngrqs,
            double ttime);
// DUMPIN: the set's restart records on unit 50 (pwork is not kept).
void dump24(const ele24_set& elset);

// ---- export and import ----
// EXPORT: the set's block of the export file (type 24; the cards name the
// set LBST); pass 1 with the springback option stops the run.
void expo24(const ele24_set& elset, bool ascii, int itask);
// IMPORT: nelem element records from unit gvar_db::fimpo, appended to the
// list or, with gvar_db::overw, taken by the list's elements in order.
void impo24(int nelem, std::unique_ptr<ele24>& heade, ele24*& taile);
// The record elold copied into elnew, its layer arrays included (an array
// elold lacks is released); pwork and the list link are not touched.
void copy_ele24e(const ele24& elold, ele24& elnew);

// ---- queries ----
// NODSET: meshmo_db::nodset gets the labels of the vertices of the first
// nelem elements, each once, in increasing internal number.
void nods24(int nelem, const ele24* heade, const ivec& label);
// SURFAC: the first nelem elements become the segments of surf_db::surfa.
void surf24(const ele24* heade, int nelem);
// SECDAT: the distinct section positions of the set from secs(1) on.
void secd24(const ele24* heade, int nelem, ivec& secs);
// UPDLON: connectivities translated after a node renumbering.
void updl24(ele24_set& elset, const ivec& oldlb);

// What the set input, the records and the output shared with LBST
// (lbst/twin_*.h) need to know of TLBST.
struct family {
  using set = ele24_set;
  using elem = ele24;
  static std::unique_ptr<ele24_set>& sets() { return head; }
  static ele24_set*& last() { return tail; }
  static constexpr int code = 24;                               // export and history type
  static constexpr std::string_view type_name = "TLBST";        // in the restart messages
  static constexpr std::string_view restart_word = "TLBST ";    // restart record S2
  static constexpr std::string_view input_name = "INPD24";
  static constexpr std::string_view cards_name = "ELMD24";
  static constexpr std::string_view restart_name = "REST24";
  static constexpr std::string_view import_name = "IMPO24";
  static constexpr std::string_view export_name = "EXPO24";
  static constexpr bool regula_keyword = false;  // a mesh from cards is regular
  static constexpr bool set_thickness = false;   // no restart record S5
  static constexpr bool side_codes = false;      // no ldv2sd
  static constexpr bool card_gausv = false;      // the element cards allocate no gausv
  static constexpr bool springback = false;      // no elastic-strain export
  static constexpr int card_label_width = 10;    // vertex labels of the exported cards
  // The section of an element card: type 12 on a base material of type 4.
  static rf_card_section section_of(int isec);
  static void after_cards(const ele24_set&) {}
  [[noreturn]] static void no_set_to_overwrite();
  [[noreturn]] static void no_springback();
  static void rest(int nelem, int nreqs, ele24_set& set) { rest24(nelem, nreqs, set); }
  static void impo(int nelem, std::unique_ptr<ele24>& heade, ele24*& taile) { impo24(nelem, heade, taile); }
};

}  // namespace vosk::ele24_db

namespace vosk {

// Set input of the TLBST type: "INPUT", "RESTAR" or "IMPORT".
void inpd24(std::string_view task, int iwrit, std::string_view elsnam, int& nelms);

}  // namespace vosk
