// Hourglass stabilisation of a SOLAG element (see forces18.h).
#include "mainp/ctrl_db.h"
#include "solag/forces18.h"

namespace vosk::ele18_db {

namespace {

// The hourglass base vectors: node l, mode k (gb(l, k) at [k][l]).
constexpr double sthg18_gb[4][8] = {{1, 1, -1, -1, -1, -1, 1, 1},
                                    {1, -1, -1, 1, -1, 1, 1, -1},
                                    {1, -1, 1, -1, 1, -1, 1, -1},
                                    {-1, 1, -1, 1, 1, -1, 1, -1}};

}  // namespace

void sthg18(double* rl, const double* x, double evol, double hgf, double* elemp, const double* bm, double km,
            double gm, const double* velno) {
  // gs(l, k) = gb(l, k) - sum over j of bm(l, j) / evol h(j, k), h(j, k) =
  // sum over m of gb(m, k) x(j, m)
  double gs[4][8];
  for (int k = 0; k < 4; ++k) {
    double h[3] = {0.0, 0.0, 0.0};
    for (int m = 0; m < 8; ++m)
      for (int j = 0; j < 3; ++j) h[j] += sthg18_gb[k][m] * x[3 * m + j];
    for (int l = 0; l < 8; ++l) {
      double v = sthg18_gb[k][l];
      for (int j = 0; j < 3; ++j) v -= bm[8 * j + l] / evol * h[j];
      gs[k][l] = v;
    }
  }
  double bpr = 0.0;
  for (int a = 0; a < 24; ++a) bpr += bm[a] * bm[a];
  const double s0 = ctrl_db::dtime * hgf * (0.333333333333333 * km + 2.0 * gm) * bpr / (24.0 * evol);
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 4; ++k) {
      double qdot = 0.0;
      for (int l = 0; l < 8; ++l) qdot += gs[k][l] * velno[3 * l + i];
      const double qia = elemp[3 * k + i] + s0 * qdot;
      elemp[3 * k + i] = qia;
      for (int l = 0; l < 8; ++l) rl[3 * l + i] += gs[k][l] * qia;
    }
}

}  // namespace vosk::ele18_db
