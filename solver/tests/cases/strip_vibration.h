// The check shared by the free-vibration cases of the shell and beam
// families: the data file strip.dat of a case folder is a cantilever strip
// 100 long and 5 thick (E 210000, Poisson's ratio 0, rho 7.85e-9), clamped
// at x = 0 and set vibrating by an initial velocity, with the displacement
// history of its tip node (41, or `tip`); the period of the tip's
// deflection (component `along` of the history: z in space, y in a plane
// model) is that of the first bending mode, f1 = 1.875^2/(2 pi L^2)
// sqrt(E t^2/(12 rho)) = 417.71, within 3 %. `edit`, when given, changes
// the data text before the run; `stop`, when not empty, is the message of
// the stop with which a run of a family whose sets write no restart records
// yet ends at the dump that closes its strategy, after its last results
// (exit status 1).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace vosk::testkit {

inline void expect_first_bending_frequency(const std::string& case_name, int tip = 41, int along = 2,
                                           const std::function<std::string(const std::string&)>& edit = nullptr,
                                           const std::string& stop = "") {
  namespace rs = vosk::testkit::results;
  tmpdir dir;
  const std::string data = slurp(std::string(VOSK_CASES_DIR) + "/" + case_name + "/strip.dat");
  spit(dir.file("job.dat"), edit ? edit(data) : data);
  const run_result r = run_vosk({"job.dat"}, dir.path().string());
  if (stop.empty()) {
    ASSERT_EQ(r.status, 0) << r.screen;
  } else {
    ASSERT_EQ(r.status, 1) << r.screen;
    ASSERT_NE(slurp(dir.file("job.rep")).find("ERROR: " + stop), std::string::npos) << r.screen;
  }

  const double len = 100.0, t = 5.0, e = 210000.0, rho = 7.85e-9;
  const double f1 = 1.875 * 1.875 / (2 * std::numbers::pi * len * len) * std::sqrt(e * t * t / (12 * rho));
  const rs::history h = rs::read_history(dir.file("job.@1.p11"));
  ASSERT_EQ(h.labels, (std::vector<int>{tip}));
  ASSERT_GT(h.nvals, along);
  // The tip starts at rest in place moving up: its next upward zero crossing
  // ends the first period.
  std::vector<double> ups;
  for (std::size_t k = 1; k < h.times.size(); ++k) {
    const double w0 = h.values[k - 1][std::size_t(along)], w1 = h.values[k][std::size_t(along)];
    if (w0 < 0.0 && w1 >= 0.0) ups.push_back(h.times[k - 1] + (h.times[k] - h.times[k - 1]) * w0 / (w0 - w1));
  }
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_NEAR(1.0 / ups[0], f1, 0.03 * f1);
}

// The deflection of the tip node 41 (or `tip`) of the history file p11,
// averaged over the last period of a run of more than 3.4 periods whose tip
// load was ramped up and then held with damping, is the static one within
// 3 %.
inline void expect_held_tip_deflection(const std::string& p11, double static_tip, double period, int tip = 41) {
  namespace rs = vosk::testkit::results;
  const rs::history h = rs::read_history(p11);
  ASSERT_EQ(h.labels, (std::vector<int>{tip}));
  ASSERT_GT(h.times.back(), 3.4 * period);
  double sum = 0.0;
  int n = 0;
  for (std::size_t k = 0; k < h.times.size(); ++k)
    if (h.times[k] >= h.times.back() - period) {
      sum += h.values[k][2];
      ++n;
    }
  ASSERT_GT(n, 50);
  EXPECT_NEAR(sum / n, static_tip, 0.03 * static_tip);
}

// The shell strip of `data` (nodes "label x y z" in the set 'STRIP',
// initial velocities "label vx vy vz") turned by `tilt` degrees about the
// x axis, its velocities with it: the strip's normal becomes (0, -sin, cos),
// 90 degrees stand it on its edge.
inline std::string tilted_strip(const std::string& data, double tilt) {
  const double c = std::cos(tilt * std::numbers::pi / 180), s = std::sin(tilt * std::numbers::pi / 180);
  std::istringstream in(data);
  std::string out, line;
  bool block = false;
  while (std::getline(in, line)) {
    if (line.rfind("END_", 0) == 0) block = false;
    std::istringstream f(line);
    int n = 0;
    double x = 0, y = 0, z = 0;
    if (block && (f >> n >> x >> y >> z)) {
      char buf[120];
      std::snprintf(buf, sizeof buf, "%d %.12f %.12f %.12f", n, x, c * y - s * z, s * y + c * z);
      line = buf;
    }
    if (line == "SET 'STRIP'" || line == "VELOCITY") block = true;
    out += line + "\n";
  }
  return out;
}

// Runs `data` and checks the directors' warning (`warning` true: the
// strip's set warns once, the run ends normally) or the stop with `stop`.
inline void expect_director_check(const std::string& data, bool warning, const std::string& stop) {
  tmpdir dir;
  spit(dir.file("job.dat"), data);
  const run_result r = run_vosk({"job.dat"}, dir.path().string());
  const std::string rep = slurp(dir.file("job.rep"));
  if (!stop.empty()) {
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(rep.find("ERROR: " + stop), std::string::npos) << rep;
    return;
  }
  EXPECT_EQ(r.status, 0) << r.screen;
  // one warning for the set, not one a node
  int warnings = 0;
  const std::string text = " NODES HAVE A DIRECTOR MORE THAN 10 DEGREES FROM THE ELEMENT NORMAL, THE FIRST NODE ";
  for (std::size_t at = rep.find(text); at != std::string::npos; at = rep.find(text, at + 1)) ++warnings;
  EXPECT_EQ(warnings, warning ? 1 : 0) << rep;
}

}  // namespace vosk::testkit
