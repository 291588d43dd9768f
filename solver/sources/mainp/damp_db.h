// Damping data of the model: one damping type and a list of named damping
// sets, each with two coefficients (xitat) and the nodes it acts on (node
// labels and node-set names, as read). At every equation numbering the sets
// become per-equation coefficients that the explicit update applies; the
// pseudo-static loop may re-tune the coefficients to an estimated period.
//
// Meaning of xitat by type:
//   1 standard     ln(100 / AMPLI) / |FREQ| (decay rate)   1 / FREQ
//   2 non-viscous  ALPHA (translations)                    BETA (rotations)
//   3 Rayleigh     ALPHA (mass coefficient)                BETA (stiffness coefficient)
// Labels stay labels, so a renumbering of the nodes leaves the sets alone;
// only node-set names found when read are stored.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"

namespace vosk::damp_db {

// One node label of a set.
struct damp_nod {
  int node = 0;
  std::unique_ptr<damp_nod> next;

  damp_nod() = default;
  damp_nod(const damp_nod&) = delete;
  damp_nod& operator=(const damp_nod&) = delete;
  ~damp_nod();  // releases the rest of the chain without deep recursion
};

// One node-set name of a set.
struct damp_nds {
  std::string name;  // at most 30 characters
  std::unique_ptr<damp_nds> next;

  damp_nds() = default;
  damp_nds(const damp_nds&) = delete;
  damp_nds& operator=(const damp_nds&) = delete;
  ~damp_nds();
};

// One damping set.
struct damp_set {
  std::string name;                 // at most 30 characters
  double xitat[2] = {0.0, 0.0};     // the two coefficients (table above)
  int numpn = 0;                    // entries of the node list
  int numst = 0;                    // entries of the node-set list
  std::unique_ptr<damp_nod> headn;  // node labels, input order
  damp_nod* tailn = nullptr;
  std::unique_ptr<damp_nds> heads;  // node-set names, input order
  damp_nds* tails = nullptr;
  std::unique_ptr<damp_set> next;

  damp_set() = default;
  damp_set(const damp_set&) = delete;
  damp_set& operator=(const damp_set&) = delete;
  ~damp_set();
};

// ---- read by the explicit update ----
inline int dtype = 1;  // 1 standard (velocity scaling), 2 non-viscous, 3 Rayleigh
inline int ndamp = 0;  // damping sets; 0 applies no damping
inline rvec damp;      // (neq) coefficient of each equation, types 1 and 2
inline rmat dampr;     // (neq, 2) type 3: mass and stiffness coefficients
inline rvec dispr;     // (neq) type 3: accumulated displacement of each equation
inline rvec stifr;     // (neq) type 3: running stiffness estimate of each equation

// The damping sets in input order.
inline std::unique_ptr<damp_set> headd;
inline damp_set* taild = nullptr;

// ---- list operations ----
std::unique_ptr<damp_set> alloc_damps();  // blank name, zero coefficients, empty lists
void ini_dampn(damp_set& ds);             // empties both lists of a set
void add_dampn(damp_set& ds, int node);   // appends a node label
void add_dampns(damp_set& ds, std::string_view name);  // appends a node-set name
void ini_damps();                                      // empties the set list
void add_damps(std::unique_ptr<damp_set> ds);          // appends a set
void dalloc_damps(std::unique_ptr<damp_set>& ds);      // releases a set and both its lists
void del_all_damps();                                  // releases every set
// The first entry of the node list with label node (posic) and its
// predecessor (anter, null for the head).
void srch_dn(const damp_set& ds, int node, damp_nod*& anter, damp_nod*& posic, bool& found);
// Unlinks and releases posic (anter its predecessor); numpn follows.
void del_dn(damp_set& ds, damp_nod* anter, damp_nod* posic);

// Reads the damping block of a stage (or keeps the previous one); iwrit > 0
// echoes the node labels and node-set names.
void rddamp(int iwrit);
// Reads one damping set from its first card (the current card, DAMPSET) up
// to its end card.
void rd_damps(damp_set& ds, int dtype, int iwrit);

// Rebuilds the per-equation damping arrays for a numbering of neq equations
// (codes ifpre), adding every set's share node by node.
void gres_damp(int ndime, int ndofn, int neq, const imat& ifpre);
// Adds the share xitat of one node (a label) to the equations of its free
// degrees of freedom. A label that is no node adds nothing.
void add_node_to_array(int node, int ndime, int ndofn, const imat& ifpre, const double xitat[2]);

// Optional arguments of updt_dval (designated initialisers:
// updt_dval(ndime, pmin, pmax, flag, {.fdamp = 2.0, .resid = &r, ...})).
struct updt_dval_args {
  const double* fdamp = nullptr;    // clamp of the ratio of frequencies
  const rmat* resid = nullptr;      // (rows, npoin) current nodal forces
  const rmat* resid_o = nullptr;    // (rows, npoin) nodal forces of the previous iteration
  const rmat* incdis = nullptr;     // (rows, npoin) displacement increments
  const rmat* smass = nullptr;      // (1.., npoin) nodal masses, row 1 used
  const int* itera = nullptr;       // iteration count giving the frequency directly
};
// Re-tunes the sets with a stiffness coefficient xitat(2) > 0 to the
// estimated frequency, bounded by the periods pmin and pmax (iterations);
// flag tells whether any set changed (the caller then calls gres_damp).
void updt_dval(int ndime, int pmin, int pmax, bool& flag, const updt_dval_args& a = {});

// Removes from every set the labels chnode no longer finds and the node-set
// names the node-set database no longer holds; a set left empty goes.
void updlon_damp();

void reset();  // no damping (tests)

// ---- restart section (unit 50 / 51) ----
void dump_damp(int neq);
void rest_damp(int neq);
// ---- end of the restart section ----

}  // namespace vosk::damp_db
