// What the heat-residual loop of a thermo-mechanical hexahedron set keeps
// between its calls: the elements by list position and the slots of their
// nodal heat flows, gathered by equation in a fixed order
// (lbst/rf_force_sums.h).
#pragma once

#include <vector>

#include "lbst/rf_force_sums.h"

namespace vosk {

template <class E>
struct heat_loop_work {
  std::vector<E*> pelems;  // the elements by list position (rebuilt when stale)
  nodal_slots<1> slots;    // eight a element, one per node, by temperature equation
};

}  // namespace vosk
