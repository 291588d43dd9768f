// The auto-closing object: name arrays and name lists, the options and the
// operation name of a closing, its launch, reset and times, and what the
// other parts share (closing_detail.h).
#include "autoClosing/mautoclosing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "autoClosing/closing_detail.h"
#include "cont4/cont4_db.h"
#include "input/fmt.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::mautoclosing {

namespace detail {

// The cut comes before the trim, so a name whose 30th character is a blank comes out shorter than
// 30.
std::string name30(std::string_view name) { return std::string(trim(name.substr(0, std::min<std::size_t>(name.size(), 30)))); }

bool samename(std::string_view a, std::string_view b) { return trim(a) == trim(b); }

double thickness() {
  const double t = ctrl_db::initialminthickness;
  // Written as a negated range test so that NaN is refused too, along with zero, negative values,
  // infinity and the largest double.
  if (!(t > 0.0 && t < std::numeric_limits<double>::max()))
    runen3("AUTOCLOSING: NO ELEMENT SET GIVES A SHEET THICKNESS, WHICH SETS THE LENGTHS OF THE TOOL CLOSING");
  return t;
}

const surfacemovementcurve* groupcurve(const listofsurfaces_& group) {
  // An empty group gives null just as a vanished first member does; passbound skips both.
  if (group.list.empty()) return nullptr;
  const surf3_db* s = surfacenamed(group.list.front());
  return s ? &s->movementcurve : nullptr;
}

double stroke(const surfacemovementcurve& c) {
  // Four points of a time and a velocity each need eight values. A curve with fewer counts as no
  // stroke at all, so it never lengthens the bound in passbound.
  if (c.getnumberpoints() < 4 || c.movementcurve.size() < 8) return 0.0;
  return c.getdistance(c.getendtime());
}

double travelat(const surfacemovementcurve& c, double t) {
  // Beyond its last point a curve has done its whole stroke (the curve
  // itself answers the largest double there).
  if (t >= c.getendtime()) return stroke(c);
  return c.getdistance(t);
}

long long passbound(const autoclosing_& ac, double step) {
  double longest = 0.0;
  for (int i = 1; i <= ac.numberofmovingsurfaces; ++i)
    if (const surfacemovementcurve* c = groupcurve(ac.movingsurfaces(i))) longest = std::max(longest, stroke(*c));
  // The quotient is capped while still a double, because converting one beyond the range of long
  // long is undefined. The cast drops the fraction: a stroke of 9.1 at step 0.25 gives 36.4, hence
  // 36 + 10 = 46 passes. Without a usable curve the bound is 10.
  return (long long)(std::min(longest / step, 1.0e15)) + 10;
}

// The corners are copied but the domains are held by plain pointer, so putback has to run while
// those domains still exist. Surfaces without a closing domain get no entry.
std::vector<domainplace> closingdomainplaces() {
  std::vector<domainplace> places;
  for (surf3_db* s = cont4_db::shead.get(); s; s = s->next.get())
    if (domain_* d = closingdomain(*s)) places.push_back({d, d->pmin, d->pmax, d->pminbd, d->pmaxbd});
  return places;
}

void copycoordinates(const rmat& from, rmat& to) {
  // Both extents must agree, not just the number of values: 3 x 4 against 4 x 3 goes to the
  // assignment, which also covers an array not yet allocated.
  if (to.allocated() && from.allocated() && to.size(1) == from.size(1) && to.size(2) == from.size(2))
    std::copy(from.begin(), from.end(), to.begin());
  else
    to = from;
}

// Restores the four corners and nothing else; any other change made to a domain since the snapshot
// stays.
void putback(const std::vector<domainplace>& places) {
  for (const domainplace& p : places) {
    p.domain->pmin = p.pmin;
    p.domain->pmax = p.pmax;
    p.domain->pminbd = p.pminbd;
    p.domain->pmaxbd = p.pmaxbd;
  }
}

}  // namespace detail

using detail::name30;
using detail::samename;

// ---- name arrays ----

void addstring2array(std::string_view name, std::vector<std::string>& array) {
  // A name already there keeps its place, so the first one added stays in front. That matters for
  // groups, whose front member supplies the movement curve.
  if (ispresentinarray(name, array)) return;
  array.push_back(name30(name));
}

