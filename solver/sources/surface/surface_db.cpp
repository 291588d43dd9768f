// The refinement domains of the tool surfaces and the refinement data of the
// blank surfaces.
//
// A refinement domain is named after its surface and its definition
// ("DIE_REF_0"); the definition it was built from is recorded in the domain
// when it is created, so the update that runs every step reads no names and
// allocates nothing until a domain has to be rebuilt.
#include "surface/surface_db.h"

#include <array>
#include <string>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "cont4/cont4_db.h"
#include "cont4/mdomain.h"
#include "cont4/nuq_text.h"
#include "input/runend.h"
#include "input/strip.h"
#include "mainp/ctrl_db.h"

namespace vosk::surface_db {

namespace {

constexpr int surfdb_margin_create = 3;   // cells added on each side of a new domain
constexpr int surfdb_margin_rebuild = 2;  // and of a rebuilt one

bool surfdb_isblank(const surf3_db& s) { return trim(s.surfacetype) == "BLANK"; }

// Whether the selector takes the surface: "TOOLS" every surface not of type
// "BLANK", "BLANKS" those of type "BLANK", any other word every surface.
bool surfdb_selected(const surf3_db& s, std::string_view selector) {
  const std::string_view w = strip(selector);
  if (w == "TOOLS") return !surfdb_isblank(s);
  if (w == "BLANKS") return surfdb_isblank(s);
  return true;
}

// The cell marking along the curved and the border edges that the control
// object asks for; the edges are computed first when edges is set.
void surfdb_mark(surf3_db& s, bool edges) {
  const auto& ar = mautorefinement::autorefinement;
  bool curve = false, border = false;
  ar.getvalue(curve, "isActiveHexaCurve");
  ar.getvalue(border, "isActiveHexaBorder");
  if (curve) {
    if (edges) s.computecurvededges();
    s.markdomain("REF", "CURVE");
  }
  if (border) {
    if (edges) s.computeborderedges();
    s.markdomain("REF", "BORDER");
  }
}

// The surface with its domains in "refinementDomains__step_<step>_<name>.msh",
// written anew, and its property plot.
void surfdb_debug_plot(surf3_db& s) {
  const std::string stem =
      ("refinementDomains__step_" + std::to_string(ctrl_db::istep) + "_" + cont4_db::filenamepart(s.sname))
          .substr(0, 100);
  const std::string file = stem + ".msh";
  const int unit = nuq::open_new(file);
  cont4_db::plotsurf_b_surf3_db(s, unit, nullptr, nullptr, true);
  nuq::close(unit, file);
  cont4_db::plotsurface_surf3_db(s, std::nullopt, true, ctrl_db::istep);
}

// The surface name of the surface updates, blank when none is given.
std::string_view surfdb_name(std::optional<std::string_view> name_) {
  return name_ ? strip(*name_) : std::string_view();
}

}  // namespace

void createdomainsautorefinement(std::string_view surfacetype) {
  const auto& ar = mautorefinement::autorefinement;
  for (surf3_db* s = cont4_db::shead.get(); s; s = s->next.get()) {
    if (!surfdb_selected(*s, surfacetype)) continue;
    int n = 0;
    ar.getvalue(n, "domainNumbers");
    const std::string base = cont4_db::trimmed_both(s->sname);
    for (int i = 1; i <= n; ++i) {
      std::string name;
      std::vector<double> sizes;
      ar.getvalue(name, "domainName", i);
      ar.getvalue(sizes, "domainHexahedralSize", i);
      const std::string definition = cont4_db::trimmed_both(name);
      const std::string dname = base + "_" + definition;
      s->createdomain("AUTOREFINEMENT", dname, {sizes[0], sizes[1], sizes[2]}, surfdb_margin_create);
      // Only definitions whose name begins with "REF" give refinement
      // domains that follow their tool.
      domain_* d = s->domaintail;
      if (d && d->name == dname) d->refdefinition = definition.starts_with("REF") ? i : 0;
    }
    surfdb_mark(*s, true);
    if (ar.isdebugging()) surfdb_debug_plot(*s);
  }
}

void updatedomainsautorefinement() {
  const auto& ar = mautorefinement::autorefinement;
  for (surf3_db* s = cont4_db::shead.get(); s; s = s->next.get()) {
    bool updated = false;
    // Every domain is asked (the check also moves a translating surface's
    // domains and advances the surface's travel counters); only refinement
    // domains are rebuilt here.
    for (domain_* d = s->domainhead.get(); d; d = d->next.get()) {
      if (!s->checkupdatedomain(*d) || d->refdefinition < 1) continue;
      int n = 0;
      ar.getvalue(n, "domainNumbers");
      if (d->refdefinition > n) continue;  // its definition has gone
      std::vector<double> sizes;
      ar.getvalue(sizes, "domainHexahedralSize", d->refdefinition);
      const auto b = s->getboundingbox();
      mdomain::initializerlongbyminmaxpoints_domain_(*d, d->getid(), d->name, {sizes[0], sizes[1], sizes[2]},
                                                     {b[0][0], b[0][1], b[0][2], b[1][0], b[1][1], b[1][2]},
                                                     surfdb_margin_rebuild);
      updated = true;
    }
    if (updated) surfdb_mark(*s, s->deformable);
  }
}

void updatesurfaces(std::optional<bool> update_, std::optional<std::string_view> name_) {
  cont4_db::cupsg4(surfdb_name(name_), update_.value_or(false));
}

void updatessurfacereflengthcurrent(std::optional<bool> update_, std::optional<std::string_view> name_) {
  const bool update = update_.value_or(false);
  const std::string_view name = surfdb_name(name_);
  if (name.empty()) {
    for (surf3_db* s = cont4_db::shead.get(); s; s = s->next.get()) {
      if (update && !s->update) continue;
      s->update = false;
      s->computereflengthcurrent();
      s->computereflevel();
    }
    return;
  }
  surf3_db* anter = nullptr;
  surf3_db* s = nullptr;
  bool found = false;
  cont4_db::srch3_srf(cont4_db::shead, anter, s, name, found);
  if (!found) return;
  s->computereflengthcurrent();
  s->computereflevel();
}

void initializesurfacesforrefinement(std::string_view caux1) {
  for (surf3_db* s = cont4_db::shead.get(); s; s = s->next.get()) {
    if (!surfdb_selected(*s, caux1) || !surfdb_isblank(*s)) continue;
    s->computereflengthcurrent();
    s->computereflevel();
    s->computenodesabletoberefined(s->minelementlengthallowed);
    s->freshmarkingarrays();
  }
}

}  // namespace vosk::surface_db
