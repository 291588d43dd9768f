// Initial geometry of a BEAM2 set (task GAUSSC): the branch weights of the
// branching nodes and, per element, the kind of each side, its reference
// angle and stiffness weight, the initial lengths and radii and the
// measures of the initial shape.
#include <cmath>
#include <vector>

#include "beam2/beam2_ends.h"
#include "beam2/ele11_db.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"

namespace vosk::ele11_db {

namespace {

// Angle of the vector (a, b) seen from the unit vector t: atan2(t x v, t . v).
double g11angle(const double* t, const double* v) {
  return std::atan2(t[0] * v[1] - t[1] * v[0], t[0] * v[0] + t[1] * v[1]);
}

}  // namespace

void gaus11(int nstre, int nbn, int ntype, int ngaus, const ivec& iffix, const rmat& coord, int& istop,
            const pair2& shap, std::unique_ptr<ele11>& heade, bool& gauss, std::unique_ptr<nodei>& nhead,
            const std::vector<nodei*>& nptr, bool strai) {
  (void)nstre;
  (void)nbn;
  if (gauss) return;

  // Branch directions, and weights EI / length that add up to 1.
  for (nodei* b = nhead.get(); b; b = b->next.get()) {
    const int k0 = b->lnods(0);
    double sum = 0.0;
    for (int i = 1; i <= b->nn; ++i) {
      const double dx = coord(1, b->lnods(i)) - coord(1, k0), dy = coord(2, b->lnods(i)) - coord(2, k0);
      b->alph0(i) = std::atan2(dy, dx);
      b->fc(i) /= std::sqrt(dx * dx + dy * dy);
      sum += b->fc(i);
    }
    for (int i = 1; i <= b->nn; ++i) b->fc(i) /= sum;
    b->bb.fill(0.0);
    b->ba = 0.0;
  }

  int matno = -1;
  double ei = 0.0;
  for (ele11* e = heade.get(); e; e = e->next.get()) {
    if (e->matno != matno) {
      matno = e->matno;
      ei = mat_dba::psecs(matno).p->rprop(12);
    }
    std::array<int, 4> ln{e->lnods[0], e->lnods[1], e->lnods[2], e->lnods[3]};
    slots4 x{};
    for (int k = 1; k <= 4; ++k)
      if (ln[std::size_t(k - 1)] > 0)
        for (int i = 1; i <= 2; ++i) x[std::size_t(k - 1)][std::size_t(i - 1)] = coord(i, ln[std::size_t(k - 1)]);

    // The kind of each side: neighbour, branching node, clamped (to a
    // reference direction when the end's code is negative) or free.
    const nodei* nb[2] = {nullptr, nullptr};
    std::array<bool, 2> fix{false, false};
    bool ref[2] = {false, false};
    double y[2][2] = {};
    for (int s = 0; s < 2; ++s) {
      const int slot = s == 0 ? ln[0] : ln[3];
      if (slot < 0) {
        nb[s] = nptr[std::size_t(-slot)];
      } else if (slot == 0) {
        const int end = ln[std::size_t(1 + s)];
        const int code = beam2_end_code(iffix, end);
        if (code < 0) {
          int p = 0, q = 0;
          beam2_reference_nodes(code, end, p, q);
          beam2_reference(coord, p, q, y[s]);
          ref[s] = true;
        }
        if (code != 0) {
          fix[std::size_t(s)] = true;
          e->lnods[std::size_t(4 + s)] = -1;
        }
      }
    }

    double t[2] = {x[2][0] - x[1][0], x[2][1] - x[1][1]};
    const double len = std::sqrt(t[0] * t[0] + t[1] * t[1]);
    if (len == 0.0) {
      wline(lispa0::lures, " null Length at beam/shell element (11):" + fmt::I(e->numel, 8));
      note_failed_element(e->numel);
      istop = 1;
      continue;
    }
    t[0] /= len;
    t[1] /= len;
    e->l0[1] = len;

    // Side s (0 at node 2, 1 at node 3): its neighbour across node 2 or 3.
    double a0[2] = {0.0, 0.0};
    for (int s = 0; s < 2; ++s) {
      std::array<double, 4>& c = e->cab[std::size_t(s)];
      const int slot = s == 0 ? ln[0] : ln[3];
      if (slot <= 0) {
        c[0] = std::atan2(t[1], t[0]);
        // ZEROCU: an end element all but level starts level.
        if (strai && std::abs(t[1]) < 0.03) c[0] = std::atan2(0.0, t[0]);
        if (ref[s]) a0[s] = g11angle(y[s], t);
        c[1] = 2.0 / len;
        c[3] = 1.0;
      } else {
        // v from the node beyond to the element's end (side 1), or from
        // the end to the node beyond (side 2).
        double v[2];
        for (int i = 0; i < 2; ++i) v[i] = s == 0 ? x[1][std::size_t(i)] - x[0][std::size_t(i)]
                                                  : x[3][std::size_t(i)] - x[2][std::size_t(i)];
        const double lv = std::sqrt(v[0] * v[0] + v[1] * v[1]);
        e->l0[std::size_t(2 * s)] = lv;
        const double vh[2] = {v[0] / lv, v[1] / lv};
        // Side 1: the angle from the element to its neighbour; side 2: from
        // the neighbour to the element.
        c[0] = strai ? 0.0 : (s == 0 ? g11angle(t, vh) : g11angle(vh, t));
        c[1] = 1.0 / lv;
        const double ein = c[3] / lv;  // the neighbour's EI, left by the neighbour search
        c[3] = 2.0 * ein / (ein + ei / len);
      }
      c[2] = 0.0;
    }

    // Axisymmetry: the initial radii of the points, which the hoop terms
    // divide by, must be positive.
    pair2 r0{};
    bool axis = false;
    if (ntype == 3)
      for (int g = 0; g < ngaus; ++g) {
        r0[std::size_t(g)][0] = shap[std::size_t(g)][0] * x[1][0] + shap[std::size_t(g)][1] * x[2][0];
        axis = axis || !(r0[std::size_t(g)][0] > 0.0);
      }
    if (axis) {
      wline(lispa0::lures, " Integration point on the axis at beam/shell element (11):" + fmt::I(e->numel, 8));
      note_failed_element(e->numel);
      istop = 1;
      continue;
    }

    pair2 pff{}, curv{};
    double n[2];
    stra11(ntype, ngaus, x, nb[0], nb[1], fix, ln, e->l0, e->cab, r0, e->lambd, pff, curv, t, n, shap);
    for (int s = 0; s < 2; ++s)
      if (ref[s]) e->cab[std::size_t(s)][0] = a0[s];
    if (ntype == 3)
      for (int g = 1; g <= ngaus; ++g) {
        e->ro(1, g) = r0[std::size_t(g - 1)][0];
        e->ro(2, g) = -0.5 * r0[std::size_t(g - 1)][0] * curv[std::size_t(g - 1)][1];
      }
  }
  gauss = true;
}

}  // namespace vosk::ele11_db
