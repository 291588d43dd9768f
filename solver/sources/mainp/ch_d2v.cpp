// ch_d2v: a displacement curve defined by points rewritten, in place, into
// the velocity curve that moves a node by the same displacement over every
// sample interval.
#include <string>
#include <utility>
#include <vector>

#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/curv_db.h"
#include "mainp/rve_db.h"

namespace vosk {

namespace {

using point = std::pair<double, double>;

constexpr double ramp = 1.0526315789473684;    // 1/0.95: plateau of a trapezoid with 5 % ramps
constexpr double ramp2 = 1.026315789473684;    // 39/38: plateau after a 5 % ramp from the previous velocity
constexpr double shortest = 0.0001;            // AUTOSM: shorter intervals get no ramps

}  // namespace

void ch_d2v(int flag, std::string_view curty) {
  curv_db::curpar* c = curv_db::tailcp;
  if (!c) return;
  if (c->dim < 1 || int(c->vec(1)) != 3) {
    const std::string line = " WARNING: prescribed displacement must use curve defined by point";
    wline(lispa0::lures, line);
    fio::screen(line);
    return;
  }
  std::string word(trim(curty).substr(0, std::min<std::size_t>(trim(curty).size(), 6)));

  // Points as read, 1-based.
  const int n = (c->dim - 5) / 2;
  if (n < 2) runend("CH_D2V: A PRESCRIBED DISPLACEMENT CURVE NEEDS TWO SAMPLE POINTS");
  std::vector<double> t(n + 2), y(n + 2);
  for (int i = 1; i <= n; ++i) {
    t[i] = c->vec(2 * i + 4);
    y[i] = c->vec(2 * i + 5);
  }
  // Absolute positions become increments; D_i = y(i+1) from here on.
  if (flag % 2 != 0) {
    for (int i = n; i >= 2; --i) y[i] -= y[i - 1];
    y[1] = 0.0;
  }

  const bool guarded = !(word == "SMOOT3" || word == "SIMPLE" || word == "LINACC");
  if (!guarded) {
    // These schemes divide by every interval length: two samples at one time
    // would give no finite velocity.
    for (int i = 1; i < n; ++i)
      if (t[i + 1] - t[i] == 0.0)
        runend("CH_D2V: TWO SAMPLE POINTS AT THE SAME TIME IN A " + word + " DISPLACEMENT CURVE");
  }
  // Mean velocities; a zero-length interval of the guarded schemes keeps the
  // previous one (V_0 is the first ordinate).
  std::vector<double> v(n + 1);
  v[0] = y[1];
  for (int i = 1; i < n; ++i) {
    const double d = t[i + 1] - t[i];
    v[i] = (guarded && d == 0.0) ? v[i - 1] : y[i + 1] / d;
  }

  std::vector<point> p;
  if (word == "SMOOTH") {
    p.emplace_back(t[1], 0.0);
    for (int i = 1; i < n; ++i) {
      const double a = t[i], b = t[i + 1], d = b - a;
      p.emplace_back(a + 0.05 * d, ramp * v[i]);
      p.emplace_back(b - 0.05 * d, ramp * v[i]);
      p.emplace_back(b, 0.0);
    }
  } else if (word == "AUTOSM") {
    for (int i = 1; i < n; ++i) {
      const double a = t[i], b = t[i + 1], d = b - a;
      if (d >= shortest) {
        p.emplace_back(a, 0.0);
        p.emplace_back(a + 0.05 * d, ramp * v[i]);
        p.emplace_back(b - 0.05 * d, ramp * v[i]);
        p.emplace_back(b, 0.0);
      } else {
        p.emplace_back(a, v[i]);
        p.emplace_back(b, v[i]);
      }
    }
  } else if (word == "SMOOT2") {
    p.emplace_back(t[1], y[1]);
    for (int i = 1; i < n; ++i) {
      const double a = t[i], b = t[i + 1], d = b - a;
      const double prev = i == 1 ? y[1] : v[i - 1];
      const double level = prev + ramp2 * (v[i] - prev);
      p.emplace_back(a + 0.05 * d, level);
      p.emplace_back(b - 0.05 * d, level);
      p.emplace_back(b, v[i]);
    }
  } else if (word == "SMOOT3") {
    // Neighbours beyond the ends are mirrored, so the curve starts and ends at 0.
    std::vector<double> w(n + 1);
    for (int i = 1; i < n; ++i) w[i] = v[i];
    w[0] = -v[1];
    w[n] = -v[n - 1];
    p.emplace_back(t[1], y[1]);
    for (int i = 1; i < n; ++i) {
      const double a = t[i], b = t[i + 1], d = b - a;
      const double plateau = (38.0 * w[i] - w[i - 1] - w[i + 1]) / 36.0;
      p.emplace_back(a + 0.1 * d, plateau);
      p.emplace_back(b - 0.1 * d, plateau);
      p.emplace_back(b, (w[i] + w[i + 1]) / 2.0);
    }
  } else if (word == "SIMPLE") {
    p.emplace_back(t[1], v[1]);
    for (int i = 1; i < n; ++i) {
      const double a = t[i], b = t[i + 1], m = (a + b) / 2.0;
      const double start = p.back().second;
      if (i < n - 1) {
        const double wi = (y[i + 1] + y[i + 2]) / (t[i + 2] - t[i]);
        p.emplace_back(m, 2.0 * v[i] - (start + wi) / 2.0);
        p.emplace_back(b, wi);
      } else {
        p.emplace_back(m, 1.5 * v[i] - start / 2.0);
        p.emplace_back(t[n], v[i]);
      }
    }
  } else if (word == "LINACC") {
    // Velocities at the sample times, growing linearly inside each interval.
    double yi = 0.0;
    p.emplace_back(t[1], 0.0);
    for (int i = 1; i < n; ++i) {
      yi = 2.0 * y[i + 1] / (t[i + 1] - t[i]) - yi;
      p.emplace_back(t[i + 1], yi);
    }
  } else {
    // Constant velocity per interval: a step at every sample time.
    for (int i = 1; i < n; ++i) {
      p.emplace_back(t[i], v[i]);
      p.emplace_back(t[i + 1], v[i]);
    }
  }

  // Slots 1 to 5 stay; the points follow.
  const int np = int(p.size());
  rvec nv(5 + 2 * np);
  for (int i = 1; i <= 5; ++i) nv(i) = c->vec(i);
  for (int i = 1; i <= np; ++i) {
    nv(2 * i + 4) = p[i - 1].first;
    nv(2 * i + 5) = p[i - 1].second;
  }
  c->vec = std::move(nv);
  c->dim = 5 + 2 * np;
}

}  // namespace vosk
