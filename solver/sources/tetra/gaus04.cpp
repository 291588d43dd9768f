// Element geometry of a TETRA set (task GAUSSC): the volume and the
// derivatives of the shape functions along the element's material axes, in
// the initial configuration, once per set; and, for a nodal-averaged set
// at the first GAUSSC after the nodal arrays were built, the element's
// volume-weighted derivatives added into the patches of its vertices.
#include <numbers>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/nodal_rotations.h"
#include "solid/shape_library.h"
#include "tetra/ele04_db.h"

namespace vosk::ele04_db {

namespace {

constexpr int gaus04_log = 55;
constexpr double gaus04_deg = std::numbers::pi / 180.0;

// The entry of node n in the patch of node i (its row from 1), 0 when n is
// not in it.
int patch_row04(int i, int n) {
  const int first = nlptr(i);
  for (int k = first; k < nlptr(i + 1); ++k)
    if (nlnod(k) == n) return k - first + 1;
  return 0;
}

// ncard(row, j) of node i += w cd(a, j).
void add_row04(int i, int row, double w, const ele04& e, int a) {
  const int nn = ncc(1, i);
  double* c = ncard.data() + 3 * std::ptrdiff_t(nlptr(i) - 1) + (row - 1);
  for (int j = 0; j < 3; ++j) c[j * nn] += w * e.cd(a, j + 1);
}

// The element's share of the nodal geometry: its volume to each vertex,
// its derivatives times its volume into the rows of its vertices in each
// other's patches.
void accumulate04(const ele04& e) {
  const double w = e.dvol;
  for (int a = 1; a <= 4; ++a) {
    const int na = e.lnods(a);
    if (ncc(1, na) <= 1) runen3("GAUS04: NODE " + std::to_string(na) + " OF A NODAL-AVERAGED SET HAS NO PATCH");
    varn(0, na) += w;
    add_row04(na, 1, w, e, a);
  }
  for (int a = 1; a <= 4; ++a)
    for (int b = a + 1; b <= 4; ++b) {
      const int na = e.lnods(a), nb = e.lnods(b);
      const int qa = patch_row04(na, nb), qb = patch_row04(nb, na);
      if (qa == 0 || qb == 0)
        runen3("GAUS04: NODES " + std::to_string(na) + " AND " + std::to_string(nb) + " ARE NOT IN EACH OTHER'S PATCH");
      add_row04(na, qa, w, e, b);
      add_row04(nb, qb, w, e, a);
    }
}

}  // namespace

void axep04(const double* x, fmat<double, 4, 3>& cd, double& dvol, const double* lb, int ielem) {
  double cda[12] = {}, jac = 0.0;
  int istop = 0;
  jacob5(cda, nd0.data(), jac, x, 4, ielem, istop);
  if (!(jac > 0.0) || istop == 1) {
    wline(gaus04_log, fmt::ld("ERROR: VOLUME <= 0 "));
    for (int a = 0; a < 4; ++a)
      wline(gaus04_log, fmt::E(x[3 * a], 15, 5) + fmt::E(x[3 * a + 1], 15, 5) + fmt::E(x[3 * a + 2], 15, 5));
    runend("AXEP04: WRONG ELEMENT DEFINITION" + element_here());
  }
  // along the material axes, whose global directions are the columns of lb
  for (int j = 0; j < 3; ++j)
    for (int a = 0; a < 4; ++a) {
      double v = 0.0;
      for (int k = 0; k < 3; ++k) v += cda[4 * k + a] * lb[3 * j + k];
      cd(a + 1, j + 1) = v;
    }
  dvol = jac / 6.0;
}

void gaus04(ele04_list& heade, const rmat& coord, int& /*istop*/, bool& gauss, const fvec<double, 3>& angdf,
            bool nodvo_set) {
  double aset[9];
  const double euler[3] = {angdf(1) * gaus04_deg, angdf(2) * gaus04_deg, angdf(3) * gaus04_deg};
  inrotm(euler, aset);
  const bool sums = nodvo_set && nodal_sums && built;
  for (ele04& e : heade) {
    if (!gauss) {
      double x[12];
      for (int a = 0; a < 4; ++a)
        for (int i = 0; i < 3; ++i) x[3 * a + i] = coord(i + 1, e.lnods(a + 1));
      double lb[9];
      if (e.angle(1) == 0.0 && e.angle(2) == 0.0 && e.angle(3) == 0.0) {
        for (int k = 0; k < 9; ++k) lb[k] = aset[k];
      } else {
        double ael[9];
        const double ea[3] = {e.angle(1) * gaus04_deg, e.angle(2) * gaus04_deg, e.angle(3) * gaus04_deg};
        inrotm(ea, ael);
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 3; ++i) {
            double v = 0.0;
            for (int k = 0; k < 3; ++k) v += aset[3 * k + i] * ael[3 * j + k];
            lb[3 * j + i] = v;
          }
      }
      const stop_element at({}, e.numel);
      axep04(x, e.cd, e.dvol, lb, e.numel);
    }
    if (sums) accumulate04(e);
  }
  gauss = true;
}

}  // namespace vosk::ele04_db
