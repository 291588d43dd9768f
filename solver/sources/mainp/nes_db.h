// Linear constraints between degrees of freedom: one degree of freedom of a
// node (the slave) is a weighted sum of degrees of freedom of other nodes
// (the masters). They are read from the NESCVN block of a strategy, kept
// across strategies, and turned into slave degrees of freedom at every
// equation numbering by reasdf, the first constraint pass.
//
// nesdat holds the constraints as groups of entries: a slave entry, whose
// factor is 0.0, followed by its master entries, whose factors are never
// 0.0. The zero factor is what marks the start of the next group. Nodes are
// labels, so the table survives a renumbering unchanged.
#pragma once

#include <memory>
#include <string>

#include "auxil/farray.h"
#include "mainp/eqnums.h"

namespace vosk::nes_db {

struct nes_data {
  int node = 0;         // node label
  int ndof = 0;         // degree of freedom, 1..ndofn
  double factor = 0.0;  // 0.0 for a slave, the master's factor otherwise
};

// A list of entries while a table is built.
struct nes_nod {
  int node = 0;
  int ndof = 0;
  double factor = 0.0;
  std::unique_ptr<nes_nod> next;

  nes_nod() = default;
  nes_nod(const nes_nod&) = delete;
  nes_nod& operator=(const nes_nod&) = delete;
  ~nes_nod();  // releases the rest of the chain without deep recursion
};

inline farray<nes_data, 1> nesdat;  // (nnes) the constraints
inline int nnes = 0;                // entries (slaves plus masters), not constraints

// ---- list operations ----
void ini_nes(std::unique_ptr<nes_nod>& head, nes_nod*& tail);  // an empty list
// Appends rec at the tail; its next is cleared.
void add_nes(std::unique_ptr<nes_nod> rec, std::unique_ptr<nes_nod>& head, nes_nod*& tail);
// Copies the list in order into nesdat(1), nesdat(2), ... (nesdat already has
// the size) and frees the records; head is left empty.
void store_nes(std::unique_ptr<nes_nod>& head);

// Reads one NESCVN block (its opening card is the current card) up to
// ENDNES. "ADD" on the opening card keeps the constraints of earlier blocks
// unless actio is "NEW"; actio "NSTRA0" becomes "NSTRA1".
void reasd0(int iwrit, std::string& actio);

void reset();  // no constraint (tests)

}  // namespace vosk::nes_db

namespace vosk {

// The linear-constraint pass of the numbering, always the first: declares a
// slave degree of freedom for every constraint, slaves 1, 2, ... in table
// order, following the pass protocol of eqnums.h (npsdf(1) is 1 on entry).
// nescv returns the number of slaves declared. A slave declared twice, a
// master that is already a slave or a rigid-body node, and a label that is
// not a node stop the run.
void reasdf(int& nescv, pass_ivec& npsdf, pass_ivec& nesdf, pass_rvec& ftsdf);

}  // namespace vosk
