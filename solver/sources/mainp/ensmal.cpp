#include "mainp/ensmal.h"

#include <string>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/outp_db.h"

namespace vosk {

void ensmal(int nvarl, int neq, const int* lm, const double* locst, rvec& glost, const ivec& npsdf,
            const ivec& nesdf, const rvec& ftsdf) {
  for (int m = 0; m < nvarl; ++m) {
    const int q = lm[m];
    const double v = locst[m];
    if (q >= 1) {
      glost(q) += v;
    } else if (q >= -9999999 && q <= -1) {
      const int s = -q;
      for (int i = npsdf(s); i < npsdf(s + 1); ++i) {
        const int e = nesdf(i);
        if (e >= 1) glost(e) += v * ftsdf(i) * ftsdf(i);
      }
    }
  }
  for (int i = 1; i <= neq; ++i) {
    if (glost(i) != 0.0) continue;
    glost(i) = 1.0e20;
    if (outp_db::iwrit == 1) {
      wline(lispa0::lures, " Warning. Zero mass at the global DOF:" + fmt::I(i, 8));
      wline(lispa0::lures, " Large value assigned.");
    }
  }
}

}  // namespace vosk
