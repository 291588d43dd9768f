// Only the constant curve is evaluated so far; every other type gives 0
// until the time functions are built.
#include "mainp/functs.h"

#include "mainp/curv_db.h"

namespace vosk {

double functs(int iload, double ttime) {
  if (ttime < 0.0 || iload <= 0 || iload > curv_db::nlcur) return 0.0;
  const rvec& c = curv_db::curpa;
  const int p = static_cast<int>(c(iload));
  const int type = static_cast<int>(c(p));
  if (type <= 0 || type > 20) return 0.0;
  if (ttime < c(p + 2) || ttime > c(p + 3)) return 0.0;
  if (type == 1) return c(p + 4);
  return 0.0;
}

double functa(const double* accer, double afact, int nacce, double ttime) {
  if (ttime <= 0.0) return 0.0;
  const double a = ttime / afact + 1.0;
  if (!(a < nacce)) return 0.0;  // after the last sample interval (also keeps the cast finite)
  const int k = static_cast<int>(a);
  const double f = a - k;
  return (1.0 - f) * accer[k - 1] + f * accer[k];
}

}  // namespace vosk
