// The TSSOLA element family (element type 28): the eight-node solid-shell
// hexahedron of the thermo-mechanical strategies, SSOLAG's thermal twin. Its
// nodes carry three displacements and the temperatures of the thermal
// analysis; the geometry (through-thickness integration at ngaus points,
// assumed strains sampled at the mid-side points of the two faces) is that
// of SSOLAG, and so are the input, the list operations and the set services
// (ssolag/solid_shell_sets.h, solid_shell_geometry.h, solid_shell_dispatch.h):
// the family description below gives the differences.
//
// Storage, as for SSOLAG: everything an element carries lives inside its
// record with a fixed size, the point arrays with room for maxgp thickness
// points (the first ngaus in use), so the force and heat loops read one
// record after the other and never allocate; only the internal variables
// (gausv) are a growable array, absent until the element first yields. The
// heat terms (pwork) and the plastic values (strpl) exist for every element.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/chain.h"
#include "auxil/farray.h"
#include "auxil/fmat.h"
#include "auxil/fvec.h"
#include "lbst/rf_force_sums.h"
#include "ssolag/ele23_db.h"
#include "tsolag/heat_loop_work.h"

namespace vosk::mat_dba {
struct section;
}

namespace vosk::fio {
class record_in;
}

namespace vosk::ele28_db {

using ele23_db::maxgp;

// One thermo-mechanical solid-shell hexahedron. Stresses are ordered 11,
// 22, 33, 12, 13, 23 in the element's local system.
struct ele28 {
  int numel = 0;                       // label
  int matno = 0;                       // position of the section in mat_dba::psecs
  fvec<int, 8> lnods{};                // internal node numbers, in card order
  double angle = 0.0;                  // in-plane angle of the local axes, degrees (added to the set's ALPHA)
  fvec<double, 3> dvol{};              // Jacobian determinants at the bottom-face centre, the centre, the top-face centre
  fvec<double, 8> cartd{};             // derivative of each shape function along the element normal at the centre
  fmat4<double, 4, 2, 4, 2> cdq{};     // (face node, in-plane axis, mid-side point, face) in-plane derivatives
  fmat3<double, 8, 4, 2> nfdas{};      // (node, mid-side point, face) derivatives along the face normal
  fmat<double, 4, 2> area{};           // (mid-side point, face) area weights, summing to 1 per face
  fmat3<double, 2, 2, 2> jacin{};      // (2, 2, face) in-plane inverse Jacobians at the face centres
  double alpha = 0.0;                  // enhanced thickness-strain parameter
  fvec<double, 2> ehb{};               // kept as created; no operation uses it
  fvec<double, 2> fac{{1.0, 1.0}};     // kept as created; no operation uses it
  fvec<double, 3> therf{};             // heat sources: the element averages of the pwork rows
  fmat<double, 6, maxgp> stint{};      // (6, ngaus) stresses at the thickness points
  rmat gausv;                          // (variables, ngaus) internal variables, absent until the element yields
  fmat<double, 3, maxgp> pwork{};      // (3, ngaus) heat of the plastic work (row 1) and thermo-elastic heat (row 3)
  fmat<double, 7, maxgp> strpl{};      // (7, ngaus) carried through restart and import
  bool gauss = false;                  // its sampling-point geometry has been computed
  std::unique_ptr<ele28> next;

  ele28() = default;
  ele28(const ele28&) = delete;
  ele28& operator=(const ele28&) = delete;
  ~ele28() { drop_chain(next); }
};

// One TSSOLA set.
struct ele28_set {
  std::string sname;               // set name (significant characters, at most 30)
  int nelem = 0;                   // elements in the list
  int nreqs = 0;                   // thickness points requested for the stress history
  int narch = 0;                   // history file unit, 0 until the output set-up assigns one
  int ngaus = 0;                   // points through the thickness, at least 2
  bool gauss = false;              // every element's sampling-point geometry computed
  bool small = false;              // Green strains where possible
  int plstr = 0;                   // 0 after input, carried through restart
  double angdf = 0.0;              // ALPHA: in-plane angle of the material axes, degrees
  fvec<double, 3> beta{};          // stabilisation factors
  fmat<double, 2, 2> psg{};        // weights extrapolating the points isg to face 1 (column 1) and face 2
  fmat<int, 2, 2> isg{};           // the two thickness points of each extrapolation
  int locax = 0;                   // LOCAL: global axis 1, 2 or 3 that orients the local in-plane axes
  double btscal = 0.0;             // factor on the critical time step
  std::unique_ptr<ele28> head;     // element list
  ele28* tail = nullptr;
  ivec ngrqs;                      // (nreqs) requested points, (label - 1) * ngaus + point
  double initialminthickness = std::numeric_limits<double>::max();  // not computed by this family
  bool iscomputedinitialminthickness = false;
  std::vector<ele28*> pelems;      // the elements by list position, for the force loop (rebuilt when stale)
  nodal_slots<3> slots;            // the force loop's nodal forces of each element, gathered by node
  heat_loop_work<ele28> heat;      // the heat-residual loop's element positions and slots
  std::unique_ptr<ele28_set> next;

