// Marking the cells of a box domain: cell paths between two cells with their
// neighbourhoods, and the four marking forms (points, listed points, edges,
// triangles). The found flags and values over all cells are kept between
// calls, all clear; a call resets only the cells it touched, so its cost
// beyond the items is the sorting of the touched cells, never a sweep.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "cont4/mdomain.h"
#include "input/fio.h"

namespace vosk {
namespace mdomain {
namespace {

// Scratch of the marking forms (serial code only): flags false and values at
// the largest finite real outside a call, the cells touched by the call.
struct mdomain_mark_scratch {
  lvec found;
  rvec value;
  std::vector<int> touched;
};
mdomain_mark_scratch& mdomain_scratch() {
  static mdomain_mark_scratch s;
  return s;
}

// Marks the neighbourhood of width n of cell p, clipped to the grid per axis.
void mdomain_mark_neighbourhood(int p, int n, const std::array<int, 3>& ndiv, int nhexa, lvec& found, rvec& value,
                                double f, std::vector<int>* touched) {
  if (n < 0 || p < 1 || p > nhexa) return;
  const int nx = ndiv[0], ny = ndiv[1], nz = ndiv[2], nxy = nx * ny;
  const int iz = (p - 1) / nxy, r = (p - 1) % nxy, iy = r / nx, ix = r % nx;
  const int z0 = std::max(iz - n, 0), z1 = std::min(iz + n, nz - 1);
  const int y0 = std::max(iy - n, 0), y1 = std::min(iy + n, ny - 1);
  const int x0 = std::max(ix - n, 0), x1 = std::min(ix + n, nx - 1);
  for (int z = z0; z <= z1; ++z)
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const int q = 1 + x + y * nx + z * nxy;
        if (!found(q)) {
          found(q) = true;
          if (touched) touched->push_back(q);
        }
        if (f < value(q)) value(q) = f;
      }
}

}  // namespace

void edgecubeclass_domain_(int x, int y, int z, int d, int dmax, int nx, int ny, int /*ncubes*/, int k0, ivec& kp,
                           int& nk) {
  if (dmax < 1 || dmax > 3) {
    nk = 0;
    return;
  }
  const int i0 = kp.lbound();
  if (d == 0) {
    kp(i0) = k0;
    nk = 1;
    return;
  }
  const long long delta[3] = {x, y, z};
  const long long step[3] = {1, nx, static_cast<long long>(nx) * ny};
  const int j = dmax - 1;
  const long long len = std::llabs(delta[j]);
  nk = int(len + 1);
  for (long long t = 0; t <= len; ++t) {
    long long k = k0;
    for (int i = 0; i < 3; ++i) k += (i == j ? t * (delta[j] > 0 ? 1 : -1) : (t * delta[i]) / len) * step[i];
    kp(i0 + int(t)) = int(k);
  }
}

void cubeinterpolation_domain_(int hexa1, int hexa2, const std::array<int, 3>& ndiv, int nhexa, int nneig,
                               lvec& hexasfound, rvec& hexasfoundvariable, double realvariable, ivec* cubesinedges,
                               std::vector<int>* touched) {
  if (!hexasfound.allocated() || !hexasfoundvariable.allocated()) {
    fio::screen("ERROR in domainmodule subroutine cubeinterpolation_domain_ , cubesFound is not associated");
    return;
  }
  if (cubesinedges) cubesinedges->deallocate();
  if (hexa1 == hexa2) {
    mdomain_mark_neighbourhood(hexa1, nneig, ndiv, nhexa, hexasfound, hexasfoundvariable, realvariable, touched);
    return;
  }
  const int nx = ndiv[0], nxy = ndiv[0] * ndiv[1];
  const int a = hexa1 - 1, b = hexa2 - 1;
  const int dx = (b % nxy) % nx - (a % nxy) % nx;
  const int dy = (b % nxy) / nx - (a % nxy) / nx;
  const int dz = b / nxy - a / nxy;
  int dmax, len;
  if (std::abs(dx) >= std::abs(dy) && std::abs(dx) >= std::abs(dz)) {
    dmax = 1;
    len = std::abs(dx);
  } else if (std::abs(dy) >= std::abs(dz)) {
    dmax = 2;
    len = std::abs(dy);
  } else {
    dmax = 3;
    len = std::abs(dz);
  }
  ivec work(9 * len + 27);
  int nk = 0;
  edgecubeclass_domain_(dx, dy, dz, len, dmax, nx, ndiv[1], nhexa, hexa1, work, nk);
  for (int t = 1; t <= nk; ++t)
    mdomain_mark_neighbourhood(work(t), nneig, ndiv, nhexa, hexasfound, hexasfoundvariable, realvariable, touched);
  if (cubesinedges) *cubesinedges = std::move(work);
}

namespace {

// The common frame of the four marking forms: mark(found, value, touched)
// flags the cells of every item; the flagged cells go to the marks in
// ascending order with their smallest factor, and the scratch is cleared
// where it was touched.
template <class Items>
void mdomain_mark_frame(domain_& d, std::string_view criteria, Items mark) {
  mdomain_mark_scratch& s = mdomain_scratch();
  const int nh = std::max(d.nhexa, 0);
  if (!s.found.allocated() || s.found.size() < nh) {
    s.found.allocate(nh);
    s.value.allocate(nh);
    s.value.fill(std::numeric_limits<double>::max());
  }
  s.touched.clear();
  mark(s.found, s.value, s.touched);
  std::sort(s.touched.begin(), s.touched.end());
  const int n = int(s.touched.size());
  ivec ids(n);
  rvec vals(n);
  for (int i = 0; i < n; ++i) {
    const int q = s.touched[i];
    ids(i + 1) = q;
    vals(i + 1) = s.value(q);
    s.found(q) = false;
    s.value(q) = std::numeric_limits<double>::max();
  }
  s.touched.clear();
  d.info.markhexa(criteria, ids, vals);
}

}  // namespace

void reset() {
  mdomain_mark_scratch& s = mdomain_scratch();
  s.found.deallocate();
  s.value.deallocate();
  s.touched.clear();
  s.touched.shrink_to_fit();
}

}  // namespace mdomain

