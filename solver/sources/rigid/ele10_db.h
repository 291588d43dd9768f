// Rigid bodies (element type RIGID): sets of elements (solids, or surfaces:
// lines in 2-D, faces in 3-D) or plain lists of nodes ("particles") that
// move as one piece with a master node. The master is placed at the body's
// centre of mass and, in 3-D with nodal systems, turned to its principal
// axes of inertia; every node of the body becomes a dependent node of the
// master. A body of solid elements may conduct heat, and the boundary of
// any body can be handed over as a surface.
//
// The node-defined rigid bodies of the kinematic conditions use acvd10 and
// rigbdy too, each body handed over as one element.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"
#include "lbst/rf_force_sums.h"

namespace vosk {

using rarr4 = farray<double, 4>;

// One rigid-body set. A new record has every member zero or empty.
struct ele10_set {
  std::string sname;   // set name (significant characters, at most 30)
  int nelem = 0;       // elements; 1 for a particle set
  int nnode = 0;       // nodes per element; for a particle set the nodes of its list
  int rbnod = 0;       // label of the master node, 0 when none
  int nmast = 0;       // internal number of the master node, 0 when none
  double tmass = 0.0;  // total mass given (TMASS), 0 when it comes from the elements
  int ntype = 0;       // 0 particles; 1, 2, 3 solid; 4, 5, 6 surface elements
  imat lnods;          // (nnode, nelem) internal node numbers
  ivec matno;          // (nelem) section positions in mat_dba::psecs; unallocated when absent
  bool heat = false;   // the set conducts heat
  int ngaus = 0;       // integration points per element (heat sets)
  rarr4 cartd;         // (nnode, ndime, ngaus, nelem) Cartesian derivatives (heat sets)
  rmat dvolu;          // (ngaus, nelem) weight times Jacobian (heat sets)
  rmat shape;          // (nnode, ngaus) shape functions (heat sets)
  // A particle set whose master is one of its particles: that particle's
  // place relative to the centre of mass, in the master's axes (in the
  // global axes when the body cannot rotate), known once the master has
  // been placed.
  bool marm_known = false;
  double marm[3] = {0.0, 0.0, 0.0};
  nodal_slots<1> hslots;  // the conduction loop's slots (not dumped)
  std::unique_ptr<ele10_set> next;

