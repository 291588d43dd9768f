// fixsld: the sliding nodes after a position update. The entries of each
// slave were written by inisld in a fixed order, which is what the factors
// are refreshed by: NOSLD translations (m.q, m.5, m.6); sliding dependent
// translations (s.a, m.a, m.q, m.5, m.6); rotations 5 and 6 (m.5, m.6).
#include "mainp/fixsld.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "input/runend.h"

#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/nsld_db.h"

namespace vosk {

namespace {

constexpr int fixed_base = -10000000;

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool is_slave_code(int c) { return c <= -1 && c >= -9999999; }

// The first entry of the slave equation of degree of freedom q of node n,
// when that is a slave with count entries; 0 otherwise.
int first_entry(int q, int n, int count) {
  const int k = -npo_db::ifpre(q, n);
  if (k < 1 || k > kinc_db::nsdof) return 0;
  const int e = kinc_db::npsdf(k);
  return kinc_db::npsdf(k + 1) - e == count ? e : 0;
}

// The current velocity of a master code: an equation's velocity or a
// prescribed row's rate; nothing for any other code.
double velocity_of(int code) {
  if (code > 0) return code <= npo_db::veloc.size() ? npo_db::veloc(code) : 0.0;
  if (code < fixed_base) {
    const rmat& velor = kinc_db::velor;
    const int row = -code + fixed_base, col = kinc_db::nvelr + 1;
    if (row <= velor.size(1) && col <= velor.size(2)) return velor(row, col);
  }
  return 0.0;
}

// Makes translation a2 of slave s the independent one in place of a (an
// equation), for a pair whose dependent translations are slaves with five
// entries each. The two slave numbers stay, in the order of the new pair;
// the equation moves to a2 and takes a2's current velocity with it.
bool switch_independent(int s, int m, int a, int a2) {
  imat& ifpre = npo_db::ifpre;
  ivec& nesdf = kinc_db::nesdf;
  int b = 0, c = 0, b2 = 0, c2 = 0;
  nsld_db::dependent_pair(a, b, c);
  nsld_db::dependent_pair(a2, b2, c2);
  const int eb = first_entry(b, s, 5), ec = first_entry(c, s, 5);
  if (eb == 0 || ec == 0) return false;
  const int eq = ifpre(a, s);
  const int cb = ifpre(b, s), cc = ifpre(c, s);

  // The velocity of a2 as its slave equation gives it now.
  const int ev = a2 == b ? eb : ec;
  double v = 0.0;
  for (int e = ev; e < ev + 5; ++e) v += kinc_db::ftsdf(e) * velocity_of(nesdf(e));

  ifpre(b2, s) = cb;
  ifpre(c2, s) = cc;
  ifpre(a2, s) = eq;
  nesdf(eb) = eq;
  nesdf(eb + 1) = ifpre(a2, m);
  nesdf(eb + 2) = ifpre(b2, m);
  nesdf(ec) = eq;
  nesdf(ec + 1) = ifpre(a2, m);
  nesdf(ec + 2) = ifpre(c2, m);
  if (eq <= npo_db::veloc.size()) npo_db::veloc(eq) = v;
  return true;
}

}  // namespace

void fixsld(rmat& x, rmat& euler) {
  const imat& ifpre = npo_db::ifpre;
  rvec& ftsdf = kinc_db::ftsdf;
  const lvec& naeul = npo_db::naeul;
  const int n = int(std::min<std::ptrdiff_t>({nsld_db::nnsld, kinc_db::sldnd.size(2), kinc_db::sldvl.size(2)}));
  for (int i = 1; i <= n; ++i) {
    const int s = kinc_db::sldnd(1, i), m = kinc_db::sldnd(2, i);
    const int type = std::abs(kinc_db::sldnd(3, i));
    const bool autom = kinc_db::sldnd(3, i) < 0;
    const double* t1m = euler.ptr(1, m);
    const double* t2m = euler.ptr(4, m);
    const double* t3m = euler.ptr(7, m);
    double* es = euler.ptr(1, s);
    const bool own_system = s <= naeul.size() && naeul(s);

    // The slave's axis back on the master's.
    if (own_system && type != 3) {
      nsld_db::align_axis(es, t1m);
      kinc_db::sldvl(2, i) = std::atan2(dot3(es + 3, t3m), dot3(es + 3, t2m));
    }

    // The slave back on the axis.
    double p = kinc_db::sldvl(1, i);
    if (type != 2) {
      const double d[3] = {x(1, s) - x(1, m), x(2, s) - x(2, m), x(3, s) - x(3, m)};
      p = dot3(d, t1m);
      kinc_db::sldvl(1, i) = p;
    }
    for (int k = 1; k <= 3; ++k) x(k, s) = x(k, m) + p * t1m[k - 1];

    // The factors of the translations.
    if (type == 2) {
      for (int q = 1; q <= 3; ++q) {
        const int e = first_entry(q, s, 3);
        if (e == 0) continue;
        ftsdf(e + 1) = -t3m[q - 1] * p;
        ftsdf(e + 2) = t2m[q - 1] * p;
      }
    } else {
      // The independent translation: the first that is not a slave.
      int a = 1;
      if (autom) {
        while (a < 3 && is_slave_code(ifpre(a, s))) ++a;
        if (ifpre(a, s) > 0 && std::abs(t1m[a - 1]) < 0.5) {
          int b = 0, c = 0;
          nsld_db::dependent_pair(a, b, c);
          const int a2 = std::abs(t1m[b - 1]) >= std::abs(t1m[c - 1]) ? b : c;
          if (switch_independent(s, m, a, a2)) a = a2;
        }
      }
      if (t1m[a - 1] == 0.0)
        runen3("FIXSLD: THE AXIS OF MASTER NODE " + std::to_string(npo_db::label(m)) +
               " HAS TURNED NORMAL TO TRANSLATION " + std::to_string(a) + " OF ITS SLIDING NODE");
      int b = 0, c = 0;
      nsld_db::dependent_pair(a, b, c);
      for (const int q : {b, c}) {
        const int e = first_entry(q, s, 5);
        if (e == 0) continue;
        const double r = t1m[q - 1] / t1m[a - 1];
        ftsdf(e) = r;
        ftsdf(e + 1) = -r;
        ftsdf(e + 3) = p * (r * t3m[a - 1] - t3m[q - 1]);
        ftsdf(e + 4) = p * (t2m[q - 1] - r * t2m[a - 1]);
      }
    }

    // The factors of rotations 5 and 6.
    if (type != 3) {
      const double cc = dot3(es + 3, t2m), g = dot3(es + 3, t3m);
      const int e5 = first_entry(5, s, 2), e6 = first_entry(6, s, 2);
      if (e5 != 0) {
        ftsdf(e5) = cc;
        ftsdf(e5 + 1) = g;
      }
      if (e6 != 0) {
        ftsdf(e6) = -g;
        ftsdf(e6 + 1) = cc;
      }
    }
  }
}

}  // namespace vosk
