// Time functions: the value of a time curve, and the accelerogram of a base
// excitation.
#pragma once

namespace vosk {

// Value of curve iload (internal number in curv_db::curpa) at time ttime;
// 0 for curve 0, a negative time or a time outside the curve's interval.
double functs(int iload, double ttime);

// The accelerogram accer(1..nacce), sampled every afact from time 0,
// interpolated linearly at ttime (accer[k-1] is sample k); 0 at or before
// time 0 and after the last sample interval.
double functa(const double* accer, double afact, int nacce, double ttime);

}  // namespace vosk
