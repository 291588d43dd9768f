/*
 * Every local value passes through add_one, and the weight passed in decides whether a slave's
 * factor acts squared or plain. Sums are added to what the target vector already holds, so the
 * caller clears it first; ensmal then checks the finished sums for zeros.
 */
#include "mainp/ensmal.h"

#include <string>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/outp_db.h"

namespace vosk {

namespace {

// Codes from -10000000 down mark fixed or prescribed rows and must not be used to index npsdf.
constexpr int slave_low = -9999999;  // codes slave_low .. -1 are slave degrees of freedom

// Adds v to the equation of code q or, for a slave, v times weight(factor)
// to each master equation.
template <class W>
inline void add_one(int q, double v, rvec& g, const ivec& npsdf, const ivec& nesdf, const rvec& ftsdf, W weight) {
  if (q >= 1) {
    g(q) += v;
  } else if (q >= slave_low && q <= -1) {
    const int k = -q;
    // With q = -2, npsdf(2) = 3 and npsdf(3) = 5, entries 3 and 4 are read; at factor 0.5 a value
    // of 8 adds 2 to each master in ensmal, 4 in ensvec.
    for (int i = npsdf(k); i < npsdf(k + 1); ++i) {
      const int e = nesdf(i);
      if (e >= 1) g(e) += v * weight(ftsdf(i));
    }
  }
}

}  // namespace

void ensmal(int nvarl, int neq, const int* lm, const double* locst, rvec& glost, const ivec& npsdf,
            const ivec& nesdf, const rvec& ftsdf) {
  for (int m = 0; m < nvarl; ++m)
    add_one(lm[m], locst[m], glost, npsdf, nesdf, ftsdf, [](double f) { return f * f; });
  for (int i = 1; i <= neq; ++i) {
    if (glost(i) != 0.0) continue;
    // The explicit update inverts the masses, so a zero would divide by zero; 1e20 leaves the
    // equation practically at rest.
    glost(i) = 1e20;
    if (outp_db::iwrit == 1) {
      wline(lispa0::lures, " Warning. Zero mass at the global DOF:" + fmt::I(i, 8));
      wline(lispa0::lures, " Large value assigned.");
    }
  }
}

void ensma2(int nvarl, int neq, const int* lm, const double* locst, rvec& glost, const ivec& npsdf,
            const ivec& nesdf, const rvec& ftsdf) {
  ensmal(nvarl, neq, lm, locst, glost, npsdf, nesdf, ftsdf);
}

void ensvec(int nvarl, const int* lm, const double* locvc, rvec& glovc, const ivec& npsdf, const ivec& nesdf,
            const rvec& ftsdf) {
  for (int m = 0; m < nvarl; ++m)
    add_one(lm[m], locvc[m], glovc, npsdf, nesdf, ftsdf, [](double f) { return f; });
}

}  // namespace vosk
