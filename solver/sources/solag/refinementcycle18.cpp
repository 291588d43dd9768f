// The preparation of a SOLAG set for the refinement and the refinement loop
// of one set.
#include "solag/refinementcycle18.h"

#include <limits>
#include <string>

#include "autoRefinement/mautorefinement.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/surface.h"
#include "solag/meshfiles18.h"
#include "solag/records18.h"
#include "solag/refinement18.h"

namespace vosk::ele18_db {

namespace {

constexpr double cycle_unset = std::numeric_limits<double>::max();

}  // namespace

void initialcomputation18(ele18_set& elset) {
  if (elset.iscomputedinitialcomputation) return;
  auto& ar = mautorefinement::autorefinement;
  const double t0 = elset.initialminthickness;
  if (!(t0 > 0.0) || t0 == cycle_unset)
    runen3("INITIALCOMPUTATION18: THE INITIAL MINIMUM THICKNESS OF SOLAG SET " + setname18(elset) +
           " IS NOT KNOWN: IT CANNOT BE REFINED");
  elset.iscomputedinitialcomputation = true;

  reflength18(elset);
  reflevel18(elset);
  reflevelonnodes18(elset);

  elset.initialmaxlengththicknessratio = elset.maxelementlength / t0;
  ar.computemeshproperties(elset.meshdensity, elset.maxrefinementlevel, elset.minlenghtthicknessratioallowed,
                           elset.initialmaxlengththicknessratio);
  // A set that may take no level keeps the unset ratio, and with it the
  // unset length: no element reaches it, none is split.
  elset.minelementlengthallowed = elset.minlenghtthicknessratioallowed == cycle_unset
                                      ? cycle_unset
                                      : elset.minlenghtthicknessratioallowed * t0;
  markelementsabletosplit18(elset);

  double r = 0.0, t = 0.0;
  ar.getvalue(r, "maxLengthThicknessRatio");
  if (elset.initialmaxlengththicknessratio > r) ar.setvalue(elset.initialmaxlengththicknessratio, "maxLengthThicknessRatio");
  ar.getvalue(t, "maxInitialThickness");
  if (t0 > t) ar.setvalue(t0, "maxInitialThickness");
}

void autorefinement18(ele18_set& elset) {
  const auto& ar = mautorefinement::autorefinement;
  int nmax = 0;
  ar.getvalue(nmax, "maxNumberOfRefinementInLoop");
  const int s = ctrl_db::istep;
  const std::string name = setname18(elset);
  const std::string step = std::to_string(s);

  for (int p = 1; p <= nmax;) {
    if (elset.refine) elset.refine = markelementstosplit18(elset);
    if (!elset.refine) break;
    if (ar.isdebugging())
      writeelemstosplit18(elset, "elemsToSplit_step_" + step + "_iref_" + std::to_string(p) + "_" + name);
    verifymeshregularity18(elset, s, p);
    splitelements18(elset, s, p);
    elset.meshconform = false;
    // The blank's contact surface of the set's name, rebuilt from the
    // refined set.
    surface(stask::UPDATE_SURFACES, 0, true, name);
    ++p;
    if (!checkrefinement18(elset, false, p)) break;
  }
  if (ar.isdebugging()) writemeshbyfilename_ele18_set_(elset, "meshNuqTalveron_step" + step + "_" + name, "NUQ", "TALVERON");
}

}  // namespace vosk::ele18_db
