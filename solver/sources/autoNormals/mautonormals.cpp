// The orientation of the tool surfaces: the trial closing, the orientation
// domains, the distances pair by pair, the reversal of the pieces that face
// away, and the geometry of every surface afterwards.
#include "autoNormals/mautonormals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "autoClosing/mautoclosing.h"
#include "cont4/cont4_db.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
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

// Turns the triangles of s that pick selects: exchanging vertices 2 and 3
// turns a triangle; its sides 2 and 3 exchange with them, and so do the side
// numbers of its neighbours (all turned with it), so the neighbour-side
// table names the sides of the turned neighbours.
template <class Pick>
void anorm_turn(surf3_db& s, Pick pick) {
  for (int seg = 1; seg <= s.nsegm; ++seg) {
    if (!pick(seg)) continue;
    std::swap(s.lcseg(2, seg), s.lcseg(3, seg));
    std::swap(s.nhseg(2, seg), s.nhseg(3, seg));
    std::swap(s.nhsegside(2, seg), s.nhsegside(3, seg));
    for (int k = 1; k <= 3; ++k) {
      int& side = s.nhsegside(k, seg);
      if (side == 2 || side == 3) side = 5 - side;
    }
  }
}

// Reversed copies made for a use from the reverse side follow the new
// orientation.
void anorm_turned_copies(surf3_db& s) {
  if (!s.lcseb.allocated()) return;
  const bool bottom = s.bottom;
  cont4_db::reversecopies_surf3_db(s, true);
  s.bottom = bottom;
}

// At most this many slave nodes of a pair are tried against its master.
constexpr int anorm_probes = 400;

// The side of master (its triangles as the pair uses them: reversed for a
// REVERS or BOTTOM side) the slave sheet lies on: over the slave nodes tried
// (evenly spread over its list), the signed distance along the normal of the
// nearest triangle each lies over. -1: every node that lies over a triangle
// is behind it by more than half the sheet thickness t (the tool faces away
// from the sheet everywhere); 0: no node lies over a triangle, or t is not
// known; 1: otherwise.
int anorm_sheet_side(const pair3_db& p, const surf3_db& master, const surf3_db& slave, double t) {
  if (!(t > 0.0 && t < anorm_huge) || master.nsegm < 1 || slave.ncnod < 1) return 0;
  const rmat& x = npo_db::coora;
  const bool reversed = p.mtsur < 0;
  const int stride = (slave.ncnod + anorm_probes - 1) / anorm_probes;
  int behind = 0;
  for (int i = 1; i <= slave.ncnod; i += stride) {
    const double* q = x.ptr(1, slave.lcnod(i));
    double best = anorm_huge;
    bool over = false;
    for (int e = 1; e <= master.nsegm; ++e) {
      const double* a = x.ptr(1, master.lcseg(1, e));
      const double* b = x.ptr(1, master.lcseg(reversed ? 3 : 2, e));
      const double* c = x.ptr(1, master.lcseg(reversed ? 2 : 3, e));
      const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      const double w[3] = {q[0] - a[0], q[1] - a[1], q[2] - a[2]};
      const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
      if (!(nn > 0.0)) continue;
      // Area coordinates of the foot of q.
      const double m1[3] = {w[1] * v[2] - w[2] * v[1], w[2] * v[0] - w[0] * v[2], w[0] * v[1] - w[1] * v[0]};
      const double m2[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
      const double s2 = (m1[0] * n[0] + m1[1] * n[1] + m1[2] * n[2]) / nn;
      const double s3 = (m2[0] * n[0] + m2[1] * n[1] + m2[2] * n[2]) / nn;
      if (s2 < -1e-6 || s3 < -1e-6 || s2 + s3 > 1.0 + 1e-6) continue;
      const double d = (w[0] * n[0] + w[1] * n[1] + w[2] * n[2]) / std::sqrt(nn);
      if (std::abs(d) < std::abs(best)) best = d;
      over = true;
    }
    if (!over) continue;
    if (!(best < -0.5 * t)) return 1;
    ++behind;
  }
  return behind > 0 ? -1 : 0;
}

}  // namespace

void facing_tools(bool turn) {
  int ipair = 0;
  for (pair3_db* p = cont4_db::headp.get(); p && ipair < cont4_db::npair; p = p->next.get()) {
    ++ipair;
    if (p->auto_) continue;
    surf3_db* master = p->getmaster();
    const surf3_db* slave = p->getslave();
    if (!master || !slave) continue;
    bool found = false;
    int eltype = 0;
    const std::string_view name(master->sname);
    elemnt(etask::SEARCH, {.name = name.substr(0, std::min<std::size_t>(name.size(), 30)), .igrav = &eltype,
                           .flag2 = &found});
    if (found) continue;  // the surface of an element set is no tool
    double t = slave->initialminthickness;
    if (!(t > 0.0 && t < anorm_huge)) t = ctrl_db::initialminthickness;
    if (anorm_sheet_side(*p, *master, *slave, t) >= 0) continue;
    const std::string ms = cont4_db::trimmed_both(master->sname), ps = cont4_db::trimmed_both(p->pname);
    if (!turn)
      runend("CONTA4: THE TOOL SURFACE " + ms + " OF PAIR " + ps +
             " FACES AWAY FROM ITS SHEET: TURN ITS TRIANGLES, ITS SIDE ON THE PAIR CARD, OR USE ANORM");
    anorm_turn(*master, [](int) { return true; });
    anorm_turned_copies(*master);
    anorm_geometry(*master);
    const std::string note =
        " WARNING: The tool surface " + ms + " of pair " + ps + " faced away from its sheet; it is turned towards it.";
    fio::screen(note);
    wline(lispa0::lures, note);
  }
}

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
      anorm_turn(*s, [&](int seg) { return r.subsurfacesegments(seg) == j; });
      swapped = true;
      if (autonormalsprint)
        fio::screen(fmt::ld("INFO:: ", cont4_db::trimmed_both(s->sname), " swaping all subsurface ", j));
    }
    if (swapped) anorm_turned_copies(*s);
  }
}

void reset() {
  autonormals = autonormals_{};
  autonormalsprint = false;
}

}  // namespace vosk::mautonormals
