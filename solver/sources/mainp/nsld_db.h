// Sliding nodes: a slave node joined to a master node of a 3-D model with six
// degrees of freedom per node by a cylindrical joint. The slave may slide
// along the first axis t1 of the master's nodal system and turn about it,
// keeping its distance from that axis at zero. NOSLD locks the sliding (only
// the rotation about the axis remains), NOROT the relative rotation (only the
// sliding remains). With AUTOM the translation that stays independent is
// chosen, and switched during the run, as the component of t1 that is
// largest, so the dependence factors stay bounded.
//
// Pairs are read from the SLIDING block (rdsldn) as labels, turned into
// slave degrees of freedom at every numbering (inisld, a constraint pass of
// eqnums) and their geometry-dependent factors refreshed after every
// position update (fixsld). The tables of the numbering are kinc_db::sldnd
// (slave node, master node, type code: 1 slide and rotate, 2 NOSLD, 3 NOROT,
// negated with AUTOM) and kinc_db::sldvl (position along the master's axis,
// relative angle about it).
#pragma once

#include <memory>
#include <string>

#include "auxil/farray.h"
#include "mainp/eqnums.h"

namespace vosk::nsld_db {

// One pair while a block is read.
struct nsld_nod {
  int slave = 0;   // label
  int master = 0;  // label
  bool autom = false, nosld = false, norot = false;
  std::unique_ptr<nsld_nod> next;

  nsld_nod() = default;
  nsld_nod(const nsld_nod&) = delete;
  nsld_nod& operator=(const nsld_nod&) = delete;
  ~nsld_nod();  // releases the rest of the chain without deep recursion
};

inline int nnsld = 0;               // sliding pairs
inline imat nsldat;                 // (2, nnsld) slave label, master label
inline farray<bool, 2> nsldfg;      // (3, nnsld) autom, nosld, norot

void ini_sld(std::unique_ptr<nsld_nod>& head, nsld_nod*& tail);  // an empty list
// Appends rec at the tail; its next is cleared.
void add_sld(std::unique_ptr<nsld_nod> rec, std::unique_ptr<nsld_nod>& head, nsld_nod*& tail);
// Copies the list in order into nsldat and nsldfg (already sized) and frees
// the records; head is left empty.
void store_sld(std::unique_ptr<nsld_nod>& head);

// Turns the nodal system es (nine values: t1, t2, t3) of a slave so that its
// t1 lies along t1 of the master's system em, when their product is below
// 0.9999999: by the angle between them about t1(s) x t1(m), or by half a
// turn about t2(s) when the two are exactly opposite. Returns whether the
// system was turned.
bool align_axis(double* es, const double* em);

// The two translations that depend on translation a (1..3), in increasing
// order.
inline void dependent_pair(int a, int& b, int& c) {
  b = a == 1 ? 2 : 1;
  c = a == 3 ? 2 : 3;
}

void reset();  // no sliding node (tests)

}  // namespace vosk::nsld_db

namespace vosk {

// Reads one SLIDING block up to ENDSLI (its opening card is the current
// card). "ADD" keeps the pairs of earlier blocks unless actio is "NEW";
// actio "NSTRA0" becomes "NSTRA1".
void rdsldn(int iwrit, std::string& actio);

// The sliding-node pass of the numbering (protocol in eqnums.h), the last
// of the slave passes: fills kinc_db::sldnd and sldvl, sets up the nodal
// systems of the pair, turns the slave's axis onto the master's and moves
// the slave onto the axis (current coordinates npo_db::coora), and declares
// the slave's dependent translations and rotations as slaves j, j+1, ...
// A slave degree of freedom that is already a slave stops the run.
void inisld(pass_ivec& npsdf, pass_ivec& nesdf, pass_rvec& ftsdf, int& j);

}  // namespace vosk
