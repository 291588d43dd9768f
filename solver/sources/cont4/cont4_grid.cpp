// The cube grid of a contact-4 pair: the memory budget shared by all pairs,
// the cube side, the first build over the master, the rebuild around the
// master's current position and the cube lists with the block grid. One
// build serves the two-surface and the self-contact search; self contact
// keeps its FREQ, watches its fastest node from the start, leaves the model
// reach lt alone and has no block grid.
//
// With CUTOFF absent (-1.0e9) the cube-side floor 0.2 |cutoff| puts the
// whole master into one cube: the first search of a slave node then tests
// every master segment, later searches walk from the previous segment. The
// pair input warns about such a cut-off.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "cont4/cont4_search.h"
#include "cont4/ini_cont4.h"
#include "mainp/elemnt.h"

namespace vosk::cont4_db {

namespace {

// Creates the four shared work arrays of the registration with n entries
// (contents not kept).
void grid_workarrays(int n) {
  cubposlt = n;
  cen.allocate(n);
  cubesfilled.allocate(n);
  cubesfound.allocate(n);
  cube_aux.allocate(n);
}

// Cube lists of the grid whose box and counts are set; the block grid
// around it for a two-surface pair.
void grid_cubelists(pair3_db& pair, const surf3_db& master, const rmat& coorm, bool selfcontact) {
  cscm_mod::fillgrid(pair, coorm, master.lcnod, master.ncnod, master.lcseg, master.nr, master.nsegm, cen, cubesfilled,
                     cubesfound, cube_aux, lkpedges, lkedges);
  if (!selfcontact) cscm_mod::blockgrid(pair, lt);
}

// A grid above the budget gets the side for 0.9 of the budget's cubes over
// its (already widened) box, and is laid again.
void grid_coarsen(pair3_db& pair) {
  ini_cont4::comp_ri_cscm(pair.pmin, pair.pmax, int(0.9 * ncubesmax));
  pair.ri = ini_cont4::get_ri_cscm();
  cscm_mod::ndivcalc(pair.pmin, pair.pmax, pair.ri, pair.nx, pair.ny, pair.nz, pair.ncubes);
  pair.cubposl = int(1.1 * pair.ncubes);
}

}  // namespace

void maxelemside(const rmat& coor, const imat& lcseg, int nelems, double& maxleng, double& minleng) {
  double mx = 0.0, mn = 1000000.0;
  for (int e = 1; e <= nelems; ++e)
    for (int k = 1; k <= 3; ++k) {
      const double* a = coor.ptr(1, lcseg(k, e));
      const double* b = coor.ptr(1, lcseg(k % 3 + 1, e));
      const double l = (b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]);
      mx = std::max(mx, l);
      mn = std::min(mn, l);
    }
  maxleng = std::sqrt(mx);
  minleng = std::sqrt(mn);
}

void searchmemory_cscm() {
  if (ini_cont4::set_cont4) return;
  ini_cont4::set_memory_cscm();
  ini_cont4::comp_ncubesmax_cscm(npair);
  ncubesmax = ini_cont4::get_ncubesmax_cscm();
  ini_cont4::set_cont4 = true;
}

