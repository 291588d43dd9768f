// Spot-weld element sets (element type 1, SPOT): point connectors between
// the nodes of a model. A set holds one kind of weld, fixed by its nodes per
// element:
//   2 nodes  a spring-damper between two nodes along the line that joins
//            them, optionally with a rotational spring-damper between their
//            nodal systems; without a second node (or with the first node
//            twice) a grounded spot that ties its node to where the node was
//            when the set was set up;
//   6 nodes  a weld between a triangle of a lower (nodes 1-3) and one of an
//            upper (nodes 4-6) NBST sheet, the weld point located on each by
//            area coordinates. The triangles come from the card or are found
//            by projecting a weld node onto the two NBST sets named by
//            LOWERS and UPPERS.
//
// The module owns the list of sets, each set its welds, in the order in
// which they were read; every loop runs in list order. The tool-surface move
// of contact 4 walks head, every set's element list and every element's
// lnods (0 entries are absent nodes), so these members are a published
// interface of the module.
//
// Element state gausv (1-based; d = ctrl_db::ndime):
//   two nodes                1 axial force; with rot 2 the moment
//   grounded, without rot    1 axial force; 2..d+1 the node's position at set-up
//   grounded, with rot, d=2  1; 2, 3 position; 4 moment; 5 nodal angle at set-up
//   grounded, with rot, d=3  1; 2..4 position; 5 moment; 6..14 the node's
//                            rotation matrix at set-up, column by column
//   six nodes (22)           1, 2 area coordinates l1, l2 of the weld point on
//                            the lower triangle; 3, 4 m1, m2 on the upper one;
//                            5-6, 7-8, 9-10 l1, l2 of upper nodes 4, 5, 6
//                            projected on the lower triangle; 11, 12, 13 the
//                            reference gap along the lower normal t3 and the
//                            lower axes t1, t2 (11 the weld's reference
//                            length); 14, 15, 16 the reference distances of
//                            upper nodes 4, 5, 6 from the lower sheet along
//                            t3; 17-22 the forces N, T1, T2 and the closing
//                            reactions of the upper nodes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "auxil/slot_loop.h"

namespace vosk::ele01_db {

// One weld. A new record has every member zero or empty.
struct ele01 {
  int numel = 0;     // label; a nine-number six-node card keeps minus its weld node here until set-up
  int matno = 0;     // position of the section in mat_dba::psecs
  ivec lnods;        // (nnode) internal node numbers; 0 for an absent node
  bool rot = false;  // the spot acts on the rotations too (two-node spots only)
  rvec gausv;        // reference geometry and results (layout above)
  std::unique_ptr<ele01> next;

  ele01() = default;
  ele01(const ele01&) = delete;
  ele01& operator=(const ele01&) = delete;
  ~ele01();  // releases the rest of the chain without deep recursion
};

// One set.
struct ele01_set {
  std::string sname;   // set name (significant characters, at most 30)
  int nnode = 0;       // nodes per element: 2 or 6
  int nelem = 0;       // elements
  int nreqs = 0;       // elements whose history is written
  int narch = 0;       // history unit, 0 until the mesh is written
  bool gauss = false;  // still to be set up by GAUSSC
  bool fmass = false;  // MASSFI: the section's mass is not lumped but bounds the time step
  ivec ngrqs;          // (nreqs) labels of the history elements, unallocated when none
  std::string suname;  // upper NBST set (six-node sets; empty otherwise and after set-up)
  std::string slname;  // lower NBST set
  std::unique_ptr<ele01> head;
  ele01* tail = nullptr;
  std::vector<ele01*> pelems;  // the force loop's elements in list order (not dumped)
  dof_slots slots;             // and its slots
  std::unique_ptr<ele01_set> next;

