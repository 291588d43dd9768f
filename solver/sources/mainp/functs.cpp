// Evaluation of the packed time curves and of the accelerogram.
//
// Curve n of curv_db::curpa starts at p = curpa(n): p type code, p+1 use code,
// p+2 start time T0, p+3 end time TEND, p+4 .. p+7 the parameters P1 .. P4.
// A table curve (type 3) holds its (time, value) pairs from p+5 on.
#include "mainp/functs.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "auxil/loop_threads.h"
#include "input/runend.h"
#include "mainp/curv_db.h"

namespace vosk {

namespace {

constexpr double pi = 3.1415926535898;
constexpr double twopi = 3.1415926535898 + 3.1415926535898;
constexpr double ref_limit = -99999.0;  // a type-20 parameter below it names another curve

// Last interval found in each table curve, per thread. Direct-mapped on the
// curve number; a miss or a stale entry only makes the search start
// elsewhere, since the search walks to the right interval from any start.
constexpr int ncache = 256;
struct table_cache {
  int curve[ncache] = {};
  int pair[ncache] = {};
};
thread_local table_cache tcache;

// Curves being evaluated on this thread, outermost first: a type-20 curve
// that needs the value of a curve already in the chain refers to itself.
constexpr int maxchain = 64;
struct eval_chain {
  int depth = 0;
  int curve[maxchain] = {};
};
thread_local eval_chain chain;

// A stop found inside a parallel loop, made after it: the one of the
// earliest loop position wins, whichever thread met it first.
std::atomic<bool> pending{false};
std::string pending_message;
long long pending_position = 0;
thread_local long long loop_position = 0;

// Stops the run, or records the stop inside a parallel loop.
void curve_fault(const std::string& message) {
  if (in_parallel_loop()) {
#pragma omp critical(functs_fault)
    {
      if (!pending.load() || loop_position < pending_position) {
        pending_message = message;
        pending_position = loop_position;
        pending.store(true);
      }
    }
    return;
  }
  runen3(message);
}

// Linear interpolation in a table of npts pairs starting at q. The interval
// is the one with t(i) <= ttime < t(i+1) (the last one at the last time), so
// the result does not depend on where the search starts; ttime outside the
// tabulated times takes the value at the nearer end.
double table_value(int iload, int q, int npts, double ttime) {
  const rvec& c = curv_db::curpa;
  auto t = [&](int i) { return c(q + 2 * (i - 1)); };
  auto f = [&](int i) { return c(q + 2 * (i - 1) + 1); };
  if (npts < 1) return 0.0;
  if (npts == 1 || ttime <= t(1)) return f(1);
  if (ttime >= t(npts)) return f(npts);

  const int slot = iload & (ncache - 1);
  int i = tcache.curve[slot] == iload ? tcache.pair[slot] : 1;
  if (i < 1 || i > npts - 1) i = 1;
  while (i > 1 && ttime < t(i)) --i;
  while (i < npts - 1 && ttime >= t(i + 1)) ++i;
  tcache.curve[slot] = iload;
  tcache.pair[slot] = i;
  return f(i) + (f(i + 1) - f(i)) / (t(i + 1) - t(i)) * (ttime - t(i));
}

// Curve iload as a function of ttime, with the chain of curves being
// evaluated guarded against references back into it.
double evaluate(int iload, double ttime) {
  if (iload == 0) return 0.0;
  const rvec& c = curv_db::curpa;
  // The table tells its own count of curves: the first curve starts right
  // after the start positions. (The list may hold curves read since the
  // table was packed; they are not in it yet.)
  const long long size = c.allocated() ? c.size() : 0;
  int ncurv = 0;
  if (size >= 1 && c(1) >= 2.0 && c(1) <= size + 1.0) ncurv = static_cast<int>(c(1)) - 1;
  if (iload < 0 || iload > ncurv) {
    curve_fault("FUNCTS: CURVE NUMBER " + std::to_string(iload) + " DOES NOT EXIST");
    return 0.0;
  }
  if (ttime < 0.0) return 0.0;
  const double pos = c(iload);
  if (!(pos > ncurv && pos + 3 <= size)) {
    curve_fault("FUNCTS: CURVE " + std::to_string(iload) + " IS NOT IN THE CURVE TABLE");
    return 0.0;
  }
  const int p = static_cast<int>(pos);
  const double code = c(p);
  if (!(code >= 1.0 && code <= 20.0)) return 0.0;
  const int type = static_cast<int>(code);
  const double t0 = c(p + 2), tend = c(p + 3);
  if (!(ttime >= t0 && ttime <= tend)) return 0.0;
  const double tau = ttime - t0;

  // The parameters this type reads (a table curve reads its pairs instead).
  static constexpr int nparam[21] = {0, 1, 4, 0, 2, 2, 0, 2, 4, 4, 2, 3, 1, 0, 0, 0, 0, 0, 0, 0, 4};
  const double after = iload < ncurv ? std::min(c(iload + 1), size + 1.0) : size + 1.0;
  const int next = after > pos ? static_cast<int>(after) : p;
  const int dim = next - p;
  if (dim < 4 + nparam[type]) {
    curve_fault("FUNCTS: CURVE " + std::to_string(iload) + " HOLDS TOO FEW PARAMETERS FOR ITS TYPE");
    return 0.0;
  }
  auto P = [&](int k) { return c(p + 3 + k); };

  switch (type) {
    case 1:
      return P(1);
    case 2:
      return P(1) + P(2) * std::sin(P(3) * tau + P(4));
    case 3:
      return table_value(iload, p + 5, (dim - 5) / 2, ttime);
    case 4:
      return P(1) * (1.0 - std::cos(P(2) * tau)) / 2.0;
    case 5:
      return P(2) * tau < pi ? P(1) * (1.0 - std::cos(P(2) * tau)) / 2.0 : P(1);
    case 7:
      return tau < P(2) ? P(1) * tau / P(2) : P(1);
    case 8:
      return P(1) + P(2) * (1.0 - std::cos(P(3) * tau + P(4)));
    case 9: {
      // Measured from time 0: P4 is the start of the increment, P3 its duration.
      const double s = ttime - P(4);
      return s > 0.0 && s < P(3) ? P(1) * (1.0 + P(2) * (1.0 - std::cos(twopi * s / P(3)))) : P(1);
    }
    case 10:
      return tau >= 0.0 && tau <= P(2) ? (1.0 - tau / P(2)) * P(1) : 0.0;
    case 11: {
      const double x = tau / P(3);
      const double l = x - std::trunc(x);
      return l <= 0.5 ? P(1) + 2.0 * P(2) * l : P(1) + 2.0 * P(2) * (1.0 - l);
    }
    case 12:
      return P(1) * tau;
    case 20: {
      double v[5];
      for (int k = 1; k <= 4; ++k) {
        v[k] = P(k);
        if (v[k] < ref_limit) {
          const double ref = std::trunc(-1.0e-6 * v[k]);
          if (ref > ncurv) {
            curve_fault("FUNCTS: CURVE " + std::to_string(iload) + " REFERS TO CURVE NUMBER " +
                        std::to_string(static_cast<long long>(std::min(ref, 9.0e18))) + ", WHICH DOES NOT EXIST");
            return 0.0;
          }
          const int other = static_cast<int>(ref);
          for (int d = 0; d < chain.depth; ++d) {
            if (chain.curve[d] == other) {
              curve_fault("FUNCTS: CURVE " + std::to_string(other) + " REFERS TO ITSELF THROUGH ITS PARAMETERS");
              return 0.0;
            }
          }
          if (chain.depth == maxchain) {
            curve_fault("FUNCTS: CURVE REFERENCES NEST MORE THAN " + std::to_string(maxchain) + " DEEP");
            return 0.0;
          }
          chain.curve[chain.depth++] = other;
          v[k] = evaluate(other, ttime);
          --chain.depth;
        }
      }
      return v[2] * std::sin(v[4] + v[3] * tau) + v[1];
    }
    default:  // types 6 and 13 to 19
      return 0.0;
  }
}

}  // namespace

double functs(int iload, double ttime) {
  // The chain starts with the curve asked for; a stop that left entries behind
  // is forgotten here.
  chain.curve[0] = iload;
  chain.depth = 1;
  const double v = evaluate(iload, ttime);
  chain.depth = 0;
  return v;
}

void functs_loop_position(long long k) { loop_position = k; }

void functs_pending_stop() {
  if (!pending.load()) return;
  std::string message;
#pragma omp critical(functs_fault)
  {
    message = pending_message;
    pending_message.clear();
    pending_position = 0;
    pending.store(false);
  }
  runen3(message);
}

double functa(std::span<const double> accer, double afact, int nacce, double ttime) {
  if (!(ttime > 0.0) || !(afact > 0.0)) return 0.0;
  const double a = ttime / afact + 1.0;
  // After the last sample interval (or without a usable sampling): 0.
  const int n = std::min<long long>(nacce, static_cast<long long>(accer.size()));
  if (!(a < n)) return 0.0;
  const int k = static_cast<int>(a);
  const double r = a - k;
  return (1.0 - r) * accer[k - 1] + r * accer[k];
}

}  // namespace vosk
