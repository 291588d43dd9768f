// The one-dimensional stress laws of the line elements (see stre02.h) and
// their caches of material constants.
#include "truss/stre02.h"

#include <cmath>

#include "auxil/loop_threads.h"
#include "input/runend.h"
#include "matdb/isoha14.h"
#include "matdb/mat_dba.h"
#include "matdb/rubber.h"

namespace vosk {

namespace {

// The constants of the last material stre02_1 loaded.
struct elastic_plastic_cache {
  double young = 0.0;
  double q = 1.0;  // 1 - 2 nu
  bool plastic = false;
  int isohd = 0;   // isotropic hardening law
  int kinem = 0;   // kinematic hardening code
  double c0 = 0.0, c1 = 0.0, c2 = 0.0, c3 = 0.0;
  double kinet = 0.0;  // kinematic modulus
  double hk = 0.0;     // kinematic modulus in use
  double aprim = 0.0;  // last hardening modulus
};

// The constants of the last material stre02_6 loaded.
struct rubber_cache {
  double pr[12] = {};
  double bulk = 0.0;
  int model = 0;
  bool plastic = false;
  double yield0 = 0.0;  // initial yield stress
  double hards = 0.0;   // linear hardening modulus
};

// One of each a thread: the element loops of the line families run on
// threads, each with its own material in hand.
thread_local elastic_plastic_cache ep;
thread_local rubber_cache rb;
// A rubber return met inside a parallel loop that did not converge.
thread_local bool rubber_failed = false;

constexpr int rubber_max_passes = 100;
constexpr double rubber_tolerance = 1.0e-4;

void load_elastic_plastic(const mat_dba::mater& mat) {
  ep.young = mat.prope(1);
  ep.q = 1.0 - 2.0 * mat.prope(2);
  ep.plastic = mat.matdef(3) > 1;
  if (!ep.plastic) return;
  ep.isohd = mat.matdef(4);
  ep.kinem = mat.matdef(5);
  ep.c0 = mat.propp(1);
  ep.c1 = mat.propp(2);
  ep.c2 = mat.propp(3);
  ep.c3 = mat.propp(4);
  switch (ep.kinem) {
    case 1:
      ep.hk = 0.0;
      break;
    case 2:
      ep.kinet = mat.propp(6);
      ep.hk = ep.kinet;
      break;
    case 3:
      ep.kinet = mat.propp(6);  // in use from the next return on
      break;
    default:
      break;
  }
}

void load_rubber(const mat_dba::mater& mat) {
  for (int i = 0; i < 12; ++i) rb.pr[i] = mat.prope(7 + i);
  rb.bulk = mat.prope(4);
  rb.model = mat.matdef(8);
  rb.plastic = mat.matdef(3) > 1;
  if (!rb.plastic) return;
  rb.yield0 = mat.propp(1);
  rb.hards = mat.propp(2);
}

}  // namespace

void stre02_1(const mat_dba::mater& mat, double e, double* stres, bool hyper, bool& newm, double& j) {
  if (newm) {
    newm = false;
    load_elastic_plastic(mat);
  }
  const double young = ep.young;
  if (hyper && ep.plastic)
    stres[1] = young * (e - stres[3]) + stres[0];
  else if (hyper)
    stres[1] = young * e + stres[0];
  else
    stres[1] += young * e;
  if (!ep.plastic) {
    j = 1.0;
    return;
  }

  const double epbar = stres[5];
  double yield = ep.c0, aprim = 0.0;
  if (ep.isohd == 5 && mat.chead) {
    // By points: the curve's value and the slope of its segment at the
    // equivalent plastic strain give a linear law for this return.
    const mat_dba::curve& cv = *mat.chead;
    int seg = 1;
    const double y = mat_dba::inte_cr(cv.val, cv.np, epbar, seg);
    const double m = cv.np >= 2 ? cv.val(3, seg) : 0.0;
    ep.c0 = y - m * epbar;
    ep.c1 = m;
    isoha14(2, yield, aprim, epbar, ep.c0, ep.c1, ep.c2, ep.c3);
  } else {
    isoha14(ep.isohd, yield, aprim, epbar, ep.c0, ep.c1, ep.c2, ep.c3);
  }
  ep.aprim = aprim;

  // The flow direction is that of the trial stress relative to the back
  // stress: with an initial or a back stress the sign of the elastic strain
  // alone would move the stress away from the yield surface.
  double f = 0.0, rel = stres[1];
  switch (ep.kinem) {
    case 1:
      f = std::abs(rel) - yield;
      break;
    case 3:
      ep.hk = ep.kinet;
      [[fallthrough]];
    case 2:
      rel = stres[1] - stres[4];
      f = std::abs(rel) - yield;
      break;
    default:
      break;
  }
  if (f > 0.0) {
    const double sgn = rel < 0.0 ? -1.0 : 1.0;
    const double dl = f / (young + aprim + ep.hk);
    stres[3] += sgn * dl;
    stres[4] += ep.hk * dl * sgn;
    stres[5] += dl;
    stres[1] -= young * dl * sgn;
  }
  j = 1.0 + stres[1] / young * ep.q;
}

void stre02_6(const mat_dba::mater& mat, double l, double* stres, bool& newm, double& j, stress_stop* stop,
              int label) {
  if (newm) {
    newm = false;
    load_rubber(mat);
  }
  double r = 0.0, d = 0.0;
  if (!rb.plastic) {
    rubber1d(rb.pr, l, false, rb.model, r, d, stop, label);
    stres[1] = l * l * r;
  } else {
    double le = l / std::exp(stres[3]);
    double epbar = stres[5];
    rubber1d(rb.pr, le, true, rb.model, r, d, stop, label);
    double f = std::abs(r) - (rb.hards * epbar + rb.yield0);
    if (f > 0.0) {
      const double sgn = r < 0.0 ? -1.0 : 1.0;
      int pass = 0;
      for (;;) {
        const double delta = f / (d + rb.hards);
        le /= std::exp(sgn * delta);
        rubber1d(rb.pr, le, true, rb.model, r, d, stop, label);
        epbar += delta;
        f = std::abs(r) - (rb.hards * epbar + rb.yield0);
        ++pass;
        const bool done = std::abs(f) < rubber_tolerance;
        if (!std::isfinite(f) || !std::isfinite(le) || (!done && pass >= rubber_max_passes)) {
          if (!in_parallel_loop()) stre02_rubber_stop();
          rubber_failed = true;
          return;
        }
        if (done) break;
      }
      stres[3] = std::log(l / le);
      stres[5] = epbar;
    }
    stres[1] = r;
  }
  j = rb.bulk > 0.0 ? std::exp(0.5 * r / rb.bulk) : 1.0;
}

void stre02_rubber_stop() { runen3("STRE02_6: RUBBER RETURN MAPPING DID NOT CONVERGE"); }

bool stre02_rubber_failed() {
  const bool f = rubber_failed;
  rubber_failed = false;
  return f;
}

namespace stre02_cache {

void reset() {
  ep = elastic_plastic_cache{};
  rb = rubber_cache{};
  rubber_failed = false;
}

}  // namespace stre02_cache

}  // namespace vosk
