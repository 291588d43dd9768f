// A whole run of two SOLAG hexahedra (block.dat): every node is fixed and
// element 2 starts with the plastic strains (d, -d, 0) and the effective
// plastic strain 0.25 of an INIG18 block, so its stress stays at the
// elastic trial G (0 - plastic strain) = (-97.65625, 97.65625, 0, 0, 0, 0)
// (G = 100000, d = 2**-10, to rounding of the strains of the undeformed
// cube) and element 1 stays free of stress.
//
// The SOLAG block of the complete-result mesh holds the two elements with
// their section number (3), node labels and angles, the set's default
// angles (ALPHA 10) and the four triaxiality groups of a Mises section, so
// that every complete-result record has 8 + 4 reals. The history file
// holds its header (requests 10 and 3), then at each history output the
// time and the records of element 2, point 2 (code 10 with 8 points) and
// element 1, point 3: the first is, byte for byte, the complete-result
// record of that point (SMALL strains: stint and st2pk agree) with 0.0 in
// place of the additional values. The output-variables file at the end of
// the strategy lists the effective plastic strain and stresses of the
// sixteen points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

std::string solag_results_data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/solag_results/block.dat"); }

std::string padded(const std::string& t, std::size_t n) { return t + std::string(n - t.size(), ' '); }

std::string bytes_i4(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

std::string framed(const std::string& payload) {
  const std::string n = bytes_i4(std::int32_t(payload.size()));
  return n + payload + n;
}

std::string payload(const rs::rec& r) { return std::string(r.b.begin(), r.b.end()); }

std::vector<double> reals(rs::rec r) {
  std::vector<double> v;
  while (r.left() >= 8) v.push_back(r.r8());
  return v;
}

// The elastic trial of element 2 and its von Mises stress sqrt(3) s.
constexpr double trial = 97.65625;

void expect_trial(const std::vector<double>& v, double strpl) {
  ASSERT_GE(v.size(), 8u);
  const double want[8] = {-trial, trial, 0, 0, 0, 0, strpl, std::sqrt(3.0) * trial};
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(v[std::size_t(k)], want[k], 1e-9) << k;
}

}  // namespace

