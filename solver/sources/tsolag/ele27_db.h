// The TSOLAG element family (element type 27): the eight-node hexahedron of
// the thermo-mechanical strategies, SOLAG's thermal twin, with the optional
// solid-shell form (assumed transverse shear) for thin hexahedral sheets.
// Its nodes carry three displacements and the temperatures of the thermal
// analysis. Its set input shares SOLAG's options card and element cards
// (solag/hexahedron_input.h), and its mesh tasks the services of the
// solid-shell sets (ssolag/solid_shell_sets.h, solid_shell_dispatch.h).
//
// Hexahedron numbering: nodes 1 to 4 the bottom face, node i + 4 above
// node i.
//
// Storage, as for SOLAG: the Gauss-point arrays every element carries
// (dvol, cartd, stint, pwork, strpl) live inside the record with room for 8
// points, the first ngaus in use, so the force and heat loops read one
// record after the other and never allocate; the arrays only some elements
// have (gausv, and nfdas, jacin of a solid-shell set) are farrays.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/chain.h"
#include "auxil/farray.h"
#include "auxil/fmat.h"
#include "auxil/fvec.h"
#include "lbst/rf_force_sums.h"
#include "tsolag/heat_loop_work.h"

namespace vosk::mat_dba {
struct section;
}

namespace vosk::ele27_db {

// Gauss points an element holds room for (ngaus is 4 or 8).
inline constexpr int maxgp = 8;

// One hexahedron. Stress vectors are ordered 11, 22, 33, 12, 13, 23.
struct ele27 {
  int numel = 0;                       // label
  int matno = 0;                       // position of the section in mat_dba::psecs
  fvec<int, 8> lnods{};                // internal node numbers of local nodes 1 to 8
  fvec<double, 3> angle{};             // Euler angles of the material system, degrees (solid-shell: only the first)
  fvec<double, 3> therf{};             // heat sources: the volume averages of the pwork rows
  fmat<double, 3, 4> stabe{};          // hourglass stresses, 3 per mode, 4 modes
  fmat<double, 8, 3> bmthg{};          // derivatives of the reference volume by the nodal coordinates
  fvec<double, maxgp> dvol{};          // (ngaus) volume of each Gauss point
  fmat3<double, 8, 3, maxgp> cartd{};  // (8, 3, ngaus) shape-function derivatives along the element axes
  fmat<double, 6, maxgp> stint{};      // (6, ngaus) stresses
  rmat gausv;                          // (variables, ngaus) internal variables, absent until the element yields
  rarr3 nfdas;                         // (2, 8, 4) thickness derivatives at the shear sampling points, layer 1 (solid-shell)
  rarr3 jacin;                         // (2, 2, ngaus) inverse in-plane Jacobians (solid-shell)
  fmat<double, 3, maxgp> pwork{};      // (3, ngaus) heat of the plastic work (row 1) and thermo-elastic heat (row 3)
  fmat<double, 7, maxgp> strpl{};      // (7, ngaus) carried through restart and import
  bool gauss = false;                  // its Gauss-point geometry has been computed (a reader of
                                       // stored elements takes the set's flag)
  std::unique_ptr<ele27> next;

  ele27() = default;
  ele27(const ele27&) = delete;
  ele27& operator=(const ele27&) = delete;
  ~ele27() { drop_chain(next); }
};

// One TSOLAG set.
struct ele27_set {
  std::string sname;               // set name (significant characters, at most 30)
  int nelem = 0;                   // elements in the list
  int nreqs = 0;                   // Gauss points requested for the stress history
  int narch = 0;                   // history file unit, 0 until the output set-up assigns one
  int ngaus = 0;                   // Gauss points per element, 4 or 8
  bool gauss = false;              // Gauss-point geometry of the set computed
  bool small = false;              // Green strains where possible
  int plstr = 0;                   // 0 after input, carried through restart
  fvec<double, 3> angdf{};         // default Euler angles, degrees
  rmat gpc;                        // (3, ngaus) natural coordinates of the Gauss points
  bool shell = false;              // solid-shell form
  bool bbar = true;                // B-bar volumetric strain
  bool stabl = false;              // hourglass stabilisation
  bool check = false;              // node order checked at the set-up
  int locax = 0;                   // axis of the local system (1 x, 2 y, 3 z; 0 none)
  double btscal = 0.0;             // factor on the critical time step
  double fstab = 0.0;              // hourglass stabilisation factor
  std::unique_ptr<ele27> head;     // element list
  ele27* tail = nullptr;
  ivec ngrqs;                      // (nreqs) requested Gauss points
  std::vector<ele27*> pelems;      // the elements by list position, for the force loop (rebuilt when stale)
  nodal_slots<3> slots;            // the force loop's nodal forces of each element, gathered by node
  heat_loop_work<ele27> heat;      // the heat-residual loop's element positions and slots
  std::unique_ptr<ele27_set> next;

