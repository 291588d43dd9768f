// Coulomb friction of a slave node over a master triangle with the memory of
// its stick point, shared by contacts 3 and 4.
//
// The friction record of a slave node, in its pair's per-node columns:
//   stick   issdb(2)   triangle of the stick point, 0 none;
//   so, to  rssdb(1:2) the stick point: area coordinates of vertices 2 and 3
//                      of that triangle;
//   state   issdb(3)   2 sliding, 1 sticking, while the node touches the tool;
//                      0, -1, -2, ... once it has left it, one less for each
//                      step away (contact 3 also paces its search by it).
// A node that leaves the tool keeps its stick point over keep_steps steps
// away, so that a node chattering over a faceted radius comes back onto the
// tool still sliding, with its whole friction, instead of building it up
// from nothing again at every touch. After keep_steps the stick point is
// forgotten (stick 0) and the next touch is a first contact.
#pragma once

#include <algorithm>

#include "auxil/farray.h"

namespace vosk::friction_memory {

inline constexpr int keep_steps = 10;

// One step away from the tool.
inline void away(int& state, int& stick) {
  state = std::min(state, 1) - 1;
  if (state < -keep_steps) stick = 0;
}

// A node that touches the tool with a state of 0 or less comes back to it
// when its stick point is still kept; otherwise it touches it first.
inline bool comes_back(int state, int stick) { return state <= 0 && stick > 0 && state >= -keep_steps; }

// The friction coefficient of the step: static while sticking, kinetic while
// sliding; a node that comes back slides on (kinetic); a first contact takes
// the static coefficient and becomes sticking when the step commits, else
// the kinetic one. A stick point older than the memory is forgotten here.
inline double coefficient(int& state, int& stick, double mus, double muk, bool commit) {
  if (state == 1) return mus;
  if (state >= 2) return muk;
  if (state < -keep_steps) stick = 0;
  if (stick > 0) return muk;
  if (commit) {
    state = 1;
    return mus;
  }
  return muk;
}

// The friction of one step.
struct slip_result {
  double ft = 0.0;                   // friction force, before the stiffness factor
  double slip = 0.0;                 // slip beyond the elastic range (frictional work's)
  double dir[3] = {0.0, 0.0, 0.0};   // unit slip direction (zero for no slip)
};

// The node at area coordinates (s, t) of triangle seg of lcseg (nodes at x)
// against its stick point (so, to) on triangle stick (> 0): the slip from the
// stick point (in the plane of seg when the stick point lies on another
// triangle), the elastic force kt |slip| up to the limit mun. Sliding moves
// the stick point to mun / kt behind the node; when commit, the stick point
// (in seg's coordinates when it was on another triangle) and the state (1
// sticking, 2 sliding) are written; the caller then makes seg the stick
// triangle. With tvisco > 0 a tangential damping of the slip rate (lastslip,
// the slip of the previous step, updated) adds to the trial force, and on
// the stick point's own triangle to the limit too, so that it never turns
// sticking into sliding on its own.
slip_result stick_slip(const rmat& x, const imat& lcseg, int seg, double s, double t, int stick, double& so,
                       double& to, int& state, double kt, double mun, bool commit, double tvisco = 0.0,
                       double* lastslip = nullptr);

}  // namespace vosk::friction_memory
