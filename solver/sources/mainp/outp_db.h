// Output control: what the run is asked to output (echo switch, history node
// lists, output intervals and instants, post-processing switches, element
// sets left out), with the run-wide values the output needs: energies,
// thickness results, the total mass, the activity-time table and the
// reaction slave list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "auxil/farray.h"

namespace vosk::outp_db {

// ---- switches and codes ----
inline int iwrit = 0;             // 1 echoes the input data to the listing
inline int iener = 0;             // 1 computes and writes energies
inline bool accel_writ = false;   // accelerations go to the post-processing file
inline bool veloc_writ = false;   // velocities go to the post-processing file
inline bool tfdpost = true;       // forming-limit post-processing output
inline bool thick3d = true;       // thickness output of SOLAG sets
inline bool thick_writ = false;   // thickness results are written
inline bool smany = false;        // more than one SOLAG set exists
inline std::string postype = "T"; // complete-output instants by "T" time, "C" curve, "D" travel
inline int ncdis = 0;             // control dof of travel output (node*10+dof); -1 curve, 0 time
inline double toutd = 0.0;        // interval of the history output
inline rvec toutp;                // toutp(1) = n, toutp(2..n+1) the complete-output instants
inline std::string cname;         // curve driving the output when postype is "C" (30 characters)
inline int nskip = 0;             // element sets excluded from output
inline farray<std::string, 1> skipnames;  // their names: max(nskip,1) entries
inline bool isdumpedmesh = false; // the mesh is in the post-processing files of the strategy
inline bool externhis = true;     // the history result files are opened
inline bool externvrn = true;     // the complete-result files 16 and 17 are opened
inline std::string outputold;     // last output converted by the result converter (100 characters)
inline int stepinvrnfile = 0;     // converter files of that output
inline bool lastst = false;       // kept by the result output between two calls
// ---- the result output's memory, carried by the restart section ----
inline double lasthist = 0.0;     // measured value at the last history output (time or travel)
// ---- end of the result output's memory ----
inline bool thickc = false;       // BST output bookkeeping: a switch,
inline double thick1 = 1.0;       // the running minimum
inline double thick2 = 1.0;       // and maximum of a thickness value

// ---- history node lists (internal node numbers; max(count,1) entries) ----
inline int nreqd = 0;  // displacements
inline int nreqv = 0;  // velocities
inline int nreqa = 0;  // accelerations
inline int nreql = 0;  // internal forces
inline int nreqc = 0;  // contact forces
inline int nreqp = 0;  // pressures
inline int nreqt = 0;  // temperatures
inline int nrequ = 0;  // usage factor (element numbers; not renumbered, not in the restart)
inline ivec nprqd = ivec(1), nprqv = ivec(1), nprqa = ivec(1), nprql = ivec(1), nprqc = ivec(1),
            nprqp = ivec(1), nprqt = ivec(1);
inline ivec nprqu;

// ---- result arrays and totals ----
inline rvec energ;  // 6*iener energy values
inline double sumat = 0.0;  // total mass of the model
// Nodal thickness results of the SOLAG sets (npoin each, or none). With a
// single SOLAG set both refer to one array.
inline std::shared_ptr<rvec> nthick, sthick;

// time(1..20): accumulated seconds of activities 1 to 20;
// time(21..40): clock reading when each activity was last started.
inline rvec time = rvec(40);
inline rvec timed = rvec(20);  // a second time table, kept across restarts
inline double cpui = 0.0;      // CPU time at the start of the run

// ---- reaction output of dependent degrees of freedom ----
// One record per node of the internal-force list and degree of freedom, in
// node order then dof order: the dependent dofs whose constraint involves
// this dof's equation, each as (dof, internal node, constraint entry).
struct slave_list {
  int nvalues = 0;
  imat deps;  // (3, nvalues)
};
inline std::vector<slave_list> sl_chain;  // the chain from head to tail
inline rmat res;                          // (ndofn, nreql) gathered internal forces

// Restart section: nine records on unit 50 / 51.
void dump_outp();
void rest_outp();

// After a renumbering: translates the history node lists through the old
// labels (a node that is gone is dropped) and rebuilds the thickness arrays.
// After a node exchange (hist_renumbered set) the displacement,
// acceleration, velocity, internal-force and contact-force lists already hold
// the new numbers: they are left as they are, once.
void updlon_outp(const ivec& oldlb);
inline bool hist_renumbered = false;

// Sets thick_writ and smany from the thick solid sets (SOLAG, SSOLAG,
// SPRISM) and thick3d, and allocates
// (zeros) or releases the thickness arrays accordingly.
void thick_arrays();

void reset();  // start values (tests)

}  // namespace vosk::outp_db
