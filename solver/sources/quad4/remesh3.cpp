// The part of a QUAD4 set in its remeshing: the Gauss-point values turned
// into nodal values (SMOOTH) and the set rebuilt on the new mesh (REALLO).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "auxil/shape_functions.h"
#include "auxil/vector_helpers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "quad4/ele03_db.h"

namespace vosk::ele03_db {

namespace {

// Determinant of the 3 x 3 minor of the 4 x 4 matrix m (column-major)
// without row r and column c.
double minor4(const double* m, int r, int c) {
  int rows[3], cols[3];
  // k advances only for a kept index, so r = 1 leaves rows 0, 2 and 3.
  for (int i = 0, k = 0; i < 4; ++i)
    if (i != r) rows[k++] = i;
  for (int j = 0, k = 0; j < 4; ++j)
    if (j != c) cols[k++] = j;
  const auto a = [&](int i, int j) { return m[cols[j] * 4 + rows[i]]; };
  return a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) - a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
         a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
}

}  // namespace

// Fills emass with the inverse of the matrix of sums N_a N_b dV, which smog03 applies to its
// right-hand side. ngaus is the total point count here, 1 or 4, not the count a direction that
// smth03 takes. On false the contents of emass must not be used.
bool smom03(int ngaus, double* emass, const double* dvolu, const double* shape) {
  if (ngaus == 1) {
    std::fill(emass, emass + 16, 0.0);
    // One point gives a matrix of rank one, which has no inverse, so a diagonal takes its place:
    // with N_a = 1/4 at the centre, a point value of 8 gives 8 (1/4) dV (4 / dV) = 8 at each node.
    for (int a = 0; a < 4; ++a) emass[a * 5] = 4.0 / dvolu[0];
    return std::isfinite(emass[0]) && dvolu[0] > 0.0;
  }
  if (ngaus != 4) return true;
  double m[16] = {};
  for (int g = 0; g < 4; ++g)
    for (int b = 0; b < 4; ++b)
      for (int a = 0; a < 4; ++a) m[b * 4 + a] += shape[g * 4 + a] * shape[g * 4 + b] * dvolu[g];
  double cof[16];
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) cof[c * 4 + r] = ((r + c) % 2 ? -1.0 : 1.0) * minor4(m, r, c);
  double det = 0.0;
  for (int r = 0; r < 4; ++r) det += m[r] * cof[r];  // expansion along the first column
  // The negated comparison also refuses a NaN determinant.
  if (!(det > 0.0) || !std::isfinite(det)) return false;
  // inverse = adjugate / det, the adjugate the transposed cofactors
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) emass[c * 4 + r] = cof[r * 4 + c] / det;
  return true;
}

// Least-squares fit of nodal values strea (nstre by 4) to one element's points. With four points
// the fit passes through the point values, so nodes can fall outside their range: 0 and 1 across
// the 2 x 2 rule extrapolate to about -0.37 and 1.37.
bool smog03(int ngaus, int nstre, const double* dvolu, const double* strsg, double* strea, const double* shape,
            double& facta, double* streb) {
  double area = 0.0;
  for (int g = 0; g < ngaus; ++g) area += dvolu[g];
  facta = 1.0 / area;
  double emass[16];
  if (!smom03(ngaus, emass, dvolu, shape)) return false;
  std::fill(streb, streb + 4 * nstre, 0.0);
  for (int g = 0; g < ngaus; ++g)
    for (int a = 0; a < 4; ++a) {
      const double w = shape[g * 4 + a] * dvolu[g];
      for (int v = 0; v < nstre; ++v) streb[a * nstre + v] += strsg[g * nstre + v] * w;
    }
  proma2(strea, streb, emass, nstre, 4, 4);  // emass is symmetric
  return true;
}

