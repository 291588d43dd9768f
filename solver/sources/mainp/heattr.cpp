// A heat-transfer strategy: no time integration of the mechanics. After its
// cards are read the element sets compute their Gauss-point state once
// (task "GAUSSC"), the results of the end of the strategy are written and a
// restart dump is taken; the main program then goes on with the next
// strategy.
#include "mainp/heattr.h"

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/brontal.h"
#include "mainp/ctrl_db.h"
#include "mainp/dumpin.h"
#include "mainp/elemnt.h"
#include "mainp/outdyn.h"
#include "mainp/timing.h"
#include "mainp/wrtpos.h"
#include "mainp/wrtrpt.h"
#include "mainp/wrtst2_oif.h"

namespace vosk {

namespace {

constexpr int heattr_run_log = 55;

void heattr_both(std::string_view line) {
  fio::screen(line);
  if (fio::write_line(heattr_run_log, line) != 0) runen2("ERROR WHILE WRITING \"REP\" FILE.");
}

}  // namespace

void heattr(std::string& actio, int& istop, int ecdis, int& ircon) {
  const std::string stage = inttoch(ctrl_db::nstra, 0);
  timing(12, 1);
  data_inp(actio);
  wrtst2_oif::update_st2(0, stage, ctrl_db::text);

  timing(5, 1);
  bool first = true;
  elemnt(etask::GAUSSC, {.istop = &istop, .flag1 = &first});
  timing(5, 2);
  if (istop == 1) {
    // A distorted element: the run cannot go on.
    heattr_both(" PROGRAM STOPPED DUE TO A DETECTED ERROR");
    heattr_both("");
    heattr_both(" IN THE JACOBIAN CALCULATION. MAKE A GEOMETRY REVIEW !");
    runen3("HEATTR: ERROR IN THE JACOBIAN CALCULATION");
  }

  fio::screen("");
  fio::screen(std::string(18, ' ') + "*** HEAT TREATMENT COMPLETED ***");
  fio::screen("");

  timing(15, 1);
  wrtpos(0);
  outdyn(false, true, ecdis, istop, true, true);
  wrtrpt("DUMPIN");
  dumpin(ircon, true, false, false);
  timing(15, 2);

  wrtst2_oif::update_st2(1, stage, ctrl_db::text);
  timing(12, 2);
}

}  // namespace vosk
