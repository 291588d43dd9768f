// Displacement curves turned into velocity curves: the worked examples of
// the schemes, the displacement each interval receives under every scheme
// (integrated independently of the conversion), and the curves that cannot
// be converted.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "mainp/curv_db.h"
#include "mainp/rve_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using pts = std::vector<std::pair<double, double>>;

// A curve defined by points appended to the curve list (it becomes the tail).
void add_points(const pts& p) {
  auto c = std::make_unique<curv_db::curpar>();
  c->name = "DISP";
  c->dim = 5 + 2 * int(p.size());
  c->vec.allocate(c->dim);
  c->vec(1) = 3;
  c->vec(2) = -1;
  c->vec(3) = p.front().first;
  c->vec(4) = p.back().first;
  c->vec(5) = 1;
  for (int i = 1; i <= int(p.size()); ++i) {
    c->vec(2 * i + 4) = p[i - 1].first;
    c->vec(2 * i + 5) = p[i - 1].second;
  }
  curv_db::add_cur(std::move(c), curv_db::headcp, curv_db::tailcp);
}

pts points_of(const curv_db::curpar& c) {
  pts p;
  for (int i = 1; 2 * i + 5 <= c.dim; ++i) p.emplace_back(c.vec(2 * i + 4), c.vec(2 * i + 5));
  return p;
}

void expect_points(const pts& got, const pts& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_DOUBLE_EQ(got[i].first, want[i].first) << "point " << i + 1;
    EXPECT_DOUBLE_EQ(got[i].second, want[i].second) << "point " << i + 1;
  }
}

// Integral of the piecewise-linear curve through p over each interval
// [t_i, t_i+1] of the sample times t: each segment belongs to the interval
// that holds its midpoint (a step, of zero width, adds nothing).
std::vector<double> interval_integrals(const pts& p, const std::vector<double>& t) {
  std::vector<double> s(t.size() - 1, 0.0);
  for (std::size_t j = 0; j + 1 < p.size(); ++j) {
    const double w = p[j + 1].first - p[j].first;
    if (w == 0.0) continue;
    const double mid = (p[j].first + p[j + 1].first) / 2;
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
      if (mid > t[i] && mid < t[i + 1]) s[i] += w * (p[j].second + p[j + 1].second) / 2;
  }
  return s;
}

const char* const all_schemes[] = {"CONSTA", "SMOOTH", "AUTOSM", "SMOOT2", "SMOOT3", "SIMPLE", "LINACC"};

}  // namespace

TEST(DisplacementConversion, WorkedExamples) {
  tk::card_deck deck("");
  const pts disp = {{0, 0}, {1, 10}, {2, 10}};
  add_points(disp);
  ch_d2v(1, "CONSTA");
  expect_points(points_of(*curv_db::tailcp), {{0, 10}, {1, 10}, {1, 0}, {2, 0}});
  EXPECT_EQ(curv_db::tailcp->dim, 13);
  // Slots 1 to 5 are kept.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(curv_db::tailcp->vec(i), (std::vector<double>{3, -1, 0, 2, 1}[i - 1]));

  add_points(disp);
  ch_d2v(1, "SMOOTH");
  const double plateau = 10 / 0.95;
  expect_points(points_of(*curv_db::tailcp),
                {{0, 0}, {0.05, plateau}, {0.95, plateau}, {1, 0}, {1.05, 0}, {1.95, 0}, {2, 0}});

  add_points({{0, 0}, {1, 1}});
  ch_d2v(1, "LINACC");
  expect_points(points_of(*curv_db::tailcp), {{0, 0}, {1, 2}});

  // AUTOSM: no ramps on an interval shorter than 0.0001.
  add_points({{0, 0}, {0.00005, 1}, {1, 1}});
  ch_d2v(1, "AUTOSM");
  expect_points(points_of(*curv_db::tailcp),
                {{0, 20000}, {0.00005, 20000}, {0.00005, 0}, {0.00005 + 0.05 * 0.99995, 0}, {1 - 0.05 * 0.99995, 0},
                 {1, 0}});
  add_points({{0, 0}, {2, 1}});
  ch_d2v(1, "AUTOSM");
  expect_points(points_of(*curv_db::tailcp), {{0, 0}, {0.1, 0.5 / 0.95}, {1.9, 0.5 / 0.95}, {2, 0}});

  // SIMPLE on two intervals: W = (1 + 3) / 2 = 2 at the shared sample.
  add_points({{0, 0}, {1, 1}, {2, 4}});
  ch_d2v(1, "SIMPLE");
  expect_points(points_of(*curv_db::tailcp), {{0, 1}, {0.5, 0.5}, {1, 2}, {1.5, 3.5}, {2, 3}});

  // Increments keep the first ordinate as the start of SMOOT2.
  add_points({{0, 3}, {1, 1}});
  ch_d2v(2, "SMOOT2");
  const double level = 3 + (39.0 / 38.0) * (1 - 3);
  expect_points(points_of(*curv_db::tailcp), {{0, 3}, {0.05, level}, {0.95, level}, {1, 1}});
}

