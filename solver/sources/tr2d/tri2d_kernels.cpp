// The kernels that TR2D and TTR2D share: the patch derivatives of the six
// nodes of a triangle and its neighbours, the strain matrix, the metric,
// the principal values, and the neighbour search with the corner-diagonal
// swap.
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "auxil/chain.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "tr2d/tri2d_db.h"

namespace vosk::tri2d {

// Left to its members, a long chain of sets would be destroyed recursively, one nested destructor
// per successor; passing next to drop_chain first avoids that depth.
template <class E>
tri_set<E>::~tri_set() {
  drop_chain(next);
}
// The destructor's body is visible only in this source file, so each element type must be
// instantiated here for its users to link; the same goes for gaus and toar below.
template struct tri_set<tri_elem>;
template struct tri_set<ttri_elem>;

namespace {

constexpr int run_log = 55;

// nd(n, d, k): d/dxi (d = 0) and d/deta (d = 1) of node n's function on the
// quadrilateral of side k at the side's mid-point.
constexpr double nd[3][2][6] = {
    {{-0.5, 0.5, -0.5, 0.5, 0.0, 0.0}, {-0.5, -0.5, 0.5, 0.5, 0.0, 0.0}},
    {{-0.5, 0.5, 0.5, 0.0, -0.5, 0.0}, {-1.0, 0.0, 1.0, 0.0, 0.0, 0.0}},
    {{-1.0, 1.0, 0.0, 0.0, 0.0, 0.0}, {-0.5, 0.5, 0.5, 0.0, 0.0, -0.5}},
};

// 0-based end vertices of side k (0-based).
constexpr int end1(int k) { return kk[0][k] - 1; }
// For k = 0, 1, 2 end1 gives 2, 0, 1 and end2 gives 1, 2, 0, the reverse of the walk by nextn
// further down. The kernels use the two ends symmetrically, so the direction does not matter to
// them.
constexpr int end2(int k) { return kk[1][k] - 1; }

// Logs only the first six values of x, the three vertices, and does not return, so axep never
// divides by the determinants of an element rejected here.
[[noreturn]] void degenerate(const twin& w, const double* x) {
  wline(run_log, fmt::ld(w.area_text));
  std::string l;
  for (int k = 0; k < 6; ++k) l += fmt::E(x[k], 15, 5);
  wline(run_log, l);
  runen3(w.axep_stop + element_here());
}

}  // namespace

void axep(const twin& w, const double* x, double* cd, double& area, const bool* sides, double angle, int ntype,
          const double* r) {
  std::fill(cd, cd + 18, 0.0);
  double f = 0.0;
  if (ntype == 3) {
    // Half of the hoop strain comes from the triangle itself: 0.5 over the sum of its radii, for
    // each vertex. The other half is shared equally among the neighbours in the side loop, for
    // which f = 3 / nsd; the guard keeps nsd = 0 out of the division.
    const double h = 0.5 / (x[0] + x[2] + x[4]);
    for (int n = 0; n < 3; ++n) cd[12 + n] = h;
    const int nsd = int(sides[0]) + int(sides[1]) + int(sides[2]);
    if (nsd > 0) f = 3.0 / nsd;
  }
  // Positive for counter-clockwise vertices: (0,0), (1,0), (0,1) give ((0-1)(0-1) - (1-0)(0-0)) /
  // 2 = 0.5.
  area = ((x[4] - x[2]) * (x[1] - x[5]) - (x[5] - x[3]) * (x[0] - x[4])) / 2.0;
  // With ttr2d a negative area passes this test and is returned, so the callers must check the
  // sign themselves.
  if (w.stop_at_negative ? area <= 0.0 : area == 0.0) degenerate(w, x);
  const double t1[2] = {std::cos(angle), std::sin(angle)}, t2[2] = {-std::sin(angle), std::cos(angle)};
  double wsum = 0.0;
  for (int k = 0; k < 3; ++k) {
    double rr[2] = {0.0, 0.0}, ee[2] = {0.0, 0.0};
    for (int n = 0; n < 6; ++n)
      for (int i = 0; i < 2; ++i) {
        rr[i] += nd[k][0][n] * x[2 * n + i];
        ee[i] += nd[k][1][n] * x[2 * n + i];
      }
    // Projects the tangents rr (along xi) and ee (along eta) on t1 and t2. The matrix (a b; c d)
    // is the Jacobian in the material axes, and its inverse turns the parent derivatives p, q into
    // cl below.
    const double a = rr[0] * t1[0] + rr[1] * t1[1], b = rr[0] * t2[0] + rr[1] * t2[1];
    const double c = ee[0] * t1[0] + ee[1] * t1[1], d = ee[0] * t2[0] + ee[1] * t2[1];
    const double det = a * d - c * b;
    // the quadrilateral's nodes: the vertices, then the outer node (m = 3)
    const int node[4] = {0, 1, 2, 3 + k};
    double cl[4][2];
    for (int m = 0; m < 4; ++m) {
      const double p = nd[k][0][node[m]], q = nd[k][1][node[m]];
      cl[m][0] = (d * p - b * q) / det;
      cl[m][1] = (-c * p + a * q) / det;
    }
    // The mirror node moves with the vertices, so its derivatives go to them with the signs +1,
    // +1, -1 and its own become zero. For (0,0), (1,0), (0,1), side 0 and angle 0, the mirror node
    // (1,1) has (0.5, 0.5); folding turns the vertices' (-0.5,-0.5), (0.5,-0.5), (-0.5,0.5) into
    // (-1,-1), (1,0), (0,1), the constant-strain triangle.
    if (!sides[k])  // the mirror node x(kk1) + x(kk2) - x(k)
      for (int j = 0; j < 2; ++j) {
        cl[k][j] -= cl[3][j];
        cl[end1(k)][j] += cl[3][j];
        cl[end2(k)][j] += cl[3][j];
        cl[3][j] = 0.0;
      }
    const double wk = ntype == 3 ? r[k] : 1.0;
    for (int j = 0; j < 2; ++j) {
      for (int m = 0; m < 3; ++m) cd[6 * j + m] += wk * cl[m][j];
      cd[6 * j + 3 + k] += wk * cl[3][j];
    }
    wsum += wk;
    if (ntype == 3 && sides[k]) {
      // r[3 + k] is the sum of the neighbour's three radii, so f / 6 over it gives each of its
      // nodes 0.5 / nsd of that neighbour's mean hoop strain. With two neighbours f = 1.5 and the
      // numerator is 0.25.
      const double h = f * 0.1666666666666667 / r[3 + k];
      cd[12 + end1(k)] += h;
      cd[12 + end2(k)] += h;
      cd[12 + 3 + k] = h;
    }
  }
  // Only the two derivative columns are divided by the weights; the hoop column, from index 12 on,
  // already carries its own scaling.
  for (int j = 0; j < 12; ++j) cd[j] /= wsum;
}

bool cdac_quiet(const twin& w, const int* lnods, const double* xa, double* cd, double& area1, double& area,
                double thick, double angdf, double angle, int ntype) {
  double x[12], r[6] = {};
  bool sides[3];
  std::copy(xa, xa + 6, x);
  for (int i = 0; i < 3; ++i) {
    sides[i] = lnods[3 + i] != 0;
    for (int j = 0; j < 2; ++j)
      x[2 * (3 + i) + j] = sides[i] ? xa[2 * (3 + i) + j] : x[2 * end1(i) + j] - x[2 * i + j] + x[2 * end2(i) + j];
  }
  if (ntype == 3)
    for (int i = 0; i < 3; ++i) {
      r[i] = (x[2 * end1(i)] + x[2 * end2(i)]) / 2.0;
      // Twice the mid-side radius is the sum of the side's end radii, so adding the outer node's
      // radius gives the three-node sum that axep divides by.
      if (sides[i]) r[3 + i] = 2.0 * r[i] + x[2 * (3 + i)];
    }
  const double ang = (angdf + angle) * deg_to_rad;
  axep(w, x, cd, area1, sides, ang, ntype, r);
  area = area1;
  // Judged before the scaling below, which still takes place for a failed element. With tr2d axep
  // has already stopped the run on such an area, so false arises only with ttr2d.
  const bool ok = !(area1 <= 0.0);
  if (ntype == 1) area1 *= thick;
  if (ntype == 3) area1 *= (x[0] + x[2] + x[4]) / 3.0 * full_circle;
  return ok;
}

void cdac_report(const twin& w, int numel, double area) {
  fio::screen(" NEGATIVE OR NUL JACOBIAN AT 2-D TRIANGLE  (" + std::to_string(w.type) + ") " + fmt::I(numel, 5));
  fio::screen(std::string(w.jacobian_text) + fmt::E(area, 12, 4));
}

void cdac(const twin& w, int numel, const int* lnods, const double* xa, double* cd, double& area1, int& istop,
          double thick, double angdf, double angle, int ntype) {
  double area = 0.0;
  if (!cdac_quiet(w, lnods, xa, cd, area1, area, thick, angdf, angle, ntype)) {
    cdac_report(w, numel, area);
    // istop is only ever raised here, never cleared, so the caller sets it to zero beforehand and
    // can test it once after many elements.
    istop = 1;
  }
}

void bmat(const double* cd, double* bmem, const double* t, const bool* sides, int ntype, double lb3) {
  for (int n = 0; n < 6; ++n) {
    double* b = bmem + 2 * n;
    if (n >= 3 && !sides[n - 3]) {
      // Explicit zeros keep a buffer reused from another element from carrying old entries into
      // the forces of a boundary side.
      for (int k = 0; k < 3; ++k) b[12 * k] = b[12 * k + 1] = 0.0;
      if (ntype == 3) b[36] = 0.0;
      continue;
    }
    const double c1 = cd[n], c2 = cd[6 + n];
    for (int j = 0; j < 2; ++j) {
      // Each entry is the product of a column of t with the varied gradient. For t the identity
      // the rows become (c1, 0), (0, c2) and (c2, c1), the usual small-strain matrix with the
      // doubled shear.
      b[j] = c1 * t[j];            // t(j, 1)
      b[12 + j] = c2 * t[2 + j];   // t(j, 2)
      b[24 + j] = c2 * t[j] + c1 * t[2 + j];
    }
    // Only the radial displacement changes the hoop strain, so b[37] is never written and callers
    // must not read it as a zero.
    if (ntype == 3) b[36] = cd[12 + n] * lb3;
  }
}

// The role of lb3 depends on ntype: an output in plane stress, left untouched in plane strain, and
// an input in axisymmetry, where it must be set before the call.
void stra(const double* t, int ntype, double& lb3, double* stran) {
  stran[0] = t[0] * t[0] + t[1] * t[1];
  stran[1] = t[2] * t[2] + t[3] * t[3];
  stran[2] = t[0] * t[2] + t[1] * t[3];
  if (ntype == 1) {
    // Makes the determinant of the whole metric 1, that is, constant volume: t = diag(2, 1) gives
    // C11 = 4, C22 = 1, C33 = 0.25 and lb3 = 0.5. A singular t would divide by zero.
    stran[3] = 1.0 / (stran[0] * stran[1] - stran[2] * stran[2]);
    lb3 = std::sqrt(stran[3]);
  } else if (ntype == 2) {
    stran[3] = 1.0;
  } else {
    stran[3] = lb3 * lb3;
  }
}

void edst(const double* stran, double* lb, double& r1, double& r2) {
  const double c = (stran[0] - stran[1]) / 2.0, m = (stran[0] + stran[1]) / 2.0;
  const double rad = std::sqrt(c * c + stran[2] * stran[2]);
  lb[0] = m + rad;
  lb[1] = m - rad;
  lb[2] = stran[3];
  // With nearly equal principal values the direction would be mere rounding noise, so the first
  // axis is taken. The bound is absolute, not relative to the size of stran.
  if (rad <= 1.0e-15) {
    r1 = 1.0;
    r2 = 0.0;
    return;
  }
  // Half the angle on Mohr's circle: stran = (2, 2, 1, zz) has c = 0 and radius 1, hence the
  // values 3 and 1 and a direction at 45 degrees. stran[2] is the undoubled shear component.
  const double t = 0.5 * std::atan2(stran[2], c);
  r1 = std::cos(t);
  r2 = std::sin(t);
}

template <class E>
void gaus(const twin& w, std::vector<E>& elems, const rmat& coord, int& istop, bool& gauss, double angdf, int ntype) {
  int osec = -1;
  double thick = 1.0;
  for (E& e : elems) {
    // While gauss is false every element is recomputed, whatever its area1; once it is true, a
    // zero area1 is what marks an element as new.
    if (gauss && e.area1 != 0.0) continue;  // computed already
    const stop_element at({}, e.numel);  // names it in the stops below
    double x[12], r[6] = {};
    bool sides[3];
    for (int n = 0; n < 3; ++n)
      for (int i = 0; i < 2; ++i) x[2 * n + i] = coord(i + 1, e.lnods[std::size_t(n)]);
    for (int j = 0; j < 3; ++j) {
      const int o = e.lnods[std::size_t(3 + j)];
      sides[j] = o != 0;
      for (int i = 0; i < 2; ++i)
        x[2 * (3 + j) + i] = sides[j] ? coord(i + 1, o) : x[2 * end1(j) + i] + x[2 * end2(j) + i] - x[2 * j + i];
    }
    if (ntype == 3) {
      // Only the vertices are tested here; the radii of the outer nodes are not.
      if (x[0] < 0.0 || x[2] < 0.0 || x[4] < 0.0) {
        wline(run_log, "For axilsymmetric problems all X1 (r) coordinates must be possitive ");
        wline(run_log, " ELEMENT " + fmt::I(e.numel, 6));
        for (int n = 0; n < 6; ++n) wline(run_log, fmt::E(x[2 * n], 15, 6) + fmt::E(x[2 * n + 1], 15, 6));
        runen3(w.radius_stop + element_here());
      }
      for (int j = 0; j < 3; ++j) {
        r[j] = (x[2 * end1(j)] + x[2 * end2(j)]) / 2.0;
        if (sides[j]) r[3 + j] = 2.0 * r[j] + x[2 * (3 + j)];
      }
    }
    const double angle = (angdf + e.angle) * deg_to_rad;
    axep(w, x, e.cd.data(), e.area1, sides, angle, ntype, r);
    if (e.area1 <= 0.0) {  // TTR2D only: TR2D stopped in axep
      fio::screen(" NEGATIVE OR NUL JACOBIAN AT 2-D TRIANGLE  (" + std::to_string(w.type) + ") " + fmt::I(e.numel, 5));
      fio::screen(std::string(w.jacobian_text) + fmt::E(e.area1, 12, 4));
      note_failed_element(e.numel);
      istop = 1;
      continue;
    }
    if (ntype == 1) {
      // Elements of one section usually follow each other, so the lookup is repeated only when
      // matno changes. A position out of range, an empty entry or a section without properties
      // gives thickness 1.
      if (e.matno != osec) {
        const mat_dba::section* sec = e.matno >= 1 && e.matno <= int(mat_dba::psecs.size()) ? mat_dba::psecs(e.matno).p : nullptr;
        thick = sec && sec->rprop.size() >= 1 ? sec->rprop(1) : 1.0;
        osec = e.matno;
      }
      e.area1 *= thick;
    }
    // Area times the path of the centroid: radii 1, 2, 3 and area 0.5 give 0.5 * 2 * 6.283 =
    // 6.283.
    if (ntype == 3) e.area1 *= (x[0] + x[2] + x[4]) / 3.0 * full_circle;
  }
  gauss = true;
}

template void gaus(const twin&, std::vector<tri_elem>&, const rmat&, int&, bool&, double, int);
template void gaus(const twin&, std::vector<ttri_elem>&, const rmat&, int&, bool&, double, int);

namespace {

constexpr int nextn[3] = {1, 2, 0};  // 0-based: side i runs from vertex nextn(i) to nextn(nextn(i))

// The number of outer nodes of an element.
template <class E>
int neighbours(const E& e) {
  return int(e.lnods[3] != 0) + int(e.lnods[4] != 0) + int(e.lnods[5] != 0);
}

// In element g (0-based position), the outer node `from` across the side
// whose neighbour is `was` becomes `to`, and with retarget the neighbour
// index becomes now.
template <class E>
void renew_outer(std::vector<E>& elems, imat& eside, int g, int from, int to, int was, bool retarget, int now) {
  E& e = elems[std::size_t(g)];
  // Both the neighbour and the node must match, since g may border the same element across two
  // sides; the node tells them apart.
  for (int s = 0; s < 3; ++s)
    if (eside(s + 1, g + 1) == was && e.lnods[std::size_t(3 + s)] == from) {
      e.lnods[std::size_t(3 + s)] = to;
      if (retarget) eside(s + 1, g + 1) = now;
      return;
    }
}

}  // namespace

template <class E>
void toar(std::vector<E>& elems, bool& lside, bool swapc, imat& eside) {
  const int ne = int(elems.size());
  // Every side as a directed edge (start, end), with its element and side,
  // in list order within each edge: the candidates of a side a -> b are
  // the entries of the edge b -> a after its own element.
  struct entry {
    int start, end, elem, side;
  };
  std::vector<entry> edges;
  edges.reserve(std::size_t(3) * std::size_t(ne));
  for (int ie = 0; ie < ne; ++ie)
    for (int i = 0; i < 3; ++i) {
      const auto& ln = elems[std::size_t(ie)].lnods;
      edges.push_back({ln[std::size_t(nextn[i])], ln[std::size_t(nextn[nextn[i]])], ie, i});
    }
  // Element and side complete the key, so no two entries compare equal and the pairing does not
  // depend on how the sort treats ties.
  auto key = [](const entry& a) { return std::tie(a.start, a.end, a.elem, a.side); };
  std::sort(edges.begin(), edges.end(), [&](const entry& a, const entry& b) { return key(a) < key(b); });

  for (int ie = 0; ie < ne; ++ie)
    for (int i = 0; i < 3; ++i) {
      E& e = elems[std::size_t(ie)];
      if (e.lnods[std::size_t(3 + i)] != 0) continue;
      const int a = e.lnods[std::size_t(nextn[i])], b = e.lnods[std::size_t(nextn[nextn[i]])];
      // Starting at ie + 1 loses nothing: an earlier element with the edge b -> a has already
      // searched the later ones for a -> b. Pairing changes no vertices, so the sorted edges stay
      // valid until the swaps, which therefore come last.
      auto it = std::lower_bound(edges.begin(), edges.end(), entry{b, a, ie + 1, 0},
                                 [&](const entry& x, const entry& y) { return key(x) < key(y); });
      for (; it != edges.end() && it->start == b && it->end == a; ++it) {
        E& f = elems[std::size_t(it->elem)];
        const int j = it->side;
        // A side pairs once, so a third element on the same edge finds no partner and keeps 0. For
        // (1,2,3) and (3,2,4) the shared side is side 0 of the first and side 2 of the second;
        // they receive the outer nodes 4 and 1.
        if (f.lnods[std::size_t(3 + j)] != 0) continue;  // paired already
        e.lnods[std::size_t(3 + i)] = f.lnods[std::size_t(j)];
        f.lnods[std::size_t(3 + j)] = e.lnods[std::size_t(i)];
        eside(i + 1, ie + 1) = it->elem + 1;
        eside(j + 1, it->elem + 1) = ie + 1;
        break;
      }
    }

  if (swapc)
    for (int ie = 0; ie < ne; ++ie) {
      E& e = elems[std::size_t(ie)];
      // Counted on the current state, so an element that an earlier swap left with two neighbours
      // is passed over.
      if (neighbours(e) != 1) continue;
      int k = 0;
      while (e.lnods[std::size_t(3 + k)] == 0) ++k;
      const int p = e.lnods[std::size_t(k)], a = e.lnods[std::size_t(nextn[k])], b = e.lnods[std::size_t(nextn[nextn[k]])];
      const int o = e.lnods[std::size_t(3 + k)];
      int jf = -1, h = -1;
      for (int g = 0; g < ne && jf < 0; ++g)
        for (int s = 0; s < 3; ++s)
          if (elems[std::size_t(g)].lnods[std::size_t(3 + s)] == p) {
            jf = g;
            h = s;
            break;
          }
      if (jf < 0) continue;
      E& f = elems[std::size_t(jf)];
      // The swap turns one and three neighbours into two and two; with fewer than three on f, one
      // of the pair would still be short.
      if (!(f.lnods[3] > 0 && f.lnods[4] > 0 && f.lnods[5] > 0)) continue;
      const int x = f.lnods[std::size_t(3 + nextn[h])], y = f.lnods[std::size_t(3 + nextn[nextn[h]])];
      const int nx = eside(nextn[h] + 1, jf + 1), ny = eside(nextn[nextn[h]] + 1, jf + 1);
      // The diagonal a-b becomes o-p: e is now p, a, o and f is b, p, o, both still
      // counter-clockwise. The side a-o with outer node x moves from f to e, while o-b with y
      // stays with f. All nodes and indices were copied beforehand because e and f are overwritten
      // in place.
      e.lnods = {p, a, o, x, b, 0};
      eside(1, ie + 1) = nx;
      eside(2, ie + 1) = jf + 1;
      eside(3, ie + 1) = 0;
      f.lnods = {b, p, o, a, y, 0};
      eside(1, jf + 1) = ie + 1;
      eside(2, jf + 1) = ny;
      eside(3, jf + 1) = 0;
      // The element beyond a-o now borders e instead of f, so both its outer node and its index
      // change. The one beyond o-b still borders f, where only the opposite vertex changes, from a
      // to p.
      if (nx > 0) renew_outer(elems, eside, nx - 1, b, p, jf + 1, true, ie + 1);
      if (ny > 0) renew_outer(elems, eside, ny - 1, a, p, jf + 1, false, 0);
    }
  lside = true;
}

template void toar(std::vector<tri_elem>&, bool&, bool, imat&);
template void toar(std::vector<ttri_elem>&, bool&, bool, imat&);

}  // namespace vosk::tri2d
