// Whole runs of a BST strip handed between two problems: the first exports
// the set in the binary form with its material, boundary codes,
// displacements and Gauss-point state; the second, a new problem, imports it
// with its labels shifted by 1000, runs a single time step and exports the
// set again. Read back by a reader of the record layout alone, the second
// file holds the first one's set under the new labels: the same material
// and section, the same fixities, and the displacements and stresses of the
// first run's end (one step of 1e-9 s moves them by far less than the
// tolerance used here).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

constexpr int shift = 1000;

bool has_line(const std::vector<std::string>& lines, const std::string& want) {
  for (const std::string& s : lines)
    if (s == want) return true;
  return false;
}

void expect_near_all(rs::rec& a, rs::rec& b, const std::string& what) {
  ASSERT_EQ(a.left(), b.left()) << what;
  while (a.left() >= 8) {
    const double x = a.r8(), y = b.r8();
    EXPECT_NEAR(y, x, 1e-6 * std::abs(x) + 1e-12) << what;
  }
}

void expect_same_bytes(rs::rec& a, rs::rec& b, const std::string& what) {
  EXPECT_EQ(std::vector<unsigned char>(a.b.begin() + long(a.pos), a.b.end()),
            std::vector<unsigned char>(b.b.begin() + long(b.pos), b.b.end()))
      << what;
  a.pos = a.b.size();
  b.pos = b.b.size();
}

// A record of node labels: the second file's are the first's plus 1000.
void expect_shifted_labels(rs::rec& a, rs::rec& b, int count) {
  for (int n = 0; n < count; ++n) {
    const int la = a.i4();
    EXPECT_EQ(b.i4(), la == 0 ? 0 : la + shift);
  }
}

}  // namespace

