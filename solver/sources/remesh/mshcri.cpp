// The per-step schedule of the remesh and refinement checks. The schedules
// of the MESHMO blocks are followed step by step (time and step intervals,
// time and displacement lists, the end of the strategy); the distortion check
// of a remesh set and the marking of a refinement set are not part of this
// program, so a check that falls due stops the run naming the set instead of
// letting it end normally without the mesh modification it asked for.
#include "remesh/mshcri.h"

#include <cmath>
#include <string>

#include "input/fmt.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "remesh/meshmo_db.h"

namespace vosk {

namespace {

using namespace meshmo_db;

// The periodic test: x lies within tol of a multiple of f past x0.
bool periodic(double x, double x0, double f, double tol) {
  const double r = (x - x0) - f * std::floor((x - x0) / f);
  return r < tol || r + tol > f;
}

[[noreturn]] void not_available(const char* what, const std::string& set) {
  runen3(std::string("MSHCRI: ") + what + " OF SET " + set + " IS DUE, BUT THIS PROGRAM DOES NOT DO IT");
}

}  // namespace

void dspval(int fpoin, double& tdisp, double& toler) {
  tdisp = 0.0;
  toler = 0.0;
  if (fpoin <= 10) runen3("DSPVAL: POINT or DOF for disp control refine don`t exist");
  const int n = chnode_quiet(fpoin / 10);
  if (n == 0) {
    const std::string line = " WARNING, don`t exist refinement control node:" + fmt::I(fpoin / 10, 8);
    fio::screen(line);
    wline(55, line);
    return;
  }
  const int d = fpoin % 10;
  tdisp = std::abs(npo_db::coora(d, n) - npo_db::coord(d, n));
  toler = 0.5 * std::abs(npo_db::coora(d, n) - npo_db::coorc(d, n));
}

void mshcri(int istep, double ttime, double dtime, bool& actmsh, bool& endmsh) {
  actmsh = false;
  endmsh = false;
  // Slightly more than half a step: a target is caught at one step when the
  // steps are uniform.
  const double toler = dtime * 1.0000000001 * 0.5;

  for (int i = 1; i <= r_nrfset; ++i) {
    r_z_actv = false;
    r_meshmo(i) = false;
    if (r_last) {
      r_last = false;
      continue;
    }
    r_last = (istep - r_s_star) % r_s_freq == 0;
    if (periodic(ttime, r_t_star, r_t_freq, toler)) r_last = true;
    for (int k = 1; k <= r_size; ++k)
      if (std::abs(ttime - r_times(k)) < toler) r_last = true;
    if (r_last) not_available("REMESHING", r_refset(i));
  }

  for (int i = 1; i <= f_nrfset; ++i) {
    f_meshmo(i) = false;
    f_criter(i) = 0;
    if (f_last(i)) {
      f_last(i) = false;
      continue;
    }
    double refval = ttime, tol = toler;
    if (f_refcon(i) == 2) dspval(f_point(i), refval, tol);
    for (int k = 1; k <= f_size(i); ++k)
      if (std::abs(refval - f_times(k, i)) < tol) f_last(i) = true;
    if (f_t_freq(i) < huge_value && periodic(refval, f_t_star(i), f_t_freq(i), tol)) f_last(i) = true;
    if (f_t_ends_n(i) > 0 && std::abs(refval - f_t_ends(i)) < tol) f_last(i) = true;
    if ((istep - f_s_star) % f_s_freq(i) == 0) f_last(i) = true;
    if (f_last(i)) not_available("REFINEMENT", f_refset(i));
  }
}

}  // namespace vosk