namespace mdomain {
namespace {

// The two point forms: item i is the point in column col(i) of coords; a
// point outside the domain is skipped.
template <class Column>
void mdomain_mark_points(domain_& d, const rmat& coords, int nitems, Column col, std::string_view criteria, int n,
                         const rvec& factors) {
  mdomain_mark_frame(d, criteria, [&](lvec& found, rvec& value, std::vector<int>& touched) {
    const int f0 = factors.lbound();
    for (int i = 1; i <= nitems; ++i) {
      const int j = col(i);
      const double p[3] = {coords(1, j), coords(2, j), coords(3, j)};
      const int c = d.locatepointindomain(p);
      if (c != 0) mdomain_mark_neighbourhood(c, n, d.ndiv, d.nhexa, found, value, factors(f0 + i - 1), &touched);
    }
  });
}

}  // namespace
}  // namespace mdomain

void domain_::markhexaedrabypointviacoodinates_domain_(const rmat& coordlist, std::string_view criteria,
                                                       std::optional<int> nneigh_, const rvec& reflengthtargetfactors) {
  const int m = coordlist.allocated() ? int(coordlist.size(2)) : 0;
  const int c0 = coordlist.allocated() ? coordlist.lbound(2) : 1;
  mdomain::mdomain_mark_points(
      *this, coordlist, m, [c0](int i) { return c0 + i - 1; }, criteria, std::abs(nneigh_.value_or(1)),
      reflengthtargetfactors);
}

void domain_::markhexaedrabypointvialabellistandcoodinates_domain_(const ivec& labellist, const rmat& coordlist,
                                                                   std::string_view criteria,
                                                                   std::optional<int> nneigh_,
                                                                   const rvec& reflengthtargetfactors) {
  const int m = labellist.allocated() ? int(labellist.size()) : 0;
  const int l0 = labellist.lbound();
  mdomain::mdomain_mark_points(
      *this, coordlist, m, [&labellist, l0](int i) { return labellist(l0 + i - 1); }, criteria,
      std::abs(nneigh_.value_or(1)), reflengthtargetfactors);
}