TEST(BstImportRun, ANewProblemImportsTheExportedStripUnderShiftedLabels) {
  tk::tmpdir dir;
  const std::string cases = std::string(VOSK_CASES_DIR) + "/bst_import/";
  tk::spit(dir.file("strip.dat"), tk::slurp(cases + "strip.dat"));
  tk::spit(dir.file("sheet.dat"), tk::slurp(cases + "sheet.dat"));
  const tk::run_result a = tk::run_vosk({"strip.dat"}, dir.path().string());
  ASSERT_EQ(a.status, 0) << a.screen;
  const tk::run_result b = tk::run_vosk({"sheet.dat"}, dir.path().string());
  ASSERT_EQ(b.status, 0) << b.screen;

  // The node set of the imported set and the imported connectivities,
  // element 1 on the nodes 1, 2, 5 of the first run.
  const std::vector<std::string> listing = tk::lines_of(dir.file("sheet.rsn"));
  EXPECT_TRUE(has_line(listing, "=============  nodes in set STRIP ============"));
  EXPECT_TRUE(has_line(listing, " Element connectivies of imported BST-SET"));
  EXPECT_TRUE(has_line(listing, "      1  1   1001   1002   1005"));

  rs::cursor fa(dir.file("sheet.bin")), fb(dir.file("again.bin"));
  expect_same_bytes(fa.next(), fb.next(), "set name");
  expect_same_bytes(fa.next(), fb.next(), "flags");
  rs::rec& ha = fa.next();
  rs::rec& hb = fb.next();
  const int numpo = ha.i4();
  ASSERT_EQ(numpo, 6);
  EXPECT_EQ(hb.i4(), numpo);
  expect_same_bytes(ha, hb, "ndime, neulr");
  for (int n = 1; n <= numpo; ++n) {
    rs::rec& na = fa.next();
    rs::rec& nb = fb.next();
    EXPECT_EQ(nb.i4(), na.i4() + shift);
    expect_same_bytes(na, nb, "reference coordinates of node " + std::to_string(n));
    expect_near_all(fa.next(), fb.next(), "displacements of node " + std::to_string(n));
  }

  // One material and one section, taken over with their numbers.
  rs::rec& ca = fa.next();
  EXPECT_EQ(ca.i4(), 1);
  EXPECT_EQ(ca.i4(), 1);
  ca.pos = 0;
  expect_same_bytes(ca, fb.next(), "numbers of materials and sections");
  rs::rec& ma = fa.next();
  ASSERT_EQ(ma.size(), 14u * 4);
  ma.pos = 13 * 4;
  ASSERT_EQ(ma.i4(), 0) << "the material has no curves";
  ma.pos = 0;
  expect_same_bytes(ma, fb.next(), "material");
  expect_same_bytes(fa.next(), fb.next(), "material properties");
  rs::rec& sa = fa.next();
  ASSERT_EQ(sa.size(), 8u * 4);
  int secdef[5];
  sa.pos = 3 * 4;
  for (int& d : secdef) d = sa.i4();
  sa.pos = 0;
  expect_same_bytes(sa, fb.next(), "section");
  rs::rec& pa = fa.next();
  rs::rec& pb = fb.next();
  pa.pos = 2 * 4;
  const int flc = pa.left() >= 4 ? pa.i4() : 0;
  pa.pos = 0;
  expect_same_bytes(pa, pb, "section properties");
  const int more = secdef[3] + (secdef[4] >= 3 && secdef[0] >= 3 && flc > 0 ? 3 : 0);
  for (int k = 0; k < more; ++k) expect_same_bytes(fa.next(), fb.next(), "section record");

  EXPECT_EQ(fb.next().i4(), fa.next().i4());
  expect_shifted_labels(fa.next(), fb.next(), numpo);

  // The element block: the strip's four elements with their state.
  expect_same_bytes(fa.next(), fb.next(), "type code and set name");
  rs::rec& xa = fa.next();
  const int nelem = xa.i4();
  ASSERT_EQ(nelem, 4);
  xa.pos = 0;
  expect_same_bytes(xa, fb.next(), "set header");
  for (int e = 1; e <= nelem; ++e) {
    rs::rec& ea = fa.next();
    rs::rec& eb = fb.next();
    EXPECT_EQ(eb.i4(), ea.i4());  // element label
    EXPECT_EQ(eb.i4(), ea.i4());  // section
    expect_shifted_labels(ea, eb, 6);
    expect_near_all(ea, eb, "element values of element " + std::to_string(e));
    rs::rec& ga = fa.next();
    rs::rec& gb = fb.next();
    EXPECT_EQ(gb.i4(), ga.i4());
    EXPECT_EQ(gb.i4(), ga.i4());
    expect_near_all(ga, gb, "stresses of element " + std::to_string(e));
  }

  // The fixities: the clamped nodes 1 and 4 and the pulled nodes 3 and 6.
  rs::rec& ka = fa.next();
  rs::rec& kb = fb.next();
  EXPECT_EQ(kb.i4(), ka.i4());
  expect_same_bytes(ka, kb, "ndime, neulr");
  expect_shifted_labels(fa.next(), fb.next(), numpo);
  rs::rec& nnar = fa.next();
  EXPECT_EQ(nnar.i4(), 0);
  EXPECT_EQ(fb.next().i4(), 0);
  rs::rec& ba = fa.next();
  const int nbc = ba.i4();
  ASSERT_EQ(nbc, 4);
  ba.pos = 0;
  expect_same_bytes(ba, fb.next(), "number of fixities and codes");
  const int labels[4] = {1, 3, 4, 6};
  for (int k = 0; k < nbc; ++k) {
    rs::rec& ra = fa.next();
    rs::rec& rb = fb.next();
    EXPECT_EQ(ra.i4(), labels[k]);
    EXPECT_EQ(rb.i4(), labels[k] + shift);
    expect_same_bytes(ra, rb, "codes of node " + std::to_string(labels[k]));
  }
  EXPECT_TRUE(fa.done());
  EXPECT_TRUE(fb.done());
}