TEST(DisplacementConversion, SamplesAtOneTimeInTheGuardedSchemes) {
  tk::card_deck deck("");
  for (const char* w : {"CONSTA", "SMOOTH", "AUTOSM", "SMOOT2"}) {
    SCOPED_TRACE(w);
    add_points({{0, 0}, {1, 1}, {1, 2}, {2, 3}});
    ch_d2v(1, w);
    const pts p = points_of(*curv_db::tailcp);
    for (const auto& [x, y] : p) EXPECT_TRUE(std::isfinite(y));
    // The interval of zero length takes the previous mean velocity.
    if (std::string(w) == "CONSTA")
      expect_points(p, {{0, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {2, 1}});
  }
}

TEST(DisplacementConversion, EveryIntervalReceivesItsDisplacement) {
  std::mt19937 gen(20240611);
  std::uniform_real_distribution<double> len(0.001, 2.0), val(-5.0, 5.0);
  std::uniform_int_distribution<int> count(2, 7);
  for (const char* w : all_schemes) {
    for (int flag : {1, 2}) {
      for (int trial = 0; trial < 20; ++trial) {
        tk::card_deck deck("");
        const int n = count(gen);
        pts p;
        double t = val(gen);
        for (int i = 0; i < n; ++i) {
          p.emplace_back(t, val(gen));
          // Now and then an interval short enough for AUTOSM's constant form.
          t += (trial % 4 == 3 && i % 2 == 0) ? 0.00005 : len(gen);
        }
        add_points(p);
        ch_d2v(flag, w);
        const curv_db::curpar& c = *curv_db::tailcp;
        const pts q = points_of(c);
        std::vector<double> times;
        for (const auto& s : p) times.push_back(s.first);
        EXPECT_EQ(q.front().first, times.front());
        EXPECT_EQ(q.back().first, times.back());
        EXPECT_EQ(c.dim, 5 + 2 * int(q.size()));
        const std::vector<double> got = interval_integrals(q, times);
        for (int i = 0; i + 1 < n; ++i) {
          double want = flag == 1 ? p[i + 1].second - p[i].second : p[i + 1].second;
          // SMOOT3 ramps up from the first ordinate while its plateau assumes
          // a start at 0: the first interval gains 0.05 x length x y_1.
          if (std::string(w) == "SMOOT3" && flag == 2 && i == 0)
            want += 0.05 * (times[1] - times[0]) * p[0].second;
          EXPECT_NEAR(got[i], want, 1e-9 * (1 + std::abs(want)))
              << w << " flag " << flag << " trial " << trial << " interval " << i + 1;
        }
      }
    }
  }
}

TEST(DisplacementConversion, CurvesThatCannotBeConverted) {
  {
    tk::card_deck deck("");
    auto c = std::make_unique<curv_db::curpar>();
    c->name = "HARM";
    c->dim = 8;
    c->vec.allocate(8);
    c->vec(1) = 2;
    c->vec(7) = 6.0;
    curv_db::add_cur(std::move(c), curv_db::headcp, curv_db::tailcp);
    const auto st = tk::catch_stop([] { ch_d2v(1, "SMOOTH"); });
    EXPECT_FALSE(st.stopped);
    const std::string warn = " WARNING: prescribed displacement must use curve defined by point";
    EXPECT_NE(st.screen.find(warn), std::string::npos);
    const auto l = deck.listing();
    EXPECT_NE(std::find(l.begin(), l.end(), warn), l.end());
    EXPECT_EQ(curv_db::tailcp->dim, 8);
    EXPECT_EQ(curv_db::tailcp->vec(7), 6.0);
  }
  for (const char* w : {"SMOOT3", "SIMPLE", "LINACC"}) {
    tk::card_deck deck("");
    add_points({{0, 0}, {1, 1}, {1, 2}, {2, 3}});
    const auto st = tk::catch_stop([&] { ch_d2v(1, w); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, "CH_D2V: TWO SAMPLE POINTS AT THE SAME TIME IN A " + std::string(w) + " DISPLACEMENT CURVE");
  }
  for (const char* w : all_schemes) {
    tk::card_deck deck("");
    add_points({{0, 1}});
    const auto st = tk::catch_stop([&] { ch_d2v(1, w); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, "CH_D2V: A PRESCRIBED DISPLACEMENT CURVE NEEDS TWO SAMPLE POINTS");
  }
}
