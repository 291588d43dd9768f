// Records, lists and pointer arrays of the material and section database,
// and the Hill coefficient iteration coef_l.
#include "matdb/mat_dba.h"

#include <cmath>

#include "input/runend.h"

namespace vosk::mat_dba {

namespace {

// Releases the records that follow `next` one at a time, so a long list does
// not unwind through nested destructors.
template <class T>
void unchain(std::unique_ptr<T>& next) {
  while (next) {
    std::unique_ptr<T> after = std::move(next->next);
    next = std::move(after);
  }
}

}  // namespace

mater::mater() {
  matdef = 0;
  matdef(1) = 3;
  matdef(9) = 1;
  matdef(10) = 1;
  matdef(11) = 1;
}

mater::~mater() {
  unchain(chead);
  unchain(next);
}

postv::~postv() { unchain(next); }

section::section() {
  secdef = 0;
  secdef(1) = 1;
  secdef(2) = 1;
}

section::~section() {
  unchain(postp);
  unchain(next);
}

void empty_lists() {
  pmats = farray<pmater, 1>(0);
  psecs = farray<psection, 1>(0);
  unchain(shead);
  stail = nullptr;
  unchain(mhead);
  mtail = nullptr;
  numats = 0;
  nusect = 0;
}

void reset() {
  empty_lists();
  nsmoothpoints = 52;
  snn = imat(2, 20);
}

std::unique_ptr<mater> ini_mat() { return std::make_unique<mater>(); }

std::unique_ptr<section> ini_sect() { return std::make_unique<section>(); }

namespace {

template <class T>
void append(std::unique_ptr<T> r, std::unique_ptr<T>& head, T*& tail) {
  if (!r) return;
  r->next.reset();
  T* raw = r.get();
  if (!head) {
    head = std::move(r);
  } else {
    tail->next = std::move(r);
  }
  tail = raw;
}

}  // namespace

void add_mat(std::unique_ptr<mater> m, std::unique_ptr<mater>& head, mater*& tail) {
  append(std::move(m), head, tail);
}
void add_sect(std::unique_ptr<section> s, std::unique_ptr<section>& head, section*& tail) {
  append(std::move(s), head, tail);
}
void add_cur(std::unique_ptr<curve> c, std::unique_ptr<curve>& head, curve*& tail) {
  append(std::move(c), head, tail);
}

void set_pmats() {
  pmats = farray<pmater, 1>(std::max(numats, 0));
  int i = 0;
  for (mater* m = mhead.get(); m && i < numats; m = m->next.get()) pmats(++i).p = m;
}

void set_psecs() {
  psecs = farray<psection, 1>(std::max(nusect, 0));
  int i = 0;
  for (section* s = shead.get(); s && i < nusect; s = s->next.get()) psecs(++i).p = s;
}

// Newton iteration on d from d = 0.5 for the root of
//   d/(d-1) + d/(d-c) + (g+f)/f + 4r + 1 = 0,  f = 2d - 1 - c,
// with c = 1/s90^2 and g = 4/s45^2; lb = 2 d s90. The iteration is capped and
// a residual or iterate that stops being a number ends it, so bad r-values
// stop the run with a message instead of hanging or returning garbage.
void coef_l(double r, double s90, double s45, double& lb) {
  constexpr int maxit = 100;
  const double c = 1.0 / (s90 * s90);
  const double g = 4.0 / (s45 * s45);
  double d = 0.5;
  for (int it = 1; it <= maxit; ++it) {
    const double f = 2.0 * d - 1.0 - c;
    const double res = d / (d - 1.0) + d / (d - c) + (g + f) / f + 4.0 * r + 1.0;
    const double dres = 1.0 / (d - 1.0) + 1.0 / (d - c) + 2.0 / f - d / ((d - 1.0) * (d - 1.0)) -
                        d / ((d - c) * (d - c)) - 2.0 * (g + f) / (f * f);
    d = d - res / dres;
    if (!std::isfinite(res) || !std::isfinite(d)) break;
    if (std::abs(res) < 1e-6) {
      lb = 2.0 * d * s90;
      return;
    }
  }
  runend("COEF_L: Hill coefficient iteration does not converge; check R, S90 and S45");
}

}  // namespace vosk::mat_dba
