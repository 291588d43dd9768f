// tlmass and texplit: the lumped heat capacities of a thermal strategy and
// the explicit heat step, with the heat step's restart record.
#include "therm/thermal.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/functs.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "therm/heat_db.h"
#include "therm/ift_db.h"

namespace vosk {

namespace {

constexpr int thermal_dump_unit = 50;
constexpr int thermal_rest_unit = 51;
constexpr int thermal_prescribed_base = -ift_db::max_fixed;  // codes below it are prescribed rows

// The capacity table as the elements assembled it, one row per node.
void tlmass_table(int ndoft, int npoin) {
  const int lures = lispa0::lures;
  wline(lures, "");
  wline(lures, "");
  wline(lures, "  Lumped Capacity  Matrix");
  wline(lures, ndoft == 1   ? " Node      T"
               : ndoft == 2 ? " Node      TI          TS"
                            : " Node      TN          TI          TS");
  const imat& iftmp = npo_db::iftmp;
  const rvec& tmass = npo_db::tmass;
  for (int n = 1; n <= npoin; ++n) {
    std::string line = fmt::I(npo_db::label(n), 5);
    for (int j = 1; j <= ndoft; ++j) {
      const int q = iftmp(j, n);
      line += fmt::E(q > 0 ? tmass(q) : 0.0, 12, 4);
    }
    wline(lures, line);
  }
}

// The current values of a table of sets (prescribed temperatures, heat
// inputs): rows 1 to nrow of column i hold set i's reference values, row
// nrow + 1 its factor, curves(i) its curve; column nset + 1 receives the sum
// over the sets of reference value x factor x curve at ttime, set after set.
void texplit_current(rmat& table, int nrow, int nset, const ivec& curves, double ttime) {
  double* current = table.ptr(1, nset + 1);
  std::fill(current, current + nrow, 0.0);
  for (int i = 1; i <= nset; ++i) {
    const double f = functs(curves(i), ttime) * table(nrow + 1, i);
    const double* ref = table.ptr(1, i);
    for (int r = 0; r < nrow; ++r) current[r] += ref[r] * f;
  }
}

// A temperature beyond this is no physical value in any unit: the heat
// step has diverged (or was given such a value).
constexpr double texplit_bound = 1.0e20;

// The temperatures of fixed and prescribed degrees; with thermal equations
// (heat) also the increments trate of the free ones. A temperature that is
// not finite or beyond the bound afterwards stops the run, naming the
// first such degree in node order, before any output of the step.
void texplit_impose(bool heat) {
  const int ndoft = ctrl_db::ndoft, npoin = ctrl_db::npoin, npret = ift_db::npret;
  const imat& iftmp = npo_db::iftmp;
  rmat& tempe = npo_db::tempe;
  const rvec& trate = npo_db::trate;
  int bad = 0;  // (n - 1) ndoft + j of the first degree out of bounds
  for (int n = 1; n <= npoin; ++n)
    for (int j = 1; j <= ndoft; ++j) {
      const int e = iftmp(j, n);
      double& t = tempe(j, n);
      if (e > 0) {
        if (heat) t += trate(e);
      } else if (e < thermal_prescribed_base) {
        t = ift_db::prtmp(thermal_prescribed_base - e, npret + 1);
      } else if (e < 0) {
        t = ift_db::fxtem(-e);
      }
      if (!(std::abs(t) <= texplit_bound) && bad == 0) bad = (n - 1) * ndoft + j;
    }
  if (bad == 0) return;
  const int n = (bad - 1) / ndoft + 1, j = (bad - 1) % ndoft + 1;
  std::string value = fmt::ES(tempe(j, n), 12, 4);
  value.erase(0, value.find_first_not_of(' '));
  runen3("TEXPLIT: AT STEP " + std::to_string(ctrl_db::istep) + " TEMPERATURE " + std::to_string(j) + " OF NODE " +
         std::to_string(npo_db::label(n)) + " IS " + value +
         ", NOT FINITE OR BEYOND 1.0E+20: THE HEAT STEP DIVERGES (CHECK TDTSCA, TDTUSE AND THE TEMPERATURES)");
}

}  // namespace

void tlmass() {
  using namespace ctrl_db;
  rvec& tmass = npo_db::tmass;
  tmass.fill(0.0);
  elemnt(etask::TLMASS);
  if (outp_db::iwrit == 1) tlmass_table(ndoft, npoin);

  if (!(tmscal > 0.0)) runen3("TLMASS: THE CAPACITY SCALING FACTOR TMSCAL MUST BE POSITIVE");
  for (double& c : tmass) c *= tmscal;

  // A degree released by the fixed list without a heat element on it, or a
  // node of elements without capacity, has an equation and nothing to
  // divide its heat by.
  if (neqt <= 0) return;
  const imat& iftmp = npo_db::iftmp;
  for (int n = 1; n <= npoin; ++n)
    for (int j = 1; j <= ndoft; ++j) {
      const int q = iftmp(j, n);
      if (q > 0 && !(tmass(q) > 0.0))
        runen3("TLMASS: TEMPERATURE " + std::to_string(j) + " OF NODE " + std::to_string(npo_db::label(n)) +
               " HAS AN EQUATION BUT NO POSITIVE HEAT CAPACITY");
    }
}

void texplit() {
  using namespace ctrl_db;
  const int npret = ift_db::npret, nprev = ift_db::nprev;

  // The prescribed values at the start-of-step time.
  if (npret > 0 && nprev > 0) texplit_current(ift_db::prtmp, nprev, npret, ift_db::lctmp, ttime);

  // dtemp holds the temperatures before the step until the end.
  rmat& tempe = npo_db::tempe;
  rmat& dtemp = npo_db::dtemp;
  for (int n = 1; n <= npoin; ++n)
    for (int j = 1; j <= ndoft; ++j) dtemp(j, n) = tempe(j, n);

  if (therm) {
    if (ttime == 0.0) thermal::tdtold = 0.0;
    const double dtm = 0.5 * (tdtime + thermal::tdtold);
    if (heat_db::ncsur > 0) tcsurf();

    rvec& trate = npo_db::trate;
    const rvec& tresi = npo_db::tresi;
    const rvec& tmass = npo_db::tmass;
    for (int q = 1; q <= neqt; ++q) trate(q) = -tresi(q);

    // The heat of the sets at this time onto the rate.
    if (nheat > 0) {
      texplit_current(npo_db::heati, neqt, nheat, npo_db::heata, ttime);
      const double* total = npo_db::heati.ptr(1, nheat + 1);
      for (int q = 1; q <= neqt; ++q) trate(q) += total[q - 1];
    }

    for (int q = 1; q <= neqt; ++q) trate(q) = trate(q) / tmass(q) * dtm;
    texplit_impose(true);
    thermal::tdtold = tdtime;
  } else {
    texplit_impose(false);
  }

  for (int n = 1; n <= npoin; ++n)
    for (int j = 1; j <= ndoft; ++j) dtemp(j, n) = tempe(j, n) - dtemp(j, n);
}

namespace thermal {

void dump_texplit() {
  fio::record r;
  wrec(thermal_dump_unit, r.r8(tdtold));
}

void rest_texplit() {
  fio::record_in r = rrec(thermal_rest_unit, "REST_TEXPLIT");
  const double t = r.length() == 8 ? r.r8() : -1.0;
  if (!(t >= 0.0) || t > 1.0e300) runen3("REST_TEXPLIT: DAMAGED HEAT-STEP DATA IN THE RESTART FILE");
  tdtold = t;
}

void reset() { tdtold = 0.0; }

}  // namespace thermal

}  // namespace vosk
