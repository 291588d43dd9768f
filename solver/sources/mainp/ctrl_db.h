// Control values of the model: dimensions and counts, the identity of the
// current strategy, time and time-step control, thermal control, contact
// bookkeeping, base excitation and the switches of the automatic features.
// Every subsystem reads them directly; the only behaviour of the module is
// its restart section (dump_ctrl / rest_ctrl), the first section of a dump.
//
// Texts hold their significant characters; their widths (ptype, ptold and
// subty 6, text 99, last_update 8) are those of the restart record.
#pragma once

#include <limits>
#include <string>

#include "auxil/farray.h"

namespace vosk::ctrl_db {

// ---- model dimensions and counts ----
inline int ndime = 0;  // space dimensions (2 or 3)
inline int ntype = 0;  // 2-D problem type: 1 plane stress, 2 plane strain, 3 axisymmetric
inline int neulr = 0;  // nodal local systems: 0 none, 1 (2-D angle), 9 (3-D matrix)
inline int ndofn = 0;  // mechanical degrees of freedom per node
inline int ndoft = 0;  // temperature degrees of freedom per node
inline int npoin = 0;  // nodes in the nodal database
inline int npoio = 0;  // nodes before the last renumbering (length of npo_db::oldlb)
inline int neq = 0;    // mechanical equations
inline int neqt = 0;   // temperature equations
inline int neqto = 0;  // carried in the restart record only; always 0
inline int nload = 0;  // load sets
inline int nheat = 0;  // heat-input entries
inline int memo = 0;   // size parameter of the integer work space of the equation numbering

// ---- strategy identity and step counters ----
inline int nstra = 1;                 // current strategy
inline std::string ptype = "EXPLCT";  // strategy type
inline std::string ptold;             // type of the previous strategy
inline std::string subty;             // subtype of a CUTMUL strategy
inline std::string text;              // title of the current strategy
inline bool eigen = false;            // IMPLEI: eigenvalue rather than springback data
inline int istep = 0;                 // global step counter
inline int istepstrategy = 0;         // step counter of the current strategy
inline int elapsed = 0;               // wall-clock seconds of the run
inline int elapstg = 0;               // wall-clock seconds of the current strategy
inline const std::string last_update = "20220110";  // compatibility stamp of the restart file

// ---- time and time-step control ----
inline double ttime = 0.0;   // current time
inline double begtm = 0.0;   // time at the start of the strategy
inline double endtm = 0.0;   // end time of the strategy
inline double dtime = 0.0;   // current time increment
inline double dtold = 0.0;   // previous time increment
inline double dtuser = 0.0;  // fixed increment given by the user; 0 automatic
inline double dtscal = 0.0;  // scale factor on the critical increment
inline int ncdlt = 0;        // steps between two computations of the critical increment
inline bool dtuser_capped = false;  // the last estimate found DTUSER above the scaled critical increment
inline double dtfirst = 0.0;  // the strategy's first step (scaled critical or DTUSER, before the end's shortening)
inline double dtminf = 1.0e-3;  // a step below dtminf * dtfirst stops the run as collapsed
inline double ebtol = 0.0;      // a larger energy balance error stops the run (0 never)
inline double vefac = 0.0;   // velocity smoothing factor
inline double mscal = 0.0;   // mass scaling factor
inline bool aemsc = true;    // mass scaling by reference element length
inline bool upd_aemsc = false;  // the nodal mass-scaling factors must be recomputed
inline double rleng = 0.0;   // reference side length of that mass scaling
inline bool rleng_derived = false;  // rleng was derived from the mesh, not given by RLENG
inline double rlengmininplane = 0.0;  // smallest in-plane element length
inline double rlengmaxinplane = 0.0;  // largest in-plane element length
inline double stgtm = 0.0;   // time label of the latest complete-result output
inline double oldtm = 0.0;   // time label of the complete-result output before it
inline double initialminthickness = std::numeric_limits<double>::max();  // smallest initial shell thickness
inline bool initial_displacements = false;  // initial displacements were given

// ---- thermal control ----
inline bool therm = false;   // coupled thermal analysis
inline bool itemp = false;   // nodal temperatures exist
inline double tdtime = 0.0;  // thermal time increment
inline double tdtuse = 0.0;  // fixed thermal increment; 0 automatic
inline double tdtsca = 0.0;  // scale factor on the critical thermal increment
inline double tmscal = 0.0;  // heat-capacity scaling factor
inline bool ascal = false;   // automatic capacity scaling
inline double tscal = 0.0;   // time scaling factor of thermal analyses
inline double tref = 0.0;    // reference temperature
inline double initmp = 0.0;  // initial temperature

// ---- contact bookkeeping (kinds 1 to 3 contact algorithms, 4 drawbeads, 5 contact 4) ----
inline ivec nconp = ivec(5);    // pairs of each contact kind
inline int numct = 0;           // contact kinds that have pairs
inline ivec ctype = ivec(5);    // codes of the kinds with pairs, ascending; unused entries 0
inline lvec cactive = lvec(5);  // kind k has pairs
inline int ndimc = 0;           // contact-force components per node
inline bool bottom = false;     // bottom surface coordinates of shells are kept
inline bool top = false;        // top surface coordinates of shells are kept
inline bool thick_sheet = false;    // a shell set with elements close to the sheet thickness
inline bool flag_autopnlt = false;  // automatic contact penalty
inline bool autocff = false;        // ACOFF switch, used by contact 4

// ---- base excitation (accelerogram) ----
inline double dtrec = 0.0;  // time increment of the accelerogram
inline int nacce = 0;       // accelerogram points
inline int ifixd = 0;       // direction of the excitation, 0 all
inline int ifunc = 0;       // 0 excitation active, any other value inactive
inline double tbega = 0.0;  // time at which the accelerogram starts
inline double a0 = 1.0;     // amplitude factor of the accelerogram
inline rvec xbase = rvec(3);  // base acceleration, velocity and displacement of the last step

// ---- explicit update ----
// Calls of explit in the process: every 20th re-assembles the loads and
// masses while moving constraints exist. Kept across stages and appended to
// the last record of the control section, so that a restarted run
// re-assembles at the same steps.
inline int jstep = 0;

// ---- automatic features ----
inline bool isactiveautorefinement = false;  // hexahedral auto-refinement is active
inline bool isrequiredrefinement = false;    // a refinement is requested now
inline bool echo_chnode = true;              // chnode warns about unknown labels

// The control section of a restart dump: ten records on unit 50, read back
// from unit 51. A dump of another stamp stops the run.
void dump_ctrl();
void rest_ctrl();

void reset();  // back to the start state (tests)

}  // namespace vosk::ctrl_db
