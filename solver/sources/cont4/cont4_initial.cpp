// The initial penetration check of contact 4 (task "INITIA"): every pair
// that is active at the start of a strategy and was not active before gets
// its automatic cut-offs, gap-disabling limits, hardening gap and
// automatic-penalty start values from the sheet thickness, one search
// without forces, a report of the slave nodes that start inside the master
// (screen, run log, ".pai" and, with IWRIC 1, a mesh and a result file of
// the pair) and, in a thermal analysis, the slave's inverse tributary areas
// and the temperature layers of both sides. Nodes are never moved: a
// penetrating node's gap is replaced by the largest double, so that the
// first force step does not take it for a contact.
#include <cmath>
#include <limits>
#include <string>

#include "auxil/vector_helpers.h"
#include "cont2/csdata.h"
#include "cont4/cont4_db.h"
#include "cont4/cont4_search.h"
#include "cont4/initial_check.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

constexpr double ini4_unset = std::numeric_limits<double>::max();
// A projection lies on its triangle when no area coordinate is below minus
// this, the tolerance of the search's own inside test.
constexpr double ini4_inside = 1.0e-6;

// A thickness the automatic parameters can be derived from: positive,
// finite and not the "never set" mark of a model without shells.
void ini4_check_thickness(double t, const pair3_db& pair) {
  if (t > 0.0 && std::isfinite(t) && t < ini4_unset) return;
  runend("CELMN4P: NO SHEET THICKNESS FOR THE AUTOMATIC PARAMETERS OF CONTACT PAIR " + std::string(trim(pair.pname)));
}

// Lower and upper bound of the automatic penalty: the rotation-free shell
// and beam families (types 11 to 15) take softer ones.
void ini4_penalty_start(pair3_db& pair, int eltype) {
  autopnlt_& a = pair.autopnlt;
  if (eltype >= 11 && eltype <= 15) {
    a.amin = 0.0005;
    a.amax = 0.1;
  } else {
    a.amin = 0.01;
    a.amax = 0.25;
  }
  a.gincralpha = 0.01 * pair.d_hard;
  a.alpha = a.amin;
  a.previousmaxgap = 0.0;
  a.slope_factor = 1.0;
}

// The element set of a name: found and its type (0 when none answers).
bool ini4_element_set(std::string_view name, int& eltype) {
  bool found = false;
  eltype = 0;
  elemnt(etask::SEARCH, {.name = name, .igrav = &eltype, .flag2 = &found});
  if (!found) eltype = 0;
  return found;
}

}  // namespace

