// The closing domains and the distance estimate through them: every
// contact-4 surface gets a box of cubic cells (side 0.3 t) in which the
// cells its triangles touch are marked; the groups step forward by 0.25 t,
// carrying their domains, until a node of a group member falls into a
// marked cell of a target's domain or a node of a target into a marked cell
// of a member's domain. Also the target properties and the grouping of
// close surfaces used when no tool closes.
#include <string>
#include <vector>

#include "autoClosing/closing_detail.h"
#include "autoClosing/mautoclosing.h"
#include "cont4/cont4_db.h"
#include "input/runend.h"
#include "mainp/npo_db.h"

namespace vosk::mautoclosing {

using detail::groupcurve;
using detail::name30;

namespace {

// A surface of the search with its closing domain, resolved once so that the
// steps do no name work.
struct hexa_side {
  surf3_db* surf = nullptr;
  domain_* domain = nullptr;
};

hexa_side hexa_resolve(std::string_view name) {
  hexa_side s;
  s.surf = surfacenamed(name);
  if (s.surf) s.domain = closingdomain(*s.surf);
  return s;
}

// Some node of `nodes` lies in a marked cell of `domain`.
bool hexa_hits(const surf3_db& nodes, const domain_& domain) {
  const rmat& x = npo_db::coora;
  for (int i = 1; i <= nodes.ncnod; ++i) {
    const int cell = domain.locatepointindomain(x.ptr(1, nodes.lcnod(i)));
    if (cell != 0 && domain.hashexainfo(cell)) return true;
  }
  return false;
}

}  // namespace

void autoclosing_::createdomains() {
  // A model without contact-4 surfaces has nothing to close and needs no
  // thickness.
  double side = 0.0;
  for (surf3_db* s = cont4_db::shead.get(); s; s = s->next.get()) {
    if (s->ncnod < 1) continue;  // nothing to put a box around
    if (side == 0.0) side = 0.3 * detail::thickness();
    s->createdomain("AUTOCLOSING", closingdomainname(*s), {side, side, side}, 1);
    s->markdomain("CLO", "ALL");
  }
}

void autoclosing_::deletedomains() {
  for (surf3_db* s = cont4_db::shead.get(); s; s = s->next.get()) s->deletedomain(closingdomainname(*s));
}

void autoclosing_::approximationbyhexasmethod(rvec& acumdistance, std::string& movingsurfacename,
                                              std::string& targetsurfacename, bool& endofstroke) {
  endofstroke = false;
  const double delta = 0.25 * detail::thickness();
  const int n = numberofmovingsurfaces;

  // Members and their directions per group, and the targets.
  std::vector<std::vector<hexa_side>> members(static_cast<std::size_t>(n));
  std::vector<const surfacemovementcurve*> curves(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    curves[std::size_t(i - 1)] = groupcurve(movingsurfaces(i));
    for (const std::string& m : movingsurfaces(i).list) members[std::size_t(i - 1)].push_back(hexa_resolve(m));
  }
  std::vector<hexa_side> targets;
  for (const std::string& t : targetsurfaces.list) targets.push_back(hexa_resolve(t));

  const long long bound = detail::passbound(*this, delta);
  for (long long pass = 1;; ++pass) {
    if (pass > bound)
      runen2("AUTOCLOSING: THE SEARCH BY CLOSING DOMAINS FOUND NEITHER A CONTACT NOR THE END OF THE STROKE AFTER " +
             std::to_string(bound) + " STEPS");
    // Contact test, in group, member, target order.
    for (int i = 1; i <= n; ++i)
      for (const hexa_side& m : members[std::size_t(i - 1)]) {
        if (!m.surf) continue;
        for (const hexa_side& t : targets) {
          if (!t.surf) continue;
          const bool hit = (t.domain && hexa_hits(*m.surf, *t.domain)) || (m.domain && hexa_hits(*t.surf, *m.domain));
          if (!hit) continue;
          movingsurfacename = name30(m.surf->sname);
          targetsurfacename = name30(t.surf->sname);
          // Back to the last position tested free of contact (the domains
          // stay: the cycle puts them back).
          for (int k = 1; k <= n; ++k) {
            acumdistance(k) -= delta;
            if (!curves[std::size_t(k - 1)]) continue;
            for (const hexa_side& b : members[std::size_t(k - 1)])
              if (b.surf) b.surf->translate(-delta, curves[std::size_t(k - 1)]->vectordirector);
          }
          return;
        }
      }
    // End of the stroke.
    for (int i = 1; i <= n; ++i) {
      const surfacemovementcurve* c = curves[std::size_t(i - 1)];
      if (c && c->gettime(distancemovedtotal(i) + acumdistance(i)) > endtime) {
        endofstroke = true;
        movingsurfacename = targetsurfacename = "NONE";
        return;
      }
    }
    // One step forward.
    for (int i = 1; i <= n; ++i) acumdistance(i) += delta;
    for (int i = 1; i <= n; ++i) {
      const surfacemovementcurve* c = curves[std::size_t(i - 1)];
      if (!c) continue;
      for (const hexa_side& m : members[std::size_t(i - 1)]) {
        if (!m.surf) continue;
        m.surf->translate(delta, c->vectordirector);
        if (m.domain) m.domain->movedomainbydisplacementanddirectionvector_domain_(delta, c->vectordirector);
      }
    }
  }
}

void autoclosing_::computetargetproperties() {
  targetproperties.deallocate();
  targetproperties.allocate(numberoftargetsurfaces);
  if (cont4_db::trimmed_both(exitcriteria) == "ENDSTROKE") {
    targetproperties.fill("FREE");
    return;
  }
  targetproperties.fill("FIXED");
  for (int k = 1; k <= numberoftargetsurfaces && k <= int(targetsurfaces.list.size()); ++k) {
    const surf3_db* s = surfacenamed(targetsurfaces.list[std::size_t(k - 1)]);
    if (!s) continue;
    const std::string m = cont4_db::trimmed_both(s->movement);
    if (m == "FIXED") continue;
    if (m == "FREE" || !s->movementcurve.isanycurveactive) targetproperties(k) = name30(s->movement);
  }
}

void autoclosing_::findclosesurfaces() {
  std::vector<std::string> check;
  for (const surf3_db* s = cont4_db::shead.get(); s; s = s->next.get())
    if (s->movementcurve.isanycurveactive && s->movementcurve.getrepresents() == 1)
      addstring2array(s->sname, check);
  if (check.empty()) return;
  std::vector<std::string> paired;
  const rmat& x = npo_db::coora;
  // The list grows while it is walked.
  for (std::size_t j = 0; j < check.size(); ++j) {
    const surf3_db* s = surfacenamed(check[j]);
    const domain_* d = s ? closingdomain(*s) : nullptr;
    if (!d) continue;
    cont4_db::findcontactsurfaces_cont4_db(*s, paired);
    for (const std::string& p : paired) {
      const surf3_db* o = surfacenamed(p);
      if (!o) continue;
      for (int i = 1; i <= o->ncnod; ++i)
        if (d->ispointindomain(x.ptr(1, o->lcnod(i)))) {
          addstring2array(p, check);
          break;
        }
    }
  }
  previousstepgroupedsurfaces.deallocate();
  previousstepgroupedsurfaces.allocate(1);
  for (const std::string& c : check) previousstepgroupedsurfaces(1).add(c);
}

}  // namespace vosk::mautoclosing
