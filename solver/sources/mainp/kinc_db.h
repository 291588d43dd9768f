// Kinematic-condition tables: the counters of every kind of condition and
// the tables through which the conditions reach the time integration. The
// equation numbering rebuilds them at the start of every strategy from the
// input lists of the readers; the explicit step reads them every step.
//
// Degree-of-freedom codes (npo_db::ifpre) after numbering: a positive
// equation number; -k for slave degree of freedom k (1..nsdof, at most
// 9999999); -10000000-r for a fixed or prescribed degree of freedom whose
// velocity is row r of velor (1..nvfix); 0 for one that does not move. The
// code -10000000 itself also means "does not move".
//
// Slave degree of freedom k owns the entries npsdf(k) .. npsdf(k+1)-1 of
// nesdf (master codes) and ftsdf (factors): a positive master code is an
// equation whose increment the slave receives times the factor; a code
// below -10000000 names prescribed row r = -code-10000000, whose velocity
// times the time increment the slave receives times the factor; any other
// code contributes nothing.
//
// velor has nvfix+1 rows and nvelr+1 columns: column X holds the value that
// prescribed-velocity set X gives each row, row nvfix+1 the set's factor;
// column nvelr+1 the current prescribed velocity of each row, which the
// explicit step sets every step from the curves lcvel(X).
#pragma once

#include "auxil/farray.h"

namespace vosk::kinc_db {

// ---- counters ----
inline int naris = 0;  // hanging nodes
inline int ndepd = 0;  // dependent nodes: ndp_db::nndp + ndumn + nrign
inline int ndumn = 0;  // dependent nodes of RIGID element sets
inline int nrign = 0;  // dependent nodes of node-defined rigid bodies
inline int nrigb = 0;  // node-defined rigid bodies
inline int nescv = 0;  // slave dofs of linear constraints between dofs
inline int nsdof = 0;  // slave degrees of freedom
inline int nvelr = 0;  // prescribed-velocity sets
inline int nvfix = 0;  // rows of velor: fixed and prescribed dofs
inline int nrpla = 0;  // carried in the restart record only
inline int nfib = 0;   // carried in the restart record only

// ---- dependent degrees of freedom ----
inline ivec npsdf;  // (nsdof+1) pointers into nesdf / ftsdf; npsdf(1) = 1
inline ivec nesdf;  // (npsdf(nsdof+1)) master codes
inline rvec ftsdf;  // (npsdf(nsdof+1)) factors

// ---- dependent, hanging and sliding nodes ----
inline imat nndpd;  // (3, max(ndepd+naris,1)) dependent: slave, master; hanging: node, side 1, side 2
inline rmat distd;  // (3, max(ndepd,1)) offsets of the dependent nodes from their masters
inline imat sldnd;  // (3, nnsld) sliding node, master node, pair type; when nnsld > 0
inline rmat sldvl;  // (2, nnsld) position along the master's axis, relative angle

// ---- prescribed velocities ----
inline rmat velor;  // (nvfix+1, nvelr+1)
inline ivec lcvel;  // (nvelr+1) curve number of each set

// The table section of the restart file (unit 50 / 51). nnsld is the
// number of sliding nodes; rest_kinc returns it and allocates every table
// afresh.
void dump_kinc(int nnsld);
void rest_kinc(int ndime, int& nnsld);

void reset();  // every counter 0, no table allocated (tests)

}  // namespace vosk::kinc_db