void cont4_db::celmn4p_pair(int ipair, pair3_db& pair, surf3_db& master, double ttime, const rmat& coord,
                            const rmat& coorb, const rmat& coort) {
  pair.prev = true;
  const rmat& coorm = sidecoordinates(pair.mtsur, coord, coorb, coort);
  surf3_db* slavep = pair.auto_ ? &master : surfaceat(pair.islav);
  if (!slavep) return;
  surf3_db& slave = *slavep;
  const rmat& coors = pair.auto_ ? coorm : sidecoordinates(pair.slsur, coord, coorb, coort);

  if (pair.auto_ || slave.ncnod >= 1) {
    int eltype = 0;
    double t = 0.0;
    if (pair.auto_) {
      t = master.initialminthickness;
      ini4_check_thickness(t, pair);
      ini4_element_set(master.sname.substr(0, std::min<std::size_t>(master.sname.size(), 30)), eltype);
      if (ctrl_db::autocff) pair.d_hard = -t / 20.0;
      pair.cutoffborders = -0.7 * t;
      pair.gapdisabledmax = -t / 50.0;
      pair.deltagapadmisible = -t / 200.0;
      if (ctrl_db::flag_autopnlt) ini4_penalty_start(pair, eltype);
      double maxleng = 0.0, minleng = 0.0;
      maxelemside(coorm, master.lcseg, master.nsegm, maxleng, minleng);
      pair.cutoff = -minleng / 2.5;
    } else {
      t = ini4_element_set(pair.slave, eltype) ? slave.initialminthickness : ctrl_db::initialminthickness;
      ini4_check_thickness(t, pair);
      if (ctrl_db::autocff) {
        pair.cutoff = -t / 3.0;
        pair.d_hard = -t / 20.0;
      }
      pair.cutoffborders = -0.75 * t;
      pair.gapdisabledmax = -t / 50.0;
      pair.deltagapadmisible = -t / 200.0;
      if (ctrl_db::flag_autopnlt) ini4_penalty_start(pair, eltype);
    }
    if (pair.cutoffnodal.allocated()) pair.cutoffnodal.fill(pair.cutoff);

    // One search without forces classifies every slave node.
    const double disma = pair.cutoff > -1.0 ? -10.0 * pair.cutoff : 1.0;
    pair.issdb.fill(0);
    pair.rssdb.fill(0.0);
    rmat nothing(1, 1);
    if (pair.auto_) {
      csrfc4a(ipair, coorm, disma, 1.0, pair, master, 1.0, nothing, nothing, false, 0.0);
      pair.issdb.fill(0);
    } else {
      csrfc4(ipair, coors, coorm, disma, 1.0, pair, master, slave, 1.0, nothing, nothing, false, 0.0);
      for (int i = 1; i <= pair.ncnod; ++i) pair.issdb(4, i) = 0;
    }

    // The nodes deeper than a five-thousandth of the thinnest sheet whose
    // projection lies on their master triangle: a node beyond the border of
    // every master face (a blank under the opening of its holder) is below
    // no face, whatever its gap to the plane of the nearest one.
    const double gmin = ctrl_db::initialminthickness;
    const double tol = -((gmin < ini4_unset ? gmin : t) / 5000.0);
    const auto penetrates = [&](int i) {
      if (!(pair.rssdb(3, i) < tol)) return false;
      const int s = pair.issdb(1, i);
      if (s < 1 || s > master.nsegm) return true;
      const auto at = [](const rmat& x, int n) {
        return geomdim::dim{x(1, n), x(2, n), x(3, n)};
      };
      bool inside = false;
      geomdim::dim l{};
      cont4_db::isinsidetriangle(at(coors, slave.lcnod(i)), at(coorm, master.lcseg(1, s)),
                                 at(coorm, master.lcseg(2, s)), at(coorm, master.lcseg(3, s)), inside, l);
      return l[0] > -ini4_inside && l[1] > -ini4_inside && l[2] > -ini4_inside;
    };
    int np = 0, label = 0;
    double maxi = 0.0;
    for (int i = 1; i <= pair.ncnod; ++i) {
      if (!penetrates(i)) continue;
      const double g = pair.rssdb(3, i);
      ++np;
      if (-g > maxi) {
        maxi = -g;
        label = npo_db::label(slave.lcnod(i));
      }
    }
    if (np > 0) initial_check::report(pair, master, slave, np, maxi, label, tol, {128, 10}, penetrates);
    if (slave.nsegm > 0 && print_data) initial_check::files(pair, master, slave, coors, coorm, ttime, cont4_db::filenamepart(pair.pname));
    // Every node that starts below the plane of its face, on it or not,
    // keeps out of the first force step.
    for (int i = 1; i <= pair.ncnod; ++i)
      if (pair.rssdb(3, i) < tol) pair.rssdb(3, i) = ini4_unset;
  } else if (slave.nsegm > 0 && print_data) {
    initial_check::files(pair, master, slave, coors, coorm, ttime, cont4_db::filenamepart(pair.pname));
  }

  if (ctrl_db::therm) initial_check::thermal(pair, master, slave, coord);
}

void cont4_db::celmn4p(double ttime, const rmat& coord, const rmat& coorb, const rmat& coort) {
  surtf_columns();
  int ipair = 0;
  for (pair3_db* pair = headp.get(); pair && ipair < npair; pair = pair->next.get()) {
    ++ipair;
    if (pair->prev || !(pair->start <= ttime && ttime <= pair->end)) continue;
    surf3_db* master = surfaceat(pair->imast);
    if (!master || master->nsegm < 1) continue;
    celmn4p_pair(ipair, *pair, *master, ttime, coord, coorb, coort);
  }
}

}  // namespace vosk
