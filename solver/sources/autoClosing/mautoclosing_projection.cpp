// The distance estimate by projection: the groups advance by 0.05 t along
// their curves and after every step the contact-4 search, without forces,
// tells whether a member now touches a target it shares a pair with. At the
// first contact (or at the end of the stroke) every group backs off by two
// steps.
//
// The contact question goes through the model's pair of the two surfaces
// in the roles asked, or through a temporary pair "PAIR_AUXI" made from the
// pair of opposite roles and freed again. A model pair comes out of the
// question with its own cut-offs and penalty state and the surfaces with
// their own bottom flags: the closing cut-off (-0.5 t) is the question's,
// not the analysis'.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "autoClosing/closing_detail.h"
#include "autoClosing/mautoclosing.h"
#include "cont4/cont4_db.h"
#include "cont4/ini_cont4.h"
#include "input/runend.h"
#include "mainp/npo_db.h"

namespace vosk::mautoclosing {

using detail::groupcurve;
using detail::name30;
using detail::samename;

namespace {

// The coordinates of a side code; a top or bottom sheet surface that the
// model does not keep is its mid-surface.
const rmat& proj_side(int side) {
  const rmat& x = cont4_db::sidecoordinates(side, npo_db::coora, npo_db::coorb, npo_db::coort);
  return x.allocated() ? x : npo_db::coora;
}

// The reversed connectivity of a surface used from its reverse side, made
// when it does not exist yet.
void proj_reversed_side(surf3_db& s) {
  if (s.lcseb.allocated() && s.nhseb.allocated()) {
    s.bottom = true;
    return;
  }
  cont4_db::reversecopies_surf3_db(s, !s.lcseb.allocated());
}

// The temporary pair of opposite roles to `opposite`, for slave nodes of
// the slave surface.
std::unique_ptr<pair3_db> proj_temporary(const pair3_db& o, const surf3_db& slave) {
  std::unique_ptr<pair3_db> p;
  cont4_db::new_pair3(p);
  p->pname = "PAIR_AUXI";
  p->master = o.slave;
  p->slave = o.master;
  p->imast = o.islav;
  p->islav = o.imast;
  p->mtsur = o.slsur;
  p->slsur = o.mtsur;
  p->mtdof = o.sldof;
  p->sldof = o.mtdof;
  p->indcon = o.indcon;
  p->freq = 0;
  p->npenal = o.npenal;
  p->tpenal = o.tpenal;
  p->static_ = o.static_;
  p->kinet = o.kinet;
  p->cutoff = o.cutoff;
  p->hcont = o.hcont;
  p->econt = o.econt;
  p->hv = o.hv;
  p->rec = o.rec;
  p->start = o.start;
  p->end = o.end;
  p->auto_ = o.auto_;
  cont4_db::slavearrays_pair3_db(*p, slave.ncnod, o.cutoff);
  return p;
}

}  // namespace

double closingsearchdistance(double cutoff) { return cutoff > -1.0 ? 10.0 * (-cutoff) : 1.0; }

void findcontactbetweensurfaces(surf3_db* slavesurface, surf3_db* mastersurface, double cutoff, bool& contact) {
  contact = false;
  if (!slavesurface || !mastersurface) return;
  // A side without nodes or without triangles gives nothing to search.
  if (slavesurface->ncnod < 1 || mastersurface->nsegm < 1) return;

  // The model's pair of these roles, else the one of opposite roles.
  pair3_db* pair = nullptr;
  pair3_db* opposite = nullptr;
  int ipair = 0, iopposite = 0, k = 0;
  for (pair3_db* p = cont4_db::headp.get(); p; p = p->next.get()) {
    ++k;
    if (samename(p->slave, slavesurface->sname) && samename(p->master, mastersurface->sname)) {
      pair = p;
      ipair = k;
      break;
    }
    if (!opposite && samename(p->master, slavesurface->sname) && samename(p->slave, mastersurface->sname)) {
      opposite = p;
      iopposite = k;
    }
  }
  std::unique_ptr<pair3_db> temporary;
  if (!pair) {
    if (!opposite) return;
    temporary = proj_temporary(*opposite, *slavesurface);
    pair = temporary.get();
    ipair = iopposite;
  }
  if (pair->auto_) return;  // self contact

  const rmat& coors = proj_side(pair->slsur);
  const rmat& coorm = proj_side(pair->mtsur);

  // What the question changes and the model keeps.
  const bool masterbottom = mastersurface->bottom, slavebottom = slavesurface->bottom;
  const double ownoff = pair->cutoff;
  const rvec owncutoffs = pair->cutoffnodal;
  const autopnlt_ ownpenalty = pair->autopnlt;

  if (pair->mtsur < 0) proj_reversed_side(*mastersurface);
  if (pair->slsur < 0) proj_reversed_side(*slavesurface);
  pair->cutoff = cutoff;
  pair->cutoffnodal.fill(cutoff);
  const double disma = closingsearchdistance(pair->cutoff);

  cont4_db::surtf_columns();
  rmat nothing(1, 1);
  cont4_db::csrfc4(ipair, coors, coorm, disma, 1.0, *pair, *mastersurface, *slavesurface, 1.0, nothing, nothing, false,
                   0.0, &contact);

  if (!temporary) {
    pair->cutoff = ownoff;
    pair->cutoffnodal = owncutoffs;
    pair->autopnlt = ownpenalty;
  }
  mastersurface->bottom = masterbottom;
  slavesurface->bottom = slavebottom;
  if (temporary) cont4_db::dalloc_pair3(temporary);
}

void autoclosing_::approximationbyprojectionmethod(rvec& acumdistance, std::string& movingsurfacename,
                                                   std::string& targetsurfacename, bool& endofstroke,
                                                   const rvec* initialdistance, int /*paso*/) {
  endofstroke = false;
  const double t = detail::thickness();
  const double cutoff = -0.5 * t;
  const double delta = -0.1 * cutoff;
  const int n = numberofmovingsurfaces;

  rvec initial(n), projected(n), total(n);
  initial.fill(0.0);
  if (initialdistance)
    for (int i = 1; i <= n && i <= initialdistance->size(); ++i) initial(i) = (*initialdistance)(i);
  projected.fill(0.0);
  rmat old = npo_db::coora;

  // Members, curves, targets and which member shares a pair with which
  // target, resolved once.
  std::vector<std::vector<surf3_db*>> members(static_cast<std::size_t>(n));
  std::vector<const surfacemovementcurve*> curves(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    curves[std::size_t(i - 1)] = groupcurve(movingsurfaces(i));
    for (const std::string& m : movingsurfaces(i).list) members[std::size_t(i - 1)].push_back(surfacenamed(m));
  }
  std::vector<surf3_db*> targets;
  std::vector<std::vector<std::string>> partners;
  for (const std::string& name : targetsurfaces.list) {
    targets.push_back(surfacenamed(name));
    partners.emplace_back();
    if (targets.back()) cont4_db::findcontactsurfaces_cont4_db(*targets.back(), partners.back());
  }

  const long long bound = detail::passbound(*this, delta);
  long long projectloop = 0;
  bool done = false;
  while (!done) {
    ++projectloop;
    if (projectloop > bound)
      runen2("AUTOCLOSING: THE SEARCH BY PROJECTION FOUND NEITHER A CONTACT NOR THE END OF THE STROKE AFTER " +
             std::to_string(bound) + " STEPS");
    // During the search the previous coordinates are those of the last pass.
    detail::copycoordinates(old, npo_db::coorc);
    detail::copycoordinates(npo_db::coora, old);

    for (int i = 1; i <= n && !done; ++i) {
      const surfacemovementcurve* c = curves[std::size_t(i - 1)];
      total(i) = projected(i) + distancemovedtotal(i) + initial(i);
      if (!c) continue;
      if (c->gettime(total(i)) > endtime) {
        endofstroke = true;
        done = true;
        break;
      }
      for (surf3_db* m : members[std::size_t(i - 1)]) {
        if (!m) continue;
        for (std::size_t k = 0; k < targets.size() && !done; ++k) {
          surf3_db* target = targets[k];
          if (!target || !ispresentinarray(name30(m->sname), partners[k])) continue;
          bool contact = false;
          findcontactbetweensurfaces(target, m, cutoff, contact);
          if (!contact) findcontactbetweensurfaces(m, target, cutoff, contact);
          if (contact) {
            movingsurfacename = name30(m->sname);
            targetsurfacename = name30(target->sname);
            done = true;
          }
        }
        if (done) break;
        m->translate(delta, c->vectordirector);
      }
      if (!done) projected(i) += delta;
    }
  }

  // The regular search builds its memory and grids afresh.
  ini_cont4::set_cont4 = false;
  for (pair3_db* p = cont4_db::headp.get(); p; p = p->next.get()) p->ifreq = 0;

  if (projectloop > 1)
    for (int i = 1; i <= n; ++i) {
      projected(i) -= 2.0 * delta;
      if (const surfacemovementcurve* c = curves[std::size_t(i - 1)])
        for (surf3_db* m : members[std::size_t(i - 1)])
          if (m) m->translate(-2.0 * delta, c->vectordirector);
      acumdistance(i) = projected(i);
    }
}

}  // namespace vosk::mautoclosing