void removestring2array(std::string_view name, std::vector<std::string>& array) {
  std::erase_if(array, [&](const std::string& s) { return samename(s, name); });
}

bool ispresentinarray(std::string_view name, const std::vector<std::string>& array) {
  return std::any_of(array.begin(), array.end(), [&](const std::string& s) { return samename(s, name); });
}

void addinteger2array(int value, std::vector<int>& array) {
  if (!isintegerpresentinarray(value, array)) array.push_back(value);
}

bool isintegerpresentinarray(int value, const std::vector<int>& array) {
  return std::find(array.begin(), array.end(), value) != array.end();
}

// ---- name lists ----

void listofsurfaces_::add(std::string_view name) {
  // list, ncomp and isempty are kept in step by add, remove and deallocate; changing list directly
  // would leave the other two stale.
  if (ispresent(name)) return;
  addstring2array(name, list);
  isempty = false;
  ncomp = int(list.size());
}

void listofsurfaces_::remove(std::string_view name) {
  removestring2array(name, list);
  ncomp = int(list.size());
  if (list.empty()) isempty = true;
}

bool listofsurfaces_::ispresent(std::string_view name) const { return ispresentinarray(name, list); }

void listofsurfaces_::deallocate() {
  list.clear();
  ncomp = 0;
  isempty = true;
}

// ---- lookups ----

surf3_db* surfacenamed(std::string_view name) {
  // Starts as null, which callers such as groupcurve and closing_drop_vanished read as no surface
  // of that name.
  surf3_db* s = nullptr;
  cont4_db::getpointertosurface_surf3_db(name, s);
  return s;
}

// A surface BLANK gives BLANK_CLO. closingdomain searches by this exact name, so a domain stored
// under another one is not found.
std::string closingdomainname(const surf3_db& surf) { return cont4_db::trimmed_both(surf.sname) + "_CLO"; }

domain_* closingdomain(const surf3_db& surf) {
  domain_* anter = nullptr;
  domain_* posic = nullptr;
  return mdomain::srch_domain_(surf.domainhead, anter, posic, closingdomainname(surf)) ? posic : nullptr;
}

// ---- lifecycle ----

namespace {

// A closing moves a group along the trapezoidal profile of its first
// member's curve: 0 at T1, V at T2 and T3, 0 at T4, T1 < T2 <= T3 < T4 and
// V > 0. Any other curve would be misread, so the closing refuses it.
void closing_check_curve(const listofsurfaces_& group) {
  // Needs a group with at least one member whose first name still resolves, since both are used
  // directly.
  const surf3_db* s = surfacenamed(group.list.front());
  const surfacemovementcurve& c = s->movementcurve;
  bool ok = c.gettype() == 3 && c.getnumberpoints() == 4 && c.movementcurve.size() >= 8;
  if (ok) {
    const rvec& m = c.movementcurve;
    // Odd entries are times, even ones velocities. The values 0,0, 1,1, 9,1, 10,0 pass; T2 = T3, a
    // profile without plateau, passes too. The velocities are compared exactly, and the size test
    // above has to come first because eight entries are read here.
    ok = m(2) == 0.0 && m(4) > 0.0 && m(6) == m(4) && m(8) == 0.0 && m(1) < m(3) && m(3) <= m(5) && m(5) < m(7);
  }
  if (!ok)
    runen3("AUTOCLOSING: THE MOVEMENT CURVE " + std::string(trim(s->curparname)) + " OF SURFACE " +
           cont4_db::trimmed_both(s->sname) +
           " IS NOT TRAPEZOIDAL (VELOCITY 0 AT T1, V > 0 AT T2 AND T3, 0 AT T4, T1 < T2 <= T3 < T4)");
}

// Grouped names that no longer name a contact-4 surface (a later strategy
// deleted it) are dropped.
void closing_drop_vanished(farray<listofsurfaces_, 1>& groups) {
  if (!groups.allocated()) return;
  for (listofsurfaces_& g : groups) {
    // Loops over a copy because remove erases from g.list. A group that loses every member stays
    // in the array, with isempty set.
    const std::vector<std::string> names = g.list;
    for (const std::string& n : names)
      if (!surfacenamed(n)) g.remove(n);
  }
}

}  // namespace

