// The per-step schedule of the remesh and refinement checks. The schedules
// of the MESHMO blocks are followed step by step (time and step intervals,
// time and displacement lists, the end of the strategy). A remesh set whose
// check falls due is flagged outright (no distortion criterion) or by the
// distortion task of its element family. A refinement set whose check falls
// due has its triangles marked by the criterion of the test that fired, and
// is flagged when the division would change its triangle count.
#include "remesh/mshcri.h"

#include <cmath>
#include <string>

#include "input/fmt.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "remesh/meshmo_db.h"
#include "remesh/shl3dis.h"

namespace vosk {

namespace {

using namespace meshmo_db;

// The periodic test: x lies within tol of a multiple of f past x0.
bool periodic(double x, double x0, double f, double tol) {
  const double r = (x - x0) - f * std::floor((x - x0) / f);
  return r < tol || r + tol > f;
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
  // A check that falls due at the strategy's last step (the end is reached
  // within a third of the step, as the step loop has it) stops no stage:
  // the stage that would follow the mesh change would be a sliver of a step
  // (and the contact penalties, which grow as the inverse square of the
  // step, would blow it up). A change at the end of a strategy is what
  // ENDSTG asks for.
  const bool at_end = ctrl_db::endtm <= ttime + dtime / 3.0 && ttime <= ctrl_db::endtm + toler;

  // Each set keeps its own skip flag: a set checked at a firing step is
  // skipped at the next step, whatever the other sets did.
  for (int i = 1; i <= r_nrfset; ++i) {
    r_z_actv = false;
    r_meshmo(i) = false;
    if (r_last(i)) {
      r_last(i) = false;
      continue;
    }
    bool due = (istep - r_s_star) % r_s_freq == 0;
    if (periodic(ttime, r_t_star, r_t_freq, toler)) due = true;
    for (int k = 1; k <= r_size; ++k)
      if (std::abs(ttime - r_times(k)) < toler) due = true;
    r_last(i) = due;
    if (!due || at_end) continue;
    if (r_crit == 0) {
      r_meshmo(i) = true;
    } else {
      bool found = false;
      elemnt(etask::ELMDIS, {.name = r_refset(i), .flag2 = &found});
      r_meshmo(i) = r_z_actv;
    }
  }

  // Each refinement set has its own schedule; the tests run in the order
  // list, frequency, end of strategy, step, and the last that fires gives the
  // criterion and its parameter.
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
      if (std::abs(refval - f_times(k, i)) < tol) {
        f_last(i) = true;
        f_criter(i) = f_times_c(k, i);
        f_error(i) = f_times_e(k, i);
      }
    if (f_t_freq(i) < huge_value && periodic(refval, f_t_star(i), f_t_freq(i), tol)) {
      f_last(i) = true;
      f_criter(i) = f_t_freq_c(i);
      f_error(i) = f_t_freq_e(i);
    }
    if (f_t_ends_n(i) > 0 && std::abs(refval - f_t_ends(i)) < tol) {
      f_last(i) = true;
      f_criter(i) = f_t_freq_c(i);
      f_error(i) = f_t_freq_e(i);
      endmsh = true;
    }
    if ((istep - f_s_star) % f_s_freq(i) == 0) {
      f_last(i) = true;
      f_criter(i) = f_s_freq_c(i);
      f_error(i) = f_s_freq_e(i);
    }
    if (f_last(i) && (!at_end || endmsh)) {
      bool actref = false;
      shl3dis(f_refset(i), f_criter(i), f_error(i), actref, nullptr, i);
      f_meshmo(i) = actref;
    }
  }

  if (endmsh) return;
  for (int i = 1; i <= r_nrfset; ++i) actmsh = actmsh || r_meshmo(i);
  for (int i = 1; i <= f_nrfset; ++i) actmsh = actmsh || f_meshmo(i);
}

}  // namespace vosk
