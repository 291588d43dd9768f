#include "mainp/initial_comp.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "autoClosing/mautoclosing.h"
#include "autoNormals/mautonormals.h"
#include "autoRefinement/mautorefinement.h"
#include "cont4/cont4_db.h"
#include "input/fio.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "loads/loaini.h"
#include "mainp/contac.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/eqnums.h"
#include "mainp/esets_db.h"
#include "mainp/gvar_db.h"
#include "mainp/incdlt.h"
#include "mainp/lumass.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/surface.h"
#include "mainp/timing.h"
#include "mainp/wrtpos.h"
#include "remesh/meshmo_db.h"
#include "remesh/refine.h"
#include "remesh/remesh_checks.h"
#include "therm/thermal.h"

namespace vosk {

namespace {

constexpr int initial_comp_run_log = 55;

void trace(std::string_view callee) {
  if (initial_comp_trace) initial_comp_trace(callee);
}

// Writes the lines to the screen and the run log, then ends the run with
// the message (its "STOP" record in the report, the files closed).
[[noreturn]] void stop(std::initializer_list<std::string> lines, std::string_view message) {
  for (const std::string& l : lines) {
    fio::screen(l);
    if (fio::write_line(initial_comp_run_log, l) != 0) runen2("ERROR WHILE WRITING \"REP\" FILE.");
  }
  runen3(message);
}

// The first internal forces of a stage. The sets whose stresses go forward
// by the increment from coorc to coora (BST, SOLID, QUAD4, TR2D, TTR2D)
// already hold the stresses of the present positions: the last step of the
// stage before took its increment into them, and a mesh change carries
// them over to the new elements, coorc staying at the start of that step.
// The first forces therefore take no increment (coorc as coora while they
// are formed); coorc is then put back, so that the contact search of the
// first step still sees the last step's travel. While initial displacements
// are pending, coorc holds them rather than positions (an increment from
// them would be the positions themselves): they too are put back, for the
// first output to apply.
void first_forces(int& istop) {
  using ctrl_db::dtime, ctrl_db::ttime;
  rmat& coorc = npo_db::coorc;
  const rmat& coora = npo_db::coora;
  const bool kept = coorc.allocated() && coora.allocated() && coorc.size(1) == coora.size(1) &&
                    coorc.size(2) == coora.size(2);
  if (!kept) {
    elemnt(etask::RESVPL, {.deltc = &dtime, .ttime = &ttime, .istop = &istop});
    return;
  }
  const std::vector<double> start(coorc.begin(), coorc.end());
  std::copy(coora.begin(), coora.end(), coorc.begin());
  elemnt(etask::RESVPL, {.deltc = &dtime, .ttime = &ttime, .istop = &istop});
  std::copy(start.begin(), start.end(), coorc.begin());
}

}  // namespace

void initial_comp(std::string& actio, int& istop) {
  using namespace ctrl_db;

  timing(6, 1);
  trace("eqnums");
  eqnums(actio);
  timing(6, 2);
  // A refinement set that names no shell set stops here, in a data check too.
  check_refine_sets();

  timing(5, 1);
  bool flag1 = true;
  first_failed();  // what an earlier pass noted is not this one's
  trace("elemnt GAUSSC");
  elemnt(etask::GAUSSC, {.istop = &istop, .flag1 = &flag1});
  timing(5, 2);
  if (istop == 1) {
    const std::string where = first_failed();
    stop({" PROGRAM STOPPED DUE TO A DETECTED ERROR", "", " IN THE JACOBIAN CALCULATION" + where + ". MAKE A GEOMETRY REVIEW !"},
         "PROGRAM STOPPED DUE TO A DETECTED ERROR IN THE JACOBIAN CALCULATION" + where + ". MAKE A GEOMETRY REVIEW !");
  }

  timing(10, 1);
  trace("lumass");
  lumass(true);
  timing(10, 2);
  // After a remeshing stage: the new mesh's masses against the old.
  if (meshmo_db::r_mass_due) {
    meshmo_db::r_mass_due = false;
    check_new_mass(meshmo_db::ntrmstra, meshmo_db::r_mass_sets, meshmo_db::r_mass_before, outp_db::sumat,
                   meshmo_db::r_mass_allowed);
  }

  timing(9, 1);
  trace("loaini");
  loaini();
  timing(9, 2);

  if (therm) {
    trace("tlmass");
    tlmass();  // scaled by tmscal there
    trace("heaini");
    heaini(actio);
  }

  // The first internal forces, the first heat residual and the contact
  // set-up run in a data check too, so that what they stop for on the data
  // (a stress law that refuses its first state, an element that cannot be
  // formed, a contact pair that cannot be set up) stops the check as it
  // would stop the run. A data check moves no tool and writes no results.
  const bool check = gvar_db::actchk;
  timing(14, 1);
  npo_db::resid.fill(0.0);
  trace("elemnt RESVPL");
  first_forces(istop);

  auto& normals = mautonormals::autonormals;
  auto& closing = mautoclosing::autoclosing;
  const bool turn = normals.isactive();
  // The automatic normals' trial closing and the closing itself move the
  // tools: a data check runs neither.
  const bool trial = turn && !check;
  const bool close = closing.isactive() && !check;
  if (trial || close) {
    trace("cont4_db::computecurvesofsurfaces_surf3_db");
    cont4_db::computecurvesofsurfaces_surf3_db();
  }
  if (trial) {
    trace("incdlt");
    incdlt();
    fio::screen("START AUTONORMALS");
    trace("launchautonormals");
    normals.launch();
    fio::screen("END AUTONORMALS");
  }
  // Before the tools close onto the sheet: a tool meshed facing away from
  // it is turned (ANORM) or stops the run. A data check, which runs no
  // trial closing, turns it here as the automatic normals would.
  if (numct > 0 && cont4_db::npair > 0) {
    trace("facing_tools");
    mautonormals::facing_tools(turn);
  }
  if (close) {
    trace("incdlt");
    incdlt();
    trace("wrtpos");
    wrtpos(0);
    trace("launchautoclosing");
    closing.launch();
  }

  if (therm) {
    npo_db::tresi.fill(0.0);
    trace("elemnt TRESID");
    elemnt(etask::TRESID, {.deltc = &dtime, .ttime = &ttime, .istop = &istop});
  }
  timing(14, 2);

  // Nothing is written at this point: the run ends without results.
  if (istop == 1)
    stop({"", std::string(12, ' ') + " DIVERGENCE IN THE RETURN ALGORITHM : " + "PROGRAM STOPPED"},
         "DIVERGENCE IN THE RETURN ALGORITHM : PROGRAM STOPPED");

  if (numct > 0 && name_db::isnewstrategy) {
    int maxve = memo;
    trace("contac INITIA");
    contac(ctask::INITIA, outp_db::iwrit, {.ttime = &ttime, .maxve = &maxve});
  }

  if (mautorefinement::autorefinement.isactive() && name_db::isnewstrategy) {
    trace("surface CREATE_DOMAINS_AUTOREFINEMENT");
    surface(stask::CREATE_DOMAINS_AUTOREFINEMENT, outp_db::iwrit, false, "TOOLS");
  }

  outp_db::thick_arrays();
}

}  // namespace vosk