  ele27_set() = default;
  ele27_set(const ele27_set&) = delete;
  ele27_set& operator=(const ele27_set&) = delete;
  ~ele27_set() { drop_chain(next); }
};

// ---- module state ----
inline std::unique_ptr<ele27_set> head;  // first TSOLAG set
inline ele27_set* tail = nullptr;        // last TSOLAG set

void reset();  // no TSOLAG set (tests)

// ---- set list ----
// A search leaves the predecessor in anter (null for the first set) and the
// set in posic; a search that finds nothing leaves both null.
void ini_ele27(std::unique_ptr<ele27_set>& head, ele27_set*& tail);
void add_ele27(std::unique_ptr<ele27_set> new_, std::unique_ptr<ele27_set>& head, ele27_set*& tail);
void srch_ele27(const std::unique_ptr<ele27_set>& head, ele27_set*& anter, ele27_set*& posic, std::string_view name,
                bool& found);
// Unlinks posic and releases it with its elements; tail stays on the last
// remaining set; posic and anter are null afterwards.
void del_ele27(std::unique_ptr<ele27_set>& head, ele27_set*& anter, ele27_set*& posic, ele27_set*& tail_ = tail);

// ---- element lists (none of these changes a set's nelem: the callers count) ----
void ini_ele27e(std::unique_ptr<ele27>& head, ele27*& tail);
void new_ele27e(std::unique_ptr<ele27>& elm);  // one element with the defaults
void add_ele27e(std::unique_ptr<ele27> new_, std::unique_ptr<ele27>& head, ele27*& tail);
void srch_ele27e(const std::unique_ptr<ele27>& head, ele27*& anter, ele27*& posic, int kelem, bool& found);
// Unlinks and releases posic; posic then names the element that followed it.
void del_ele27e(std::unique_ptr<ele27>& head, ele27*& tail, ele27* anter, ele27*& posic);

// ---- set operations ----
// indic non-zero: the set's name, counts and ngaus into the caller's
// variables; indic zero: the caller's values into the set (name cut to 30).
void comm27(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele27_set& elset, int& ngaus);
// NEW, NSTRA1, NSTRA2: a node whose first code is 1 gets its three
// translation codes 0; in a thermal strategy every temperature code of the
// eight nodes of every element becomes 0.
void acvd27(imat& ifpre, const ele27* heade);
// Element cards up to ENDELE appended to the list; nelem counts them.
void elmd27(int& nelem, std::unique_ptr<ele27>& heade, ele27*& taile, int iwrit, int ngaus, bool shell, bool stabl);

// ---- reference geometry (from the initial coordinates, once per element) ----
// GAUSSC: nothing when gauss is true. gpc the rule of ngaus points (4 or
// 8); for every element whose own geometry is not computed yet (elements
// appended to the set by a later strategy) its material frame (the set's
// Euler angles angdf times the element's), with CHECK first the
// orientation check of a solid-shell along the axis locax, then cartd,
// dvol, nfdas and jacin (solid-shell), bmthg (stabl), and zero stresses;
// gauss becomes true. A non-positive Jacobian of a plain set without local
// axes is reported and sets istop to 1; with local axes or a solid-shell it
// stops the run.
void gaus27(ele27* heade, const rmat& coord, int& istop, bool& gauss, const fvec<double, 3>& angdf, int ngaus,
            bool shell, bool stabl, rmat& gpc, bool check, int locax);
// The orientation check of one solid-shell along the thickness direction
// t; a renumbered element writes its new nodes, one it cannot correct its
// nodes and a warning, on the debug file (unit 58).
void check_orientation27(fvec<int, 8>& lnods, fmat<double, 3, 8>& x, const double* t);

// ---- the explicit steps (tsolag/thermal_hexahedra.h) ----
// LUMASS: the row sums of the consistent masses (2 x 2 x 2 Gauss points on
// the reference coordinates coord, rho unscaled) added to rows 1 to 3 of
// ymass, the element masses into sumat.
void luma27(const ele27* heade, rmat& ymass, double& sumat, const rmat& coord);
// INCDLT: deltc lowered to the critical increment of the first nelem
// elements at coord (E / (1 - 2 nu) for nu > 0.45; no BTSCAL).
void delt27(int nelem, const ele27* heade, double& deltc, const rmat& coord);
// TLMASS: the heat capacities rho c(T) of the mass rule at coord added to
// ymass by temperature equation.
void tlma27(const ele27* heade, rvec& ymass, const imat& iftmp, const rmat& coord);
// TRESID: the heat residual of the set at coora added to tresi; a
// non-positive Jacobian at an element centre is reported after the loop
// and sets ierr to 1.
void tres27(ele27_set& elset, const rmat& coora, rvec& tresi, int& ierr);
// TINCDT: deltc lowered to the critical thermal increment of the first
// nelem elements at coord.
void tdel27(int nelem, const ele27* heade, double& deltc, const rmat& coord);

// ---- set services ----
// SURFAC, BOUNDA: the boundary faces of the first nelem elements as the
// segments of the scratch surface surf_db::surfa.
void surf27(const ele27* heade, int nelem);
// NODSET: meshmo_db::nodset the labels of the set's nodes, ascending by
// internal number.
void nods27(int nelem, int nnode, const ele27* heade, const ivec& label);
// SLNODS: column i of lnods (nnode, nelem) the nodes of the i-th element;
// with reorder each element is first renumbered so that its shortest edge
// at node 2 (to node 1, 3 or 6) runs from the nodes 1-4 to the nodes 5-8,
// in the element itself, and its stored point data (of a rule of ngaus
// points) follow the new numbering: the node rows of cartd and bmthg, the
// point columns of cartd, dvol, stint, gausv, pwork and strpl, and the
// hourglass modes of stabe. Where they cannot follow (the assumed-strain
// data of a solid-shell, which belong to its thickness direction, and the
// 4-point rule turned about the edge 2-3, whose points move) an element
// whose geometry is computed stops the run.
void slno27(int nelem, int nnode, ele27* heade, imat& lnods, bool reorder, int ngaus);
// SECDAT: the distinct section positions, in order of first use.
void secd27(const ele27* heade, int nelem, ivec& secs);
// UPDLON: every node number n becomes chnode(oldlb(n)); an element that
// lost a node is removed, nelem counts the elements kept, and the counts
// go to the listing when any was removed.
void updl27(ele27_set& elset, const ivec& oldlb);

// ---- internal forces (resv27.cpp) ----
// RESVPL: adds the internal forces of the set's elements at the current
// coordinates npo_db::coora to rows 1 to 3 of npo_db::resid, with the
// material constants at each element's mean nodal temperature
// (npo_db::tempe) and the thermal strain alpha(T) T taken off the volume;
// updates their stresses (stint), plastic heat of the step (pwork, therf),
// hourglass stresses (stabe) and, under gvar_db::updiv after a plastic
// correction, internal variables (gausv). ttime decides the deactivation
// of plasticity. Thread t of T takes the list positions t chunk + 1 to
// (t + 1) chunk, chunk = ceil(nelem / T); each element writes its forces
// into its own slots, gathered by the nodes in element order, so that the
// residual is the same bits on any number of threads. A failure (an
// inverted point, a failed logarithmic strain or return mapping) abandons
// its element and every later one in list order, the report of the first
// failed element is written once, and ierr is 1 on return; ierr = 1 on
// entry computes nothing.
void resv27(ele27_set& elset, int& ierr, double ttime);

// ---- results (results27.cpp) ----
// WRTPOS: the set's block of the post-processing mesh file (unit 17); with
// requests the history file is opened on the next history unit, which
// becomes the set's narch, and gets its header.
void mase27(ele27_set& elset);
// OUTDYN: with b1 the history records of the requested points on unit
// narch, with b2 one complete-result record per Gauss point of every
// element on unit 16 (and with iwrit 1 the table on the listing).
void outd27(const ele27_set& elset, bool b1, bool b2, int iwrit, double ttime);

// ---- restart and export (exchange27.cpp) ----
// DUMPIN: the set's restart section on unit 50.
void dump27(const ele27_set& elset);
// RESTAR: the set records S4 and S5 from unit 51 into elset (gpc
// allocated); nelem, nreqs, narch and ngaus go to the caller's variables.
void rest27_set(ele27_set& elset, int& nelem, int& nreqs, int& narch, int& ngaus);
// RESTAR: the nelem element records (appended to heade/taile, each element
// taking the set's gauss flag) and, when nreqs is positive, the requests
// into ngrqs. Every count, position and node read is checked before use.
void rest27(int nelem, int nreqs, std::unique_ptr<ele27>& heade, ele27*& taile, ivec& ngrqs, int ngaus, bool shell,
            bool stabl, bool gauss);
// EXPORT: the set's block, binary on unit 46 (ascii false; itask 1 adds the
// internal variables) or cards on unit 10 (itask 0 the set and element
// cards, any other value the block of internal variables).
void expo27(const ele27_set& elset, bool ascii, int itask);
// IMPORT: nelem element blocks from unit gvar_db::fimpo, appended as new
// elements or, with gvar_db::overw, taken by the list's elements in order.
void impo27(int nelem, int ngaus, std::unique_ptr<ele27>& heade, ele27*& taile, bool shell);

// ---- the twin descriptions of this family ----
struct input_family {  // solag/hexahedron_input.h
  using set = ele27_set;
  using elem = ele27;
  static constexpr std::string_view input_name = "INPD27";
  static constexpr std::string_view cards_name = "ELMD27";
  static constexpr std::string_view type_name = "TSOLAG";
  static constexpr bool check_needs_shell = true;
  // Only thermal strategies take these sets.
  static void options_card_read();
  static void shell_options(ele27_set& set, bool& offaut);
  // NOBBAR.
  static void after_small(ele27_set& set);
  static void after_options(ele27_set&) {}
  // A base material of type 4.
  static void check_section(const mat_dba::section& sec);
  static std::unique_ptr<ele27> new_element(int ngaus, bool shell);
};

struct family {  // ssolag/solid_shell_sets.h, solid_shell_dispatch.h
  using set = ele27_set;
  using elem = ele27;
  static std::unique_ptr<ele27_set>& sets() { return head; }
  static ele27_set*& last() { return tail; }
  static constexpr int type = 27;
  static constexpr std::string_view dispatcher_name = "ELEM27";
  static constexpr std::string_view table_name = "TSOLAG";
  static constexpr bool thermal = true;
  static constexpr bool thickness_tasks = false;
  static void geometry(ele27_set& set, int& istop);
  static void activate(ele27_set& set);
  static void surface(ele27_set& set);
  static void nodes(ele27_set& set);
  static void connectivity(ele27_set& set, imat& lnods, bool reorder);
  static void sections(ele27_set& set, ivec& secs);
  static void relabel(ele27_set& set);
  static void forces(ele27_set& set, int& istop, double ttime) { resv27(set, istop, ttime); }
  static void step(ele27_set& set, double& dtime);
  static void masses(ele27_set& set);
  static void capacities(ele27_set& set);
  static void heat_residual(ele27_set& set, int& istop);
  static void heat_step(ele27_set& set, double& dtime);
  // tsolag/thermal_solid_tasks.h
  static void mesh(ele27_set& set) { mase27(set); }
  static void results(ele27_set& set, bool b1, bool b2, int iwrit, double ttime) {
    outd27(set, b1, b2, iwrit, ttime);
  }
  static void dump(ele27_set& set) { dump27(set); }
  static void exchange(ele27_set& set, bool ascii, int itask) { expo27(set, ascii, itask); }
};

}  // namespace vosk::ele27_db

namespace vosk {

// Set input of the TSOLAG type: "INPUT", "RESTAR" or "IMPORT"; nel, the
// caller's count of elements, follows the elements read.
void inpd27(std::string_view task, int& nel, int iwrit, std::string_view elsnam, int& nelms);

}  // namespace vosk
