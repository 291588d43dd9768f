#include "mainp/brontal.h"

#include <algorithm>
#include <string>

#include "autoRefinement/mautorefinement.h"
#include "cuttin/cuttin.h"
#include "input/c_input.h"
#include "input/c_input_files.h"
#include "input/del_old_files.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "loads/loadpl.h"
#include "mainp/beginp.h"
#include "mainp/byebye.h"
#include "mainp/conini.h"
#include "mainp/contol.h"
#include "mainp/control_impl.h"
#include "mainp/ctrl_db.h"
#include "mainp/damp_db.h"
#include "mainp/dynamic.h"
#include "mainp/export_db.h"
#include "mainp/gvar_db.h"
#include "mainp/heattr.h"
#include "mainp/histor.h"
#include "mainp/initial_comp.h"
#include "mainp/inpdat.h"
#include "mainp/intime.h"
#include "mainp/modcur.h"
#include "mainp/npo_db.h"
#include "mainp/outdyn.h"
#include "mainp/outp_db.h"
#include "mainp/incdlt.h"
#include "mainp/pstatic.h"
#include "mainp/restar.h"
#include "mainp/timing.h"
#include "mainp/trarot.h"
#include "mainp/wrtpos.h"
#include "mainp/wrtrpt.h"
#include "mainp/wrtst2_oif.h"
#include "outputVariables/moutputvariables.h"
#include "remesh/meshmo_db.h"
#include "remesh/refine.h"
#include "remesh/remesh.h"
#include "therm/heatpl.h"
#include "varlo/varlo.h"

namespace vosk::brontal {

namespace {

constexpr procedures own = {
    .restar = &vosk::restar,
    .initial_comp = &vosk::initial_comp,
    .dynamic = &vosk::dynamic,
    .pstatic = &vosk::pstatic,
    .heattr = &vosk::heattr,
    .control_impl = &vosk::control_impl,
    .cuttin = &vosk::cuttin,
    .trarot = &vosk::trarot,
};

}  // namespace

procedures procs = own;

void reset() {
  actio = "NEW";
  ircon = 0;
  nrest = 0;
  kstep = 1250;
  istop = 0;
  ecdis = 0;
  actmsh = false;
  endmsh = false;
  actrst = false;
  spfile = false;
  procs = own;
}

}  // namespace vosk::brontal

