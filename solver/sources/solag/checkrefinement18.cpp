// The refinement check of a SOLAG blank: which nodes of its contact surface
// lie in a refinement domain of a tool while their elements are still
// larger than the domain asks for, and whether the blank is bent there.
//
// The blank surface carries the outcome for the element selection: a mark
// and a target reference length per node. Candidates are listed in auxbag
// while the check runs; every candidate flag and auxbag entry is clear again
// when it returns.
#include <climits>
#include <limits>
#include <string>

#include "autoRefinement/mautorefinement.h"
#include "cont4/cont4_db.h"
#include "cont4/mdomain.h"
#include "cont4/nuq_text.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "solag/records18.h"
#include "solag/refinement18.h"

namespace vosk::ele18_db {

namespace {

constexpr double check_unset = std::numeric_limits<double>::max();  // no target yet

// The blank's arrays that the check reads must cover its nodes; the marking
// arrays and the angles at the nodes are made when the surface has none yet.
void check_surface(surf3_db& b) {
  const int n = b.ncnod;
  if (b.reflengthtarget.size() != n || b.ismarkedtoberefined.size() != n || b.iscandidatetoberefined.size() != n ||
      b.auxbag.size() < n)
    b.freshmarkingarrays();
  if (n > 0 && b.angleatnodes.size() != n) {
    if (b.normalatsegments.size() != b.nsegm) b.computenormalatsegments();
    b.computeangleatnodes();
  }
  bool ok = b.ncnodabletoberefined <= 0 ||
            (b.nodesabletoberefined.size() >= b.ncnodabletoberefined && b.reflengthcurrent.size() >= n &&
             b.reflevel.size() >= n && b.isabletoberefined.size() >= n && b.lcnod.size() >= n);
  for (int i = 1; ok && i <= b.ncnodabletoberefined; ++i)
    ok = b.nodesabletoberefined(i) >= 1 && b.nodesabletoberefined(i) <= n;
  if (!ok)
    runen3("CHECKREFINEMENT18: THE REFINEMENT DATA OF SURFACE " + cont4_db::trimmed_both(b.sname) +
           " ARE NOT CURRENT");
}

// The six node results of the debug file, written before the candidate
// flags are cleared.
void check_debug(surf3_db& blank, int irefine) {
  const std::string bname = cont4_db::trimmed_both(blank.sname);
  const std::string stem = "markNodeToBeRefined__step_" + std::to_string(ctrl_db::istep) + "_iref_" +
                           std::to_string(irefine) + "_" + bname;
  constexpr std::string_view who = "CHECKREFINEMENT18";

  // The blank first, its nodes numbered 1 .. ncnod, then every other
  // surface with its refinement cells, the nodes numbered on and the
  // elements of each surface from 1.
  std::string name = nuq::file_name(stem, ".msh", who);
  int unit = nuq::open_new(name);
  int nodes = 0, elems = 0;
  cont4_db::plotsurf_b_surf3_db(blank, unit, &nodes, &elems);
  for (surf3_db* s = cont4_db::shead.get(); s; s = s->next.get()) {
    if (s == &blank) continue;
    elems = 0;
    cont4_db::plotsurf_b_surf3_db(*s, unit, &nodes, &elems, true);
  }
  nuq::close(unit, name);

  name = nuq::file_name(stem, ".res", who);
  unit = nuq::open_new(name);
  nuq::results_begin(unit);
  const auto block = [&](std::string_view result, auto&& value) {
    nuq::result_begin(unit, result, "scalar", "onnodes", {result});
    for (int i = 1; i <= blank.ncnod; ++i) wline(unit, value(i));
    nuq::result_end(unit);
  };
  block("isCandidateToBeRefined", [&](int i) { return nuq::scalar(i, blank.iscandidatetoberefined(i) ? 1.0 : 0.0); });
  block("isMarkedToBeRefined", [&](int i) { return nuq::scalar(i, blank.ismarkedtoberefined(i) ? 1.0 : 0.0); });
  block("refLengthCurrent", [&](int i) { return nuq::scalar(i, blank.reflengthcurrent(i)); });
  block("refLengthTarget", [&](int i) { return nuq::scalar(i, blank.reflengthtarget(i)); });
  block("refLevel", [&](int i) { return nuq::short_value(i, blank.reflevel(i), 2); });
  // The stored angles, not renewed.
  block("angleAtNode", [&](int i) { return nuq::scalar(i, blank.getangleatnode(i, INT_MAX)); });
  nuq::close(unit, name);
}

}  // namespace

bool checkrefinement18(ele18_set& elset, bool markneighbours, std::optional<int> irefine_) {
  surf3_db *anter = nullptr, *blankp = nullptr;
  bool found = false;
  cont4_db::srch3_srf(cont4_db::shead, anter, blankp, elset.sname, found);
  if (!found || !blankp) return false;
  surf3_db& blank = *blankp;
  check_surface(blank);

  const auto& ar = mautorefinement::autorefinement;
  int ndomains = 0, minmarked = 0;
  double tworatio = 0.0, tolerangle = 0.0;
  bool bending = false, neighbours = false, useminimum = false;
  ar.getvalueinteger(ndomains, "domainNumbers");
  ar.getvaluereal(tworatio, "minLengthThicknessRatioToUseTwoRefDmains");
  ar.getvaluelogical(bending, "checkForRefinementViaBlankCurvature");
  ar.getvaluereal(tolerangle, "tolerAngleBlankDef");
  ar.getvaluelogical(neighbours, "markNeighborNodesToRefine");
  ar.getvaluelogical(useminimum, "useMinNumberOfNodesToRefine");
  ar.getvalueinteger(minmarked, "minNumberOfNodesToRefine");
  const double t0 = elset.initialminthickness;
  const bool tworefdomains = !(tworatio > elset.initialmaxlengththicknessratio);

  int candidates = 0, marked = 0;
  bool ref1 = false;
  const rmat& x = npo_db::coora;
  const auto lower = [&](int p, double target) {
    if (target < blank.reflengthtarget(p)) blank.reflengthtarget(p) = target;
  };

  // The domains of every tool surface; a guide surface gives none.
  for (surf3_db* s = cont4_db::shead.get(); s; s = s->next.get()) {
    if (s == &blank || trim(s->surfacetype) == "GUIDE") continue;
    const std::string sname = cont4_db::trimmed_both(s->sname);
    for (int j = 1; j <= ndomains; ++j) {
      std::string definition;
      ar.getvaluechar(definition, "domainName", j);
      definition = cont4_db::trimmed_both(definition);
      const bool ref0 = definition == "REF_0";
      if (!ref0 && !(definition == "REF_1" && tworefdomains)) continue;
      domain_ *before = nullptr, *d = nullptr;
      if (!mdomain::srch_domain_(s->domainhead, before, d, sname + "_" + definition) || !d) continue;
      for (int i = 1; i <= blank.ncnodabletoberefined; ++i) {
        const int p = blank.nodesabletoberefined(i);
        if (!ref0 && blank.reflevel(p) > 0) continue;  // the second domains refine the coarsest nodes only
        const int cell = d->locatepointindomain(x.ptr(1, blank.lcnod(p)));
        if (cell == 0 || !d->hashexainfo(cell)) continue;
        // A cell's factor counts only when its flag is set: the target is
        // the smaller of the set ones times the thickness.
        double fcurved = check_unset, fborder = check_unset;
        const bool curved = d->ishexacurved(cell, fcurved);
        const bool border = ref0 && d->ishexaborder(cell, fborder);
        if (!curved && !border) continue;
        double target = check_unset;
        if (curved) target = fcurved * t0;
        if (border) target = std::min(target, fborder * t0);
        if (!(blank.reflengthcurrent(p) > target)) continue;
        if (ref0) {
          if (!blank.iscandidatetoberefined(p)) {
            blank.iscandidatetoberefined(p) = true;
            blank.auxbag(++candidates) = p;
          }
        } else {
          // Marked at once, not a candidate.
          blank.ismarkedtoberefined(p) = true;
          ref1 = true;
        }
        lower(p, target);
      }
    }
  }
  if (candidates == 0) return false;

  // Bending of the blank at the candidates: the angle renewed once a step.
  if (bending)
    for (int i = 1; i <= candidates; ++i) {
      const int p = blank.auxbag(i);
      if (blank.ismarkedtoberefined(p)) {
        ++marked;
      } else if (!(tolerangle > blank.getangleatnode(p, 1))) {
        blank.ismarkedtoberefined(p) = true;
        ++marked;
      }
    }

  // Neighbours of the marked candidates take their target; they do not
  // become candidates.
  if (markneighbours && neighbours && blank.neighboringnodes.allocated())
    for (int i = 1; i <= candidates; ++i) {
      const int p = blank.auxbag(i);
      if (!blank.ismarkedtoberefined(p)) continue;
      const int n = blank.neighboringnodes(1, p);
      for (int k = 2; k <= n + 1; ++k) {
        const int q = blank.neighboringnodes(k, p);
        if (q < 1 || q > blank.ncnod || !blank.isabletoberefined(q) || blank.ismarkedtoberefined(q)) continue;
        blank.ismarkedtoberefined(q) = true;
        blank.reflengthtarget(q) = blank.reflengthtarget(p);
        ++marked;
      }
    }

  // Too few marks reject the check, unless a second domain marked a node;
  // marks given to neighbours stay.
  if (useminimum && marked < minmarked && !ref1) {
    for (int i = 1; i <= candidates; ++i) {
      const int p = blank.auxbag(i);
      blank.iscandidatetoberefined(p) = false;
      blank.ismarkedtoberefined(p) = false;
      blank.reflengthtarget(p) = check_unset;
      blank.auxbag(i) = 0;
    }
    return false;
  }

  bool result = false;
  for (int i = 1; i <= candidates && !result; ++i) result = blank.ismarkedtoberefined(blank.auxbag(i));
  if (result && ar.isdebugging()) check_debug(blank, irefine_.value_or(1));

  for (int i = 1; i <= candidates; ++i) {
    blank.iscandidatetoberefined(blank.auxbag(i)) = false;
    blank.auxbag(i) = 0;
  }
  return result;
}

}  // namespace vosk::ele18_db
