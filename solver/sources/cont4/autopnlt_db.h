// The automatic-penalty state of a contact-4 pair. A new pair starts with
// every field at 0.
#pragma once

namespace vosk {

struct autopnlt_ {
  double gmax = 0.0;            // most negative gap of the pair in the current step
  double gincralpha = 0.0;      // increment scale
  double alpha = 0.0;           // current penalty factor
  double amin = 0.0;            // lower bound and start value of alpha
  double amax = 0.0;            // upper bound of alpha
  double previousmaxgap = 0.0;  // largest gap of the previous update
  double slope_factor = 0.0;
};

}  // namespace vosk
