// Structural usage check of NBST elements whose section is of section type
// 13: per step the ratio of the element's resultants to the capacities of
// its section, the largest ratio so far kept in the element with the time it
// was reached and the check that governed it.
//
// Everything here is called from inside the parallel element loop: it keeps
// no state (but for a failed history write, made after the loop by
// usage13_pending_stop) and writes only its arguments and the element's own
// history unit.
#pragma once

#include "auxil/fvec.h"

namespace vosk::ele13_db {

// The capacities of one section.
struct usage13_caps {
  int usagetype = 0;  // 0 no check; 1 to 4 the kind of check (3 the column check)
  double rn = 0.0;    // normal force
  double rm = 0.0;    // bending moment
  double rq = 0.0;    // transverse shear force
  double rnxy = 0.0;  // in-plane shear force
  double edge = 0.0;  // resultants per unit length to column totals
  int envelopid = 0;  // interaction envelope 1 to 3 of the column check
};

// Capacities of section index isec (the element's matno) of section type
// secty: a fixed table of 39 indices, used for section type 13 only; any
// other index or type has no check.
void setusageparameters(int isec, int secty, int& usagetype, double& rn, double& rm, double& rq, double& rnxy,
                        double& edge, int& envelopid);
usage13_caps usage13_capacities(int isec, int secty);

// Usage factor of a column under the normal force pload (positive in
// compression) and the bending moment mflec >= 0, on interaction envelope
// envelopeid (1, 2, anything else 3): the ratio of the load to the capacity
// along the ray through it; 0 when the ray meets no segment.
double usagecolumns(int envelopeid, double pload, double mflec);

// The step's usage values u1, u2 of an element from its resultants (local
// axes) and the update of its usage(2): usage(1) the largest factor so far,
// usage(2) the time it was reached plus 1000 times the governing check's
// code (1 to 8). u1 is tested first; a value equal to usage(1) changes
// nothing. Usage type 0 leaves u1 = u2 = 0 and usage unchanged.
void usage13_update(const usage13_caps& cap, double n11, double n22, double n12, double m11, double m22,
                    double q1, double q2, double ttime, double& u1, double& u2, fvec<double, 2>& usage);

// Whether element label is one of the usage-history elements of the run
// (outp_db::nprqu(1..nrequ)).
bool usage13_requested(int label);

// One history line (list-directed: ttime, u1, u2) of element label on unit
// 100000000 + label, the file {output base name}.usg{label} in the output
// folder, made anew at the first line of the run. A failed write stops the
// run through runen2; inside a parallel region the stop is recorded and
// made by usage13_pending_stop after the region.
void usage13_line(int label, double ttime, double u1, double u2);
void usage13_pending_stop();

}  // namespace vosk::ele13_db