// Averages the elements' nodal values at shared nodes with weight 1 / area: 10 and 20 from
// elements of area 1 and 4 give (10 + 0.25 * 20) / 1.25 = 12. A failure sets istop to 1 and leaves
// unfinished sums in strnd; success does not touch istop, so the caller clears it first.
void smth03(const rmat& coora, rmat& strnd, const rmat& strsg, const double* weigp, const rmat& shape,
            const rarr3& deriv, const imat& lnods, int nelem, int ngaus, int npoin, int& istop) {
  const int nvar = int(strsg.size(1)), ng = ngaus * ngaus;
  strnd = rmat(nvar, npoin);
  std::vector<double> accpn(std::size_t(std::max(npoin, 0)) + 1, 0.0);
  std::vector<double> streb(std::size_t(4 * nvar)), strea(std::size_t(4 * nvar));
  double elcod[8], cartd[8], dvolu[4];
  for (int e = 1; e <= nelem; ++e) {
    gather3(lnods, coora, e, elcod);
    int g = 0, bad = 0;
    for (int i = 0; i < ngaus; ++i)
      for (int j = 0; j < ngaus; ++j) {
        double det = 0.0;
        jacob3(cartd, deriv.ptr(1, 1, g + 1), det, elcod, e, 4, bad);
        if (bad != 0) {
          istop = 1;
          return;
        }
        // Plain area, without the thickness or 2 pi r that ststr3 applies. g runs with j fastest,
        // as the columns of strsg do.
        dvolu[g++] = det * weigp[i] * weigp[j];
      }
    double facta = 0.0;
    if (!smog03(ng, nvar, dvolu, strsg.ptr(1, (e - 1) * ng + 1), strea.data(), shape.data(), facta, streb.data())) {
      istop = 1;
      return;
    }
    for (int a = 1; a <= 4; ++a) {
      const int n = lnods(a, e);
      accpn[std::size_t(n)] += facta;
      for (int v = 1; v <= nvar; ++v) strnd(v, n) += facta * strea[std::size_t((a - 1) * nvar + v - 1)];
    }
  }
  for (int n = 1; n <= npoin; ++n) {
    const double w = accpn[std::size_t(n)];
    // A node that no element of the set uses has zero weight and gets zeros instead of 0 / 0.
    for (int v = 1; v <= nvar; ++v) strnd(v, n) = w != 0.0 ? strnd(v, n) / w : 0.0;
  }
}

void real03(int nelem, int ngaus, int maxnn, imat& l_new, imat& lnods, ivec& matno, rmat& strsg, int iwrit,
            const rmat& sg_new) {
  const int ng = ngaus * ngaus, nvar = strsg.allocated() ? int(strsg.size(1)) : nstrsg;
  if (!matno.allocated() || matno.size() < 1)
    runen3("REAL03: THE REMESHED QUAD4 SET HAS NO ELEMENT TO TAKE ITS SECTION FROM");
  if (nelem < 0 || !l_new.allocated() || l_new.size(1) != 4 || l_new.size(2) != nelem)
    runen3("REAL03: THE NEW MESH OF A QUAD4 SET NEEDS FOUR NODES FOR EACH OF ITS ELEMENTS");
  if (!sg_new.allocated() || sg_new.size(1) != nvar || sg_new.size(2) < ng * nelem)
    runen3("REAL03: THE TRANSFERRED VALUES DO NOT FIT THE POINTS OF THE NEW QUAD4 MESH");
  // Read before matno is replaced: the new elements all inherit the full code of the old first
  // element, including the thousands that ststr3 tests.
  const int code = matno(1);
  matno = ivec(nelem);
  matno.fill(code);
  strsg = rmat(nvar, ng * nelem);
  lnods = std::move(l_new);
  const int lures = lispa0::lures;
  if (iwrit == 1) {
    wline(lures, "");
    wline(lures, "");
    wline(lures, fmt::X(5) + " Element   Property      Node " + "Numbers");
  }
  for (int e = 1; e <= nelem; ++e) {
    // Shifts the incoming node numbers: with maxnn = 500, node 3 becomes 503, and the echo shows
    // the shifted number.
    for (int k = 1; k <= 4; ++k) lnods(k, e) += maxnn;
    if (iwrit == 1) {
      std::string line = fmt::X(6) + fmt::I(e, 5) + fmt::I(matno(e), 9) + fmt::X(6);
      for (int k = 1; k <= 4; ++k) line += fmt::I(lnods(k, e), 5);
      wline(lures, line);
    }
    for (int g = 1; g <= ng; ++g) {
      const int c = (e - 1) * ng + g;
      for (int v = 1; v <= nvar; ++v) strsg(v, c) = sg_new(v, c);
      // Row 9 is the equivalent plastic strain (EFPST in iniga3); extrapolation to the nodes can
      // turn it negative, so it is cut off at 0.
      strsg(9, c) = std::max(0.0, strsg(9, c));
    }
  }
}

}  // namespace vosk::ele03_db