void globalgrid_cscm(pair3_db& pair, const surf3_db& master, int nslave, const rmat& coorm, bool selfcontact) {
  if (!selfcontact) pair.freq = 1000000000;
  pair.dn.allocate(std::max(nslave, 0));
  pair.dn.fill(std::numeric_limits<double>::max());
  if (selfcontact) {
    pair.every = 4;
    findnmaxd(master.lcnod, master.ncnod, pair.every, pair.nodemaxd);
  } else {
    // A master that is the surface of an element set deforms: its fastest
    // node is watched on every fourth node.
    pair.every = 1;
    bool found = false;
    int itype = 0;
    const std::string name = trimmed_both(master.sname);
    elemnt(etask::SEARCH, {.name = name, .igrav = &itype, .flag2 = &found});
    pair.flexible = found;
    if (pair.flexible) pair.every = 4;
  }
  cscm_mod::domain(coorm, master.lcnod, master.ncnod, pair.pmin, pair.pmax);
  ini_cont4::comp_ri_cscm(pair.pmin, pair.pmax, ncubesmax);
  const double r = std::max(ini_cont4::get_ri_cscm(), std::abs(0.2 * pair.cutoff));
  ini_cont4::set_ri_cscm(r);
  pair.ri = r;
  ini_cont4::comp_ri_cscm(pair.pmin, pair.pmax, 27);
  pair.rimax = ini_cont4::get_ri_cscm();

  double maxleng, minleng;
  maxelemside(coorm, master.lcseg, master.nsegm, maxleng, minleng);
  const int m = int(maxleng / pair.ri * 1.1) + 2;
  if (m > lkpedges) {
    lkpedges = m;
    lkedges = 9 * m + 27;
  }

  cscm_mod::ndivcalc(pair.pmin, pair.pmax, pair.ri, pair.nx, pair.ny, pair.nz, pair.ncubes);
  pair.cubposl = int(1.1 * pair.ncubes);
  ncubesmax = ini_cont4::get_ncubesmax_cscm();
  if (pair.cubposl > ncubesmax) grid_coarsen(pair);  // the cut-off floor is not applied again

  if (!cen.allocated()) {
    grid_workarrays(pair.cubposl);
    if (!selfcontact) {
      cscm_mod::domaint(coorm, lt);
      for (double& l : lt) l += 8.0 * pair.ri;
    }
  } else if (pair.cubposl > cubposlt) {
    grid_workarrays(pair.cubposl);
  }
  cscm_mod::releasecubes(pair);
  pair.cubpos.allocate(pair.cubposl);
  grid_cubelists(pair, master, coorm, selfcontact);
}

void localgrid_cscm(pair3_db& pair, const surf3_db& master, const rmat& coorm, bool selfcontact) {
  pair.de = 0.0;
  cscm_mod::releasecubes(pair);
  cscm_mod::domain(coorm, master.lcnod, master.ncnod, pair.pmin, pair.pmax);
  cscm_mod::ndivcalc(pair.pmin, pair.pmax, pair.ri, pair.nx, pair.ny, pair.nz, pair.ncubes);
  if (pair.ncubes > pair.cubposl) {
    pair.cubposl = int(1.1 * pair.ncubes);
    if (pair.cubposl > ncubesmax) {
      ncubesmax = ini_cont4::get_ncubesmax_cscm();
      grid_coarsen(pair);
    }
    pair.cubpos.allocate(pair.cubposl);
    if (pair.cubposl > cubposlt || !cen.allocated()) grid_workarrays(std::max(pair.cubposl, cubposlt));
  }
  grid_cubelists(pair, master, coorm, selfcontact);
  pair.dn.fill(std::numeric_limits<double>::max());
}

void gridstep_cscm(pair3_db& pair, const surf3_db& master, int nslave, const rmat& coorm, bool cmpfr, bool selfcontact,
                   dim& dm) {
  dm = {0.0, 0.0, 0.0};
  if (!selfcontact) {  // the pair's cube side through the shared scratch
    ini_cont4::set_ri_cscm(pair.ri);
    pair.ri = ini_cont4::get_ri_cscm();
  }
  searchmemory_cscm();
  if (pair.ifreq == 0) {
    globalgrid_cscm(pair, master, nslave, coorm, selfcontact);
    return;
  }
  bool recompute = false;
  searchfrequency(pair, master.lcnod, master.ncnod, cmpfr, selfcontact, recompute, dm);
  if (recompute) {
    localgrid_cscm(pair, master, coorm, selfcontact);
    dm = {0.0, 0.0, 0.0};
  } else if (!selfcontact) {  // the master moved rigidly: both boxes follow it
    for (int k = 0; k < 3; ++k) {
      pair.pmin[std::size_t(k)] += dm[std::size_t(k)];
      pair.pmax[std::size_t(k)] += dm[std::size_t(k)];
      pair.pmint[std::size_t(k)] += dm[std::size_t(k)];
      pair.pmaxt[std::size_t(k)] += dm[std::size_t(k)];
    }
  }
}

void resetsearch() {
  ini_cont4::reset();
  searchrandom_state = searchrandom_seed;
}

}  // namespace vosk::cont4_db