void autoclosing_::initialize(std::optional<std::string_view> approximationtype_,
                              std::optional<std::string_view> exitcriteria_, std::optional<bool> activateoutputs_) {
  const auto cut99 = [](std::string_view s) { return std::string(s.substr(0, std::min<std::size_t>(s.size(), 99))); };
  approximationtype = cut99(approximationtype_.value_or("ALL"));
  exitcriteria = cut99(exitcriteria_.value_or("ALL"));
  activateoutputs = activateoutputs_.value_or(true);
  endautoclosing = false;

  // The grouped surfaces survive from one strategy to the next while the
  // operation name stays the same; "UNKNOWN" changes nothing.
  const std::string current = cont4_db::trimmed_both(name_db::optname);
  if (current != "UNKNOWN") {
    if (!previousstepgroupedsurfaces.allocated()) {
      operationname = current;
    } else if (trim(operationname) != current) {
      operationname = current;
      previousstepgroupedsurfaces.deallocate();
    }
  }
  closing_drop_vanished(previousstepgroupedsurfaces);

  computemovingsurfaces(*this);
  if (numberofmovingsurfaces > 0) {
    // Every curve is checked before targets and times are worked out, so that these steps can rely
    // on the trapezoidal form.
    for (int i = 1; i <= numberofmovingsurfaces; ++i) closing_check_curve(movingsurfaces(i));
    computetargetsurfaces(*this);
    // With nothing to close against, the closing ends here, before the travelled distances and the
    // times are set up for this call.
    if (targetsurfaces.isempty) {
      endautoclosing = true;
      return;
    }
    distancemovedtotal.allocate(numberofmovingsurfaces);
    distancemovedtotal.fill(0.0);
    computeautoclosingtimes();
    // The closing may not run past the end time of the calculation. The cap has to follow
    // computeautoclosingtimes and precede the test below, which ends the closing at once if the
    // current time has already reached the limit.
    endtime = std::min(ctrl_db::endtm, endtime);
    if (ctrl_db::ttime >= endtime) endautoclosing = true;
  } else {
    endautoclosing = true;
    // Nothing moves, so launch will take no step; the close surfaces are still looked for, but
    // only for this pair of options.
    if (trim(approximationtype) == "HEXA" && trim(exitcriteria) == "ENDSTROKE") findclosesurfaces();
  }
}

void autoclosing_::launch(std::optional<std::string_view> approximationtype_,
                          std::optional<std::string_view> exitcriteria_, std::optional<bool> activateoutputs_) {
  // The loop runs until endautoclosing is set, either by initialize, in which case no step is
  // taken, or during startautoclosing. The domains are deleted in both cases.
  createdomains();
  initialize(approximationtype_, exitcriteria_, activateoutputs_);
  while (!endautoclosing) startautoclosing();
  deletedomains();
  // The previous coordinates are the closed position.
  detail::copycoordinates(npo_db::coora, npo_db::coorc);
}

// Leaving the groups unallocated and the name UNKNOWN makes the next initialize adopt the current
// operation name with no groups carried over.
void autoclosing_::reset() {
  starttime = endtime = 0.0;
  distancemovedtotal.deallocate();
  movingsurfaces.deallocate();
  targetsurfaces.deallocate();
  targetproperties.deallocate();
  previousstepgroupedsurfaces.deallocate();
  operationname = "UNKNOWN";
  exitcriteria = "ALL";
  approximationtype = "ALL";
  endautoclosing = false;
  isactiveclosing = false;
  activateoutputs = true;
}

double autoclosing_::gettime(std::string_view word) const {
  // The words are case-sensitive apart from surrounding blanks handled by trim; any other word
  // gives 0, which is also what both times hold after a reset.
  if (trim(word) == "START") return starttime;
  if (trim(word) == "END") return endtime;
  return 0.0;
}

std::vector<std::string> autoclosing_::getnearsurfaces() const {
  std::vector<std::string> names;
  // Names come out group by group in stored order, and one that stands in two groups is listed
  // twice.
  if (!previousstepgroupedsurfaces.allocated()) return names;
  for (const listofsurfaces_& g : previousstepgroupedsurfaces)
    for (int k = 0; k < g.ncomp && k < int(g.list.size()); ++k) names.push_back(g.list[std::size_t(k)]);
  return names;
}

// Replaces the shared object by a freshly constructed one, so members that the method reset does
// not list return to their initial values as well.
void reset() { autoclosing = autoclosing_{}; }

}  // namespace vosk::mautoclosing
