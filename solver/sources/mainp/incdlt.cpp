#include "mainp/incdlt.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/finite_state.h"
#include "mainp/lumass.h"
#include "mainp/npo_db.h"
#include "mainp/step_setter.h"

namespace vosk {

namespace {

constexpr int debug_file = 58;
constexpr int incdlt_run_log = 55;
constexpr double none = 1.0e30;  // no set lowered the increment

// The scaled increment, capped by the user's increment when one is given.
double scaled(double deltc, double scale, double user) {
  const double d = deltc * scale;
  return user == 0.0 ? d : std::min(d, user);
}

// DTUSER above the scaled critical increment is capped by it: the run log
// and the screen say so, with the ratio, when an estimate first finds it so
// (once a strategy while it stays so).
void warn_capped_dtuser(double scaled_critical) {
  using ctrl_db::dtuser;
  const bool capped = dtuser > 0.0 && scaled_critical < dtuser;
  if (capped && !ctrl_db::dtuser_capped) {
    std::string ratio = fmt::F(dtuser / scaled_critical, 10, 3);
    ratio.erase(0, ratio.find_first_not_of(' '));
    const std::string l = " WARNING: DTUSER =" + fmt::ES(dtuser, 11, 4) + " IS " + ratio +
                          " TIMES THE SCALED CRITICAL TIME STEP" + fmt::ES(scaled_critical, 11, 4) +
                          ": THE STEP IS CAPPED AT THE CRITICAL ONE";
    fio::screen(l);
    wline(incdlt_run_log, l);
  }
  ctrl_db::dtuser_capped = capped;
}

// The step of the strategy's first estimate is its reference; a later step
// below dtminf times it has collapsed (a mesh that flies apart or crushes
// shrinks its step without end), and the run stops naming the element type
// that sets it and, where its family's step routine notes it, the element.
void check_collapse(int min_type, int min_element) {
  using namespace ctrl_db;
  if (istepstrategy == 0 || !(dtfirst > 0.0)) {
    dtfirst = dtime;
    return;
  }
  if (dtminf > 0.0 && dtime < dtminf * dtfirst) {
    std::string who = "THE MODEL";
    if (min_type > 0)
      who = (min_element > 0 ? "ELEMENT " + std::to_string(min_element) + " OF THE " : "THE ") + esets_db::elty(min_type) +
            " ELEMENT SETS";
    std::string t = fmt::ES(ttime, 12, 4);
    t.erase(0, t.find_first_not_of(' '));
    runen3("INCDLT: THE TIME STEP HAS COLLAPSED TO" + fmt::ES(dtime, 11, 4) + ", BELOW DTMINF =" +
           fmt::ES(dtminf, 11, 4) + " TIMES THE FIRST STEP" + fmt::ES(dtfirst, 11, 4) + " OF THE STRATEGY, AT TIME " +
           t + ": THE STEP IS SET BY " + who + " (A MESH THAT BLOWS UP OR CRUSHES)");
  }
}

}  // namespace

void incdlt() {
  using namespace ctrl_db;
  double deltc = none;
  // The sets only raise the flag: cleared once here, it tells whether any
  // set raised a nodal mass-scaling factor.
  upd_aemsc = false;
  // One element type at a time, so that a step that is not finite can be
  // named: std::min drops a NaN, and a blown-up state would otherwise end
  // as a model with no step at all.
  int bad_type = 0, min_type = 0, min_element = 0;
  for (int k = 1; k <= esets_db::esets; ++k) {
    const int t = esets_db::eset(k);
    double d = none;
    step_setter::element = 0;
    elemnt_table::elem(t)(etask::INCDLT, {.deltc = &d});
    if (!std::isfinite(d) && bad_type == 0) bad_type = t;
    if (d < deltc) {
      deltc = d;
      min_type = t;
      min_element = step_setter::element;
    }
  }
  // A state that is not finite gives no step: name its first node.
  check_finite_state(ttime);
  if (bad_type != 0)
    runend("INCDLT: THE CRITICAL TIME STEP OF THE " + esets_db::elty(bad_type) +
           " ELEMENT SETS IS NOT FINITE, WHILE EVERY NODE IS");

  if (aemsc && upd_aemsc) {
    double fmax = -std::numeric_limits<double>::max();
    const double* f = npo_db::emsca.data();
    for (std::ptrdiff_t i = 0; i < npo_db::emsca.size(); ++i) fmax = std::max(fmax, f[i]);
    wline(debug_file, fmt::ld("INFO: aemsc at: istep=", istep, "   max fac= ", fmax));
    lumass(false);
  }

  wline(lispa0::lures, fmt::ld(" Critical Time Increment", deltc));
  dtime = scaled(deltc, dtscal, dtuser);
  warn_capped_dtuser(deltc * dtscal);
  check_collapse(min_type, min_element);

  // The last increments of a stage: n equal increments reach endtm when the
  // stage ends before the next estimate (ncdlt increments on) can shorten
  // them. n is the rest over the scaled increment rounded up, so that no
  // increment exceeds the scaled one: n <= ncdlt reaches endtm before the
  // next estimate; n = ncdlt + 1 leaves it one increment of the same size.
  // (A rest that fell within a third of an increment of an estimate's
  // window ended the stage that much short of endtm, and a rest rounded
  // down gave increments up to half as long again as the stable one.) A
  // stage already at or past its end time, or an increment that is not
  // positive, keeps the scaled increment: the end test of the step loop ends
  // such a stage without time running backwards.
  // The user's own increment (DTUSER below the scaled critical one) is kept
  // as given: the stage ends within a third of it, as a fixed increment does.
  if (ncdlt >= 10 && !(dtuser > 0.0 && !dtuser_capped)) {
    const double rest = endtm - ttime;
    if (rest > 0.0 && dtime > 0.0) {
      const double r = rest / dtime;
      if (r < double(ncdlt) + 1.0) dtime = rest / std::max(std::ceil(r * (1.0 - 1e-12)), 1.0);
    }
  }
  wline(lispa0::lures, fmt::ld(" Time Increment", dtime));

  const bool thermal_step = therm && thermal_increment();
  // A model whose sets give no increment (only rigid bodies, say) has no
  // time scale of its own: without DTUSER the stage would be crossed in one
  // increment of its whole duration, every contact missed.
  if (deltc >= none && dtuser == 0.0 && !thermal_step)
    runend("INCDLT: NO ELEMENT SET GIVES A CRITICAL TIME STEP: DTUSER IS NEEDED ON THE TIME CARD");
}

bool thermal_increment() {
  using namespace ctrl_db;
  double tdeltc = none;
  elemnt(etask::TINCDT, {.deltc = &tdeltc});
  tdtime = scaled(tdeltc, tdtsca, tdtuse);
  // Both analyses advance with the smaller of the two increments.
  if (tdtime > dtime)
    tdtime = dtime;
  else
    dtime = tdtime;
  return tdeltc < none || tdtuse != 0.0;
}

}  // namespace vosk