TEST(SolagResultsRun, MeshBlockHistoryResultsAndOutputVariables) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), solag_results_data());
  const tk::run_result run = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen << tk::slurp(dir.file("job.rep"));

  // ---- the mesh block ----
  const rs::f17 m = rs::read_f17(dir.file("job.@1.f17"), false, &rs::solag_set);
  ASSERT_EQ(m.sets.size(), 1u);
  const rs::set_block& b = m.sets[0];
  EXPECT_EQ(b.type, 18);
  EXPECT_EQ(b.nelem, 2);
  EXPECT_EQ(b.name, "BLOCK" + std::string(25, ' '));
  const rs::solag_mesh s = rs::solag_of(b);
  EXPECT_EQ(s.ngaus, 8);
  EXPECT_EQ(s.nnode, 8);
  EXPECT_EQ(s.nvals, 12);
  EXPECT_EQ(s.locax, 0);
  ASSERT_EQ(s.groups.size(), 4u);
  const char* names[4][2] = {{"Triaxiality", "Smoothed_Triax"}, {"Le_ep", "Linear_EquivEp"},
                             {"Tfd_map", "Tfd_map"}, {"Hist_ep", "Hist_ep"}};
  for (std::size_t g = 0; g < 4; ++g) {
    EXPECT_EQ(s.groups[g].type, 0);
    EXPECT_EQ(s.groups[g].dim, 1);
    EXPECT_EQ(s.groups[g].names[0], padded(names[g][0], 15));
    EXPECT_EQ(s.groups[g].names[1], padded(names[g][1], 15));
  }
  ASSERT_EQ(s.elements.size(), 2u);
  EXPECT_EQ(s.elements[0], (std::vector<int>{1, 3, 10, 20, 50, 40, 70, 80, 110, 100}));
  EXPECT_EQ(s.elements[1], (std::vector<int>{2, 3, 20, 30, 60, 50, 80, 90, 120, 110}));
  EXPECT_EQ(s.surface, padded("Not_TOPBOTTOM", 30));
  EXPECT_EQ(s.angdf, (std::vector<double>{10, 0, 0}));
  ASSERT_EQ(s.angles.size(), 2u);
  EXPECT_EQ(s.angles[0], (std::vector<double>{30, 15, 5}));
  EXPECT_EQ(s.angles[1], (std::vector<double>{0, 0, 0}));
  ASSERT_EQ(m.steps.size(), 2u);  // complete outputs at 5e-7 and at the end

  // ---- the complete-result records: 16 points an output, 12 reals ----
  const std::vector<rs::rec> f16 = rs::records(dir.file("job.@1.f16"));
  ASSERT_EQ(f16.size(), 2u * 16u);
  for (std::size_t k = 0; k < f16.size(); ++k) {
    ASSERT_EQ(f16[k].size(), 12u * 8u) << k;
    const std::vector<double> v = reals(f16[k]);
    EXPECT_EQ(v[11], 0.0) << k;  // the fourth additional value
    if (k % 16 >= 8) {
      expect_trial(v, 0.25);
    } else {
      for (int i = 0; i < 8; ++i) EXPECT_NEAR(v[std::size_t(i)], 0.0, 1e-9) << k << " " << i;
    }
  }

  // ---- the history file ----
  const std::string p21 = tk::slurp(dir.file("job.@1.p21"));
  const std::string head = framed(bytes_i4(2) + bytes_i4(9) + bytes_i4(10) + bytes_i4(3)) +
                           framed(bytes_i4(18) + padded("BLOCK", 30) + "S_xx S_yy S_zz S_xy S_xz S_yz Eps  Eqs  S_y  ");
  ASSERT_GE(p21.size(), head.size());
  EXPECT_TRUE(p21.substr(0, head.size()) == head);
  const std::vector<rs::rec> h = rs::records(dir.file("job.@1.p21"));
  ASSERT_GE(h.size(), 2u + 3u * 5u);
  ASSERT_EQ((h.size() - 2) % 3, 0u);
  // The record of element 2, point 2: the complete-result record of that
  // point (the tenth of an output) with 0.0 in place of its additional
  // values.
  std::string point = payload(f16[9]).substr(0, 8 * 8);
  const double zero = 0.0;
  point.append(reinterpret_cast<const char*>(&zero), 8);
  double last = -1.0;
  for (std::size_t k = 2; k < h.size(); k += 3) {
    ASSERT_EQ(h[k].size(), 8u);
    double t = 0.0;
    std::memcpy(&t, h[k].b.data(), 8);
    EXPECT_GT(t, last);
    last = t;
    EXPECT_TRUE(payload(h[k + 1]) == point) << k;
    ASSERT_EQ(h[k + 2].size(), 72u);
    for (double v : reals(h[k + 2])) EXPECT_NEAR(v, 0.0, 1e-9) << k;
  }
  EXPECT_DOUBLE_EQ(last, 1.0e-6);

  // ---- the output-variables file ----
  const std::vector<std::string> opv = tk::lines_of(dir.file("job.@1.opv"));
  ASSERT_EQ(opv.size(), 4u + 16u + 2u);
  EXPECT_EQ(opv[1], "   NAME=BLOCK");
  for (int k = 0; k < 16; ++k) {
    const std::string& line = opv[std::size_t(4 + k)];
    ASSERT_EQ(line.size(), 4u + 10 + 1 + 1 + 1 + 15 + 1 + 6 * 15) << line;
    EXPECT_EQ(line.substr(0, 16), std::string(13, ' ') + std::to_string(k / 8 + 1) + " " + std::to_string(k % 8 + 1));
    if (k >= 8) {
      EXPECT_EQ(line.substr(17, 15), "  0.2500000E+00");
      EXPECT_EQ(line.substr(33, 30), " -0.9765625E+02  0.9765625E+02");
    } else {
      EXPECT_EQ(line.substr(17, 15), "  0.0000000E+00");
    }
  }
  EXPECT_EQ(opv.back(), " END_SET");
}

// Request cards that the history file could not hold as written stop the
// run at the request list: a count other than the number of codes given,
// and codes that name no point of the two elements of eight points.
TEST(SolagResultsRun, BadGaussPointRequestsStopTheRun) {
  struct row {
    std::string from, to, message;
  };
  const row rows[] = {
      {"NREQS = 2", "NREQS = 100000", "RDREQS: NREQS = 100000 BUT THE GAUSS_POINTS LIST GIVES 2"},
      {"NREQS = 2", "NREQS = 3", "RDREQS: NREQS = 3 BUT THE GAUSS_POINTS LIST GIVES 2"},
      {"\n10 3\n", "\n10 99999\n", "INPD18: REQUESTED GAUSS POINT 99999 IS NOT A POINT OF SET BLOCK (1 TO 16)"},
      {"\n10 3\n", "\n-1 3\n", "INPD18: REQUESTED GAUSS POINT -1 IS NOT A POINT OF SET BLOCK (1 TO 16)"},
      {"\n10 3\n", "\n17 3\n", "INPD18: REQUESTED GAUSS POINT 17 IS NOT A POINT OF SET BLOCK (1 TO 16)"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.to);
    std::string d = solag_results_data();
    const std::size_t at = d.find(r.from);
    ASSERT_NE(at, std::string::npos);
    d.replace(at, r.from.size(), r.to);
    tk::tmpdir dir;
    tk::spit(dir.file("block.dat"), d);
    const tk::run_result run = tk::run_vosk({"block.dat", "CHK"}, dir.path().string());
    EXPECT_EQ(run.status, 1) << run.screen;
    const std::string rep = tk::slurp(dir.file("block.rep"));
    EXPECT_NE(rep.find(" " + r.message + "\n     LAST CARD READ : \n"), std::string::npos) << rep;
  }
}
