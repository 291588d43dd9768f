// The contact force of one slave node of a contact-4 pair, and the
// treatment of nodes whose penetration jumped (disabled nodes).
#pragma once

#include <array>

#include "auxil/farray.h"
#include "cont4/cont4_search.h"

namespace vosk::cont4_db {

// The property vector of a pair, entries 1..11: 1 normal and 2 tangential
// penalty, 3 static friction, 4 cut-off, 6 kinetic friction, 7 heat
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

// Penalty normal force and friction of slave node isn (position icnod) over
// its triangle issdb(1), scaled to forces by k = 1 / (2 D dtime^2) with D the
// slave's inverse mass (or the master nodes' shares for a massless slave).
// INDCON 1 fills the slave column only; 2 scales every column like 0 (the
// caller skips the slave update). massless: no node of the contact has a
// mass; nothing else is done, the caller stops the run after its loop. The
// heat flows of a thermal analysis go to npo_db::tresi, or, when heat is
// given, into heat for the caller to add.
void force4(int isn, slavecolumn<int> issdb, slavecolumn<double> rssdb, const imat& lcseg, int indco,
            const cprop4& cprop, const rmat& x, slavecolumn<double> prdat, double dtime, const rmat& emass,
            forceblock4& eresf, bool cursl, dimin normalatnode, int icnod, bool press, bool wear, wearblock4& lwear,
            int mtdof, int sldof, const rvec& area, double td, double cutof, bool& massless,
            heatblock4* heat = nullptr);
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
