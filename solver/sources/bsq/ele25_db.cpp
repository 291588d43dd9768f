// BSQ sets: the list operations, the branching-side record and the angle
// function.
#include "bsq/ele25_db.h"

#include <cmath>
#include <utility>

#if defined(__GLIBC__) && defined(__x86_64__)
#include <dlfcn.h>
#endif

#include "auxil/chain.h"

namespace vosk::ele25_db {

namespace {

// The routine atan2 runs. With the GNU C library on x86-64, atan2 is an
// error wrapper around __atan2_finite (the arctangent itself, chosen for
// the processor when the library loads): the wrapper returns that routine's
// value unchanged and only sets errno on an underflow (its other branch,
// the old SVID error mode, cannot be selected by a program linked today).
// Called directly it gives the same value on every input, without the
// wrapper's tests and second call. Elsewhere, or when the library lacks
// it, atan2 itself.
using atan2_fn = double (*)(double, double);

double atan2_library(double y, double x) { return std::atan2(y, x); }

atan2_fn atan2_pick() {
#if defined(__GLIBC__) && defined(__x86_64__)
  if (void* f = dlvsym(RTLD_DEFAULT, "__atan2_finite", "GLIBC_2.15")) return reinterpret_cast<atan2_fn>(f);
#endif
  return atan2_library;
}

const atan2_fn atan2_chosen = atan2_pick();

}  // namespace

double atan2_core(double y, double x) { return atan2_chosen(y, x); }

std::unique_ptr<sideb> new_sideb(int nn, int lo, int hi) {
  auto s = std::make_unique<sideb>();
  s->nn = nn;
  s->lnods.allocate(span_t(-1, 2 * nn));  // every array starts at zero
  s->lnods(-1) = lo;
  s->lnods(0) = hi;
  s->alph0.allocate(nn);
  s->gamma.allocate(nn);
  s->fc.allocate(nn, nn);
  s->t0.allocate(3, nn);
  s->tb.allocate(3, nn);
  s->c.allocate(4, nn, nn);
  s->bbr.allocate(3, span_t(-1, 2 * nn));
  return s;
}

void ini_ele25(std::unique_ptr<ele25_set>& h, ele25_set*& t) {
  drop_chain(h);
  t = nullptr;
}

void del_ele25(std::unique_ptr<ele25_set>& h, ele25_set*& t, ele25_set*& anter, ele25_set*& posic) {
  lists::del(h, t, anter, posic);  // the emptied record goes with the returned holder
}

void ini_ele25e(std::unique_ptr<ele25>& h, ele25*& t) {
  drop_chain(h);
  t = nullptr;
}

std::unique_ptr<ele25> cut_ele25e(std::unique_ptr<ele25>& h, ele25*& t, ele25* anter, ele25*& posic) {
  std::unique_ptr<ele25> gone = unlink_chain_after(h, t, anter);
  posic = nullptr;
  return gone;
}

double atan4(double a, double b, double c, double d) {
  constexpr double half_turn = atan4_half_turn, turn = atan4_turn;
  const double x = atan2_chosen(a, b) - c;
  if (x - d > half_turn) return x - turn;
  if (x - d < -half_turn) return x + turn;
  return x;
}

void reset() {
  head.reset();
  tail = nullptr;
}

}  // namespace vosk::ele25_db
