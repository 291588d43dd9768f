// Bending operator of the BST triangle, quadratic approach.
#include "bst/operators12.h"

namespace vosk::ele12_db {

namespace {

// The two vertices of side i as seen from the neighbour.
constexpr int bfle12q_hh[3][2] = {{3, 2}, {1, 3}, {2, 1}};

}  // namespace

// The curvature is twice the sum over the sides of dN_i/dx_a times the
// mid-side surface derivative phi,b, projected on t3: c(n, comp) collects the
// coefficients of node n, the free-edge operator then acts on each node's
// row.
void bfle12q_table(const double* a, const double* cd, const fvec<bool, 3>& sides, const fvec<bool, 3>& is,
                   double (&c)[6][3]) {
  for (auto& row : c) row[0] = row[1] = row[2] = 0.0;
  auto cdv = [cd](int k, int j, int i) { return cd[(k - 1) + 4 * (j - 1) + 8 * (i - 1)]; };
  for (int i = 1; i <= 3; ++i) {
    const double ai1 = a[i - 1], ai2 = a[3 + i - 1];
    if (sides(i)) {
      for (int k = 1; k <= 4; ++k) {
        const int node = k <= 3 ? k : 3 + i;
        const double c1 = cdv(k, 1, i), c2 = cdv(k, 2, i);
        c[node - 1][0] += ai1 * c1;
        c[node - 1][1] += ai2 * c2;
        c[node - 1][2] += ai2 * c1 + ai1 * c2;
      }
    } else if (is(i)) {
      // Clamped side: only its two vertices, with opposite signs.
      const double nu1 = cdv(1, 2, i), nu2 = cdv(2, 2, i), rl = cdv(3, 2, i);
      const double dl[3] = {-ai1 * nu2 * rl, ai2 * nu1 * rl, (ai1 * nu1 - ai2 * nu2) * rl};
      const int n1 = bfle12q_hh[i - 1][0], n2 = bfle12q_hh[i - 1][1];
      for (int r = 0; r < 3; ++r) {
        c[n1 - 1][r] += dl[r];
        c[n2 - 1][r] -= dl[r];
      }
    } else {
      for (int k = 1; k <= 3; ++k) {
        const double ak1 = a[k - 1], ak2 = a[3 + k - 1];
        c[k - 1][0] += ai1 * ak1;
        c[k - 1][1] += ai2 * ak2;
        c[k - 1][2] += ai2 * ak1 + ai1 * ak2;
      }
    }
  }

  free_edge12q(cd, sides, is, c[0], 6);
}

// The free-edge operator p(row, column), components in the order k11, k22,
// 2 k12, read from the slots axep12q filled, on every node's row.
void free_edge12q(const double* cd, const fvec<bool, 3>& sides, const fvec<bool, 3>& is, double* c, int rows) {
  auto cdv = [cd](int k, int j, int i) { return cd[(k - 1) + 4 * (j - 1) + 8 * (i - 1)]; };
  int freesd[3] = {0, 0, 0};
  int nfree = 0;
  for (int i = 1; i <= 3; ++i)
    if (!sides(i) && !is(i)) freesd[nfree++] = i;
  double p[3][3];
  if (nfree == 1) {
    const int j = freesd[0];
    p[0][0] = cdv(1, 1, j), p[0][1] = cdv(2, 1, j), p[0][2] = cdv(1, 2, j);
    p[1][0] = cdv(2, 1, j), p[1][1] = cdv(4, 1, j), p[1][2] = cdv(2, 2, j);
    p[2][0] = cdv(3, 1, j), p[2][1] = cdv(4, 2, j), p[2][2] = cdv(3, 2, j);
  } else if (nfree == 2) {
    const int j1 = freesd[0], j2 = freesd[1];
    p[0][0] = cdv(1, 1, j2), p[0][1] = cdv(1, 2, j2), p[0][2] = cdv(4, 1, j2);
    p[1][0] = cdv(2, 1, j2), p[1][1] = cdv(2, 2, j2), p[1][2] = cdv(4, 2, j2);
    p[2][0] = cdv(3, 1, j2), p[2][1] = cdv(3, 2, j2), p[2][2] = cdv(4, 1, j1);
  } else {
    return;
  }
  for (int n = 0; n < rows; ++n) {
    double* row = c + 3 * n;
    const double s0 = row[0], s1 = row[1], s2 = row[2];
    for (int r = 0; r < 3; ++r) row[r] = p[r][0] * s0 + p[r][1] * s1 + p[r][2] * s2;
  }
}

// op(:, n, comp) = 2 c(n, comp) t3.
void bfle12q(const double* a, const double* cd, const fvec<bool, 3>& sides, const fvec<bool, 3>& is, double* bb,
             const double* t3) {
  double c[6][3];
  bfle12q_table(a, cd, sides, is, c);

  for (int n = 0; n < 6; ++n)
    for (int comp = 0; comp < 3; ++comp)
      for (int d = 0; d < 3; ++d) bb[d + 3 * n + 18 * comp] = 2.0 * c[n][comp] * t3[d];
}

}  // namespace vosk::ele12_db