void domain_::markhexaedrabyedgevialabellistandcoordinates_domain_(const imat& connectivities, const ivec& labellist,
                                                                   const rmat& coordinates, std::string_view criteria,
                                                                   std::optional<int> nneigh_,
                                                                   const rvec& reflengthtargetfactors) {
  const int n = nneigh_.value_or(1);
  mdomain::mdomain_mark_frame(*this, criteria, [&](lvec& found, rvec& value, std::vector<int>& touched) {
    if (!connectivities.allocated()) return;
    const int f0 = reflengthtargetfactors.lbound();
    const int e0 = connectivities.lbound(2);
    for (int i = 1; i <= int(connectivities.size(2)); ++i) {
      int cell[2];
      for (int j = 0; j < 2; ++j) {
        const int col = labellist(connectivities(connectivities.lbound(1) + j, e0 + i - 1));
        const double p[3] = {coordinates(1, col), coordinates(2, col), coordinates(3, col)};
        cell[j] = locatepointindomain(p);
        if (cell[j] == 0)
          fio::screen(
              "ERROR, THE POinT IS NOT in THE doMAin. FILE: domainmodule. subroutine: "
              "markHexaedraByEdgeViaLabelListAndCoordinates_domain_()");
      }
      // An edge with an end outside the domain marks nothing.
      if (cell[0] == 0 || cell[1] == 0) continue;
      mdomain::cubeinterpolation_domain_(cell[0], cell[1], ndiv, nhexa, n, found, value,
                                         reflengthtargetfactors(f0 + i - 1), nullptr, &touched);
    }
  });
}

void domain_::markhexaedrabyelementviaconnectivitiesandcoordinates_domain_(const imat& connectivities,
                                                                           const rmat& coordinates,
                                                                           std::string_view criteria,
                                                                           std::optional<int> nneigh_,
                                                                           const rvec& reflengthtargetfactors) {
  const int n = nneigh_.value_or(1);
  mdomain::mdomain_mark_frame(*this, criteria, [&](lvec& found, rvec& value, std::vector<int>& touched) {
    if (!connectivities.allocated()) return;
    const int f0 = reflengthtargetfactors.lbound();
    const int e0 = connectivities.lbound(2), r0 = connectivities.lbound(1);
    ivec firstedge;
    for (int i = 1; i <= int(connectivities.size(2)); ++i) {
      const double f = reflengthtargetfactors(f0 + i - 1);
      int cell[3];
      for (int j = 0; j < 3; ++j) {
        const int col = connectivities(r0 + j, e0 + i - 1);
        const double p[3] = {coordinates(1, col), coordinates(2, col), coordinates(3, col)};
        cell[j] = locatepointindomain(p);
      }
      // A triangle with a corner outside the domain marks nothing.
      if (cell[0] == 0 || cell[1] == 0 || cell[2] == 0) continue;
      const int a = cell[0], b = cell[1], c = cell[2];
      if (a == b && a == c) {
        mdomain::mdomain_mark_neighbourhood(a, n, ndiv, nhexa, found, value, f, &touched);
        continue;
      }
      // The fan of walks from the cells of the first edge to the third corner.
      mdomain::cubeinterpolation_domain_(a, b, ndiv, nhexa, 0, found, value, f, &firstedge, &touched);
      if (a == b) {
        mdomain::cubeinterpolation_domain_(a, c, ndiv, nhexa, n, found, value, f, nullptr, &touched);
        continue;
      }
      for (int k = 1; k <= int(firstedge.size()) && firstedge(k) != 0; ++k)
        mdomain::cubeinterpolation_domain_(firstedge(k), c, ndiv, nhexa, n, found, value, f, nullptr, &touched);
    }
  });
}

}  // namespace vosk
