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

// The routines atan2 and log run. With the GNU C library on x86-64, atan2
// and log are error wrappers around __atan2_finite and __log_finite (the
// functions themselves, chosen for the processor when the library loads):
// a wrapper returns that routine's value unchanged and only sets errno (on
// an underflow, a pole or a domain error; atan2's other branch, the old
// SVID error mode, cannot be selected by a program linked today). Called
// directly they give the same value on every input, without the wrappers'
// tests and second call. Elsewhere, or when the library lacks them, atan2
// and log themselves.
double atan2_library(double y, double x) { return std::atan2(y, x); }
double log_library(double x) { return std::log(x); }

template <class F>
F library_core([[maybe_unused]] const char* name, F library) {
#if defined(__GLIBC__) && defined(__x86_64__)
  if (void* f = dlvsym(RTLD_DEFAULT, name, "GLIBC_2.15")) return reinterpret_cast<F>(f);
#endif
  return library;
}

}  // namespace

double (*const atan2_chosen)(double, double) = library_core("__atan2_finite", atan2_library);
double (*const log_chosen)(double) = library_core("__log_finite", log_library);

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
