// A coupled thermo-mechanical run of a strip of eight TLBST triangles (10
// long, 2 wide, 1 thick, three layers) pulled slowly in its plane into
// uniform yielding: the end x = 0 held only along the strip, so that it
// narrows freely, the end x = 10 driven by a velocity that ramps up to 250
// over 4e-4 and holds. The material yields at 250 without hardening and
// does not expand; the heat step takes the increment of the mechanical
// step (its own critical increment is far larger), and the sheet loses no
// heat. The plastic work per unit volume is then 250 ep, ep the plastic
// strain the element records give, and it heats the sheet by 250 ep / (rho
// c) from the initial 0: every node's temperature at every output follows
// the mean of that over its elements within 2 %.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(TlbstHeatingRun, ThePlasticWorkHeatsTheSheet) {
  tk::tmpdir dir;
  tk::spit(dir.file("strip.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/tlbst_heating/strip.dat"));
  const tk::run_result run = tk::run_vosk({"strip.dat"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen << tk::slurp(dir.file("strip.rep"));

  // The TLBST block: M2, then a connectivity and an angle record per element.
  const rs::f17 m = rs::read_f17(dir.file("strip.@1.f17"), false, [](rs::cursor& c, rs::set_block& b) {
    for (int k = 0; k < 1 + 2 * b.nelem; ++k) b.body.push_back(c.next());
  });
  ASSERT_EQ(m.ndoft, 1);
  ASSERT_EQ(m.sets.size(), 1u);
  const int nelem = m.sets[0].nelem;
  ASSERT_EQ(nelem, 8);
  const std::vector<rs::rec> f16 = rs::records(dir.file("strip.@1.f16"));
  ASSERT_EQ(m.steps.size(), 4u);  // at 5e-4, 1e-3, 1.5e-3 and 2e-3
  ASSERT_EQ(f16.size(), std::size_t(nelem) * m.steps.size());

  // The elements' vertices, as in the data file.
  const int conn[8][3] = {{1, 2, 7}, {1, 7, 6}, {2, 3, 8}, {2, 8, 7}, {3, 4, 9}, {3, 9, 8}, {4, 5, 10}, {4, 10, 9}};
  const double sigma0 = 250.0, rho = 7.85e-9, cap = 4.6e8, young = 210000.0;
  for (std::size_t s = 0; s < m.steps.size(); ++s) {
    SCOPED_TRACE(m.steps[s].time);
    // Each element's plastic strain: the mean of its first and last layers.
    double ep[8];
    for (int k = 0; k < nelem; ++k) {
      rs::rec r = f16[s * std::size_t(nelem) + std::size_t(k)];
      ASSERT_EQ(r.size(), 13u * 8u);
      double v[13];
      for (double& x : v) x = r.r8();
      ep[k] = (v[9] + v[10]) / 2.0;
    }
    // Uniform yielding: ep = ln(1 + u/10) - 250/E at the end's displacement.
    const double u = m.steps[s].disp[4][0];
    const double uniform = std::log(1.0 + u / 10.0) - sigma0 / young;
    for (int k = 0; k < nelem; ++k) EXPECT_NEAR(ep[k], uniform, 0.05 * uniform) << k;
    // The elements (of equal areas) give each vertex a third of their heat
    // and of their capacity: a node's rise is the mean work of its elements
    // over rho c.
    ASSERT_EQ(m.steps[s].temp.size(), 10u);
    for (int n = 1; n <= 10; ++n) {
      double work = 0.0;
      int count = 0;
      for (int k = 0; k < nelem; ++k)
        for (int v : conn[k])
          if (v == n) {
            work += sigma0 * ep[k];
            ++count;
          }
      ASSERT_GT(count, 0);
      const double rise = work / count / (rho * cap);
      ASSERT_GT(rise, 0.1);
      EXPECT_NEAR(m.steps[s].temp[std::size_t(n - 1)][0], rise, 0.02 * rise) << n;
    }
  }
}

// The same run with a dump every 4000 steps, stopped at its end-of-stage
// dump and restarted with RES from its dump of step 8000, on one thread:
// the element records, temperatures and heat residual of the dump bring
// back what the next step needs (the plastic work of a step is formed by
// the internal forces before the heat residual reads it), so the element
// results and the temperatures of the outputs after the restart, and the
// last dump, are those of the uninterrupted run bit for bit.
TEST(TlbstHeatingRun, ARunRestartedInsideItsStrategyHeatsAsTheWholeRun) {
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/tlbst_heating/strip.dat");
  const std::vector<std::string> words{"FRQ=-4000", "CPU=1"};
  tk::tmpdir whole, dir;
  tk::spit(whole.file("strip.dat"), data);
  const tk::run_result run = tk::run_vosk({"strip.dat", "FRQ=-4000", "CPU=1"}, whole.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  ASSERT_EQ(tk::slurp(whole.file("strip.@1.rsf")), "strip.@1.003\n");
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "strip.dat", data, words), "");
  for (const char* f : {"strip.@1.f16", "strip.@1.f17"}) {
    SCOPED_TRACE(f);
    const std::string a = tk::slurp(whole.file(f));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(tk::slurp(dir.file(f)) == a);
  }
  EXPECT_EQ(tk::dump_differences(whole.file("strip.@1.003"), dir.file("strip.@1.003")), std::vector<std::size_t>{});
}

