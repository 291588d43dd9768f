// Tied nodes: a slave node glued to a point of a master surface (3-D) or a
// master curve (2-D) at a fixed signed distance along the master's normal.
// The master geometry is interpolated from master nodes only, so that the
// tie suits the rotation-free elements: an element of an NBST set (3-D) or a
// BEAM2 set (2-D), or master nodes given on the card.
//
// The list is read from the RFNDEP block (rdrfd0), projected and turned into
// slave degrees of freedom at every full numbering (rdrfdp, a constraint pass
// of eqnums), and placed exactly on its master after every position update
// (fixrfd). Unlike the other kinematic lists it holds internal node numbers.
//
// Master slots m: ndime when planar, 3*ndime-3 otherwise. The tied-node map
// gives the slave's position from the master positions x_k and rfpar, whose
// last entry d is the signed distance along the unit normal n:
//   3-D planar  N = (L1, L2, 1-L1-L2), n along (x3-x2) x (x1-x3)
//   3-D patch   L1 = 1-xi-eta, L2 = xi, L3 = eta; N_i = L_i + L_j L_k for
//               (i,j,k) = (1,2,3), (2,3,1), (3,1,2); N_3+i = L_i (L_i-1)/2;
//               n along t1 x t2, t1 and t2 the xi and eta derivatives. An
//               absent patch node (0 or below) stands for corner i mirrored
//               across the opposite side: x_j + x_k - x_i.
//   2-D planar  N = (w, 1-w), n = (-t_y, t_x)/|t|, t = x2 - x1
//   2-D patch   N = ((s*s-s)/2, 1-s*s, (s*s+s)/2), t the s derivative
//   position    sum N_k x_k + d n
#pragma once

#include <memory>
#include <string>

#include "auxil/farray.h"
#include "mainp/eqnums.h"

namespace vosk::rfdp_db {

struct rfdp_nod {
  int slave = 0;  // the slave's label while the card is read, then its internal number
  rvec rfpar;     // (ndime) projection parameters, the distance d last
  ivec lnods;     // (m) master nodes, with the placeholders of an element still to be fetched
  std::unique_ptr<rfdp_nod> next;

  rfdp_nod() = default;
  rfdp_nod(const rfdp_nod&) = delete;
  rfdp_nod& operator=(const rfdp_nod&) = delete;
  ~rfdp_nod();  // releases the rest of the chain without deep recursion
};

inline int nrfdp = 0;         // tied nodes in the list
inline bool planar = false;   // linear over the element's own nodes, else quadratic over its patch
inline std::unique_ptr<rfdp_nod> rfd_head;
inline rfdp_nod* rfd_tail = nullptr;

// Empties the list (the records go) and sets nrfdp to 0.
void ini_rfdp(std::unique_ptr<rfdp_nod>& head, rfdp_nod*& tail);
// Appends rec (its next cleared) and counts it in nrfdp.
void add_rfdp(std::unique_ptr<rfdp_nod> rec, std::unique_ptr<rfdp_nod>& head, rfdp_nod*& tail);

// Master slots of one tied node of a model of ndime dimensions.
int master_slots(int ndime, bool planar);

// The tied-node map of one record evaluated on the coordinates x (ndime by
// npoin): the slave's position and, for each master slot that holds a node
// (absent patch nodes of 3-D left out, in slot order), the node and the
// factors F(i, j) = N_k delta_ij + d dn_i/dx_kj of slave direction i on the
// node's direction j. Nothing is allocated.
struct tie_map {
  int nk = 0;              // master nodes with terms
  int node[6] = {};        // their internal numbers
  double f[6][3][3] = {};  // f[k][i][j]: factor of slave direction i+1 on direction j+1 of node k
  double x[3] = {};        // slave position
  double n[3] = {};        // unit normal
  double t1[3] = {};       // 3-D patch: the xi and eta tangents; 2-D: the tangent
  double t2[3] = {};
  double na = 0.0;         // length of the area vector (3-D) or of the tangent (2-D)
};
// Returns false when the master has no normal (a side or an area of zero
// length, or coordinates that are not finite).
bool evaluate(int ndime, bool planar, const ivec& lnods, const rvec& rfpar, const rmat& x, tie_map& out);

void reset();  // no tied node (tests)

}  // namespace vosk::rfdp_db

namespace vosk {

// Reads one RFNDEP block up to ENDRFN (its opening card is the current
// card). "ADD" keeps the tied nodes of earlier blocks and their PLANAR
// flag; otherwise the list starts again and PLANAR is read from the opening
// card. actio is not changed here.
void rdrfd0(int iwrit, std::string& actio);

// The tied-node pass of the numbering (protocol in eqnums.h), after the
// dependent nodes and before the sliding nodes: projects every slave on its
// master with the reference coordinates npo_db::coord, stores rfpar (and the
// patch nodes of an element given by label, fetched once), and declares the
// slave's ndime directions as slaves jj, jj+1, ... with one term for every
// master node and direction. A slave direction that is already a slave
// stops the run.
void rdrfdp(pass_ivec& npsdf, pass_ivec& nesdf, pass_rvec& ftsdf, int& jj);

}  // namespace vosk
