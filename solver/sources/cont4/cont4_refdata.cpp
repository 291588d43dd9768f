// Refinement data of a contact-4 surface for the hexahedral auto-refinement:
// the current reference length, the refinement level and the reference-
// length target factor of each node, and the nodes of a blank whose
// reference length still allows refinement, with their optional debug mesh
// and result files.
#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "cont4/cont4_db.h"
#include "cont4/nuq_text.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

constexpr double refdata_sharp_angle = 72.0;  // nodes at or above it keep their factor

}  // namespace

void surf3_db::computereflengthcurrent() {
  reflengthcurrent.allocate(ncnod);
  if (npo_db::reflengthcurrent.allocated()) {
    for (int i = 1; i <= ncnod; ++i) reflengthcurrent(i) = npo_db::reflengthcurrent(lcnod(i));
    return;
  }
  // Longest edge from each node to a neighbour; every edge counts once, from
  // its lower-numbered end.
  if (!neighboringnodes.allocated()) computeneighboringnodes();
  const rmat& x = npo_db::coora;
  for (int i = 1; i <= ncnod; ++i) {
    const int n = neighboringnodes(1, i);
    for (int p = 2; p <= n + 1; ++p) {
      const int k = neighboringnodes(p, i);
      if (k <= i) continue;
      const double l = geomdim::getdistance_2dim_dim(x.ptr(1, lcnod(k)), x.ptr(1, lcnod(i)));
      reflengthcurrent(i) = std::max(reflengthcurrent(i), l);
      reflengthcurrent(k) = std::max(reflengthcurrent(k), l);
    }
  }
}

void surf3_db::computereflevel() {
  // The nodal levels exist only while the refinement is active; without
  // them every level is 0.
  reflevel.allocate(ncnod);
  if (!npo_db::reflevel.allocated()) return;
  for (int i = 1; i <= ncnod; ++i) reflevel(i) = npo_db::reflevel(lcnod(i));
}

void surf3_db::computereflengthtargetfactoratnodes() {
  const auto& ar = mautorefinement::autorefinement;
  constexpr double huge = std::numeric_limits<double>::max();
  reflengthtargetfactoratnodes.allocate(ncnod);
  rvec& f = reflengthtargetfactoratnodes;

  bool bycurvature = true;
  ar.getvaluelogical(bycurvature, "isActiveRefLengthTargetFactor");
  if (!bycurvature) {
    double sharp = 0.0;
    ar.getvaluereal(sharp, "refLengthFactorByCurvature", std::nullopt, std::nullopt, huge);
    f.fill(sharp);
    return;
  }

  // A surface set up without nodal curvatures (a blank) gets them here.
  if (!curvatureatnodes.allocated()) computecurvatureatnodes();
  for (int i = 1; i <= ncnod; ++i) {
    double fi = 0.0;
    ar.getvaluereal(fi, "refLengthFactorByCurvature", std::nullopt, std::nullopt, getcurvatureatnode(i, 1));
    f(i) = fi;
  }
  int n = 0;
  ar.getvalueinteger(n, "numberOfRefLevelAllowed");
  std::vector<double> range;
  ar.getvaluerealdim(range, "refLengthTargetFactorRangeFull");
  n = std::min(n, int(range.size()));

  // Smoothing: in pass p the nodes of factor r (smallest first) on the edge
  // of their region take the largest factor around them. F holds the
  // truncated factors as they were at the start of the pass.
  std::vector<char> able(std::size_t(ncnod) + 1, 1);
  std::vector<int> fint(std::size_t(ncnod) + 1, 0);
  const auto nb = [this](int i, int p) { return neighboringnodes(p + 1, i); };  // p-th neighbour of i
  for (int pass = 1; pass <= n - 1; ++pass) {
    const int r = int(range[std::size_t(n - pass)]);
    for (int j = 1; j <= ncnod; ++j) fint[std::size_t(j)] = int(f(j));
    const auto F = [&fint](int j) { return fint[std::size_t(j)]; };
    for (int i = 1; i <= ncnod; ++i) {
      if (!able[std::size_t(i)]) continue;
      if (getangleatnode(i, 1) >= refdata_sharp_angle) {
        able[std::size_t(i)] = 0;
        continue;
      }
      if (F(i) != r) continue;
      const int m = neighboringnodes(1, i);
      bool inside = true;  // every neighbour has factor r
      for (int p = 1; p <= m && inside; ++p) inside = F(nb(i, p)) == r;
      if (inside) {
        able[std::size_t(i)] = 0;
        continue;
      }
      // An r-neighbour that lies inside the region keeps i as it is; the
      // last neighbour in that neighbour's list is not examined.
      bool keep = false;
      for (int p = 1; p <= m && !keep; ++p) {
        const int j = nb(i, p);
        if (F(j) != r) continue;
        const int mj = neighboringnodes(1, j);
        bool allr = true;
        for (int q = 1; q <= mj - 1 && allr; ++q) allr = F(nb(j, q)) == r;
        keep = mj < 2 || allr;
      }
      if (keep) {
        able[std::size_t(i)] = 0;
        continue;
      }
      int top = r;
      for (int p = 1; p <= m; ++p) top = std::max(top, F(nb(i, p)));
      f(i) = double(top);
    }
  }
}

