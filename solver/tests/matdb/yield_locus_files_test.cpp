// Yield-locus and r-value files of type-1 materials read with the input
// echo on: names, headers, line counts and fields; the Mises ellipse and
// r = 1; the Hill 1948 r-values at 0, 45 and 90 degrees; no file for Hill
// 1979; one set of files per material number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/outp_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/materials.h"

using namespace vosk;
namespace fs = std::filesystem;
namespace tk = vosk::testkit;

namespace {

// Reads the MATERIAL block of the definitions (material numbers 1, 2, ...)
// with the echo on, in the deck's folder as the working directory.
struct yl_run {
  tk::card_deck deck;
  std::vector<std::string> listing;
  explicit yl_run(const std::vector<std::string>& defs) : deck(block(defs)) {
    const fs::path here = fs::current_path();
    fs::current_path(deck.dir().path());
    outp_db::iwrit = 1;
    ctrl_db::ndime = 3;
    tk::read_materials();
    fs::current_path(here);
    listing = deck.listing();
  }
  static std::string block(const std::vector<std::string>& defs) {
    std::string s = "MATERIAL\n";
    for (std::size_t k = 0; k < defs.size(); ++k)
      s += "DEFINITION: MATNO = " + std::to_string(k + 1) + ", " + defs[k] + "\n";
    return s + "END_MATERIAL\nSECTION\nEND_SECTION\nEND_STRATEGY\n";
  }
  std::string path(const std::string& name) const { return deck.dir().file(name); }
  // The data lines of a file after its n header lines, as numbers.
  std::vector<std::vector<double>> data(const std::string& name, int nhead) const {
    const auto lines = tk::lines_of(path(name));
    std::vector<std::vector<double>> rows;
    for (std::size_t k = nhead; k < lines.size(); ++k) {
      std::istringstream in(lines[k]);
      std::vector<double> v;
      double x;
      while (in >> x) v.push_back(x);
      rows.push_back(v);
    }
    return rows;
  }
};

const std::string yl_cards =
    "YOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\nUNIAX = 250, HARDS = 1000, R0 = 1.8, R45 = 1.4, R90 = 2.2\n";

}  // namespace

TEST(YieldLocusFiles, Hill48FilesAndRValues) {
  yl_run run({"HILL48, IHLINE, ASSOCI, MATYPE = 1\n" + yl_cards});
  const std::string base = "Yield.mat1.HILL48";
  struct file {
    std::string suffix;
    std::vector<std::string> head;
    std::size_t rows, cols;
  };
  const file files[] = {
      {".biax-locus.txt", {" # Yield function: HILL48  (for sxy=0.0)", " #        sx                    sy"}, 361, 2},
      {".shear-locus.txt",
       {" # Yield function: HILL48  (for sy=0.0)", " #        sx                 sxy (shearing stress)"},
       361,
       2},
      {".S-R-alpha.txt",
       {" # Yield function: HILL48", " # Yield stress & lankford coefficient in terms of loading angle",
        " # Angle[deg]   Yield stress ratio    Lankford coefficient"},
       91,
       3},
  };
  const std::regex field(R"((  [ -]0\.\d{12}E[+-]\d\d)+)");
  for (const file& f : files) {
    const auto lines = tk::lines_of(run.path(base + f.suffix));
    ASSERT_EQ(lines.size(), f.head.size() + f.rows) << f.suffix;
    for (std::size_t k = 0; k < f.head.size(); ++k) EXPECT_EQ(lines[k], f.head[k]);
    for (std::size_t k = f.head.size(); k < lines.size(); ++k) {
      EXPECT_EQ(lines[k].size(), 21 * f.cols) << lines[k];
      EXPECT_TRUE(std::regex_match(lines[k], field)) << lines[k];
    }
  }
  // Hill 1948 from the r-values: G = 1/(1 + r0), H = r0 G, F = H/r90; the
  // biaxial locus is (G + H) x^2 - 2 H x y + (F + H) y^2 = 1.
  const double g = 1.0 / 2.8, h = 1.8 * g, fh = h / 2.2;
  for (const auto& p : run.data(base + ".biax-locus.txt", 2))
    EXPECT_NEAR((g + h) * p[0] * p[0] - 2 * h * p[0] * p[1] + (fh + h) * p[1] * p[1], 1.0, 1e-11);
  const auto r = run.data(base + ".S-R-alpha.txt", 3);
  EXPECT_NEAR(r[0][1], 1.0, 1e-2);  // the reference, to the 1 % tolerance of the return
  const double want[3][2] = {{0, 1.8}, {45, 1.4}, {90, 2.2}};
  for (const auto& w : want) {
    const auto& row = r[int(w[0])];
    EXPECT_EQ(row[0], w[0]);
    EXPECT_NEAR(row[2], w[1], 1e-3 * w[1]) << w[0];
  }
  EXPECT_TRUE(tk::has_line(run.listing, " INFO: Yield surface plotted in Yield.mat file"));
}

TEST(YieldLocusFiles, MisesEllipseAndUnitRValue) {
  yl_run run({"MISES, IHLINE, MATYPE = 1\n" + yl_cards});
  const std::string base = "Yield.mat1.VMISES";
  const auto biax = run.data(base + ".biax-locus.txt", 2);
  ASSERT_EQ(biax.size(), 361u);
  for (const auto& p : biax) EXPECT_NEAR(p[0] * p[0] - p[0] * p[1] + p[1] * p[1], 1.0, 1e-11);
  EXPECT_NEAR(biax[45][0], 1.0, 1e-11);  // equibiaxial: (1, 1)
  EXPECT_NEAR(biax[45][1], 1.0, 1e-11);
  const auto shear = run.data(base + ".shear-locus.txt", 2);
  for (const auto& p : shear) EXPECT_NEAR(p[0] * p[0] + 3 * p[1] * p[1], 1.0, 1e-11);
  const auto r = run.data(base + ".S-R-alpha.txt", 3);
  ASSERT_EQ(r.size(), 91u);
  for (const auto& row : r) {
    EXPECT_NEAR(row[1], 1.0, 2e-3) << row[0];
    EXPECT_NEAR(row[2], 1.0, 1e-9) << row[0];
  }
}

TEST(YieldLocusFiles, OnlyTheWrittenFunctionsAndOneSetPerMaterial) {
  yl_run run({"HILL79, IHLINE, MATYPE = 1\nYOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\nUNIAX = 250, HARDS = 1000, RM = 1.5\n",
              "HILL48, IHLINE, MATYPE = 1\n" + yl_cards, "HILL48, IHLINE, MATYPE = 1\n" + yl_cards});
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(run.deck.dir().path())) {
    const std::string n = e.path().filename().string();
    if (n.rfind("Yield.", 0) == 0) names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  const std::vector<std::string> want = {
      "Yield.mat2.HILL48.S-R-alpha.txt", "Yield.mat2.HILL48.biax-locus.txt", "Yield.mat2.HILL48.shear-locus.txt",
      "Yield.mat3.HILL48.S-R-alpha.txt", "Yield.mat3.HILL48.biax-locus.txt", "Yield.mat3.HILL48.shear-locus.txt"};
  EXPECT_EQ(names, want);
  int info = 0;
  for (const auto& l : run.listing) info += l == " INFO: Yield surface plotted in Yield.mat file";
  EXPECT_EQ(info, 3);  // Hill 1979 too, without a file
}
