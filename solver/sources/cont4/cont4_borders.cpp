// Borders of a contact-4 surface: border nodes, the border-side code of each
// segment (read by the projection of the contact search), the border and
// curved edges (read by the refinement-domain marking), the side nodes of a
// blank and the curved-node cache.
#include <cmath>
#include <unordered_set>
#include <vector>

#include "cont4/cont4_db.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

using geomdim::dim;

constexpr double border_sharp_angle = 72.0;  // border nodes and border sides
constexpr double border_curved_angle = 2.0;  // curved edges and curved nodes

// A list of node pairs as a table of 2 rows, one column per pair.
void border_store_pairs(imat& table, const std::vector<int>& pairs) {
  const int n = int(pairs.size() / 2);
  table.allocate(2, n);
  for (int j = 1; j <= n; ++j) {
    table(1, j) = pairs[std::size_t(2 * j - 2)];
    table(2, j) = pairs[std::size_t(2 * j - 1)];
  }
}

// Node i is curved: neither a side node nor a border node, and its angle at
// node is 2 degrees or more (an angle that is not a number counts).
bool border_curved_node(surf3_db& s, int i) {
  if (s.sidenodes.allocated() && s.sidenodes(i)) return false;
  if (s.nodesborder.allocated() && s.nodesborder(i)) return false;
  return !(s.getangleatnode(i, 1) < border_curved_angle);
}

}  // namespace

void surf3_db::computebordernodes() {
  nodesborder.allocate(ncnod);
  std::vector<char> open(std::size_t(ncnod) + 1, 1);  // still open for the angle test
  for (int s = 1; s <= nsegm; ++s)
    for (int k = 1; k <= 3; ++k) {
      if (nhseg(k, s) > 0) continue;
      for (int e = 1; e <= 2; ++e) {
        const int i = nr(lcseg(cont4_db::sides(e, k), s));
        nodesborder(i) = true;
        open[std::size_t(i)] = 0;
      }
    }
  for (int i = 1; i <= ncnod; ++i)
    if (open[std::size_t(i)] && getangleatnode(i, 1) > border_sharp_angle) nodesborder(i) = true;
}

void surf3_db::computeborderside() {
  const rmat& x = npo_db::coora;
  segmentborderside.allocate(nsegm);
  for (int s = 1; s <= nsegm; ++s) {
    const dim ns = getnormalatsegment(s, 0);
    int code = 0;
    for (int k = 1; k <= 3; ++k) {
      const int r = nhseg(k, s);
      bool border = r < 1;
      if (!border) {
        const dim nn = getnormalatsegment(r, 0);
        if (geomdim::getangle_2dim_dim(ns, nn) > border_sharp_angle) {
          // v lies in the plane of s, square to side k and pointing into s;
          // the side is a border when the neighbour bends away from the
          // side the normals point to (a convex edge).
          const int na = cont4_db::counterclockwise(k), nb = cont4_db::counterclockwise(na);
          const double* xa = x.ptr(1, lcseg(na, s));
          const double* xb = x.ptr(1, lcseg(nb, s));
          const dim e{xb[0] - xa[0], xb[1] - xa[1], xb[2] - xa[2]};
          const dim v = geomdim::crossproduct_2dim_dim(ns, e);
          const double d = geomdim::innerproduct_2dim_dim(nn, v);
          const dim p{d * v[0], d * v[1], d * v[2]};
          border = geomdim::areopposite_2dim_withoutrefvalue_dim(p, v);
        }
      }
      // 1, 2, 3 alone; 4 = sides 1 and 2, 5 = 1 and 3, 6 = 2 and 3, 8 = all.
      if (border) code = code + k + int((code + 3) * 0.25);
    }
    segmentborderside(s) = code;
  }
}

void surf3_db::computeborderedges() {
  // Every edge of a segment whose two nodes are border nodes, once, in the
  // order found and in the direction of the first segment that has it; a
  // free side is an edge of its one segment only, so it is listed as well.
  std::vector<int> pairs;
  pairs.reserve(std::size_t(6) * std::size_t(nsegm > 0 ? nsegm : 0));
  std::unordered_set<long long> listed;
  for (int s = 1; s <= nsegm; ++s)
    for (int e = 1; e <= 3; ++e) {
      const int a = nr(lcseg(e, s)), b = nr(lcseg(cont4_db::counterclockwise(e), s));
      if (!nodesborder(a) || !nodesborder(b)) continue;
      const long long key = (long long)std::min(a, b) * (long long)(ncnod + 1) + std::max(a, b);
      if (!listed.insert(key).second) continue;
      pairs.push_back(a);
      pairs.push_back(b);
    }
  border_store_pairs(edgesborder, pairs);
}

void surf3_db::computecurvededges() {
  // Each shared side once, from its lower-numbered segment.
  std::vector<int> pairs;
  for (int s = 1; s <= nsegm; ++s)
    for (int k = 1; k <= 3; ++k) {
      const int r = nhseg(k, s);
      if (r == 0 || r < s) continue;
      const double theta = geomdim::getangle_2dim_dim(getnormalatsegment(r, 1), getnormalatsegment(s, 1));
      if (!(theta > border_curved_angle)) continue;
      pairs.push_back(nr(lcseg(cont4_db::sides(1, k), s)));
      pairs.push_back(nr(lcseg(cont4_db::sides(2, k), s)));
    }
  border_store_pairs(edgescurved, pairs);
}

void surf3_db::setsidenodes(const ivec* list) {
  sidenodes.allocate(ncnod);
  if (!list || !list->allocated() || sname.compare(0, 5, "BLANK") != 0) return;
  for (int j = list->lbound(); j <= list->ubound(); ++j) {
    const int g = (*list)(j);
    if (g <= 0) break;
    // A node that is not on the surface has no flag to set.
    if (nr.allocated() && g <= nr.ubound() && nr(g) > 0) sidenodes(nr(g)) = true;
  }
}

void surf3_db::computecurvednodes() {
  nodescurved.compute(ncnod, [this](int i) { return border_curved_node(*this, i); });
}

void surf3_db::updatecurvednode(int node, int each) {
  nodescurved.update(node, each, [this](int i) { return border_curved_node(*this, i); });
}

bool surf3_db::getcurvednode(int node, int each) {
  return nodescurved.get(node, each, [this](int i) { return border_curved_node(*this, i); });
}

}  // namespace vosk