namespace {

// A free square TLBST plate 4 x 4 x 0.1 on a jittered 8 x 8 grid of random
// diagonals, two temperatures a node (bottom, top) raised to tb and tt over
// 4e-4 (some thirteen periods of its slowest mode) and held to 6e-4, elastic, alpha 1e-5, conducting no heat; held only
// against rigid motions (the centre in x, y, z, a node on each axis across
// it). Returns the mean over the outputs after the ramp of the fitted
// in-plane strains u_x = e x + c, u_y = e y + c and curvature
// w = k (x^2 + y^2)/2 + a x + b y + c of the displacements of every node.
std::array<double, 3> heated_plate(double tb, double tt) {
  constexpr int n = 8;
  constexpr double len = 4.0, h = len / n;
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> jitter(-0.2 * h, 0.2 * h), coin(0.0, 1.0);
  auto id = [&](int i, int j) { return i * (n + 1) + j + 1; };
  std::vector<std::array<double, 2>> xy;
  std::string d = "TITLE: Heated free TLBST plate\nCONTROL: NDIME = 3, NDOFN = 3, COUPLE, NDOFT = 2\n";
  d += "TIME: ENDTM = 6.0E-4\nOUTPUT: TOUTD = 2.0E-5, TOUTP = 6.0E-4\nTHERMAL: TDTUSE = 0\nEND_CONTROL\n";
  d += "GEOMETRY_DEFINITION\nGENERAL\nSET 'PLATE'\n";
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      double x = -len / 2 + i * h, y = -len / 2 + j * h;
      if (i > 0 && i < n && j > 0 && j < n) {
        x += jitter(gen);
        y += jitter(gen);
      }
      xy.push_back({x, y});
      char b[80];
      std::snprintf(b, sizeof b, "%d %.12g %.12g 0.0\n", id(i, j), x, y);
      d += b;
    }
  d += "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, MATYPE = 4, ISOTRO, THERMA\n";
  d += "DENS = 7.85E-9, YOUNG = 210000, POISS = 0.3, ALPHAT = 1.0E-5\nHCAPC = 4.6E8, HCOND = 1.0E-20\n";
  d += "END_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = SHELL2\nNUMAT = 1, THICK = 0.1, NLAYR = 5\n";
  d += "END_SECTION\nSET_DEFINITION\nELM_TYPE: TLBST, ELSNAM = 'PLATE'\nNREQS = 0\n";
  int e = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), q = id(i, j + 1);
      const bool other = coin(gen) < 0.5;
      const int t[2][3] = {{a, b, other ? q : c}, {other ? b : a, c, q}};
      for (const auto& v : t)
        d += std::to_string(++e) + " 1 " + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " +
             std::to_string(v[2]) + "\n";
    }
  d += "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  d += std::to_string(id(n / 2, n / 2)) + " 1 1 1\n" + std::to_string(id(n, n / 2)) + " 0 1 0\n" +
       std::to_string(id(n / 2, n)) + " 1 0 0\n";
  d += "END_BOUNDARY_CONDITIONS\nEND_KINEMATIC_CONDITIONS\nTEMPERATURE\nPRESCRIBED\nTEMSET 'HEAT'\n";
  d += "CURVE_DATA, LTYPE = 3, NUMPTS = 3\n0.0 0.0\n4.0E-4 1.0\n1.0 1.0\n";
  d += "SET 'PLATE' " + std::to_string(tb) + " " + std::to_string(tt) + "\n";
  d += "END_TEMSET\nEND_PRESCRIBED\nEND_TEMPERATURE\nHISTORY\nDISPLACEMENTS\n";
  const int nodes = (n + 1) * (n + 1);
  for (int k = 1; k <= nodes; ++k) d += std::to_string(k) + (k == nodes ? "\n" : k % 12 == 0 ? " /\n" : " ");
  d += "END_DISPLACEMENTS\nEND_HISTORY\nEND_STRATEGY\nEND_DATA\n";

  tk::tmpdir dir;
  tk::spit(dir.file("plate.dat"), d);
  const tk::run_result run = tk::run_vosk({"plate.dat", "CPU=1"}, dir.path().string());
  EXPECT_EQ(run.status, 0) << run.screen << tk::slurp(dir.file("plate.rep"));
  const rs::history hist = rs::read_history(dir.file("plate.@1.p11"));
  EXPECT_EQ(hist.count, nodes);
  // Least squares by the normal equations (Gauss-Jordan on at most 4 x 4).
  auto lsq = [](const std::vector<std::vector<double>>& rows, const std::vector<double>& y) {
    const std::size_t m = rows[0].size();
    std::vector<std::vector<double>> a(m, std::vector<double>(m + 1, 0.0));
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = 0; j < m; ++j) a[i][j] += rows[r][i] * rows[r][j];
        a[i][m] += rows[r][i] * y[r];
      }
    for (std::size_t c = 0; c < m; ++c)
      for (std::size_t r = 0; r < m; ++r)
        if (r != c) {
          const double f = a[r][c] / a[c][c];
          for (std::size_t k = c; k <= m; ++k) a[r][k] -= f * a[c][k];
        }
    return a[0][m] / a[0][0];
  };
  std::array<double, 3> mean{};
  int outputs = 0;
  for (std::size_t s = 0; s < hist.times.size(); ++s) {
    if (hist.times[s] < 4.4e-4) continue;
    std::vector<std::vector<double>> rx, ry, rw;
    std::vector<double> ux, uy, uz;
    for (int k = 0; k < nodes; ++k) {
      const int lab = hist.labels[std::size_t(k)];
      const double x = xy[std::size_t(lab - 1)][0], y = xy[std::size_t(lab - 1)][1];
      const double* u = &hist.values[s][std::size_t(k * hist.nvals)];
      rx.push_back({x, 1.0});
      ry.push_back({y, 1.0});
      rw.push_back({0.5 * (x * x + y * y), x, y, 1.0});
      ux.push_back(u[0]);
      uy.push_back(u[1]);
      uz.push_back(u[2]);
    }
    mean[0] += lsq(rx, ux);
    mean[1] += lsq(ry, uy);
    mean[2] += lsq(rw, uz);
    ++outputs;
  }
  EXPECT_GE(outputs, 5);
  for (double& v : mean) v /= std::max(outputs, 1);
  return mean;
}

}  // namespace

// Heated evenly by 100 the free plate widens by alpha dT = 1e-3 in both
// directions and stays flat; its faces differing by 10 (5 and 15: small
// deflections, where the plate theory is linear) it bends to the curvature
// alpha dT / h = 1e-3 (the top face longer: the edges go down), each within
// 1 %, on a random mesh.
TEST(TlbstHeatingRun, AFreeHeatedPlateExpandsAndBendsByItsThermalStrain) {
  const std::array<double, 3> even = heated_plate(100.0, 100.0);
  EXPECT_NEAR(even[0], 1.0e-3, 1.0e-5);
  EXPECT_NEAR(even[1], 1.0e-3, 1.0e-5);
  EXPECT_NEAR(even[2], 0.0, 1.0e-8);
  const std::array<double, 3> bent = heated_plate(5.0, 15.0);
  EXPECT_NEAR(bent[2], -1.0e-3, 1.0e-5);
}
