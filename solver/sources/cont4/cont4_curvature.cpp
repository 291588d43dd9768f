// Angles and curvatures of a contact-4 surface, each in its per-step cache:
// the largest angle between the segment normals around a node, the
// curvature at a node (that angle over a characteristic mesh length) and the
// three edge curvatures of each segment, read by the contact search.
#include <algorithm>
#include <cmath>
#include <limits>

#include "cont4/cont4_db.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

using geomdim::dim;

constexpr double curvature_sharp_angle = 72.0;     // a node at or above it is sharp
constexpr double curvature_of_sharp = 100000.0;    // curvature given to sharp nodes
constexpr double curvature_segment_clamp = 1.0;    // an update stores 0 beyond it

// Largest angle between the normals of the segments around node i; the
// normal of a segment from normal_of. The entry starts at 0; an angle that is
// not a number never replaces it.
template <class N>
double curvature_node_angle(const surf3_db& s, int i, N&& normal_of) {
  double a = 0.0;
  const int c = s.lcelnod(1, i);
  for (int p = 2; p <= c; ++p) {
    const dim np = normal_of(s.lcelnod(p, i));
    for (int q = p + 1; q <= c + 1; ++q) a = std::max(a, geomdim::getangle_2dim_dim(np, normal_of(s.lcelnod(q, i))));
  }
  return a;
}

// Unnormalised normal of segment seg from the current coordinates.
dim curvature_raw_normal(const surf3_db& s, int seg) {
  const rmat& x = npo_db::coora;
  return geomdim::crossproduct_3dim_dim(x.ptr(1, s.lcseg(1, seg)), x.ptr(1, s.lcseg(2, seg)), x.ptr(1, s.lcseg(3, seg)));
}

// Curvature at node i: the angle at the node over the second-smallest
// distance to its neighbours (counted with repetition; the largest double
// with fewer than two neighbours); curvature_of_sharp at a sharp node.
double curvature_at_node(surf3_db& s, int i) {
  const double alpha = s.getangleatnode(i, 1);
  if (alpha >= curvature_sharp_angle) return curvature_of_sharp;
  const rmat& x = npo_db::coora;
  const double* xi = x.ptr(1, s.lcnod(i));
  double first = std::numeric_limits<double>::max(), second = first;
  const int n = s.neighboringnodes(1, i);
  for (int p = 2; p <= n + 1; ++p) {
    const double d = geomdim::getdistance_2dim_dim(x.ptr(1, s.lcnod(s.neighboringnodes(p, i))), xi);
    if (d <= first) {
      second = first;
      first = d;
    } else {
      second = std::min(second, d);
    }
  }
  return s.getangleatnode(i, 1) / second;
}

// Edge curvatures of segment iseg: for the edge opposite vertex v, from its
// vertex a = next(v) to b = next(a), (N(b) - N(a)) . (x(b) - x(a)), N the node
// normals (the segment's own normal at border nodes). With clamp, a value
// that is not a number or of magnitude above 1 becomes 0.
dim curvature_at_segment(surf3_db& s, int iseg, bool clamp) {
  const rmat& x = npo_db::coora;
  dim nv[3];
  for (int v = 1; v <= 3; ++v) {
    const int i = s.nr(s.lcseg(v, iseg));
    nv[v - 1] = s.nodesborder(i) ? s.getnormalatsegment(iseg, 1) : s.getnormalatnode(i, 1);
  }
  dim out;
  for (int v = 1; v <= 3; ++v) {
    const int a = cont4_db::counterclockwise(v), b = cont4_db::counterclockwise(a);
    const double* xa = x.ptr(1, s.lcseg(a, iseg));
    const double* xb = x.ptr(1, s.lcseg(b, iseg));
    double val = 0.0;
    for (int k = 0; k < 3; ++k) val += (nv[b - 1][std::size_t(k)] - nv[a - 1][std::size_t(k)]) * (xb[k] - xa[k]);
    if (clamp && (std::isnan(val) || std::abs(val) > curvature_segment_clamp)) val = 0.0;
    out[std::size_t(v - 1)] = val;
  }
  return out;
}

}  // namespace

void surf3_db::computeangleatnodes() {
  angleatnodes.compute_in_blocks(ncnod, node_cache_grain, [this](int i) {
    return curvature_node_angle(*this, i, [this](int seg) { return getnormalatsegment(seg, 1); });
  });
}

void surf3_db::updateangleatnode(int icnod, int each) {
  angleatnodes.update(icnod, each, [this](int i) {
    return curvature_node_angle(*this, i, [this](int seg) { return curvature_raw_normal(*this, seg); });
  });
}

double surf3_db::getangleatnode(int icnod, int each) {
  return angleatnodes.get(icnod, each, [this](int i) {
    return curvature_node_angle(*this, i, [this](int seg) { return curvature_raw_normal(*this, seg); });
  });
}

void surf3_db::computecurvatureatnodes() {
  if (!neighboringnodes.allocated()) computeneighboringnodes();
  curvatureatnodes.compute(ncnod, [this](int i) { return curvature_at_node(*this, i); });
}

void surf3_db::updatecurvatureatnode(int icnod, int each) {
  curvatureatnodes.update(icnod, each, [this](int i) { return curvature_at_node(*this, i); });
}

double surf3_db::getcurvatureatnode(int icnod, int each) {
  return curvatureatnodes.get(icnod, each, [this](int i) { return curvature_at_node(*this, i); });
}

void surf3_db::computecurvaturesatsegments() {
  curvaturesatsegments.compute(nsegm, [this](int s) { return curvature_at_segment(*this, s, false); });
}

void surf3_db::updatecurvatureatsegment(int isegm, int each) {
  curvaturesatsegments.update(isegm, each, [this](int s) { return curvature_at_segment(*this, s, true); });
}

geomdim::dim surf3_db::getcurvatureatsegment(int iseg, int each) {
  return curvaturesatsegments.get(iseg, each, [this](int s) { return curvature_at_segment(*this, s, true); });
}

}  // namespace vosk