  ele01_set() = default;
  ele01_set(const ele01_set&) = delete;
  ele01_set& operator=(const ele01_set&) = delete;
  ~ele01_set();
};

// ---- module state ----
inline std::unique_ptr<ele01_set> head;  // first SPOT set
inline ele01_set* tail = nullptr;        // last SPOT set

void reset();  // no SPOT set (tests)

// ---- list operations ----
// Empties a list of sets (the sets are freed).
void ini_ele01(std::unique_ptr<ele01_set>& h, ele01_set*& t);
// Appends the set at the tail; its next is cleared.
void add_ele01(std::unique_ptr<ele01_set> s, std::unique_ptr<ele01_set>& h, ele01_set*& t);
// The set named name (both without trailing blanks): posic the set, anter
// the one before it (null for the first), found true; both null and found
// false when no set has that name.
void srch_ele01(const std::unique_ptr<ele01_set>& h, ele01_set*& anter, ele01_set*& posic, std::string_view name,
                bool& found);
// Unlinks the set posic (predecessor anter) from the list h, the module's
// tail moving back to anter when posic was the last, and frees it with its
// elements; anter and posic are null afterwards.
void del_ele01(std::unique_ptr<ele01_set>& h, ele01_set*& anter, ele01_set*& posic);
// Empties an element list (the elements are freed).
void ini_ele01e(std::unique_ptr<ele01>& h, ele01*& t);
// Appends an element at the tail; its next is cleared.
void add_ele01e(std::unique_ptr<ele01> e, std::unique_ptr<ele01>& h, ele01*& t);
// The element labelled kelem, as srch_ele01 finds a set.
void srch_ele01e(const std::unique_ptr<ele01>& h, ele01*& anter, ele01*& posic, int kelem, bool& found);
// Unlinks and frees the element posic (the tail moves back to anter when it
// was the last); posic then names the element that followed it.
void del_ele01e(std::unique_ptr<ele01>& h, ele01*& t, ele01* anter, ele01*& posic);
// Unlinks the element posic and hands it to the caller; posic is null
// afterwards (the tail is the caller's to mend when posic was the last).
std::unique_ptr<ele01> cut_ele01e(std::unique_ptr<ele01>& h, ele01* anter, ele01*& posic);

// indic not 0: nnode, nelem, nreqs, narch and the name out of the set;
// indic 0: into it (the name cut to 30 characters).
void commv1(int indic, int& nnode, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele01_set& elset);

// ---- input and activation ----
// Element cards up to ENDELE appended to heade/taile, nelem counting them;
// iwrit 1 echoes them on the listing. surfaces tells whether the set names
// its lower and upper NBST sets: a six-node card of a single weld node
// needs them.
void elmda1(int nnode, int ndime, int neulr, int& nelem, std::unique_ptr<ele01>& heade, ele01*& taile, int iwrit,
            bool surfaces);
// NEW, NSTRA1, NSTRA2 of two-node sets: the translations of every node of
// the set become active (ifpre 0), and the rotations of the nodes of
// elements with rot, which are marked as carrying a nodal system (naeul),
// so that their systems are built and turned with them; a model with fewer degrees of freedom a node than
// space dimensions stops the run.
void acvdf1(int ndime, int nnode, int ndofn, int nelem, imat& ifpre, const ele01* heade);

// ---- set-up ----
// GAUSSC of a set whose gauss is set: six-node welds find their triangles
// (through the NBST sets lowers and uppers when lowers is not blank) and
// store their reference geometry; grounded two-node spots store the node's
// position and, with rot, its initial angle (neulr 1) or the rotation matrix
// of its three initial angles in eule0. coord are the current coordinates.
// gauss is cleared and the names are blanked at the end.
void gauss1(int ndime, int nnode, int neulr, int nelem, ele01* heade, const rmat& coord, const rmat& eule0,
            std::string& lowers, std::string& uppers, bool& gauss);

// The length of an element's gausv by its kind: six nodes, or two nodes
// between two nodes or grounded, with or without rotations.
int state_length(int nnode, int ndime, bool grounded, bool rot);

// ---- forces, mass and time step ----
// RESVPL: the forces of every spot of the set added into resid (rows by
// degree of freedom, columns by node); veloc holds the velocities by
// equation (a positive ifpre code), euler the current nodal systems, emass
// the lumped masses (the closing penalty of the six-node welds), dtime the
// step (0 in a pseudo-static stage). Each element keeps its forces in
// gausv. ttime is not used. In parallel over fixed blocks of elements
// (loop_grains::spot, spot_two_node; block_sum_loop): each block sums the
// nodes that it alone adds to, the nodes shared by blocks gather their
// slots, every node in element order: the same bits on any thread count.
void resvp1(int ndime, int ndofn, ele01_set& set, const imat& ifpre, const rmat& coora, const rmat& euler,
            const rvec& veloc, rmat& resid, const rmat& emass, double ttime, double dtime);
// LUMASS and SLUMAS of two-node sets: half the section's masses (TMASS,
// RMASS, the latter only on the rotations of spots with rot) on each node
// into emass, the set's total (two halves a spot, also grounded) into
// sumat; a MASSFI set adds nothing. iwrit 1 lists the total.
void lumas1(int ndime, int ndofn, int nelem, const ele01* heade, rmat& emass, int iwrit, double& sumat, bool fmass);
// SLUMAS: the fictitious masses of a pseudo-static stage, added into smass:
// at every node of a spot the share of its springs in the row sum of the
// stiffness there (as deltc1 sums it: k |a_i| sum_j |a_j|, RSTIFF alike on
// the rotations of a spot that turns) over (2 dtscal)^2, so that the
// springs' frequency in the unit step of the relaxation is at most
// 2 dtscal whatever the masses of the nodes (the section's masses, which a
// grounded spring of little mass would take, make it unstable).
void slumas1(const ele01_set& set, int ndime, int ndofn, rmat& smass, double dtscal);
// INCDLT: lowers deltc to the critical step at the set's nodes, the springs
// of every SPOT set summed there, never raising it.
void deltc1(const ele01_set& set, int ndime, double& deltc, const rmat& emass);

// ---- results, renumbering and restart ----
// WRTPOS: the set's mesh block on unit 17; with nreqs >= 1 the history file
// opened on the next history unit (returned in narch) with its head.
void masel1(int ndime, int nreqs, int nnode, int nelem, int& narch, const ele01* heade, const ivec& ngrqs,
            std::string_view sname);
// OUTDYN: with b1 the history records of the requested elements on unit
// narch (lambd the time), with b2 one result record per element on unit 16
// and, with iwrit 1, the listing of the forces.
void outdy1(bool b1, bool b2, int nnode, int nelem, int nreqs, int narch, int iwrit, const ele01* heade, int ndime,
            const ivec& ngrqs, double lambd);
// UPDLON: every node through its old label (oldlb) to its new number; a
// label that no longer exists stops the run.
void updlo1(int nnode, int nelem, ele01* heade, const ivec& oldlb);
// DUMPIN: the set's section of the restart file on unit 50.
void dumpi1(const ele01_set& elset);
// RESTAR: nelem elements and the nreqs requested labels from unit 51,
// appended to heade/taile; nvare is the state length of the first element.
void resta1(int ndime, int nnode, int nelem, int nreqs, std::unique_ptr<ele01>& heade, ele01*& taile, ivec& ngrqs,
            int nvare);

}  // namespace vosk::ele01_db

namespace vosk {

// Set input of element type 1: "INPUT" reads a new set from the data file
// (its options card, its element cards, its history requests) and counts it
// in nelms; "RESTAR" takes the set's record from the restart file. Any
// other word stops the run. nelem returns the set's element count.
void inpda1(std::string_view task, int ndime, int neulr, int& nelem, int iwrit, std::string_view elsnam, int& nelms);

}  // namespace vosk
