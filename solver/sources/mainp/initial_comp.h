// The preliminary computations of an explicit strategy, in their fixed
// order: equation numbering, initial Gauss-point values, lumped masses, load
// vectors, heat capacities and heat initialisation, the internal forces of
// the initial state, the tool automation (automatic tool normals, then
// automatic tool closing), the initial heat residual, the contact
// initialisation and the refinement domains of a new strategy, and the
// nodal thickness arrays of the output. A data-check run computes no forces,
// moves no tools and initialises no contact.
//
// Two errors of the element sets end the run: a failed Jacobian of the
// initial geometry (istop 1 after the Gauss-point values) and a divergence
// of the stress return in the initial internal forces (istop 1 after them).
#pragma once

#include <string>
#include <string_view>

namespace vosk {

void initial_comp(std::string& actio, int& istop);

// When set, initial_comp calls it with the name of each routine it is about
// to call (tests).
inline void (*initial_comp_trace)(std::string_view callee) = nullptr;

}  // namespace vosk
