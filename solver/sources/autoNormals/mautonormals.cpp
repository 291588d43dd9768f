// The orientation of the tool surfaces: the trial closing, the orientation
// domains, the distances pair by pair, the reversal of the pieces that face
// away, and the geometry of every surface afterwards.
#include "autoNormals/mautonormals.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "autoClosing/mautoclosing.h"
#include "cont4/cont4_db.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"

namespace vosk::mautonormals {

namespace {

constexpr double anorm_huge = std::numeric_limits<double>::max();

// The nodal coordinates the trial closing moves.
struct anorm_coordinates {
  rmat coora, coorc, coorb, coort;
  bool thick = false;
};

// The geometry a surface's triangles give, computed again in the order of
// the surface set-up.
void anorm_geometry(surf3_db& s) {
  s.computenormalatsegments();
  s.computenormalatnodes();
  s.computeangleatnodes();
  s.computebordernodes();
  ivec list;
  surf_db::computesidenodes(s.sname, list, [](std::string_view name) {
    bool found = false;
    elemnt(etask::SURFAC, {.name = name, .flag2 = &found});
    return found;
  });
  s.setsidenodes(&list);
  list.deallocate();
  s.computecurvednodes();
  s.computeborderedges();
  s.computecurvededges();
  s.computeborderside();
  if (s.curved) s.computecurvaturesatsegments();
}

// Side codes 2 and -2 read the top and bottom sheet surfaces; a model that
// does not keep them takes the mid-surface from that side (1 and -1).
int anorm_shellside(double offset) {
  if (offset < 0.0) return npo_db::coorb.allocated() ? -2 : -1;
  return npo_db::coort.allocated() ? 2 : 1;
}

}  // namespace

void autonormals_::launch() {
  anorm_coordinates saved;
  saved.coora = npo_db::coora;
  saved.coorc = npo_db::coorc;
  saved.thick = npo_db::coorb.allocated() && npo_db::coort.allocated();
  if (saved.thick) {
    saved.coorb = npo_db::coorb;
    saved.coort = npo_db::coort;
  }
  const double time = ctrl_db::ttime;

  // The trial closing: every tool to the end of its stroke, or, without a
  // closing tool, the surfaces that lie close together.
  {
    mautoclosing::autoclosing_ trial;
    trial.reset();
    trial.launch("HEXA", "ENDSTROKE", false);
    const std::vector<std::string> near = trial.getnearsurfaces();
    surfacetocheck.deallocate();
    surfacetocheck.allocate(cont4_db::nsurf);
    surfacetocheck.fill(true);
    int i = 0;
    for (const surf3_db* s = cont4_db::shead.get(); s && i < cont4_db::nsurf; s = s->next.get()) {
      ++i;
      if (!ispresentinarray(s->sname, near)) surfacetocheck(i) = false;
    }
    activate();
    computeautonormals();
    // The time goes back to where the trial closing began; a trial without
    // a closing curve set no start time, and the time stays.
    const bool timed = trial.numberofmovingsurfaces > 0 && trial.distancemovedtotal.allocated();
    ctrl_db::ttime = timed ? trial.gettime("START") : time;
  }

  npo_db::coora = saved.coora;
  npo_db::coorc = saved.coorc;
  for (surf3_db* s = cont4_db::shead.get(); s; s = s->next.get()) anorm_geometry(*s);
  if (saved.thick) {
    npo_db::coorb = saved.coorb;
    npo_db::coort = saved.coort;
  }
}

void autonormals_::computeautonormals() {
  surfaceforswap.deallocate();
  surfaceforswap.allocate(cont4_db::nsurf);

  // The orientation domains, with the cell budget of the closing domains.
  const double side = 0.3 * ctrl_db::initialminthickness;
  for (surf3_db* s = cont4_db::shead.get(); s; s = s->next.get()) {
    if (s->ncnod < 1) continue;
    s->createdomain("AUTONORMALS", orientationdomainname(*s), {side, side, side}, 1);
    s->markdomain("SWP", "ALL");
  }

  initialize();
  computeoffsets();
  swapsubsurface();

  for (surf3_db* s = cont4_db::shead.get(); s; s = s->next.get()) s->deletedomain(orientationdomainname(*s));
}

void autonormals_::computeoffsets() {
  const int nsurf = int(surfacetocheck.size());
  const auto checked = [&](int k) { return k >= 1 && k <= nsurf && k <= surfaceforswap.size() && surfacetocheck(k); };
  int ipair = 0;
  for (pair3_db* p = cont4_db::headp.get(); p && ipair < cont4_db::npair; p = p->next.get()) {
    ++ipair;
    if (!checked(p->imast) || !checked(p->islav)) continue;
    const surf3_db* master = p->getmaster();
    const surf3_db* slave = p->getslave();

    // A tool master: each of its pieces keeps the distance of smallest size
    // (the first on a tie).
    surfaceforswap_& m = surfaceforswap(p->imast);
    if (!m.isblank && !m.isshell)
      for (int j = 1; j <= m.nsubsurface; ++j) {
        double offset = anorm_huge;
        gapbetweensurfaces(m, j, slave, offset);
        if (std::abs(m.subsurfacesminoffset(j)) > std::abs(offset)) m.subsurfacesminoffset(j) = offset;
      }

    // A shell slave faces the master with its top or its bottom.
    const surfaceforswap_& s = surfaceforswap(p->islav);
    if (s.isshell && s.nsubsurface >= 1) {
      double offset = anorm_huge;
      gapbetweensurfaces(s, 1, master, offset);
      if (offset != anorm_huge) p->slsur = anorm_shellside(offset);
    }
  }
}

void autonormals_::swapsubsurface() {
  int i = 0;
  for (surf3_db* s = cont4_db::shead.get(); s && i < int(surfacetocheck.size()); s = s->next.get()) {
    ++i;
    if (!surfacetocheck(i) || i > surfaceforswap.size()) continue;
    const surfaceforswap_& r = surfaceforswap(i);
    if (r.isblank || r.isshell || !r.isassociated) continue;
    bool swapped = false;
    for (int j = 1; j <= r.nsubsurface; ++j) {
      if (!(r.subsurfacesminoffset(j) < 0.0)) continue;
      for (int seg = 1; seg <= s->nsegm; ++seg) {
        if (r.subsurfacesegments(seg) != j) continue;
        // Exchanging vertices 2 and 3 turns the triangle; its sides 2 and 3
        // exchange with them, and so do the side numbers of its neighbours
        // (all in the same piece, all turned), so the neighbour-side table
        // names the sides of the turned neighbours.
        std::swap(s->lcseg(2, seg), s->lcseg(3, seg));
        std::swap(s->nhseg(2, seg), s->nhseg(3, seg));
        std::swap(s->nhsegside(2, seg), s->nhsegside(3, seg));
        for (int k = 1; k <= 3; ++k) {
          int& side = s->nhsegside(k, seg);
          if (side == 2 || side == 3) side = 5 - side;
        }
      }
      swapped = true;
      if (autonormalsprint)
        fio::screen(fmt::ld("INFO:: ", cont4_db::trimmed_both(s->sname), " swaping all subsurface ", j));
    }
    // Reversed copies made for a use from the reverse side follow the new
    // orientation.
    if (swapped && s->lcseb.allocated()) {
      const bool bottom = s->bottom;
      cont4_db::reversecopies_surf3_db(*s, true);
      s->bottom = bottom;
    }
  }
}

void reset() {
  autonormals = autonormals_{};
  autonormalsprint = false;
}

}  // namespace vosk::mautonormals
