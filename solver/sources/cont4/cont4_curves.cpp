// Motion curves of the tool surfaces: which time curve moves each contact-4
// surface (through the prescribed-velocity set or load set of the curve's
// name), the trapezoidal velocity profile of a type-3 curve with its travel
// and the inverse, the rigid translation of a surface, and two list queries.
#include <cmath>
#include <limits>
#include <string>

#include "cont4/cont4_db.h"
#include "input/runend.h"
#include "loads/loa_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/ndp_db.h"
#include "mainp/npo_db.h"
#include "mainp/rve_db.h"
#include "spot/ele01_db.h"

namespace vosk {
namespace {

constexpr double curves_huge = std::numeric_limits<double>::max();

bool curves_same(std::string_view a, std::string_view b) {
  return cont4_db::trimmed_both(a) == cont4_db::trimmed_both(b);
}
bool curves_begins(std::string_view name, std::string_view head) {
  return cont4_db::trimmed_both(name).starts_with(head);
}

// The first surface of the list that holds internal node n, null when none.
surf3_db* curves_surface_of(int n) {
  for (surf3_db* s = cont4_db::shead.get(); s; s = s->next.get())
    if (n >= 1 && s->nr.allocated() && n <= int(s->nr.size()) && s->nr(n) != 0) return s;
  return nullptr;
}

// The first prescribed-velocity set driven by the curve of that name.
const rve_db::rve_set* curves_velocity_set(std::string_view name) {
  for (const rve_db::rve_set* v = rve_db::headv.get(); v; v = v->next.get())
    if (curves_same(v->lc, name)) return v;
  return nullptr;
}

// The four times and vmax of a complete profile; false without one.
bool curves_profile(const surfacemovementcurve& c, double& t0, double& t1, double& t2, double& t3, double& vmax) {
  if (c.curvetype != 3 || c.numberofpoints < 4 || !c.movementcurve.allocated() || c.movementcurve.size() < 8)
    return false;
  const rvec& m = c.movementcurve;
  t0 = m(1);
  t1 = m(3);
  vmax = m(4);
  t2 = m(5);
  t3 = m(7);
  return true;
}

}  // namespace

// ---- the motion curve ----

void surfacemovementcurve::setmovement(const curv_db::curpar& curv) {
  isanycurveactive = true;
  curvetype = curv.dim >= 1 ? int(curv.vec(1)) : -1;
  if (curvetype != 3) return;
  numberofpoints = curv.dim >= 6 ? (curv.dim - 4) / 2 : 0;
  curverepresents = curv.dim >= 2 ? int(curv.vec(2)) : -1;
  if (curves_begins(curv.name, "LOAD")) return;
  // The profile is read from parameters 6 to 13 alone: a shorter curve has
  // no profile, a longer one keeps its first four points.
  movementcurve.deallocate();
  if (curv.dim < 13) {
    numberofpoints = 0;
    return;
  }
  numberofpoints = 4;
  movementcurve.allocate(8);
  for (int i = 1; i <= 8; ++i) movementcurve(i) = curv.vec(5 + i);
  if (const rve_db::rve_set* v = curves_velocity_set(curv.name); v && v->head) {
    const double fv[3] = {v->factor * v->head->v[0], v->factor * v->head->v[1], v->factor * v->head->v[2]};
    const double l = std::sqrt(fv[0] * fv[0] + fv[1] * fv[1] + fv[2] * fv[2]);
    if (l == 0.0) {
      vectordirector = {0.0, 0.0, 0.0};
      numberofpoints = 0;
    } else {
      vectordirector = {fv[0] / l, fv[1] / l, fv[2] / l};
    }
  }
}

double surfacemovementcurve::getvelocity(double time) const {
  if (numberofpoints < 1 || !movementcurve.allocated()) return 0.0;
  const rvec& m = movementcurve;
  if (time <= m(1) || time >= m(2 * numberofpoints - 1)) return 0.0;
  for (int k = 1; k < numberofpoints; ++k) {
    const double ta = m(2 * k - 1), tb = m(2 * k + 1);
    if (time <= tb) return tb > ta ? m(2 * k) + (m(2 * k + 2) - m(2 * k)) * (time - ta) / (tb - ta) : m(2 * k + 2);
  }
  return 0.0;
}

double surfacemovementcurve::getdisplacement(double time) const {
  if (numberofpoints < 1 || !movementcurve.allocated()) return 0.0;
  const rvec& m = movementcurve;
  if (time <= m(1)) return m(2);
  for (int k = 1; k < numberofpoints; ++k) {
    const double ta = m(2 * k - 1), tb = m(2 * k + 1);
    if (time <= tb) return tb > ta ? m(2 * k) + (m(2 * k + 2) - m(2 * k)) * (time - ta) / (tb - ta) : m(2 * k + 2);
  }
  return m(2 * numberofpoints);
}

double surfacemovementcurve::getdistance(double t) const {
  double t0, t1, t2, t3, vmax;
  if (!curves_profile(*this, t0, t1, t2, t3, vmax)) return 0.0;
  if (t < t0) return 0.0;  // the tool has not started to move
  if (t <= t1) return vmax * (t - t0) * (t - t0) / (2.0 * (t1 - t0));
  if (t <= t2) return vmax * (t - t1) + vmax * (t1 - t0) / 2.0;
  if (t <= t3)
    return vmax * (t1 - t0) / 2.0 + vmax * (t2 - t1) + vmax * (t3 - t2) / 2.0 -
           vmax * (t3 - t) * (t3 - t) / (2.0 * (t3 - t2));
  return curves_huge;
}

double surfacemovementcurve::gettime(double s) const {
  double t0, t1, t2, t3, vmax;
  if (!curves_profile(*this, t0, t1, t2, t3, vmax)) return 0.0;
  const double a = vmax * (t1 - t0) / 2.0;
  const double b = a + vmax * (t2 - t1);
  if (s < a) return t0 + std::sqrt(2.0 * s * (t1 - t0) / vmax);
  if (s < b) return t1 + (s - a) / vmax;
  if (s <= b + vmax * (t3 - t2) / 2.0) return t3 - (t3 - t2) * std::sqrt(1.0 - 2.0 * (s - b) / (vmax * (t3 - t2)));
  return curves_huge;
}

double surfacemovementcurve::getstarttime() const {
  return numberofpoints >= 1 && movementcurve.allocated() ? movementcurve(1) : 0.0;
}

double surfacemovementcurve::getendtime() const {
  return numberofpoints >= 1 && movementcurve.allocated() ? movementcurve(2 * numberofpoints - 1) : 0.0;
}

void surfacemovementcurve::deletemovement() {
  curvetype = -1;
  numberofpoints = 0;
  movementcurve.deallocate();
  vectordirector = {0.0, 0.0, 0.0};
  isanycurveactive = false;
}

// ---- attaching the curves ----

namespace cont4_db {

void matchsurfacewithcurve_cont4_db(const curv_db::curpar& curv) {
  if (!curv_db::isactive_curpar(curv, ctrl_db::begtm, ctrl_db::endtm)) return;
  if (curves_begins(curv.name, "VELS")) {
    for (const rve_db::rve_set* v = rve_db::headv.get(); v; v = v->next.get()) {
      if (!curves_same(v->lc, curv.name) || !v->head) continue;
      int label = v->head->node;
      if (label > 100000000)  // a pseudo-label: the node that stands for it
        for (int k = 1; k <= ndp_db::nndp; ++k)
          if (ndp_db::ndpdat(2, k) == label) {
            label = ndp_db::ndpdat(1, k);
            break;
          }
      if (surf3_db* s = curves_surface_of(chnode(label))) s->curparname = trimmed_both(curv.name);
    }
    return;
  }
  if (curves_begins(curv.name, "LOAD")) {
    for (const loa_db::loa_set* l = loa_db::headls.get(); l; l = l->next.get()) {
      if (l->igrav == 1 || !curves_same(l->lbl, curv.name)) continue;
      int label = 0;
      if (l->headn)
        label = l->headn->node;
      else if (l->heade)
        label = l->heade->lnod2[0];
      else if (l->heads)
        label = l->heads->lnod3[0];
      else
        continue;
      if (surf3_db* s = curves_surface_of(chnode(label))) {
        // A surface moved by a prescribed velocity keeps that curve.
        if (!curves_begins(s->curparname, "VELS")) s->curparname = trimmed_both(curv.name);
        return;
      }
    }
  }
}

void computecurvesofsurfaces_surf3_db() {
  for (surf3_db* s = shead.get(); s; s = s->next.get()) s->curparname = "NONE";
  for (const curv_db::curpar* c = curv_db::headcp.get(); c; c = c->next.get()) matchsurfacewithcurve_cont4_db(*c);
  for (surf3_db* s = shead.get(); s; s = s->next.get()) {
    s->movementcurve.deletemovement();
    s->movementcurve.curverepresents = -1;
  }
  for (const curv_db::curpar* c = curv_db::headcp.get(); c; c = c->next.get())
    for (surf3_db* s = shead.get(); s; s = s->next.get())
      if (curves_same(s->curparname, c->name)) s->movementcurve.setmovement(*c);
}

void findcontactsurfaces_cont4_db(const surf3_db& surf, std::vector<std::string>& listofsurfaces) {
  listofsurfaces.clear();
  const auto add = [&](const std::string& name) {
    const std::string n = trimmed_both(name);
    for (const std::string& m : listofsurfaces)
      if (m == n) return;
    listofsurfaces.push_back(n);
  };
  for (const pair3_db* p = headp.get(); p; p = p->next.get()) {
    if (curves_same(surf.sname, p->slave))
      add(p->master);
    else if (curves_same(surf.sname, p->master))
      add(p->slave);
  }
}

void searchnodeinsurfaces_surf3_db(int isn, std::string& surfacename) {
  surfacename = "NONE";
  if (const surf3_db* s = curves_surface_of(isn)) surfacename = s->sname.substr(0, 30);
}

}  // namespace cont4_db

// ---- rigid translation ----

void surf3_db::translate(double displacement, const std::array<double, 3>& directionvector) {
  const double d[3] = {displacement * directionvector[0], displacement * directionvector[1],
                       displacement * directionvector[2]};
  const bool thick = npo_db::coort.allocated() && npo_db::coorb.allocated();
  for (int i = 1; i <= ncnod; ++i) {
    const int n = lcnod(i);
    for (int k = 1; k <= 3; ++k) {
      npo_db::coora(k, n) += d[k - 1];
      if (thick) {
        npo_db::coort(k, n) += d[k - 1];
        npo_db::coorb(k, n) += d[k - 1];
      }
    }
  }
  if (trim(surfacetype) != "PAD" || trim(linkedto) != "NONE") return;
  // A free pad carries its spot welds: the nodes of a weld that touches the
  // pad and are not pad nodes themselves (those have just moved) follow it.
  for (const ele01_db::ele01_set* set = ele01_db::head.get(); set; set = set->next.get())
    for (const ele01_db::ele01* e = set->head.get(); e; e = e->next.get()) {
      bool touches = false;
      for (int j = 1; j <= int(e->lnods.size()) && !touches; ++j) touches = existnode(e->lnods(j));
      if (!touches) continue;
      for (int j = 1; j <= int(e->lnods.size()); ++j) {
        const int n = e->lnods(j);
        if (n < 1 || existnode(n)) continue;
        for (int k = 1; k <= 3; ++k) npo_db::coora(k, n) += d[k - 1];
      }
    }
}

}  // namespace vosk