void surf3_db::computenodesabletoberefined(double refvalue) {
  if (refvalue <= 0.0) {
    ncnodabletoberefined = ncnod;
    nodesabletoberefined.allocate(ncnod);
    isabletoberefined.allocate(ncnod);
    for (int i = 1; i <= ncnod; ++i) {
      nodesabletoberefined(i) = i;
      isabletoberefined(i) = true;
    }
  } else {
    // A reference length that is not a number counts as well.
    int count = 0;
    for (int i = 1; i <= ncnod; ++i)
      if (!(reflengthcurrent(i) < refvalue)) ++count;
    ncnodabletoberefined = count;
    nodesabletoberefined.deallocate();
    isabletoberefined.deallocate();
    if (count == 0) return;
    nodesabletoberefined.allocate(count);
    isabletoberefined.allocate(ncnod);
    int next = 0;
    for (int i = 1; i <= ncnod; ++i)
      if (!(reflengthcurrent(i) < refvalue)) {
        nodesabletoberefined(++next) = i;
        isabletoberefined(i) = true;
      }
  }
  if (!mautorefinement::autorefinement.isdebugging()) return;

  const std::string name = cont4_db::filenamepart(sname);
  const std::string base =
      ("nodesAbleToBeRefined_" + name + "_istep_" + std::to_string(ctrl_db::istep)).substr(0, 100);
  const rmat& x = npo_db::coora;

  std::string file = base + ".msh";
  int u = nuq::open_new(file);
  nuq::mesh_begin(u, "mesh_" + name, nuq::triangles);
  for (int i = 1; i <= ncnod; ++i) {
    const int g = lcnod(i);
    wline(u, nuq::node_packed(i, x(1, g), x(2, g), x(3, g)));
  }
  nuq::mesh_elements(u);
  for (int s = 1; s <= nsegm; ++s)
    wline(u, nuq::ints({s, nr(lcseg(1, s)), nr(lcseg(2, s)), nr(lcseg(3, s))}));
  nuq::mesh_end(u);
  nuq::close(u, file);

  file = base + ".res";
  u = nuq::open_new(file);
  nuq::results_begin(u);
  nuq::result_begin(u, "nodesAbleToBeRefined", "scalar", "onnodes", {"nodesAbleToBeRefined"});
  for (int i = 1; i <= ncnod; ++i) wline(u, nuq::scalar(i, isabletoberefined(i) ? 1.0 : 0.0));
  nuq::result_end(u);
  nuq::close(u, file);
}

}  // namespace vosk
