// What the stability tests of the critical steps share: a free body's run
// and its verdict, and the bisection of the highest stable DTSCAL.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace vosk::testkit {

using free_body_velocity = std::array<double, 3>;

// Random nodal velocities of components up to v0 from a fixed seed (runs
// repeat), their mean taken out (no drift of a free body) unless drift.
inline std::vector<free_body_velocity> free_body_velocities(std::size_t nodes, int ndime, double v0,
                                                            bool drift = false) {
  std::mt19937 gen(20261228u);
  std::vector<free_body_velocity> v(nodes);
  free_body_velocity mean{};
  for (auto& w : v)
    for (int i = 0; i < ndime; ++i) {
      w[std::size_t(i)] = (double(gen()) / 4294967295.0 * 2.0 - 1.0) * v0;
      mean[std::size_t(i)] += w[std::size_t(i)] / double(v.size());
    }
  if (!drift)
    for (auto& w : v)
      for (int i = 0; i < ndime; ++i) w[std::size_t(i)] -= mean[std::size_t(i)];
  return v;
}

// The cards of a free body after its element list: no kinematic
// conditions, the displacement history of every node, the velocities v.
inline std::string free_body_tail(const std::vector<free_body_velocity>& v, int ndime) {
  std::ostringstream d;
  d.precision(12);
  d << "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nEND_KINEMATIC_CONDITIONS\nHISTORY\nDISPLACEMENTS\n";
  for (std::size_t n = 0; n < v.size(); ++n) d << n + 1 << (n + 1 < v.size() ? " " : "\n");
  d << "END_DISPLACEMENTS\nEND_HISTORY\nINITIAL_CONDITIONS\nVELOCITY\n";
  for (std::size_t n = 0; n < v.size(); ++n) {
    d << n + 1;
    for (int i = 0; i < ndime; ++i) d << " " << v[n][std::size_t(i)];
    d << "\n";
  }
  d << "END_VELOCITY\nEND_INITIAL_CONDITIONS\nEND_STRATEGY\nEND_DATA\n";
  return d.str();
}

// Runs the data file of a free body (nodal velocities of size v0 per
// component, ndime of them per node, to the end time endtm); an empty text
// when it ended normally with every translation of its displacement
// history within 5 v t (v the largest velocity, sqrt(ndime) v0), else why
// not: the stop's reason from the report, or the largest displacement.
inline std::string free_body_run(const std::string& data, int ndime, double v0, double endtm) {
  namespace rs = results;
  tmpdir dir;
  spit(dir.file("body.dat"), data);
  const run_result run = run_vosk({"body.dat", "CPU=1"}, dir.path().string());
  if (run.status != 0) {
    const std::string rep = slurp(dir.file("body.rep"));
    const std::size_t at = rep.find("ERROR");
    return "the run stopped with status " + std::to_string(run.status) + ": " +
           (at == std::string::npos ? run.screen.substr(run.screen.size() > 300 ? run.screen.size() - 300 : 0)
                                    : rep.substr(at, 200));
  }
  const rs::history h = rs::read_history(dir.file("body.@1.p11"));
  double umax = 0.0;
  for (const auto& rec : h.values)
    for (std::size_t k = 0; k < rec.size(); ++k)
      if (int(k) % h.nvals < ndime) umax = std::max(umax, std::isfinite(rec[k]) ? std::abs(rec[k]) : HUGE_VAL);
  const double bound = 5.0 * std::sqrt(double(ndime)) * v0 * endtm;
  if (h.values.size() < 5) return "only " + std::to_string(h.values.size()) + " history records";
  if (!(umax <= bound)) return "a displacement of " + std::to_string(umax / bound * 5.0) + " v t";
  return "";
}

// The highest DTSCAL at which stable(dtscal) holds, by bisection between
// 0.3 and 3 to 1/512 of the interval: 0 when 0.3 is not stable, 3 when 3
// is.
template <class F>
double highest_stable_factor(F stable) {
  double lo = 0.3, hi = 3.0;
  if (!stable(lo)) return 0.0;
  if (stable(hi)) return hi;
  for (int k = 0; k < 9; ++k) {
    const double mid = 0.5 * (lo + hi);
    (stable(mid) ? lo : hi) = mid;
  }
  return lo;
}

// Prints "label: f1 f2 ..." with the highest stable factor of each
// Poisson's ratio of nus, stable(nu, dtscal) telling a stable run.
template <class Range, class F>
void print_highest_stable_factors(const std::string& label, const Range& nus, F stable) {
  std::string line = label + ":";
  for (double nu : nus) {
    char b[32];
    std::snprintf(b, sizeof b, " %.3f", highest_stable_factor([&](double f) { return stable(nu, f); }));
    line += b;
  }
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace vosk::testkit
