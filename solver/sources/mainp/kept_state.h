// The point states of an element set whose forces push them forward from
// the kept positions coorc to coora (SOLID, QUAD4), across the iterations
// of a pseudo-static step.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "auxil/farray.h"
#include "mainp/gvar_db.h"

namespace vosk {

// While evaluations of the forces store nothing (gvar_db::updiv false: the
// iterations of a pseudo-static step, which all start again from the
// step's kept positions coorc), the first keeps the states and every later
// one starts again from them, so that each adds the increment from coorc to
// the kept states only, not to those of the iteration before. An evaluation
// that stores goes on from the states of the last one (the accepted step's,
// coorc then being its positions, so that it adds nothing more) and ends
// the keeping. The explicit step stores in every evaluation and keeps
// nothing. The copy is made once a stage and is not dumped: a restarted
// stage keeps the dumped states at its first evaluation.
class kept_state {
 public:
  // Before an evaluation of the forces of the set whose states are a and,
  // when given, b.
  void before_evaluation(rmat& a, rmat* b = nullptr) {
    if (gvar_db::updiv) {
      kept_ = false;
      return;
    }
    const std::size_t na = a.allocated() ? std::size_t(a.size()) : 0;
    const std::size_t nb = b && b->allocated() ? std::size_t(b->size()) : 0;
    if (na + nb == 0) return;
    // The states of this evaluation are not stored: the driver commits them
    // with one more evaluation that stores.
    gvar_db::newiv = true;
    if (!kept_ || copy_.size() != na + nb) {
      copy_.resize(na + nb);
      std::copy(a.begin(), a.end(), copy_.begin());
      if (nb > 0) std::copy(b->begin(), b->end(), copy_.begin() + std::ptrdiff_t(na));
      kept_ = true;
      return;
    }
    std::copy(copy_.begin(), copy_.begin() + std::ptrdiff_t(na), a.begin());
    if (nb > 0) std::copy(copy_.begin() + std::ptrdiff_t(na), copy_.end(), b->begin());
  }

 private:
  std::vector<double> copy_;
  bool kept_ = false;
};

}  // namespace vosk
