#include "mainp/dynamic.h"

#include "autoRefinement/mautorefinement.h"
#include "auxil/loop_threads.h"
#include "input/fio.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "loads/loa_db.h"
#include "loads/loadfl.h"
#include "mainp/byebye.h"
#include "mainp/contac.h"
#include "mainp/ctrl_db.h"
#include "mainp/dumpin.h"
#include "mainp/ebal_db.h"
#include "mainp/elemnt.h"
#include "mainp/explit.h"
#include "mainp/incdlt.h"
#include "mainp/npo_db.h"
#include "mainp/outdyn.h"
#include "mainp/outp_db.h"
#include "mainp/screen.h"
#include "mainp/surface.h"
#include "mainp/timing.h"
#include "mainp/wrtrpt.h"
#include "remesh/mshcri.h"
#include "tester/tester_db.h"
#include "therm/thermal.h"

namespace vosk {

namespace {

constexpr int dynamic_run_log = 55;

// A refinement asked for at the first step of a strategy: the next call
// (after the refinement) takes a new reference for the progress estimate.
bool autorefinementfirststepstrategy = false;

void trace(std::string_view callee) {
  if (dynamic_trace) dynamic_trace(callee);
}

// The divergence message, on the screen and in the run log.
void divergence_message() {
  const std::string lines[] = {"", std::string(12, ' ') + " DIVERGENCE IN THE RETURN ALGORITHM : " + "PROGRAM STOPPED",
                               std::string(17, ' ') + " FINAL GEOMETRY " + "SAVED FOR POSTPROCESSING!"};
  for (const std::string& l : lines) {
    fio::screen(l);
    if (fio::write_line(dynamic_run_log, l) != 0) runen2("ERROR WHILE WRITING \"DEB\" FILE.");
  }
}

}  // namespace

void reset_dynamic() { autorefinementfirststepstrategy = false; }

void dynamic(std::string& actio, int& ircon, int nrest, int kstep, int& istop, int ecdis, bool& actmsh, bool& endmsh) {
  using namespace ctrl_db;
  auto& refinement = mautorefinement::autorefinement;

  // The progress estimate takes its reference at the first step of a
  // strategy and at the first step after a restart: the steps and the clock
  // of the dumped run before the restart are not this run's.
  const bool restarted = trim(actio) == "RESTAR";
  bool tflag = false;
  if (istepstrategy == 0 || restarted) {
    tflag = true;
  } else if (autorefinementfirststepstrategy) {
    tflag = true;
    autorefinementfirststepstrategy = false;
  }
  trace("screen");
  screen(istep, dtime, ttime, outp_db::cpui, endtm, tflag);

  int ncheck = 0;
  refinement.getvalue(ncheck, "numberOfStepToCheckForRefinement");
  bool first = true;  // the update's first step of this call
  // A new strategy or a continuation after a mesh change recomputes the
  // increment at its first step, and so does the first step of every
  // strategy: the last increments of the previous one were stretched or
  // shortened to end it exactly at its end time, which must not carry over
  // into the next strategy. A restart inside a strategy goes on with the
  // increment of the dump and recomputes it on the schedule of the
  // uninterrupted run (every ncdlt steps of the run's step count), so that
  // it continues with the same time sequence.
  bool fresh = (trim(actio) != "NSTRA0" && !restarted) || istepstrategy == 0;
  bool endst = false;
  // The energy balance starts with the strategy, or goes on from where it
  // stands after a restart or a mesh change.
  if (istepstrategy == 0)
    ebal_db::begin(true);
  else if (restarted)
    ebal_db::resume();
  else if (fresh)
    ebal_db::begin(false);

  do {
    // Critical time increment.
    timing(17, 1);
    if (ncdlt >= 1 && (istep % ncdlt == 0 || fresh)) {
      trace("incdlt");
      incdlt();
    } else if (ncdlt < 1 && therm && fresh) {
      // The user's fixed increment is kept, but the heat step needs its
      // own (without it the temperatures would never change).
      trace("thermal_increment");
      thermal_increment();
    }
    timing(17, 2);
    // An increment that is not positive would never reach the end time.
    if (!(dtime > 0.0)) runen3("DYNAMIC: THE TIME INCREMENT IS NOT POSITIVE (CHECK DTUSER AND NCDLT)");

    ++istep;
    ++istepstrategy;
    if (istepstrategy == 50) {
      trace("screen");
      screen(istep, dtime, ttime, outp_db::cpui, endtm, tflag);
    }
    if (kstep > 0 && istep % kstep == 0) {
      trace("screen");
      screen(istep, dtime, ttime, outp_db::cpui, endtm, tflag);
    }

    trace("surface UPDATE_DOMAINS_AUTOREFINEMENT");
    surface(stask::UPDATE_DOMAINS_AUTOREFINEMENT, outp_db::iwrit);

    timing(16, 1);
    if (numct > 0) {
      zero_in_update_blocks(npo_db::fcont.data(), npo_db::fcont.size());
      trace("contac FORCES");
      contac(ctask::FORCES, outp_db::iwrit,
             {.dtcal = &dtime,
              .ttime = &ttime,
              .toutd = &outp_db::toutd,
              .neq = &neq,
              .velnp = npo_db::velnp.allocated() ? &npo_db::velnp : nullptr});
    }
    timing(16, 2);

    timing(13, 1);
    const double tend = ttime + dtime;  // the loads of the end of the step
    if (loa_db::ifloa > 0 || loa_db::icloa > 0) ebal_db::follower_loads_before();
    if (loa_db::ifloa > 0) {
      trace("loadfl");
      loadfl(tend, istop);
    }
    if (loa_db::icloa > 0) {
      trace("loadce");
      loadce(tend, istop);
    }
    trace("explit");
    explit(first);
    if (itemp) {
      trace("texplit");
      texplit();
    }
    // The stage ends when endtm is reached within a third of the increment;
    // incdlt shortens the last increments so that this happens at endtm.
    ttime += dtime;
    endst = endtm <= ttime + dtime / 3.0;
    timing(13, 2);

    timing(14, 1);
    zero_in_update_blocks(npo_db::resid.data(), npo_db::resid.size());
    trace("elemnt RESVPL");
    elemnt(etask::RESVPL, {.deltc = &dtime, .ttime = &ttime, .istop = &istop});
    if (therm) {
      npo_db::tresi.fill(0.0);
      trace("elemnt TRESID");
      elemnt(etask::TRESID, {.deltc = &dtime, .ttime = &ttime, .istop = &istop});
    }
    timing(14, 2);
    if (istop == 0) ebal_db::after_forces();

    timing(15, 1);
    if (istop == 1) {
      // Divergence of the stress return: the final results, then the end.
      trace("outdyn");
      outdyn(false, true, ecdis, istop, true);
      divergence_message();
      timing(15, 2);
      return;
    }

    trace("mshcri");
    mshcri(istep, ttime, dtime, actmsh, endmsh);

    if (refinement.isactive() && refinement.isrequiredcheck()) {
      if (istepstrategy == 1) {
        if (!endst) {
          actmsh = refinement.check();
          if (actmsh) autorefinementfirststepstrategy = true;
        }
      } else if (ncheck > 0 && istep % ncheck == 0 && !endst) {
        actmsh = refinement.check();
      }
    }
    if (actmsh || endmsh) endst = true;

    if (endst && tester_db::gettesterstatus()) {
      const int unit = tester_db::gettesterwriteunit();
      trace("tester_db::gentesterfile");
      c_input::openfi(unit);
      tester_db::gentesterfile();
      fio::close(unit);
    }

    // A pending mesh change suppresses the forced output of the stage's
    // end, unless the stage has written nothing yet (remeshed before its
    // first output time): then its files get its mesh and this step, so
    // that every mesh of the run is in the results.
    const bool foutp = (endst || istop != 0) && (!actmsh || !outp_db::isdumpedmesh);
    trace("outdyn");
    outdyn(false, foutp, ecdis, istop, endst);
    // The stage after the mesh change begins later, on the new mesh: its
    // first due output is not the one just written.
    if (foutp && actmsh) outp_db::lastst = false;

    bool actrst = false;
    if (nrest > 0)
      timerst(false, nrest, actrst);
    else if (nrest < 0)
      actrst = istep % nrest == 0;

    if ((actrst || endst || istop != 0) && !actmsh) {
      trace("wrtrpt DUMPIN");
      wrtrpt("DUMPIN");
      trace("dumpin");
      dumpin(ircon, endst, actmsh, endmsh);
      if (endst && nrest > 0) timerst(true, nrest, actrst);
    }
    timing(15, 2);

    // After the first step the strategy goes on as one under way.
    fresh = false;
    if (trim(actio) != "NSTRA0") actio = "NSTRA0";
  } while (!endst && istop == 0);
  if (endst && istop == 0 && !actmsh) ebal_db::write_summary();
}

}  // namespace vosk
