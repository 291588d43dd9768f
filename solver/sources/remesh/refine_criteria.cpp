#include "remesh/refine_criteria.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "auxil/vector_helpers.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "remesh/meshmo_db.h"

namespace vosk {

namespace {

// Area of triangle e in the configuration x.
double tri_area(const imat& lnods, const rmat& x, int e) {
  double t12[3], t23[3];
  for (int d = 1; d <= 3; ++d) {
    t12[d - 1] = x(d, lnods(2, e)) - x(d, lnods(1, e));
    t23[d - 1] = x(d, lnods(3, e)) - x(d, lnods(2, e));
  }
  const std::array<double, 3> c = provec(t12, t23);
  return 0.5 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

}  // namespace

void cminsz(int nelem, const imat& lnods, const rmat& coora, double eminsz, int levmax, double& msize) {
  if (eminsz > 0.0) {
    msize = eminsz;
  } else if (levmax >= 1) {
    double amin = std::numeric_limits<double>::max();
    for (int e = 1; e <= nelem; ++e) {
      const double a = tri_area(lnods, coora, e);
      if (!(a > 0.0)) runend("CMINSZ ERROR: Neg. area");
      amin = std::min(amin, a);
    }
    if (nelem > 0) msize = amin / std::pow(4.0, levmax);
  }
  if (meshmo_db::minlbl == 0) {
    // Computed in 64 bits: a base beyond the label range stops instead of
    // wrapping into labels that may already exist.
    const int k = levmax / 2;
    const long long p2 = k < 0 || k > 31 ? 0 : (1LL << k);
    const long long base = std::max(15LL, p2) * static_cast<long long>(ctrl_db::npoin);
    if (base > std::numeric_limits<int>::max())
      runend("CMINSZ: the label base of the refined nodes exceeds the integer range");
    meshmo_db::minlbl = static_cast<int>(base);
  }
}

void mrcrt0(int nelem, const ivec& erfcrt, int& newele, lvec& refele) {
  newele = 0;
  for (int e = 1; e <= nelem; ++e) {
    refele(e) = erfcrt(e) == 0;
    if (refele(e)) ++newele;
  }
}

}  // namespace vosk
