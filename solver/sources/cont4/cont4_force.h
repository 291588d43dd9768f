// The contact force of one slave node of a contact-4 pair, and the
// treatment of nodes whose penetration jumped (disabled nodes).
#pragma once

#include <array>

#include "auxil/farray.h"
#include "cont4/cont4_search.h"

namespace vosk::cont4_db {

// The property vector of a pair, entries 1..11: 1 normal and 2 tangential
// penalty, 3 static friction, 4 cut-off, 5 normal damping, 6 kinetic friction, 7 heat
// conductance, 8 its pressure exponent, 9 hardness, 10 slave share of the
// friction heat, 11 hardening gap.
struct cprop4 {
  double v[11] = {};
  double& operator()(int k) { return v[k - 1]; }
  double operator()(int k) const { return v[k - 1]; }
};

// Forces of one slave node: column 0 the slave node, 1..3 the nodes of its
// master triangle; eresf(k, c) component k of column c.
struct forceblock4 {
  double c[4][3] = {};
  double& operator()(int k, int col) { return c[col][k - 1]; }
  double operator()(int k, int col) const { return c[col][k - 1]; }
};
using wearblock4 = std::array<double, 4>;  // same columns, frictional work

// The heat flows of one slave node into the thermal residual, in the order
// force4 forms them: entry j adds val[j] to tresi(eq[j]).
struct heatblock4 {
  int n = 0;
  int eq[8] = {};
  double val[8] = {};
  void add(int e, double v) {
    eq[n] = e;
    val[n] = v;
    ++n;
  }
};

// The state of one contact of a pair for the force of one slave node: the
// pair's properties, the slave node's columns, and the blocks the force
// fills.
struct contact4 {
  // The pair.
  const cprop4& cprop;   // property vector
  const imat& lcseg;     // master triangles (the reversed copy for a reversed side)
  const rmat& x;         // master coordinates
  const rmat& emass;     // lumped masses (rows 1 to 3)
  int indco = 0;         // INDCON: 0 both sides, 1 the slave only, 2 the master only
  double dtime = 0.0;    // contact time increment
  bool cursl = false;    // the slave surface is curved
  bool press = false;    // pressure output
  bool wear = false;     // wear computation
  int mtdof = 0, sldof = 0;  // temperature layers of the master and slave sides
  const rvec& area;      // inverse tributary area of each slave node
  double td = 1.0;       // thermal time increment
  // The slave node: internal number, position in the slave list, its
  // columns of issdb, rssdb and prdat, its surface normal and cut-off.
  int isn = 0, icnod = 0;
  slavecolumn<int> issdb;
  slavecolumn<double> rssdb, prdat;
  dimin normalatnode;
  double cutof = 0.0;
  bool damped = true;  // the normal damping applies (not to a disabled node's artificial gap)
  // The blocks filled (the heat flows go to npo_db::tresi when heat is
  // null), and massless: no node of the contact has a mass (nothing else is
  // done then; the caller stops the run after its loop).
  forceblock4& eresf;
  wearblock4& lwear;
  heatblock4* heat = nullptr;
  bool massless = false;
};

// Penalty normal force and friction of slave node c.isn over its triangle
// issdb(1), scaled to forces by k = 1 / (2 D dtime^2) with D the slave's
// inverse mass (or the master nodes' shares for a massless slave). INDCON 1
// fills the slave column only; 2 scales every column like 0 (the caller
// skips the slave update). The normal part (force4_normal) and the friction
// part (force4_friction, whose memory contact 3 shares) are functions of
// their own.
void force4(contact4& c);

// The penalty value of the node's gap (a length, positive for a
// penetration), less the damping cprop(5) x cprop(1) x (g - prdat(8)) of
// the gap's change since the classification before when that one was a
// penetration too (never below 0), and
// the contact normal vn; fills the normal columns of
// c.eresf before the stiffness factor.
double force4_normal(contact4& c, dim& vn);

// Coulomb friction of the node with the memory of its stick point
// (friction_memory): adds the friction columns to c.eresf (before the
// stiffness factor) and returns the frictional work of the step scaled by k.
double force4_friction(contact4& c, double pnltc, dimin vn, double k);

// The stop of a contact without mass (slave isn over the triangle of nodes
// n1, n2, n3): the screen and listing lines, then "conta4: zero masses in
// contact pair".
void zeromassstop(int isn, int n1, int n2, int n3);

// A node whose penetration grew by more than |gapdisabledmax| since its last
// classification (or a border contact, class 11) is disabled.
void disablecontactnode(int icnod, slavecolumn<int> issdb, slavecolumn<double> rssdb, slavecolumn<double> prdat,
                        pair3_db& pair);
// The artificial penetration of a disabled node: grows by 0.001 G while the
// gap decreases, unloads from above G, decays by 0.0005 G and frees the node
// at zero (G = |gapdisabledmax|).
void gapdisablednode(int isn, int icnod, slavecolumn<double> prdat, slavecolumn<double> rssdb, pair3_db& pair);
// Loading predicate of a disabled node.
void isgapreducingondisablednode(int inode, int stepdesactivation, dimin vgap, double currentgap, double previousgap,
                                 double hasneighbour, bool& loading);

}  // namespace vosk::cont4_db
