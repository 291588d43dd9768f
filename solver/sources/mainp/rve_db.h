// Prescribed-velocity sets: named lists of nodes, each node with one value
// per degree of freedom. The velocity of a degree of freedom at time t is
// value x participation factor x curve(t), the curve being the one of the
// curve database stored under the set's own name. A displacement curve given
// by the user is turned into a velocity curve when it is read (ch_d2v), so
// the rest of the system only ever sees velocities.
//
// The set list lives across strategies; kinc_db::nvelr counts its sets. At
// every equation numbering rdvelr turns it into the prescribed rows of the
// code table and the tables kinc_db::velor and kinc_db::lcvel.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"

namespace vosk::rve_db {

// One node of a set.
struct rve_nod {
  int node = 0;                  // node label
  std::array<double, 6> v{};     // values of degrees of freedom 1..6 (the first ndofn are set)
  std::unique_ptr<rve_nod> next;

  rve_nod() = default;
  rve_nod(const rve_nod&) = delete;
  rve_nod& operator=(const rve_nod&) = delete;
  ~rve_nod();  // releases the rest of the chain without deep recursion
};

// One prescribed-velocity set.
struct rve_set {
  std::string lc;       // set name, also the name of its curve (at most 30 characters)
  int nrv = 0;          // number of nodes
  int dspflg = 0;       // curve given as 0 velocities, 1 absolute, 2 incremental displacements
  double factor = 1.0;  // participation factor
  std::unique_ptr<rve_nod> head;
  rve_nod* tail = nullptr;
  std::unique_ptr<rve_set> next;

  rve_set() = default;
  rve_set(const rve_set&) = delete;
  rve_set& operator=(const rve_set&) = delete;
  ~rve_set();
};

// The run-wide list of sets.
inline std::unique_ptr<rve_set> headv;
inline rve_set* tailv = nullptr;

// ---- node lists ----
void ini_rven(std::unique_ptr<rve_nod>& head, rve_nod*& tail);  // empties a node list
void add_rven(std::unique_ptr<rve_nod> n, std::unique_ptr<rve_nod>& head, rve_nod*& tail);

// ---- set lists ----
void ini_rves(std::unique_ptr<rve_set>& head, rve_set*& tail);  // empties a set list
void add_rves(std::unique_ptr<rve_set> s, std::unique_ptr<rve_set>& head, rve_set*& tail);
// First set whose trimmed name equals the trimmed lc: posic is it and anter
// its predecessor (null for the head); both null when there is none.
void srch_rves(const std::unique_ptr<rve_set>& head, rve_set*& anter, rve_set*& posic, std::string_view lc,
               bool& found);
// Unlinks posic (anter its predecessor, null for the head) and frees it with
// its nodes; posic becomes null.
void del_rves(std::unique_ptr<rve_set>& head, rve_set*& tail, rve_set* anter, rve_set*& posic);
// Frees one set that is not linked into a list; rves becomes empty.
void dalloc_rves(std::unique_ptr<rve_set>& rves);
// Labels of the nodes of a list into nods(k) and their first ndofn values
// into column k of vel.
void store_rve(const rve_nod* head, rmat& vel, ivec& nods, int ndofn);

// Listing echo shared by the readers: the column headings of a set
// (displacement captions for dspflg 1 and 2) and one node, its label in 10
// columns and its ndofn values six to a line.
void echo_heading(int ndime, int ndofn, int dspflg);
void echo_node(int label, const double* v, int ndofn);

void reset();  // an empty set list (tests)

}  // namespace vosk::rve_db

namespace vosk {

// Reads one prescribed-velocity block (its opening card is the current
// card): deleted and modified sets, parameter curves, new sets, up to
// ENDPRE. actio "NSTRA0" becomes "NSTRA1" when sets are deleted or added;
// nvelr follows the number of sets.
void rdvel0(int iwrit, int ndime, int ndofn, std::string& actio, int& nvelr);

// Reads the node cards of one set, up to ENDVEL, into the node list
// headn..tailn (emptied first); nrve is their number.
void rdvels(int iwrit, std::unique_ptr<rve_db::rve_nod>& headn, rve_db::rve_nod*& tailn, int& nrve, int ndofn);

// Builds the prescribed rows of the code table ifpre (ndofn x npoin) from the
// sets, after the fixities took theirs (nvfix rows so far, updated), and
// allocates lcvel (nvelr+1) and velor (nvfix+1, nvelr+1) afresh.
void rdvelr(int nvelr, int ndime, int ndofn, int npoin, int iwrit, const ivec& label, imat& ifpre, int& nvfix,
            ivec& lcvel, rmat& velor);

// Rewrites the curve read last (curv_db::tailcp), a displacement curve
// defined by points, into a velocity curve. flag is 1 for absolute
// displacements, 2 for increments; curty the conversion scheme: "SMOOTH",
// "AUTOSM", "SMOOT2", "SMOOT3", "SIMPLE", "LINACC", any other word a
// constant velocity per interval.
void ch_d2v(int flag, std::string_view curty);

}  // namespace vosk
