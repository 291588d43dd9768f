// Whole runs of an LBST strip handed between two problems: the first exports
// the set in the binary form without its state, the second, a new problem,
// imports it with its node labels shifted by 100 and exports it as cards.
// The binary block holds the set record and one record per element; the
// cards of the second run give the first run's elements with the same
// labels, connectivity, sections and angles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

std::vector<int> lbst_ints(const std::string& rec, std::size_t n) {
  std::vector<int> v(n);
  std::memcpy(v.data(), rec.data(), n * 4);
  return v;
}

}  // namespace

TEST(LbstExportRun, ANewProblemImportsTheExportedStripWithItsSectionsAndAngles) {
  tk::tmpdir dir;
  const std::string cases = std::string(VOSK_CASES_DIR) + "/lbst_export/";
  tk::spit(dir.file("strip.dat"), tk::slurp(cases + "strip.dat"));
  tk::spit(dir.file("sheet.dat"), tk::slurp(cases + "sheet.dat"));
  const tk::run_result a = tk::run_vosk({"strip.dat"}, dir.path().string());
  ASSERT_EQ(a.status, 0) << a.screen;

  // The set's block: X1 (14, name), X2 (6 elements, angle 15, logarithmic
  // strains, non-regular mesh, local axis 1), then six X3 of 40 bytes.
  const std::vector<std::string> recs = tk::dump_records(dir.file("strip.bin"));
  std::size_t at = 0;
  while (at < recs.size() && recs[at] != std::string("\x0e\0\0\0", 4) + "STRIP" + std::string(25, ' ')) ++at;
  ASSERT_LT(at + 7, recs.size());
  ASSERT_EQ(recs[at + 1].size(), 24u);
  EXPECT_EQ(lbst_ints(recs[at + 1], 1), std::vector<int>{6});
  double angdf = 0.0;
  std::memcpy(&angdf, recs[at + 1].data() + 4, 8);
  EXPECT_EQ(angdf, 15.0);
  EXPECT_EQ(lbst_ints(recs[at + 1].substr(12), 3), (std::vector<int>{-1, -1, 1}));
  for (std::size_t k = 2; k <= 7; ++k) EXPECT_EQ(recs[at + k].size(), 40u) << k;
  // Element 5 on section 3 and the nodes 3, 4, 8; its side 1 (4-8) is free.
  const std::vector<int> e5 = lbst_ints(recs[at + 6], 8);
  EXPECT_EQ(std::vector<int>(e5.begin(), e5.begin() + 5), (std::vector<int>{5, 3, 3, 4, 8}));
  EXPECT_EQ(e5[5], 0);

  const tk::run_result b = tk::run_vosk({"sheet.dat"}, dir.path().string());
  ASSERT_EQ(b.status, 0) << b.screen;
  const std::vector<std::string> cards = tk::lines_of(dir.file("again.exp"));
  std::size_t s = 0;
  while (s < cards.size() && cards[s].rfind("  ELS_NAME:", 0) != 0) ++s;
  ASSERT_LE(s + 8, cards.size());
  const std::vector<std::string> want = {
      "  ELS_NAME:STRIP  ELM_TYPE: LBST   NELEM:      6",
      "          NREQS = 0   ANGLE:   0.1500E+02   LOCAL = X",
      "      1  1       101    102    106  0.3000E+02",
      "      2  1       101    106    105  0.0000E+00",
      "      3  1       102    103    107 -0.4500E+02",
      "      4  1       102    107    106  0.0000E+00",
      "      5  3       103    104    108  0.6000E+02",
      "      6  3       103    108    107  0.0000E+00",
  };
  EXPECT_EQ(std::vector<std::string>(cards.begin() + long(s), cards.begin() + long(s + 8)), want);
}
