// Normals of a contact-4 surface: the unit normal of each triangle (right-
// hand rule on its vertex order) and the corner-angle weighted unit normal at
// each node, each in its per-step cache.
#include <cmath>

#include "cont4/cont4_db.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

using geomdim::dim;

dim normals_unit(const dim& n) {
  const double len = std::sqrt(geomdim::innerproduct_2dim_dim(n, n));
  return {n[0] / len, n[1] / len, n[2] / len};
}

// Unit normal of segment s from the current coordinates.
dim normals_segment(const surf3_db& s, int iseg) {
  return cont4_db::unitnormal_3nodes(s.lcseg(1, iseg), s.lcseg(2, iseg), s.lcseg(3, iseg));
}

// Angle-weighted normal at surface node i; segment normals from normal_of.
// A node in no segment keeps the zero normal.
template <class N>
dim normals_node(const surf3_db& s, int i, N&& normal_of) {
  const rmat& x = npo_db::coora;
  const int g = s.lcnod(i);
  dim sum{0.0, 0.0, 0.0};
  double w = 0.0;
  const int c = s.lcelnod(1, i);
  for (int p = 2; p <= c + 1; ++p) {
    const int seg = s.lcelnod(p, i);
    const int a = s.lcseg(1, seg), b = s.lcseg(2, seg), cc = s.lcseg(3, seg);
    int j, k;
    if (g == a) {
      j = b;
      k = cc;
    } else if (g == b) {
      j = cc;
      k = a;
    } else if (g == cc) {
      j = a;
      k = b;
    } else {
#pragma omp critical(cont4_normals_message)
      fio::screen(fmt::ld("Error in lcnod, subrroutine surfaceNormalAtNodes in cont4_db"));
      continue;
    }
    const double* xg = x.ptr(1, g);
    const dim u{x(1, j) - xg[0], x(2, j) - xg[1], x(3, j) - xg[2]};
    const dim v{x(1, k) - xg[0], x(2, k) - xg[1], x(3, k) - xg[2]};
    const double theta = geomdim::getangle_2dim_dim(u, v);
    const dim n = normal_of(seg);
    for (int q = 0; q < 3; ++q) sum[std::size_t(q)] += theta * n[std::size_t(q)];
    w += theta;
  }
  if (w == 0.0) return {0.0, 0.0, 0.0};
  return normals_unit({sum[0] / w, sum[1] / w, sum[2] / w});
}

}  // namespace

geomdim::dim cont4_db::unitnormal_3nodes(int n1, int n2, int n3) {
  const rmat& x = npo_db::coora;
  return normals_unit(geomdim::crossproduct_3dim_dim(x.ptr(1, n1), x.ptr(1, n2), x.ptr(1, n3)));
}

void surf3_db::computenormalatsegments() {
  normalatsegments.compute(nsegm, [this](int iseg) { return normals_segment(*this, iseg); });
}

void surf3_db::updatenormalatsegment(int iseg, int each) {
  normalatsegments.update(iseg, each, [this](int s) { return normals_segment(*this, s); });
}

geomdim::dim surf3_db::getnormalatsegment(int iseg, int each) {
  return normalatsegments.get(iseg, each, [this](int s) { return normals_segment(*this, s); });
}

void surf3_db::computenormalatnodes() {
  normalatnodes.compute_in_blocks(ncnod, node_cache_grain, [this](int i) {
    return normals_node(*this, i, [this](int seg) { return getnormalatsegment(seg, 1); });
  });
}

void surf3_db::updatenormalatnode(int icnod, int each) {
  normalatnodes.update(icnod, each, [this](int i) {
    return normals_node(*this, i, [this](int seg) { return normals_segment(*this, seg); });
  });
}

geomdim::dim surf3_db::getnormalatnode(int inode, int each) {
  return normalatnodes.get(inode, each, [this](int i) {
    return normals_node(*this, i, [this](int seg) { return normals_segment(*this, seg); });
  });
}

}  // namespace vosk
