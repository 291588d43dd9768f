// The control block of a strategy: CONTROL, SKIP_NAMES, TIME/STATIC, OUTPUT,
// ACCELE and THERM cards up to END_CONTROL, then an optional MESHMO block.
#include "mainp/contol.h"

#include <algorithm>
#include <string>

#include "autoClosing/mautoclosing.h"
#include "autoNormals/mautonormals.h"
#include "autoRefinement/mautorefinement.h"
#include "input/c_input.h"
#include "input/c_input_echo.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/static_db.h"
#include "outputVariables/moutputvariables.h"
#include "remesh/meshmo_db.h"

namespace vosk {

namespace {

constexpr int contol_run_log = 55;

using c_input::exists;
using c_input::getint;
using c_input::getrea;

void listing(std::string_view line) { wline(lispa0::lures, line); }

// A block header of the listing, set off by empty lines.
void header(std::string_view title) {
  listing("");
  listing(title);
  listing("");
}

// The five blocks whose presence is checked at the end of the first strategy.
struct blocks {
  bool control = false, time = false, output = false, accele = false, therm = false;
  bool all() const { return control && time && output && accele && therm; }
};

// Defaults of a new problem.
void new_problem_values() {
  ctrl_db::dtuser = 0.0;
  ctrl_db::dtminf = 1.0e-3;
  ctrl_db::ebtol = 1.0e5;
  ctrl_db::ncdlt = 0;
  ctrl_db::dtscal = 0.8;
  ctrl_db::mscal = 1.0;
  outp_db::iwrit = 1;
  outp_db::iener = 0;
  outp_db::nskip = 0;
  ctrl_db::tscal = 1.0;
  ctrl_db::therm = false;
  ctrl_db::tdtuse = 0.0;
  ctrl_db::tdtsca = 0.75;
  ctrl_db::tmscal = 1.0;
  ctrl_db::ascal = false;
  ctrl_db::tref = 293.0;
  ctrl_db::initmp = 0.0;
  ctrl_db::itemp = false;
  // One complete-output interval of 1.0 until an OUTPUT card gives others, so
  // that the list can always be read.
  outp_db::toutp = rvec(2);
  outp_db::toutp(1) = 1.0;
  outp_db::toutp(2) = 1.0;
}

// CONTROL card: dimensions and the global switches. Only the first strategy
// may give it.
void control_card(bool first) {
  if (!first) runend("CONTOL: CONTROL Params cannot chang");
  header("  C O N T R O L   P A R A M E T E R S ");
  ctrl_db::ndime = getint("NDIME", ctrl_db::ndime, "!Number of coordinate Dimension ...");
  if (ctrl_db::ndime != 2 && ctrl_db::ndime != 3) runend("CONTOL: NDIME must be 2 or 3");
  if (ctrl_db::ndime == 2) ctrl_db::ntype = getint("NTYPE", 3, " Problem type for 2 Dimensional ...");
  ctrl_db::neulr = getint("NEULR", 0, " Nodal system code 0:NO 1:YES .....");
  ctrl_db::ndofn = getint("NDOFN", ctrl_db::ndofn, "!Number of Degrees Of Freedom .....");
  if (ctrl_db::ndofn < 1) runend("CONTOL: NDOFN must be positive");
  ctrl_db::ndoft = 1;
  if (exists("APNLT")) ctrl_db::flag_autopnlt = true;
  if (exists("ACOFF")) ctrl_db::autocff = true;
  if (exists("ANORM")) mautonormals::autonormals.activate();
  if (exists("ACLOS")) mautoclosing::autoclosing.activate();
  if (exists("AREFI") || exists("AREFT")) {
    mautorefinement::autorefinement.activate();
    mautorefinement::autorefinement.readparametersall();
  }
  if (exists("OTPTV")) moutputvariables::activate_outputvariables();
  ctrl_db::therm = exists("COUPLE");
  if (ctrl_db::therm) ctrl_db::ndoft = getint("NDOFT", 1, " Number of Temperature DOFs..........");
  else exists("NDOFT");  // without COUPLED no temperature is integrated: the heat sets say so
  // Every heat element has a temperature a node at least (a node table of
  // no rows left the element loops reading past it).
  if (ctrl_db::ndoft < 1) runend("CONTOL: NDOFT must be positive");
  if (exists("OFFAEM")) ctrl_db::aemsc = false;
  if (ctrl_db::aemsc) {
    ctrl_db::rleng = getrea("RLENG", 0.0, " Reference side length (m)..................");
    ctrl_db::rleng_derived = false;
  }
  listing("Type of analysis:");
  listing(ctrl_db::therm ? "      coupled thermo-mechanical" : "      mechanical only");
  if (ctrl_db::rleng > 0.0) {
    const std::string info = "INFO: Reference side length:  rleng = " + fmt::ES(ctrl_db::rleng, 12, 4) + " m";
    fio::screen(info);
    wline(contol_run_log, info);
  }
}

// SKIP_NAMES block: the element sets left out of the output, one ELSNAM card
// each, up to END_SKIP_NAMES.
void skip_names() {
  header("  S K I P   N A M E S    D A T A ");
  outp_db::nskip = getint("NSKIP", 0, " Qty of skip names .....");
  if (outp_db::nskip < 0) runend("CONTOL: NSKIP must not be negative");
  outp_db::skipnames = farray<std::string, 1>(outp_db::nskip);
  int n = 0;
  for (;;) {
    c_input::listen("CONTOL");
    if (exists("ENDSKI")) break;
    if (exists("ENDCON")) {
      c_input::backs = true;
      break;
    }
    if (exists("ELSNAM")) {
      ++n;
      if (n > outp_db::nskip) runend("CONTOL: qty of skip sets exceded NSKIP");
      const std::string name = c_input::get_name("ELSNAM", {.stype = "ESET"});
      outp_db::skipnames(n) = name.substr(0, std::min<std::size_t>(name.size(), 30));
    }
  }
}

// Pseudo-static parameters of a STATIC time card.
void static_parameters() {
  static_db::spback = exists("SPRING");
  static_db::miter = getint("MITER", 10000, " Maximum number of iterations .....");
  static_db::ittol = getint("ITTOL", 1, " Tolerance type ...................");
  static_db::tol = getrea("TOLER", 0.01, " Convergence Tolerance ............");
  static_db::tolm = getrea("TOLMAX", 5.0 * static_db::tol, " Maximum Convergence Tolerance ...");
  // A relaxation needs at least one iteration a step and tolerances that a
  // ratio of norms can fall below.
  if (static_db::miter < 1) runend("CONTOL: MITER must be at least 1 (the largest number of iterations of a step)");
  if (!(static_db::tol > 0.0)) runend("CONTOL: TOLER must be positive (the convergence tolerance)");
  if (!(static_db::tolm > 0.0)) runend("CONTOL: TOLMAX must be positive (the tolerance at MITER)");
  if (static_db::spback) {
    static_db::nides = static_db::miter / 100;
    static_db::sstep = 1;
    static_db::fdamp = 1.0;
    static_db::sstop = true;
    static_db::autod = false;
    static_db::ipred = 1;
    static_db::lovec = 1;
    static_db::nss = 1;
    static_db::nds = 1;
    static_db::nperi = static_db::miter / 10;
  } else {
    static_db::sstep = getint("SSTEP", 10, " Number of steps for the stage ....");
    static_db::fdamp = getrea("FACTOR", 1.4, " Damping factor between steps......");
    static_db::sstop = exists("STOP");
    static_db::autod = exists("AUTODA");
    static_db::nides = getint("NIDES", 100, " Number of steps to apply displ....");
    static_db::nperi = getint("NPERI", static_db::miter / 10, " Minimum Number of iteration   ....");
    static_db::ipred = getint("IPRED", 1, " Prediction order .................");
    static_db::lovec = getint("LVSET", 0, " Load (+) or Velocity (-) control .");
    static_db::nss = getint("NSS", 2, " Number of subdivisions of veloc. .");
    static_db::nds = getint("NDS", 5, " Number of displacements steps ....");
    static_db::pmin = getint("PMIN", 1, " Minimum Damping period ...........");
    static_db::pmax = getint("PMAX", static_db::miter, " Maximum Damping period ...........");
  }
}

// Explicit time parameters of a TIME card without STATIC.
void explicit_parameters(bool first) {
  ctrl_db::dtuser = getrea("DTUSER", ctrl_db::dtuser, " Time Increment = 0.-> Auto calc...");
  // The critical increment is estimated whether or not DTUSER is given: the
  // user's increment is only an upper bound of the step.
  if (ctrl_db::ncdlt == 0) ctrl_db::ncdlt = 100;
  ctrl_db::dtuser_capped = false;
  // A step that falls below this fraction of the strategy's first step has
  // collapsed (a mesh flying apart or crushing): the run stops. 0 never stops.
  ctrl_db::dtminf = getrea("DTMINF", ctrl_db::dtminf, " Smallest step / first step ........");
  if (!(ctrl_db::dtminf >= 0.0 && ctrl_db::dtminf < 1.0)) runend("CONTOL: DTMINF must lie in [0, 1)");
  // An energy balance error above this stops the run. 0 never stops.
  ctrl_db::ebtol = getrea("EBTOL", ctrl_db::ebtol, " Largest energy balance error .....");
  if (!(ctrl_db::ebtol >= 0.0)) runend("CONTOL: EBTOL must not be negative");
  ctrl_db::mscal = getrea("MSCALE", ctrl_db::mscal, " Mass SCALing factor  .............");
  // Every mass is multiplied by the factor: 0 would leave the free nodes
  // without mass (only driven nodes would move), a negative one is no mass.
  if (exists("MSCALE") && !(ctrl_db::mscal > 0.0))
    runend("CONTOL: MSCALE must be positive (the factor on every mass)");
  ctrl_db::tscal = getrea("TSCALE", 1.0, " Time SCALing factor for therm.ana.");
  ctrl_db::vefac = getrea("VEFAC", ctrl_db::vefac, " Velocity smoothing factor ........");
  if (exists("DTUSER") && ctrl_db::dtuser > 0.0) {
    if (!first && ctrl_db::dtuser > ctrl_db::dtime) {
      const std::string l1 = "  W A R N I N G   DTIME modified by user";
      const std::string l2 =
          "  DTUSER:" + fmt::ES(ctrl_db::dtuser, 12, 4) + " Old_DTIME:" + fmt::ES(ctrl_db::dtime, 12, 4);
      listing(l1);
      listing(l2);
      fio::screen(l1);
      fio::screen(l2);
    }
    ctrl_db::dtime = ctrl_db::dtuser;
  }
}

// TIME (or STATIC) card: end time and time-step control.
void time_card(bool first) {
  header("  T I M E   P A R A M E T E R S ");
  if (first) {
    ctrl_db::begtm = 0.0;
    ctrl_db::endtm = getrea("ENDTM", ctrl_db::endtm, "!Final Time .......................");
  } else {
    ctrl_db::begtm = ctrl_db::ttime;
    ctrl_db::endtm = getrea("ENDTM", ctrl_db::endtm, " Final Time .......................");
  }
  // A factor that is not positive is replaced by 0.9, and the listing
  // shows the factor used.
  constexpr std::string_view dtscal_text = " SCAle fact. for DT in auto mode...";
  ctrl_db::dtscal = getrea("DTSCAL", ctrl_db::dtscal, " -SCAle fact. for DT in auto mode...");
  if (ctrl_db::dtscal <= 0.0) ctrl_db::dtscal = 0.9;
  c_input::echo_rea("DTSCAL", ctrl_db::dtscal, dtscal_text);
  if (ctrl_db::dtscal > 0.9) {
    fio::screen(" Warning: Scaling factor DTSCAL might be too HIGH");
    wline(contol_run_log, " WARNING: Scaling factor DTSCAL might be too HIGH");
  }
  ctrl_db::ncdlt = getint("NCDLT", ctrl_db::ncdlt, " No of steps between DT computat..");
  gvar_db::static_ = exists("STATIC");
  if (gvar_db::static_) {
    static_parameters();
  } else {
    explicit_parameters(first);
  }
}

// OUTPUT card: the kind and intervals of the output, the print switches.
void output_card(bool first) {
  header("  O U T P U T   P A R A M E T E R S ");
  const int point = getint("POINT", outp_db::ncdis / 10, " Node for Output Control ..........");
  int dof0 = outp_db::ncdis % 10;
  if (dof0 == 0) dof0 = ctrl_db::ndime;
  const int dof = getint("DOF", dof0, " Dof  for Output Control ..........");
  if (exists("OFFTHI")) outp_db::thick3d = false;
  if (exists("OFFTFD")) outp_db::tfdpost = false;
  if (exists("ONACCE")) outp_db::accel_writ = true;
  if (exists("OFFACC")) outp_db::accel_writ = false;
  if (outp_db::accel_writ) {
    outp_db::veloc_writ = true;
  } else {
    if (exists("ONVELO")) outp_db::veloc_writ = true;
    if (exists("OFFVEL")) outp_db::veloc_writ = false;
  }
  const bool curve = exists("COUTD") || exists("COUTP");
  if (curve) {
    bool found = false;
    const std::string name = c_input::get_name("CURVE", {.founds = &found});
    if (!found) runend(" CURVE key word is compulsory");
    outp_db::cname = name.substr(0, std::min<std::size_t>(name.size(), 30));
  }
  const bool time = exists("TOUTD") || exists("TOUTP");
  const bool travel = exists("DOUTD") || exists("DOUTP");
  if (travel && point * 10 + dof < 10) runend("CONTOL: check POINT and DOF");
  outp_db::iwrit = getint("IWRIT", outp_db::iwrit, " Print-out code -      0:NO 1:Yes .");
  outp_db::iener = getint("IENER", outp_db::iener, " Calculation of Energy 0:NO 1:Yes .");
  if (gvar_db::static_) {
    const int cpoint = getint("CPOINT", point, " Node for Convergence Output.......");
    const int cdof = getint("CDOF", dof, " Dof  for Convergence Output.......");
    static_db::pcont = cpoint * 10 + cdof;
  }

  outp_db::ncdis = point * 10 + dof;
  if (int(curve) + int(time) + int(travel) > 1) runend("CONTOL: check output control pars ");
  double interval = 0.0;
  if (curve) {
    outp_db::ncdis = -1;
    interval = first ? getrea("COUTD", 0.0, "!History Output function Interval ..")
                     : getrea("COUTD", outp_db::toutd, " History Output Function Interval .");
    outp_db::postype = "C";
  } else if (travel) {
    interval = first ? getrea("DOUTD", 0.0, "!History Output Travel Interval ...")
                     : getrea("DOUTD", outp_db::toutd, " History Output Travel Interval ...");
    outp_db::postype = "D";
  } else {
    outp_db::ncdis = 0;
    interval = first ? getrea("TOUTD", 0.0, "!History Output Interval  .........")
                     : getrea("TOUTD", outp_db::toutd, " History Output Interval  .........");
    outp_db::postype = "T";
  }
  outp_db::toutd = interval == 0.0 ? 1.0 : interval;
  readtp(outp_db::toutp, outp_db::postype, first ? 1 : 2);
  if (curve) rdcurv("COUTP", outp_db::cname);
}

// ACCELE card: the sampling of the base excitation.
void accele_card() {
  header("  A C C E L E R O G R A M  PARAMETERS ");
  ctrl_db::dtrec = getrea("DTREC", 0.0, "!Time increment of Accelerogram....");
  ctrl_db::nacce = getint("NACCE", 1, "!Points in the Accelerogram .......");
  ctrl_db::ifixd = getint("IFIXD", 0, " Direction of excitation ......... ");
  ctrl_db::ifunc = getint("IFUNC", 1, " Activate  0:Yes  /=0:No ......... ");
  if (ctrl_db::nacce < 1) runend("CONTOL: NACCE must be positive");
  if (ctrl_db::nacce > 1 && ctrl_db::dtrec <= 0.0) runend("CONTOL: DTREC must be positive");
}

// THERM card: the time-step control of the heat transfer.
void therm_card() {
  header("  H E A T   T R A N S F E R   P A R A M E T E R S");
  ctrl_db::tdtuse = getrea("TDTUSE", ctrl_db::tdtuse, " Time Increment = 0.-> Auto calc...");
  ctrl_db::tdtsca = getrea("TDTSCA", ctrl_db::tdtsca, " SCAle fact. for DT in auto mode...");
  if (ctrl_db::tdtsca == 0.0) {
    ctrl_db::tdtsca = 0.75;
  } else if (ctrl_db::tdtsca > 0.8) {
    fio::screen(" Warning! Scaling factor TDTSCA might be too HIGH");
    wline(contol_run_log, " WARNING! Scaling factor TDTSCA might be too HIGH");
  }
  ctrl_db::tmscal = getrea("TMSCAL", ctrl_db::tmscal, " Capacity SCALing factor ..........");
  if (exists("AUTOSC")) ctrl_db::ascal = true;
  ctrl_db::tref = getrea("TREF", ctrl_db::tref, " Reference temperature ............");
  ctrl_db::initmp = getrea("TINI", ctrl_db::initmp, " Initial temperature ..............");
  ctrl_db::itemp = true;
}

}  // namespace

void contol(std::string_view actio) {
  const bool first = trim(actio) == "NEW";
  blocks given;
  if (first) {
    new_problem_values();
  } else {
    given = {true, true, true, true, true};
  }

  c_input::listen("CONTOL");
  while (!exists("ENDCON")) {
    // The end of the strategy or of the data inside the block: END_CONTROL
    // is missing (the cards that follow belong to other readers).
    if (exists("ENDSTR") || exists("NEWSTR") || exists("ENDDAT")) runend("CONTOL: END_CONTROL CARD EXPECTED");
    if (exists("CONTRO")) {
      control_card(first);
      given.control = true;
    }
    if (exists("SKIPNA")) skip_names();
    if (exists("TIME") || exists("STATIC")) {
      time_card(first);
      given.time = true;
    }
    if (exists("OUTPUT")) {
      output_card(first);
      given.output = true;
    }
    if (exists("ACCELE")) {
      accele_card();
      given.accele = true;
    }
    if (exists("THERM")) {
      therm_card();
      given.therm = true;
    }
    c_input::listen("CONTOL");
    // A first strategy that has given every block needs no END_CONTROL.
    if (first && given.all()) {
      if (!exists("ENDCON")) c_input::backs = true;
      break;
    }
  }

  if (!given.control) runend("CONTOL:  Specify CONTROL Parameters");
  if (!given.time) runend("CONTOL:  Specify TIME Parameters   ");
  if (!given.output) runend("CONTOL:  Specify OUTPUT Parameters ");
  if (!given.accele) {
    ctrl_db::dtrec = 0.0;
    ctrl_db::nacce = 1;
    ctrl_db::ifixd = 0;
    ctrl_db::ifunc = 1;
  }
  if (!ctrl_db::therm) {
    listing("Type of analysis: mechanical");
  } else if (!given.therm) {
    runend("CONTOL:  Specify THERMAL Parameters");
  }
  if (outp_db::nskip == 0) outp_db::skipnames = farray<std::string, 1>(1);
  npo_db::acceg = rmat(ctrl_db::nacce, ctrl_db::ndime);
  npo_db::acceg.fill(0.0);
  outp_db::energ = rvec(std::max(6 * outp_db::iener, 0));
  outp_db::energ.fill(0.0);

  c_input::listen("CONTOL");
  if (first) {
    meshmo_db::r_nrfset = 0;
    meshmo_db::f_nrfset = 0;
  }
  if (exists("MESHMO")) {
    rdmeshmo();
  } else {
    c_input::backs = true;
  }
  if (ctrl_db::ndime == 3 && ctrl_db::neulr > 0) ctrl_db::neulr = 9;
}

}  // namespace vosk
