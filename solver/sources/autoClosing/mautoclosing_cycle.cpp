// One closing cycle and what builds it: the moving groups (a closing tool,
// its partners of an earlier closing and the surfaces linked to them), the
// targets (surfaces paired with a group member, in no group, not guides),
// the times of the curves and the moves of the groups.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "autoClosing/closing_detail.h"
#include "autoClosing/mautoclosing.h"
#include "cont4/cont4_db.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "mainp/outdyn.h"

namespace vosk::mautoclosing {

using detail::groupcurve;
using detail::name30;
using detail::samename;

namespace {

constexpr double cycle_huge = std::numeric_limits<double>::max();

// A surface closes along its curve: the curve has points, its represents
// code is negative and it ends after the current time.
bool cycle_closes(const surf3_db& s) {
  const surfacemovementcurve& c = s.movementcurve;
  return c.getnumberpoints() > 0 && c.getrepresents() < 0 && c.getendtime() > ctrl_db::ttime;
}

// The other names of every grouped list that holds name join the group.
void cycle_add_partners(const autoclosing_& ac, std::string_view name, listofsurfaces_& group) {
  if (!ac.previousstepgroupedsurfaces.allocated()) return;
  for (const listofsurfaces_& g : ac.previousstepgroupedsurfaces) {
    if (!g.ispresent(name)) continue;
    for (const std::string& n : g.list)
      if (!samename(n, name)) group.add(n);
  }
}

void cycle_add_linked(listofsurfaces_& group) {
  std::vector<std::string> linked;
  int n = 0;
  checklinkedsurfaces(group, linked, n);
  for (const std::string& l : linked) group.add(l);
}

bool cycle_in_a_group(const autoclosing_& ac, std::string_view name) {
  for (int i = 1; i <= ac.numberofmovingsurfaces; ++i)
    if (ac.movingsurfaces(i).ispresent(name)) return true;
  return false;
}

// A surface's own link, "NONE" (or nothing) for none.
bool cycle_linked(const surf3_db& s) {
  const std::string l = cont4_db::trimmed_both(s.linkedto);
  return !l.empty() && l != "NONE";
}

// The coordinates the cycle puts back after the trial moves.
struct cycle_coordinates {
  rmat coora, coorc, coorb, coort;
  bool thick = false;
  void take() {
    coora = npo_db::coora;
    coorc = npo_db::coorc;
    thick = npo_db::coorb.allocated() && npo_db::coort.allocated();
    if (thick) {
      coorb = npo_db::coorb;
      coort = npo_db::coort;
    }
  }
  void putback() const {
    npo_db::coora = coora;
    npo_db::coorc = coorc;
    if (thick) {
      npo_db::coorb = coorb;
      npo_db::coort = coort;
    }
  }
};

}  // namespace

void computemovingsurfaces(autoclosing_& ac) {
  ac.movingsurfaces.deallocate();
  // A finished curve no longer counts.
  int count = 0;
  for (surf3_db* s = cont4_db::shead.get(); s; s = s->next.get()) {
    surfacemovementcurve& c = s->movementcurve;
    if (c.getnumberpoints() <= 0 || c.getrepresents() >= 0) continue;
    if (c.getendtime() <= ctrl_db::ttime)
      c.setnumberpoints(0);
    else
      ++count;
  }
  ac.numberofmovingsurfaces = count;
  if (count == 0) return;
  ac.movingsurfaces.allocate(count);
  int k = 0;
  for (const surf3_db* s = cont4_db::shead.get(); s; s = s->next.get()) {
    if (!cycle_closes(*s)) continue;
    listofsurfaces_& g = ac.movingsurfaces(++k);
    const std::string name = name30(s->sname);
    g.add(name);
    cycle_add_partners(ac, name, g);
    cycle_add_linked(g);
  }
}

void checklinkedsurfaces(const listofsurfaces_& surfacelist, std::vector<std::string>& listoflinkedsurfaces,
                         int& numberoflinkedsurfaces) {
  listoflinkedsurfaces.clear();
  for (const std::string& n : surfacelist.list)
    if (const surf3_db* s = surfacenamed(n); s && cycle_linked(*s)) addstring2array(s->linkedto, listoflinkedsurfaces);
  for (const surf3_db* s = cont4_db::shead.get(); s; s = s->next.get()) {
    if (surfacelist.ispresent(name30(s->sname)) || !cycle_linked(*s)) continue;
    if (surfacelist.ispresent(s->linkedto)) addstring2array(s->sname, listoflinkedsurfaces);
  }
  numberoflinkedsurfaces = int(listoflinkedsurfaces.size());
}

void computetargetsurfaces(autoclosing_& ac) {
  ac.targetsurfaces.deallocate();
  std::vector<std::string> paired;
  for (int i = 1; i <= ac.numberofmovingsurfaces; ++i)
    for (const std::string& m : ac.movingsurfaces(i).list) {
      const surf3_db* s = surfacenamed(m);
      if (!s) continue;
      cont4_db::findcontactsurfaces_cont4_db(*s, paired);
      for (const std::string& p : paired)
        if (!cycle_in_a_group(ac, p)) ac.targetsurfaces.add(p);
    }
  // Guides are never targets (walked on a copy: removing shifts the list).
  const std::vector<std::string> targets = ac.targetsurfaces.list;
  for (const std::string& t : targets)
    if (const surf3_db* s = surfacenamed(t); s && cont4_db::trimmed_both(s->surfacetype) == "GUIDE")
      ac.targetsurfaces.remove(t);
  ac.numberoftargetsurfaces = ac.targetsurfaces.ncomp;
}

void autoclosing_::computeautoclosingtimes() {
  double first = cycle_huge, last = -cycle_huge;
  for (int i = 1; i <= numberofmovingsurfaces; ++i) {
    const surfacemovementcurve* c = groupcurve(movingsurfaces(i));
    if (!c) continue;
    first = std::min(first, c->getstarttime());
    last = std::max(last, c->getendtime());
  }
  starttime = first;
  endtime = last;
}

void autoclosing_::checkautoclosingtimes(lvec& surfacehasmoved, rvec& distancetobemoved,
                                         rvec& auxdistancemovedtotal, bool& endofstroke) {
  const int n = numberofmovingsurfaces;
  for (int i = 1; i <= n; ++i) {
    distancetobemoved(i) = std::max(distancetobemoved(i), 0.0);
    surfacehasmoved(i) = distancetobemoved(i) != 0.0;
  }
  double running = cycle_huge;
  for (int i = 1; i <= n; ++i) {
    auxdistancemovedtotal(i) += distancetobemoved(i);
    const surfacemovementcurve* c = groupcurve(movingsurfaces(i));
    const double t = c ? c->gettime(auxdistancemovedtotal(i)) : cycle_huge;
    running = std::min(t, running);
    if (running > endtime) {
      running = endtime;
      endofstroke = true;
    }
  }
  ctrl_db::ttime = endofstroke ? endtime : running;
  if (ctrl_db::ttime - ctrl_db::dtime > starttime) ctrl_db::ttime -= ctrl_db::dtime;
}

void autoclosing_::moveallmovingsurfaces(const rvec& distanceforsurface) {
  for (int i = 1; i <= numberofmovingsurfaces; ++i) {
    double d = distanceforsurface(i);
    if (d == 0.0) continue;
    const surfacemovementcurve* c = groupcurve(movingsurfaces(i));
    if (!c) continue;
    std::array<double, 3> dir = c->vectordirector;
    for (const std::string& m : movingsurfaces(i).list) {
      surf3_db* s = surfacenamed(m);
      if (!s) continue;
      bool moved = false;
      if (cont4_db::trimmed_both(s->surfacetype) == "BLANK") {
        // The whole element set of the blank moves, not only the nodes of
        // its surface. A set of a type that cannot move itself leaves the
        // surface to be moved on its own.
        elemnt(etask::MOVE_SET, {.name = m, .flag2 = &moved, .disp = &d, .vector = dir.data()});
      }
      if (!moved) s->translate(d, dir);
      // The closing domain stands where its surface stands.
      if (domain_* dom = closingdomain(*s)) dom->movedomainbydisplacementanddirectionvector_domain_(d, dir);
    }
  }
}

void autoclosing_::startautoclosing() {
  endautoclosing = false;
  cycle_coordinates saved;
  saved.take();
  const std::vector<detail::domainplace> places = detail::closingdomainplaces();

  computetargetproperties();

  const int n = numberofmovingsurfaces;
  rvec byhexas(n), byproject(n), tobemoved(n), auxtotal(n);
  lvec hasmoved(n);
  byhexas.fill(0.0);
  byproject.fill(0.0);
  tobemoved.fill(0.0);
  auxtotal = distancemovedtotal;
  hasmoved.fill(false);
  std::string movingname, targetname;
  bool endofstroke = false;

  const std::string_view approx = trim(approximationtype);
  if (approx == "HEXA" || approx == "ALL") approximationbyhexasmethod(byhexas, movingname, targetname, endofstroke);
  if (approx == "PROJ" || approx == "ALL")
    approximationbyprojectionmethod(byproject, movingname, targetname, endofstroke, &byhexas, 0);
  for (int i = 1; i <= n; ++i) tobemoved(i) = byhexas(i) + byproject(i);

  checkautoclosingtimes(hasmoved, tobemoved, auxtotal, endofstroke);
  for (int i = 1; i <= n; ++i) {
    if (!hasmoved(i)) continue;
    const surfacemovementcurve* c = groupcurve(movingsurfaces(i));
    const double d = c ? detail::travelat(*c, ctrl_db::ttime) : distancemovedtotal(i);
    auxtotal(i) = d;
    tobemoved(i) = d - distancemovedtotal(i);
    distancemovedtotal(i) = d;
  }

  // The trial moves of the distance methods are undone, on the nodes and on
  // the closing domains; then the groups move by what was found.
  saved.putback();
  detail::putback(places);
  moveallmovingsurfaces(tobemoved);

  // A touched target that may move joins the group that pushed it.
  endautoclosing = true;
  if (targetsurfaces.ispresent(targetname)) {
    int k = 0;
    for (int j = 0; j < int(targetsurfaces.list.size()); ++j)
      if (samename(targetsurfaces.list[std::size_t(j)], targetname)) k = j + 1;
    const bool fixed = k >= 1 && k <= targetproperties.size() && cont4_db::trimmed_both(targetproperties(k)) == "FIXED";
    const surf3_db* target = surfacenamed(targetname);
    const bool nocurve = !target || target->movementcurve.getnumberpoints() == 0;
    if (!fixed && (nocurve || trim(exitcriteria) == "ENDSTROKE")) {
      for (int i = 1; i <= n; ++i) {
        if (!movingsurfaces(i).ispresent(movingname)) continue;
        movingsurfaces(i).add(targetname);
        cycle_add_partners(*this, targetname, movingsurfaces(i));
        break;
      }
      endautoclosing = false;
    }
  }
  for (int i = 1; i <= n; ++i)
    if (movingsurfaces(i).ispresent(targetname)) cycle_add_linked(movingsurfaces(i));

  computetargetsurfaces(*this);
  if (targetsurfaces.isempty || endofstroke) endautoclosing = true;

  if (endautoclosing) {
    previousstepgroupedsurfaces.deallocate();
    previousstepgroupedsurfaces.allocate(n);
    for (int i = 1; i <= n; ++i)
      for (const std::string& m : movingsurfaces(i).list) previousstepgroupedsurfaces(i).add(m);
  }

  if (activateoutputs) {
    int ecdis = 0, istop = 0;
    outdyn(false, true, ecdis, istop, false);
  }
}

}  // namespace vosk::mautoclosing
