// The element that sets the critical step: the step routines of the
// families that find their smallest step element by element note its label
// here as they lower the step, so that a step that collapses can be traced
// to one element. The estimate runs one element type at a time (incdlt):
// it clears the note before each and reads it after.
#pragma once

namespace vosk::step_setter {

inline int element = 0;  // the label of the element of the smallest step so far (0: not known)

// Lowers deltc to dt where dt is smaller, noting label as the element that
// sets it.
inline void lower(double& deltc, double dt, int label) {
  if (dt < deltc) {
    deltc = dt;
    element = label;
  }
}

}  // namespace vosk::step_setter