namespace vosk {

namespace {

constexpr int run_log = 55;
const char* const rep_failed = "ERROR WHILE WRITING \"REP\" FILE.";
const char* const deb_failed = "ERROR WHILE WRITING \"DEB\" FILE.";
const char* const rsn_failed = "ERROR WHILE WRITING \"RSN\" FILE.";

std::string blanks(int n) { return std::string(std::size_t(n), ' '); }
std::string num(int n) { return inttoch(n, 0); }

void to_log(std::string_view line, const char* failed = rep_failed) {
  if (fio::write_line(run_log, line) != 0) runen2(failed);
}

// A line to the screen and to the run log.
void both(std::string_view line, const char* failed = rep_failed) {
  fio::screen(line);
  to_log(line, failed);
}

// A message framed by empty lines, to the screen and (with log) the run log.
void framed(int before, std::string_view text, bool log = true) {
  for (int i = 0; i < before; ++i) log ? both("") : fio::screen("");
  log ? both(text) : fio::screen(text);
  log ? both("") : fio::screen("");
}

bool any_set(const lvec& requests) {
  if (!requests.allocated()) return false;
  for (std::ptrdiff_t i = 1; i <= requests.size(); ++i)
    if (requests(i)) return true;
  return false;
}

// A line of the launcher's info file, while the launcher runs and the file
// is open.
void launcher_line(const std::string& line) {
  const int u = varlo::getunitvarloinfofile();
  if (varlo::getvarlostatus() && fio::is_open(u)) wline(u, line);
}

void begin_strategy_line() {
  launcher_line(blanks(4) + "Begin strategy " + num(ctrl_db::nstra) + ": " + std::string(trim(ctrl_db::text)));
}

void dump_output_variables() {
  if (moutputvariables::isactive_outputvariables()) moutputvariables::dumpvariables_outputvariables();
}

// The stage base name of the strategy and its two parts: the project (up to
// ".@") and the stage (from ".@").
void stage_names() {
  defnam(name_db::output, ctrl_db::nstra);
  const int lrn = c_input::lfile(name_db::output);
  name_db::rsfprj = name_db::output.substr(0, std::size_t(lrn));
  name_db::rsfstg = std::string(trim(name_db::output.substr(std::size_t(lrn))));
}

// "***  END OF STAGE n: " and the title with all the characters of its field.
void end_of_stage_line() {
  both(blanks(5) + "***  END OF STAGE " + num(ctrl_db::nstra) + ": " + pad(ctrl_db::text, 99));
  both("");
}

void stage_completed() { wrtst2_oif::update_st2(1, num(ctrl_db::nstra), ctrl_db::text); }

// A multiple-trimming strategy reads no cards of its own: its cards are
// passed over up to the next NEW_STRATEGY or END_DATA card, which is handed
// back, so that the rest of the data file runs.
void skip_strategy_cards() {
  for (;;) {
    c_input::listen("BRONTA");
    if (c_input::exists("NEWSTR") || c_input::exists("ENDDAT") || c_input::exists("ENDOFD")) {
      c_input::backs = true;
      return;
    }
    c_input::pass_over();
  }
}

// One pass of an explicit strategy (its cards, preliminary computations and
// time integration). Returns false in a data-check run, whose pass ends
// without the stop test.
bool explicit_pass() {
  using namespace brontal;
  begin_strategy_line();
  const std::string_view ptold = trim(ctrl_db::ptold);
  if (ptold == "CUTTIN" || ptold == "CUTMUL") actio = "NSTRA2";

  if (actio == "NEW" || actio == "NSTRA0" || actio == "NSTRA2") {
    data_inp(actio);
    wrtst2_oif::update_st2(0, num(ctrl_db::nstra), ctrl_db::text);
  } else if (actio == "MESHMO") {
    timing(11, 1);
    if (any_set(meshmo_db::r_meshmo)) remesh(num(meshmo_db::ntrmstra));
    if (any_set(meshmo_db::f_meshmo)) refine(num(meshmo_db::ntrfstra));
    mautorefinement::autorefinement.refine(istop);
    actio = "NSTRA2";
    timing(11, 2);
  }

  timing(1, 1);
  if (actio != "RESTAR") {
    both("");
    both(blanks(10) + "*** BEGIN OF Preliminary calculations ***");
    procs.initial_comp(actio, istop);
    both(blanks(10) + "*** END OF Preliminary calculations ***");
    both("");
  }
  timing(1, 2);

  if (gvar_db::actchk) {
    // What the first step would stop for on the data alone.
    if (gvar_db::static_)
      pstatic_data_check();
    else
      incdlt();
    ctrl_db::ttime = ctrl_db::endtm;
    actio = "NSTRA0";
    wrtrpt("ENDSTR", wrtrpt_args{.blflg = true});
    end_of_stage_line();
    stage_completed();
    return false;
  }

  framed(1, blanks(23) + "*** TIME INTEGRATION STARTED ***");

  // The control degree of freedom: a node label times 10 plus a direction
  // becomes the internal node number times 10 plus the direction.
  const int ncdis = outp_db::ncdis;
  ecdis = ncdis > 10 ? chnode(ncdis / 10) * 10 + ncdis % 10 : ncdis;

  if (actio != "RESTAR" && name_db::isnewstrategy) {
    timing(15, 1);
    outdyn(true, actmsh, ecdis, istop, false);
    timing(15, 2);
  }

  if (gvar_db::static_)
    procs.pstatic(ircon, nrest, istop, actio, ecdis);
  else
    procs.dynamic(actio, ircon, nrest, kstep, istop, ecdis, actmsh, endmsh);

  const std::string b5 = blanks(5);
  if (actmsh) {
    // The strategy is interrupted for a mesh modification.
    // Each request array on its own: a model may hold refinement sets only.
    if (any_set(meshmo_db::r_meshmo)) {
      fio::screen(b5 + "***  START OF REMESH NUMBER " + num(meshmo_db::ntrmstra));
      to_log(b5 + "***  REMESH NUMBER " + num(meshmo_db::ntrmstra));
    }
    // The refinement is counted when its stage begins: announced with the
    // number it will end with.
    if (any_set(meshmo_db::f_meshmo)) {
      fio::screen(b5 + "***  START OF REFINEMENT NUMBER " + num(meshmo_db::ntrfstra + 1));
      to_log(b5 + "***  REFINEMENT NUMBER " + num(meshmo_db::ntrfstra + 1));
    }
    fio::screen("");
    fio::screen(b5 + "***  START OF AUTOREFINEMENT");
    to_log("");
    to_log(b5 + "***  START OF AUTOREFINEMENT ");
  } else {
    dump_output_variables();
    wrtrpt("ENDSTR");
    end_of_stage_line();
    stage_completed();
    if (export_db::neset > 0) export_db::export_();
    if (endmsh) {
      if (any_set(meshmo_db::f_meshmo)) {
        fio::screen(b5 + "***  START OF END STRATEGY REFINEMENT  ***");
        to_log(b5 + "***  END STRATEGY REFINEMENT  ***");
      }
      fio::screen("");
      fio::screen(b5 + "***  END OF AUTOREFINEMENT");
      to_log("");
      to_log(b5 + "*** END OF AUTOREFINEMENT ");
    }
  }
  return true;
}

}  // namespace

void newprb() {
  name_db::isnewstrategy = true;
  ctrl_db::ptype = "EXPLCT";
  stage_names();
  c_input::rdtitle(ctrl_db::ptype, ctrl_db::nstra, ctrl_db::text);
  if (!gvar_db::actchk) c_input::del_old_files(2);
}

void newstr(std::string& actio) {
  if (actio != "MESHMO") {
    c_input::listen("NEWSTR");
    if (!c_input::exists("NEWSTR")) actio = "STOP";
    const bool end_data = c_input::exists("ENDDAT") || c_input::exists("ENDOFD");
    // The last card: a word of it that nobody takes stops here.
    if (actio == "STOP") c_input::leave_card();
    if (end_data) {
      if (gvar_db::actchk)
        framed(1, "*** INPUT DATA FILE CHECKED: OK. --> Calculations may be launched.");
      else
        framed(1, blanks(23) + "*** END OF NUMERICAL SIMULATION ***");
    }
  }
  if (actio == "STOP") return;

  // The strategy type: the first of the words present, in this order.
  std::string& ptype = ctrl_db::ptype;
  if (c_input::exists("IMPLSP")) {
    ptype = "IMPLSP";
  } else if (c_input::exists("IMPLEI")) {
    ptype = "IMPLEI";
    ctrl_db::eigen = true;
  } else if (c_input::exists("HEATTR")) {
    ptype = "HEATRE";
  } else if (c_input::exists("CUTTIN")) {
    ptype = "CUTTIN";
  } else if (c_input::exists("CUTMUL")) {
    ptype = "CUTMUL";
    ctrl_db::subty = c_input::exists("PLUSRE") ? "PLUSRE" : c_input::exists("ONLYRE") ? "ONLYRE" : "ONLYCU";
  } else if (c_input::exists("POSITI")) {
    ptype = "TRAROT";
    fio::screen("");
    framed(1, blanks(13) + "*** MOVING NODES AND INITIALIZING NEW STAGE ANALYSIS ***", false);
  } else if (actio == "MESHMO") {
    framed(1, blanks(13) + "*** MODIFYING MESH AND INITIALIZING NEW STAGE ANALYSIS ***", false);
  } else {
    ptype = "EXPLCT";
    fio::screen("");
    framed(1, blanks(19) + "*** INITIALIZING NEW STAGE ANALYSIS ***", false);
  }

  auto& ar = mautorefinement::autorefinement;
  if (actio == "MESHMO") {
    // The same strategy goes on after its mesh modification.
    name_db::isnewstrategy = false;
    if (any_set(meshmo_db::r_meshmo)) {
      ++meshmo_db::nrmstra;
      ++meshmo_db::ntrmstra;
    }
    if (any_set(meshmo_db::f_meshmo)) {
      ++meshmo_db::nrfstra;
      ++meshmo_db::ntrfstra;
    }
    if (ar.isactive() && ar.isrequired()) {
      int n = 0;
      ar.getvalue(n, "numberOfRefinementInStrategy");
      ar.setvalue(n + 1, "numberOfRefinementInStrategy");
    }
  } else {
    name_db::isnewstrategy = true;
    ++ctrl_db::nstra;
    meshmo_db::nrmstra = 0;
    meshmo_db::nrfstra = 0;
    ctrl_db::istepstrategy = 0;
    if (ar.isactive()) ar.setvalue(0, "numberOfRefinementInStrategy");
    c_input::rdtitle(ptype, ctrl_db::nstra, ctrl_db::text);
  }
  outp_db::isdumpedmesh = false;
  stage_names();
  if (!gvar_db::actchk) c_input::del_old_files(2);
}

void data_inp(std::string& actio) {
  timing(3, 1);
  contol(actio);
  timing(3, 2);

  wrtrpt("STRSTR", wrtrpt_args{.text = ctrl_db::text, .blflg = gvar_db::actchk});
  both("", deb_failed);
  both(blanks(5) + "***  BEGIN STAGE " + num(ctrl_db::nstra) + ": " + std::string(trim(ctrl_db::text)), deb_failed);
  both("", deb_failed);

  timing(6, 1);
  inpdat(actio);
  timing(6, 2);

  timing(7, 1);
  histor();
  damp_db::rddamp(outp_db::iwrit);
  timing(7, 2);

  timing(9, 1);
  loadpl();
  if (ctrl_db::therm) {
    heatpl(actio);
  } else {
    // Heat sets heat nothing without conduction: the block is refused.
    c_input::listen("HEATPL");
    if (c_input::exists("HEATDA"))
      runend("HEATPL: HEAT SETS NEED A COUPLED ANALYSIS: COUPLED IS MISSING ON THE CONTROL CARD");
    c_input::backs = true;
  }
  timing(9, 2);

  timing(4, 1);
  conini(actio);
  timing(4, 2);

  timing(7, 1);
  intime();
  timing(7, 2);

  timing(3, 1);
  export_db::exp_data();
  timing(3, 2);

  endstr();
}

void endstr() {
  c_input::listen("ENDSTR");
  if (!c_input::exists("ENDSTR")) runend("ENDSTR: END_STRATEGY CARD EXPECTED");
}

void closef(int nreqd, int nreqv, int nreqa, int nreqc, int ncont) {
  if (nreqd > 0) fio::close(11);
  // The internal-force, energy and temperature histories end with their
  // stage too: left open, the next stage would write into them.
  fio::close(12);
  if (nreqc > 0) fio::close(14);
  fio::close(15);
  fio::close(70);
  fio::close(52);  // the fluid volumes of the stage
  fio::close(42);  // the drawbead history and state files of the stage
  fio::close(43);
  fio::close(16);
  fio::close(17);
  wrtst2_oif::close_oif();
  if (nreqv > 0) fio::close(19);
  if (nreqa > 0) fio::close(20);
  if (ncont == 1) fio::close(30);
}

int BRONTAL(std::span<const std::string> args) {
  using namespace brontal;
  spfile = false;

  // Start-up.
  int status = 0;
  if (!beginp(args, actio, nrest, outp_db::cpui, kstep, status)) return status;
  if (actio == "NEW") {
    timing(19, 1);
    newprb();
  } else {
    procs.restar(ircon, actmsh, endmsh);
    // A dump taken at the very end of its strategy goes on with the next one.
    if (actio == "RESTAR" && ctrl_db::endtm <= ctrl_db::ttime + 0.5 * ctrl_db::dtime) {
      actio = "NSTRA0";
      stage_completed();
      // As at the end of the strategy's pass of the loop, which the dump
      // was written inside of.
      ctrl_db::ptold = ctrl_db::ptype;
    }
    if (actio == "RESTAR") wrtpos(1);
    if (actmsh) actio = "MESHMO";
  }
  if (nrest > 0) timerst(true, nrest, actrst);
  if (varlo::getvarlostatus()) {
    varlo::readvarloconfigfile();
    varlo::openvarloinfofile();
  }

  // The strategy loop.
  for (;;) {
    if (actio != "NEW" && actio != "RESTAR") {
      ircon = 0;
      newstr(actio);
      if (!gvar_db::actchk) {
        timing(18, 1);
        closef(outp_db::nreqd, outp_db::nreqv, outp_db::nreqa, outp_db::nreqc, ctrl_db::numct);
        timing(18, 2);
      }
      if (actio == "STOP") break;
      if (endmsh) {
        timing(11, 1);
        // An end-of-strategy refinement counts in the run's refinements (not in
        // the new strategy's, which name its files).
        if (any_set(meshmo_db::f_meshmo)) refine(num(++meshmo_db::ntrfstra));
        framed(1, blanks(19) + "*** INITIALIZING NEW STAGE ANALYSIS ***", false);
        actio = "NSTRA2";
        timing(11, 2);
      }
    }

    const std::string ptype(trim(ctrl_db::ptype));
    if (ptype == "EXPLCT") {
      if (!explicit_pass()) continue;
    } else if (ptype == "HEATRE") {
      procs.heattr(actio, istop, ecdis, ircon);
      dump_output_variables();
    } else if (ptype == "IMPLSP" || ptype == "IMPLEI") {
      begin_strategy_line();
      launcher_line(blanks(5) + "Preparing Springback input file...");
      procs.control_impl(istop, ecdis, ircon, spfile);
      launcher_line(blanks(5) + "Springback input file prepared!");
      // The run ends after an implicit strategy in both of its runs: the
      // preparation run so that the outside solver can run, the results run
      // once the solver's results are in.
      dump_output_variables();
      break;
    } else if (ptype == "CUTTIN") {
      moutputvariables::deactivate_outputvariables();
      begin_strategy_line();
      procs.cuttin(actio, ecdis, ircon, istop, actmsh, endmsh);
    } else if (ptype == "TRAROT") {
      begin_strategy_line();
      procs.trarot(ecdis, ircon);
      dump_output_variables();
    } else if (ptype == "CUTMUL") {
      skip_strategy_cards();
    }

    if (istop != 0) break;
    ctrl_db::ptold = ptype;
    actio = actmsh ? "MESHMO" : "NSTRA0";
  }

  // End of the run.
  if (istop == -1) modcur(ctrl_db::ttime, ctrl_db::endtm, ctrl_db::nstra);
  if (istop != 0) {
    wrtrpt("STOP", ctrl_db::text);
    framed(1, blanks(20) + "*** END PROGRAM - PROBLEMS DETECTED ***");
    to_log("");
    to_log(blanks(22) + "*** ERRONEOUS RESULTS POSSIBLY ***");
    to_log("");
  } else {
    // The listing and the run log reach the disk before the report and the
    // screen tell of a normal end: a full device fails the run here.
    c_input::leave_card();
    if (fio::flush(lispa0::lures) != 0) runen2(rsn_failed);
    if (fio::flush(run_log) != 0) runen2(rep_failed);
    wrtrpt("CLOSE", wrtrpt_args{.blflg = gvar_db::actchk});
    if (gvar_db::actchk)
      framed(1, blanks(5) + "*** FILE CHECKED. DATA STRUCTURE OK." + " PLEASE, CHECK WARNINGS IF ANY ! ***");
    else
      framed(1, blanks(27) + "*** NORMAL END OF EXECUTION ***", false);
  }
  timing(19, 2);
  byebye(outp_db::time);

  fio::close(lispa0::ludat, name_db::gen_data_file);
  // The last buffered lines are written by the close; a failure there is a
  // failed write like any other.
  if (fio::close(lispa0::lures) != 0) runen2(rsn_failed);
  if (fio::close(run_log) != 0) runen2(rep_failed);
  fio::close(58);
  if (varlo::getvarlostatus()) varlo::closevarloinfofile();
  fio::close_all();
  return istop != 0 ? 1 : 0;
}

}  // namespace vosk
