// The connectivity of a SOLID set handed out (task SLNODS), optionally with
// every element turned so that its shortest edge direction is 1-5.
#include <algorithm>

#include "mainp/npo_db.h"
#include "solid/ele05_db.h"

namespace vosk::ele05_db {

namespace {

// New local node i is old node perm[d][i - 1], d the direction of the
// shortest of the edges 1-2, 2-3, 2-6. Each is a rotation of the element,
// so a positive volume stays positive.
constexpr int slno05_perm[3][8] = {{1, 4, 8, 5, 2, 3, 7, 6}, {4, 3, 7, 8, 1, 2, 6, 5}, {1, 2, 3, 4, 5, 6, 7, 8}};

// Corner of each local node in (s, t, q), +-1.
constexpr int slno05_corner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                     {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

// Point g of a rule lies at a times the corner signs of this point:
// eight points with s slowest, then the four alternate corners.
constexpr int slno05_rule8[8][3] = {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1},
                                    {1, -1, -1},  {1, -1, 1},  {1, 1, -1},  {1, 1, 1}};
constexpr int slno05_rule4[4][3] = {{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}};

// The point of the rule whose signs are sg, 0 when none is.
int slno05_point(const int* sg, int ngaus) {
  const int(*rule)[3] = ngaus == 8 ? slno05_rule8 : slno05_rule4;
  for (int g = 0; g < ngaus; ++g)
    if (rule[g][0] == sg[0] && rule[g][1] == sg[1] && rule[g][2] == sg[2]) return g + 1;
  return 0;
}

// src[g - 1]: the old point whose state new point g takes. The rotation that
// renumbers the nodes takes the natural coordinates of the new element to
// those of the old one: corner c of the new element is corner perm[c] of the
// old. A point keeps its place in the element when the rotated rule is the
// rule itself (always for eight points); the four-point rule may turn into
// the other four corners, whose points are then taken through the centre.
void slno05_points(int d, int ngaus, int* src) {
  // Rotation matrix R (old xi = R new xi) from the images of the three axes.
  int r[3][3];
  const int* o = slno05_corner[slno05_perm[d][0] - 1];  // new node 1 at (-1,-1,-1)
  const int axis_node[3] = {2, 4, 5};                   // new nodes one step along s, t, q
  for (int j = 0; j < 3; ++j) {
    const int* c = slno05_corner[slno05_perm[d][axis_node[j] - 1] - 1];
    for (int i = 0; i < 3; ++i) r[i][j] = (c[i] - o[i]) / 2;
  }
  const int(*rule)[3] = ngaus == 8 ? slno05_rule8 : slno05_rule4;
  for (int g = 0; g < ngaus; ++g) {
    int sg[3];
    for (int i = 0; i < 3; ++i) sg[i] = r[i][0] * rule[g][0] + r[i][1] * rule[g][1] + r[i][2] * rule[g][2];
    int p = slno05_point(sg, ngaus);
    if (p == 0) {
      for (int& v : sg) v = -v;
      p = slno05_point(sg, ngaus);
    }
    src[g] = p;
  }
}

}  // namespace

void slno05(int nelem, imat& lnods, imat& l_old, bool reorder, int ngaus, rmat& strsg) {
  const int ne = std::max(nelem, 0);
  if (l_old.allocated() && (l_old.size(1) != 8 || l_old.size(2) != ne)) l_old.deallocate();
  if (!l_old.allocated()) l_old.allocate(8, ne);
  if (!reorder) {
    for (int e = 1; e <= ne; ++e)
      for (int i = 1; i <= 8; ++i) l_old(i, e) = lnods(i, e);
    return;
  }

  int src[3][8] = {};
  const bool points = ngaus == 4 || ngaus == 8;
  if (points)
    for (int d = 0; d < 2; ++d) slno05_points(d, ngaus, src[d]);
  const rmat& x = npo_db::coord;
  auto dist2 = [&](int a, int b) {
    double s = 0.0;
    for (int i = 1; i <= 3; ++i) {
      const double h = x(i, b) - x(i, a);
      s += h * h;
    }
    return s;
  };
  double col[8][nstrsg];
  for (int e = 1; e <= ne; ++e) {
    const double len[3] = {dist2(lnods(1, e), lnods(2, e)), dist2(lnods(2, e), lnods(3, e)),
                           dist2(lnods(2, e), lnods(6, e))};
    int d = 0;
    for (int k = 1; k < 3; ++k)
      if (len[k] < len[d]) d = k;
    for (int i = 1; i <= 8; ++i) l_old(i, e) = lnods(slno05_perm[d][i - 1], e);
    for (int i = 1; i <= 8; ++i) lnods(i, e) = l_old(i, e);
    if (d == 2 || !points) continue;
    // The element's Gauss-point columns follow the rotation.
    double* c0 = strsg.ptr(1, (e - 1) * ngaus + 1);
    for (int g = 0; g < ngaus; ++g) std::copy(c0 + g * nstrsg, c0 + (g + 1) * nstrsg, col[g]);
    for (int g = 0; g < ngaus; ++g) std::copy(col[src[d][g] - 1], col[src[d][g] - 1] + nstrsg, c0 + g * nstrsg);
  }
}

}  // namespace vosk::ele05_db