  ele28_set() = default;
  ele28_set(const ele28_set&) = delete;
  ele28_set& operator=(const ele28_set&) = delete;
  ~ele28_set() { drop_chain(next); }
};

// ---- module state ----
inline std::unique_ptr<ele28_set> head;  // first TSSOLA set
inline ele28_set* tail = nullptr;        // last TSSOLA set

void reset();  // no TSSOLA set (tests)

// ---- set list (as those of SSOLAG) ----
void ini_ele28(std::unique_ptr<ele28_set>& head, ele28_set*& tail);
void add_ele28(std::unique_ptr<ele28_set> new_, std::unique_ptr<ele28_set>& head, ele28_set*& tail);
void srch_ele28(const std::unique_ptr<ele28_set>& head, ele28_set*& anter, ele28_set*& posic, std::string_view name,
                bool& found);
void del_ele28(std::unique_ptr<ele28_set>& head, ele28_set*& anter, ele28_set*& posic, ele28_set*& tail_ = tail);

// ---- element lists (none of these changes a set's nelem: the callers count) ----
void ini_ele28e(std::unique_ptr<ele28>& head, ele28*& tail);
void new_ele28e(std::unique_ptr<ele28>& elm);  // one element with the defaults
void add_ele28e(std::unique_ptr<ele28> new_, std::unique_ptr<ele28>& head, ele28*& tail);
void srch_ele28e(const std::unique_ptr<ele28>& head, ele28*& anter, ele28*& posic, int kelem, bool& found);
// Unlinks and releases posic; posic then names the element that followed it.
void del_ele28e(std::unique_ptr<ele28>& head, ele28*& tail, ele28* anter, ele28*& posic);

// ---- set operations ----
void comm28(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele28_set& elset, int& ngaus);
// NEW, NSTRA1, NSTRA2: a node whose first code is 1 (taken by no element
// yet) gets its three translation codes 0; in a thermal strategy every
// temperature code of the eight nodes of every element becomes 0 (the fixed
// and prescribed temperatures are coded afterwards).
void acvd28(imat& ifpre, const ele28* heade);
// Element cards up to ENDELE appended to the list; nelem counts them.
void elmd28(int& nelem, std::unique_ptr<ele28>& heade, ele28*& taile, int iwrit, int ngaus);

// ---- reference geometry (as SSOLAG's, from the initial coordinates) ----
void gaus28(ele28* heade, const rmat& coord, int& istop, double angdf, int locax, fmat<int, 2, 2>& isg,
            fmat<double, 2, 2>& psg, int ngaus);
// The local axes of SSOLAG's lcsy23, except that an element whose normal
// lies along the LOCAL axis 2 takes t2 = t3 x e_z.
void lcsy28(fmat<double, 3, 3>& lb, const fmat<double, 3, 8>& x, int locax, double ang);
// As jacob23; its report names jacob28.
void jacob28(fvec<double, 8>& cds, fvec<double, 3>& dvol, const fmat<double, 3, 8>& x, int ielem, int& istop,
             fmat4<double, 4, 2, 4, 2>& cdq, fmat3<double, 8, 4, 2>& nfdas, const fmat<double, 3, 3>& lb,
             fmat3<double, 2, 2, 2>& jacin, fmat<double, 4, 2>& area);

// ---- internal forces ----
// The thermo-mechanical internal forces of the set at the current
// coordinates (task RESVPL), added into rows 1 to 3 of npo_db::resid, as
// SSOLAG's (ssolag/solid_shell_forces.h) with the material of type 4 at
// each element's mean temperature (tssolag/thermal_section28.h): the
// stresses (stint), alpha, the internal variables after a plastic
// correction under gvar_db::updiv (gausv), and the heat sources of the
// step (pwork, and their volume averages therf for the heat residual).
// ttime is the time compared with DEATHT; a failure leaves ierr = 1.
void resv28(ele28_set& elset, int& ierr, double ttime);

// ---- the explicit steps (tsolag/thermal_hexahedra.h) ----
// LUMASS: the lumped masses of the elements (three points on the element
// axis, the volume terms dvol interpolated through the thickness, rho
// unscaled) added to rows 1 to 3 of ymass, the set's total on the listing
// and into sumat.
void luma28(const ele28* heade, rmat& ymass, double& sumat);
// INCDLT: deltc lowered to the critical increment of the first nelem
// elements at coord (E / (1 - 2 nu) / 10 for nu > 0.45; no BTSCAL).
void delt28(int nelem, const ele28* heade, double& deltc, const rmat& coord);
// TLMASS: the heat capacities rho c(T) of the volume shares of LUMASS
// added to ymass by temperature equation.
void tlma28(const ele28* heade, rvec& ymass, const imat& iftmp);
// TRESID: the heat residual of the set at coora added to tresi; a
// non-positive Jacobian at an element centre is reported after the loop
// and sets ierr to 1.
void tres28(ele28_set& elset, const rmat& coora, rvec& tresi, int& ierr);
// TINCDT: deltc lowered to the critical thermal increment of the first
// nelem elements at coord.
void tdel28(int nelem, const ele28* heade, double& deltc, const rmat& coord);

// ---- set services (as those of SSOLAG) ----
void surf28(const ele28* heade, int nelem, double initialminthickness);
void nods28(int nelem, int nnode, const ele28* heade, const ivec& label);
void slno28(int nelem, const ele28* heade, imat& lnods);
void secd28(const ele28* heade, int nelem, ivec& secs);
void updl28(ele28_set& elset, const ivec& oldlb);

// ---- results (results28.cpp) ----
// WRTPOS: the set's block of the post-processing mesh file (unit 17); with
// requests the history file is opened on the next history unit, which
// becomes the set's narch, gets its header, and the request list is shown
// on the screen.
void mase28(ele28_set& elset);
// OUTDYN: with b1 the history records of the requested points on unit
// narch, with b2 two complete-result records per element (its faces) on
// unit 16 (and with iwrit 1 the table on the listing).
void outd28(const ele28_set& elset, bool b1, bool b2, int iwrit, double ttime);

// ---- restart and export (exchange28.cpp) ----
// DUMPIN: the set's restart section on unit 50.
void dump28(const ele28_set& elset);
// RESTAR: the set records S4 and S5 from unit 51 into elset; nelem, nreqs,
// narch and ngaus go to the caller's variables.
void rest28_set(ele28_set& elset, int& nelem, int& nreqs, int& narch, int& ngaus);
// RESTAR: the nelem element records (appended to heade/taile, each element
// taking the set's gauss flag) and, when nreqs is positive, the requests
// into ngrqs. Every count, position and node read is checked before use.
void rest28(int nelem, int nreqs, std::unique_ptr<ele28>& heade, ele28*& taile, ivec& ngrqs, int ngaus, bool gauss);
// EXPORT: the set's block, binary on unit 46 (ascii false; itask 1 adds
// alpha and the internal variables) or cards on unit 10 (itask 0 the set
// and element cards, any other value the block of internal variables).
void expo28(const ele28_set& elset, bool ascii, int itask);
// IMPORT: nelem element blocks from unit gvar_db::fimpo, appended as new
// elements or, with gvar_db::overw, taken by the list's elements in order.
void impo28(int nelem, int ngaus, std::unique_ptr<ele28>& heade, ele28*& taile);

// ---- the twin description of this family ----
struct family {
  using set = ele28_set;
  using elem = ele28;
  static std::unique_ptr<ele28_set>& sets() { return head; }
  static ele28_set*& last() { return tail; }
  static constexpr int type = 28;
  static constexpr std::string_view type_name = "TSSOLAG";
  static constexpr std::string_view input_name = "INPD28";
  static constexpr std::string_view cards_name = "ELMD28";
  static constexpr std::string_view activation_name = "ACVD28";
  static constexpr std::string_view card_family = "SOLIDS";
  static constexpr int own_nodes = 8;
  static constexpr int angle_at = 11;
  static constexpr int card_numbers = 11;
  static int nnode(const ele28_set&) { return 8; }
  static std::unique_ptr<ele28> new_element(int nnode);
  static void after_ngaus(ele28_set&) {}
  static void more_options(ele28_set& set);
  static void appended(ele28_set&) {}
  // Only thermal strategies take these sets.
  static void options_card_read();
  // The base material must be of type 4; a section without one is refused.
  static void check_material(const mat_dba::section& sec);
  [[noreturn]] static void no_base_material();
  static void read_restart(ele28_set& set);
  static void read_import(fio::record_in& r, ele28_set& set);
  [[noreturn]] static void no_set_to_overwrite();
  static constexpr std::string_view dispatcher_name = "ELEM28";
  static constexpr std::string_view table_name = "TSSOLA";
  static constexpr bool thermal = true;
  static void geometry(ele28_set& set, int& istop);
  static void activate(ele28_set& set);
  static void surface(ele28_set& set);
  static void nodes(ele28_set& set);
  static void connectivity(ele28_set& set, imat& lnods);
  static void sections(ele28_set& set, ivec& secs);
  static void relabel(ele28_set& set);
  static void forces(ele28_set& set, int& istop, double ttime);
  static void step(ele28_set& set, double& dtime);
  static void masses(ele28_set& set);
  static void capacities(ele28_set& set);
  static void heat_residual(ele28_set& set, int& istop);
  static void heat_step(ele28_set& set, double& dtime);
  // tsolag/thermal_solid_tasks.h
  static void mesh(ele28_set& set) { mase28(set); }
  static void results(ele28_set& set, bool b1, bool b2, int iwrit, double ttime) {
    outd28(set, b1, b2, iwrit, ttime);
  }
  static void dump(ele28_set& set) { dump28(set); }
  static void exchange(ele28_set& set, bool ascii, int itask) { expo28(set, ascii, itask); }
};

}  // namespace vosk::ele28_db

namespace vosk {

// Set input of the TSSOLA type: "INPUT", "RESTAR" or "IMPORT".
void inpd28(std::string_view task, int iwrit, std::string_view elsnam, int& nelms);

}  // namespace vosk