  ele10_set() = default;
  ele10_set(const ele10_set&) = delete;
  ele10_set& operator=(const ele10_set&) = delete;
  ~ele10_set();
};

namespace ele10_db {

inline std::unique_ptr<ele10_set> head;  // the sets in input order
inline ele10_set* tail = nullptr;

void reset();  // no sets (tests)

// ---- the set list ----
void ini_ele10(std::unique_ptr<ele10_set>& head, ele10_set*& tail);
void add_ele10(std::unique_ptr<ele10_set> new_, std::unique_ptr<ele10_set>& head, ele10_set*& tail);
// First set named name (trailing blanks ignored): found, posic and its
// predecessor anter (null for the head); else found false and both null.
void srch_ele10(const std::unique_ptr<ele10_set>& head, ele10_set*& anter, ele10_set*& posic, std::string_view name,
                bool& found);
// Unlinks posic and releases it with its arrays; tail follows; both
// pointers are cleared.
void del_ele10(std::unique_ptr<ele10_set>& head, ele10_set*& tail, ele10_set*& anter, ele10_set*& posic);
// Releases a set that is in no list.
void dalloc10(std::unique_ptr<ele10_set>& set);

// ---- the record and its input ----
// indic nonzero: name and counts out of elset; zero: into it. rbnod and
// tmass are not copied.
void comm10(int indic, int& nelem, int& ntype, int& nnode, int& nmast, std::string& elsnam, ele10_set& elset);
// lnods (nnode, nelem) zeroed; matno (nelem) zeroed when flag, else absent.
void poin10(int nelem, int nnode, imat& lnods, ivec& matno, bool flag);
// The element cards of an element set, up to END_ELEMENT: node labels into
// internal numbers (a zero entry repeats the node before it), and with flag
// every section looked up and checked for the body's kind; nmast from rbnod.
void elmd10(int nnode, int ndime, int nelem, const rmat& coord, imat& lnods, int ntype, ivec& matno, int iwrit,
            int rbnod, int& nmast, bool flag, bool heat);
// The node list of a particle set (labels and node sets) up to END_ELEMENT.
// The master's label, when listed, stays a particle of the set and the
// listing says so. lnods becomes (nnode, 1).
void rearb10(int& nnode, imat& lnods, int iwrit, int rbnod, int& nmast);

// ---- master node and dependency ----
// Codes the nodes of nelem elements of nnode nodes (lnods(nnode, nelem),
// internal numbers) as dependent on master node nmast: every node other
// than the master whose first code in ifpre (ndofn rows) is 0 or more gets
// -10000000 - nmast in all its codes and is counted in ndumn. The master's
// codes become 0 and, when the model has rotational degrees of freedom, it
// is flagged for a nodal system (otherwise the listing gets a warning that
// the body cannot rotate). Nothing is coded when nmast is 0. With heat set
// in a thermal model the first temperature code of every node becomes
// active.
void acvd10(int nnode, int ndime, int nelem, int& ndumn, const imat& lnods, int nmast, int ndofn, imat& ifpre,
            bool heat);

// Forms the body of master nmast and slave nodes slaves[0 .. nnode-1]
// (internal numbers) from their lumped masses npo_db::emass: the master is
// moved to the centre of mass and, in 3-D with a nodal system, its axes are
// turned to the principal axes of the body's inertia about it. A body
// without mass whose master has none either stops the run. When the master
// is one of the slaves, its mass counts at the place the particle has in
// the body: its own place before the master is first placed, then arm (in
// the master's axes; global without a nodal system), which this sets; the
// particle's inertia about the centre is added to the master's rotational
// masses, in the principal axes. Without arm the master counts where it is.
struct master_arm {
  bool& known;
  double* arm;  // 3 entries
};
void rigbdy(int nmast, const int* slaves, int nnode, const master_arm* marm = nullptr);

// ---- geometry and mass properties ----
// The Gauss geometry of a heat set from the reference coordinates coord:
// ngaus, shape (nnode, ngaus), cartd (nnode, ndime, ngaus, nelem) and dvolu
// (ngaus, nelem), 2 pi r included for an axisymmetric body (ntype 3). A
// non-positive Jacobian stops the run after the Jacobian routine's report.
void gaus10(int nelem, int ntype, int& ngaus, int nnode, const imat& lnods, const rmat& coord, rarr4& cartd,
            rmat& dvolu, rmat& shape, int& istop);
// The lumped masses of an element body into the first ndime rows of emass:
// density (and thickness for ntype 1 and the surfaces) times the volume of
// the elements, or the given total tmass shared in proportion to it; the
// body's total into sumat.
void luma10(int nelem, int ntype, int ndime, int nnode, const imat& lnods, const ivec& matno, const rmat& coord,
            rmat& emass, int iwrit, double& sumat, double tmass);
// tmass shared equally over the nnode nodes of a particle set.
void luma10p(int ndime, int nnode, const imat& lnods, rmat& emass, double& sumat, double tmass);
// Mass, centre and inertia of an element body from the nodal masses (each
// node once; the master joins with its own mass): the master moves to the
// centre of mass and, with a nodal system, its axes to the principal axes.
void rigb10(int nelem, const imat& lnods, int nmast, int nnode);

// ---- restart, renumbering and result mesh ----
// The restart section of one set on the dump unit: ELSET, the type and the
// name, nelem, the counts and flags, one record per element (its nodes and,
// with sections, its section position), and for a heat set the shape
// functions and one record of Cartesian derivatives and volumes per element.
// The counts record ends with the master particle's place when set holds
// one (marm_known, marm).
void dump10(std::string_view sname, int nelem, int nnode, int rbnod, int nmast, int ntype, const imat& lnods,
            const ivec& matno, double tmass, bool heat, int ngaus, const rmat& shape, const rarr4& cartd,
            const rmat& dvolu, const ele10_set* set = nullptr);
// Reads the element records (and a heat set's Gauss records) of a set whose
// arrays poin10 has made; every node and section read is checked.
void rest10(int nelem, int nnode, imat& lnods, ivec& matno, bool flag, int ndime, bool heat, int ngaus, rmat& shape,
            rarr4& cartd, rmat& dvolu, std::string_view elsnam);
// The set of a RESTAR, from its fourth record on.
void restart_set(int nelem, std::string_view elsnam, ele10_set& s);
// New internal numbers after a renumbering (oldlb: the label each old
// number had). Elements that lost a node are dropped with their sections
// and Gauss-point geometry, vanished particles leave the list, and a
// vanished master leaves the set without one.
void updl10(ele10_set& s, const ivec& oldlb);
// The mesh records of a set in the complete-result file (none when nelem or
// nnode is 0).
void mase10(int nnode, int nelem, const ivec& matno, const imat& lnods, std::string_view sname, int ntype,
            int nmast);

// ---- heat and boundary ----
// Lumped heat capacities of a heat set into ymass (per temperature
// equation); the capacity curve at the element's mean temperature.
void tlma10(int nelem, int ntype, int ndime, int nnode, int ngaus, const imat& lnods, const rmat& dvolu,
            const rmat& shape, const ivec& matno, rvec& ymass, const imat& iftmp);
// The conduction residual K T of a heat set into tresi; the conductivity
// curve at each Gauss point's temperature. In parallel over the elements
// (loop_grains::rigid_heat), each writing its nodes' flows into its own
// slots, which the equations gather in element order: the same bits on
// any thread count.
void tres10(int ngaus, int nnode, int nelem, int ndime, int ntype, const ivec& matno, const imat& lnods,
            const rmat& shape, const rarr4& cartd, const rmat& dvolu, rvec& tresi, nodal_slots<1>& slots);
// The body's boundary in place of the segments of surf_db::surfa.
void surf10(const imat& lnods, int nelem, int nnode, int ndime, int ntype);
// Lowers dtime to the stable heat step of a heat set: half the squared
// smallest length times rho c / k, bounded by each element's own limit.
void code10(int nelem, int nnode, int ndime, int ntype, int ngaus, const imat& lnods, const ivec& matno,
            const rmat& shape, const rarr4& cartd, const rmat& dvolu, double& dtime, const rmat& coord);

}  // namespace ele10_db

// Set input: task "INPUT" (the option card and the element or node cards)
// or "RESTAR" (the set section of the restart file).
void inpd10(std::string_view task, int ndime, int ndofn, int nelem, const rmat& coord, int iwrit,
            std::string_view elsnam, int& nelms);

}  // namespace vosk
