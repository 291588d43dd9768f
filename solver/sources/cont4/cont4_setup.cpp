// Set-up of a contact-4 surface: reading its nodes and triangles, the fixed
// order of the derivations that the contact search reads (topology,
// orientation, normals, angles, borders, side nodes, curved nodes and
// edges, refinement data), the aspect-ratio check of a data-check run and
// the lumped mass of the surfaces with a surface density.
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "autoRefinement/mautorefinement.h"
#include "cont2/csdata.h"
#include "cont4/cont4_db.h"
#include "cont4/surface_kernels.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"

namespace vosk {

namespace {

// Reports the name of the next derivation to the setuptrace hook when one is set, and does nothing
// otherwise. The call comes before the work, so a trace shows the order in which steps start.
void setup_step(std::string_view name) {
  if (cont4_db::setuptrace) cont4_db::setuptrace(name);
}

// nhseg and nhsegside created afresh and filled by the neighbour search.
void setup_neighbours(surf3_db& surf, const rmat* coord) {
  setup_step("mastd4");
  surf.nhseg.allocate(3, surf.nsegm);
  surf.nhsegside.allocate(3, surf.nsegm);
  if (coord)
    cont4_db::mastd4(surf, surf.confor, coord);
  else
    cont4_db::mastd4(surf);
}

// The capacities are formed in 64 bits and cut to the int range here: 800,000,000 triangles would
// ask for 2,400,000,000 nodes and get 2,147,483,647.
int setup_clamp(long long v) { return int(std::min<long long>(v, INT_MAX)); }

}  // namespace

// All four arrays take their length from ncnod, so the node count must be final before this runs.
// The target lengths start at the largest double, which no finite length exceeds.
void surf3_db::freshmarkingarrays() {
  const int n = ncnod;
  reflengthtarget.deallocate();
  reflengthtarget.resize_fill(std::numeric_limits<double>::max(), n);
  ismarkedtoberefined.allocate(n);
  iscandidatetoberefined.allocate(n);
  auxbag.allocate(n);
}

// Each step reads what earlier ones left in surf, so the order is part of the contract. The hooks
// in how are optional, and a null coord selects the coordinate-free neighbour search and
// npo_db::coord for the aspect check.
void cont4_db::setupsurface_surf3_db(surf3_db& surf, const surfacesetup& how) {
  if (how.orient) {
    setup_step("computenormalatsegments");
    surf.computenormalatsegments();
    setup_neighbours(surf, how.coord);
    setup_step("computeinverseconnectivitymatrix");
    surf.computeinverseconnectivitymatrix();
    setup_step("orient");
    surf.orient();
    setup_neighbours(surf, how.coord);  // again, on the reoriented triangles
    // Runs before the node neighbours, final normals, angles and borders are derived, so those see
    // whatever the hook changes in the surface. It is not called when how.orient is false.
    if (how.afterorient) how.afterorient(surf);
  } else {
    setup_step("computeinverseconnectivitymatrix");
    surf.computeinverseconnectivitymatrix();
  }
  setup_step("computeneighboringnodes");
  surf.computeneighboringnodes();

  if (how.datacheck) {
    wline(lispa0::lures, "     testing aspect ratio for surf." + std::string(trim(surf.sname)));
    setup_step("chckar");
    chckar(surf.nsegm, 3, surf.lcseg, how.coord ? *how.coord : npo_db::coord, npo_db::label);
  }

  setup_step("computenormalatsegments");
  // With orient set this is the second pass, since the first normals belong to the triangles as
  // they were before reorientation.
  surf.computenormalatsegments();  // after the orientation
  setup_step("computenormalatnodes");
  surf.computenormalatnodes();
  setup_step("computeangleatnodes");
  surf.computeangleatnodes();
  setup_step("computebordernodes");
  surf.computebordernodes();
  if (surf.curved) {
    setup_step("computecurvaturesatsegments");
    surf.computecurvaturesatsegments();
  }

  // Side nodes of the element set of the surface's name.
  setup_step("computesidenodes");
  ivec list;
  // The callback tells the side node search whether elemnt found an element set of the given name.
  surf_db::computesidenodes(surf.sname, list, [](std::string_view name) {
    bool found = false;
    elemnt(etask::SURFAC, {.name = name, .flag2 = &found});
    return found;
  });
  setup_step("setsidenodes");
  surf.setsidenodes(&list);
  list.deallocate();

  setup_step("computecurvednodes");
  surf.computecurvednodes();
  setup_step("computeborderedges");
  surf.computeborderedges();
  setup_step("computecurvededges");
  surf.computecurvededges();
  if (how.borderside) {
    setup_step("computeborderside");
    surf.computeborderside();
  }

  // Everything below serves refinement only; a derivation needed in every run must go above this
  // return.
  if (!mautorefinement::autorefinement.isactive()) return;
  if (trim(surf.surfacetype) == "BLANK") {
    setup_step("computereflengthcurrent");
    surf.computereflengthcurrent();
    setup_step("computereflevel");
    surf.computereflevel();
    setup_step("computenodesabletoberefined");
    surf.computenodesabletoberefined(surf.minelementlengthallowed);
    // The caller's function replaces the fresh allocation entirely, so the marking arrays are then
    // its responsibility.
    if (how.blankarrays) {
      how.blankarrays(surf);
    } else {
      surf.freshmarkingarrays();
    }
  } else {
    setup_step("computecurvatureatnodes");
    surf.computecurvatureatnodes();
  }
}

void cont4_db::csdat4(int maxve, int iprint, const rmat& coord, surf3_db& surf) {
  // Capacities of the reader; its work arrays grow only as far as the
  // surface needs.
  int ncnod = surf.ncnod, nsegm = surf.nsegm;
  int ncnxx, nsexx;
  if (nsegm < 1) {
    nsexx = 1;
    ncnxx = std::max(ncnod, maxve);
  } else {
    // With 100 nodes, 180 triangles and maxve 7000 this gives max(100, 540, 1000) = 1000 nodes,
    // and then max(180, 2000) = 2000 triangles.
    ncnxx = setup_clamp(std::max<long long>({ncnod, 3LL * nsegm, maxve / 7}));
    nsexx = setup_clamp(std::max<long long>(nsegm, 2LL * ncnxx));
  }
  ivec worknodes;
  imat workseg;
  setup_step("csdata");
  csdata(ncnod, nsegm, ncnxx, nsexx, 3, worknodes, workseg, iprint, coord, surf.sname, surf.initialminthickness,
         &surf.minelementlengthallowed);
  // csdata may change both counts, and the copies below are sized by the values it returns.
  surf.ncnod = ncnod;
  surf.nsegm = nsegm;

  surf.lcnod.allocate(ncnod);
  for (int i = 1; i <= ncnod; ++i) surf.lcnod(i) = worknodes(i);
  surf.nr.deallocate();
  if (nsegm >= 1) {
    surf.nr.allocate(ctrl_db::npoin);
    // Inverse of lcnod: if lcnod(2) is 40, nr(40) becomes 2. A surface without triangles keeps nr
    // deallocated.
    for (int i = 1; i <= ncnod; ++i) surf.nr(surf.lcnod(i)) = i;
  }
  surf.lcseg.allocate(3, nsegm);
  for (int s = 1; s <= nsegm; ++s)
    for (int k = 1; k <= 3; ++k) surf.lcseg(k, s) = workseg(k, s);
  worknodes.deallocate();
  workseg.deallocate();

  setupsurface_surf3_db(surf, {.orient = true, .coord = &coord, .datacheck = gvar_db::actchk});
}

void cont4_db::chckar(int nsegm, int nnseg, const imat& lnods, const rmat& x, const ivec& label) {
  aspect_ratio_check(nsegm, nnseg, lnods, x, label, 12, 12);
}

// Adds to emass without clearing it. For a right triangle with legs 2 and 3 and density 4, a2 is
// 6, the mass is 12 and each vertex receives 6 * 4 / 6 = 4.
void cont4_db::csmas4(const imat& lcseg, const rmat& x, rmat& emass, int nsegm, double density) {
  for (int s = 1; s <= nsegm; ++s) {
    const int n1 = lcseg(1, s), n2 = lcseg(2, s), n3 = lcseg(3, s);
    const geomdim::dim t = geomdim::crossproduct_3dim_dim(x.ptr(1, n1), x.ptr(1, n2), x.ptr(1, n3));
    const double a2 = geomdim::norm_1dim_dim(t);  // twice the area
    const double m = a2 * density / 6.0;          // a third of the mass
    for (int n : {n1, n2, n3})
      for (int k = 1; k <= 3; ++k) emass(k, n) += m;
  }
}

// Surfaces without a positive density or without triangles contribute nothing. A second call on
// the same emass would add the surface mass again.
void cont4_db::surms4(rmat& emass, const rmat& x) {
  for (const surf3_db* s = shead.get(); s; s = s->next.get())
    if (s->density > 0.0 && s->nsegm > 0) csmas4(s->lcseg, x, emass, s->nsegm, s->density);
}

}  // namespace vosk
