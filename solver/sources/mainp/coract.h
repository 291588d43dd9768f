// Position update and enforcement of the kinematic constraints.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// Moves every node by the increments of its translational degrees of
// freedom, turns the nodal systems of the nodes that carry one, then places
// the dependent, tied, hanging and sliding nodes from their masters.
//   lambd  multiplier of the prescribed values (the time increment)
//   fixvl  prescribed rates of the fixed and prescribed degrees of freedom:
//          fixvl[j-1] for j = 1 .. kinc_db::nvfix (column nvelr+1 of velor)
//   ddisp  increments of the equations
// A prescribed degree of freedom j moves by fixvl(j) * lambd, a dependent
// one by the factor-weighted increments of its masters, a degree of freedom
// without equation not at all. With start given (of coora's shape) each
// node's coordinates are copied there before it moves (the positions at the
// start of the step, in the same pass).
//
// alongside(b, e), when given, does further work of the nodes [b, e)
// (0-based) in the same runs, right after their translations: work that
// reads nothing the update of positions writes.
struct node_work {
  void (*run)(const void* self, long long b, long long e) = nullptr;
  const void* self = nullptr;
  void operator()(long long b, long long e) const { run(self, b, e); }
};
void coract(double lambd, const double* fixvl, const rvec& ddisp, rmat& coora, rmat& euler,
            rmat* start = nullptr, const node_work* alongside = nullptr);

}  // namespace vosk
