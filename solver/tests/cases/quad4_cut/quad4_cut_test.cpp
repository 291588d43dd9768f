// Whole runs of a trimming strategy on a strip of three QUAD4 elements of
// 2 x 0.5 (nodes 1-4 on y = 0 at x = 0, 2, 4, 6, nodes 5-8 above them),
// cut along vertical lines x = c through the nodes 101 and 102, the part on
// the right removed: the mesh of the cutting stage is read back from its
// mesh file (positions are 4-byte reals).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// The strip with the cutting line's nodes at (x1, y1) and (x2, y2).
std::string qc_data(const std::string& p1, const std::string& p2) {
  std::string d = tk::slurp(std::string(VOSK_CASES_DIR) + "/quad4_cut/strip.dat");
  d.replace(d.find("101 2.3 -1.0"), 12, "101 " + p1);
  d.replace(d.find("102 2.3 2.0"), 11, "102 " + p2);
  return d;
}

// The QUAD4 block of the mesh file: the layout record, then one record per
// element (section, four labels).
void qc_block(rs::cursor& c, rs::set_block& b) {
  b.body.push_back(c.next());
  for (int k = 0; k < b.nelem; ++k) b.body.push_back(c.next());
}

struct qc_mesh {
  std::vector<std::vector<int>> elements;  // the four labels of each element
  std::vector<float> x, y;                 // positions of nodes 1..8
};

qc_mesh qc_read(const std::string& path) {
  const rs::f17 m = rs::read_f17(path, false, &qc_block);
  qc_mesh out;
  EXPECT_EQ(m.sets.size(), 1u);
  if (m.sets.empty()) return out;
  const rs::set_block& b = m.sets[0];
  for (std::size_t k = 1; k < b.body.size(); ++k) {
    rs::rec r = b.body[k];
    r.i4();
    std::vector<int> e;
    for (int n = 0; n < 4; ++n) e.push_back(r.i4());
    out.elements.push_back(e);
  }
  for (int label = 1; label <= 8; ++label) {
    const auto it = std::find(m.labels.begin(), m.labels.end(), label);
    EXPECT_NE(it, m.labels.end()) << label;
    if (it == m.labels.end()) continue;
    const std::size_t k = std::size_t(it - m.labels.begin());
    out.x.push_back(m.coord[k][0]);
    out.y.push_back(m.coord[k][1]);
  }
  return out;
}

}  // namespace

// Far right of the strip nothing goes; far left everything. At x = 2.3 the
// line passes nearer the kept nodes 2 and 6 of the crossed element (0.3)
// than its kept side is long (0.5): the element goes and nodes 2 and 6 move
// forward onto the line. At x = 3 (distance 1) and at x = 2.5 (0.5, the
// tie) it stays and nodes 3 and 7 are pulled back onto the line.
TEST(Quad4CutRun, VerticalLinesAcrossTheStrip) {
  struct run_case {
    double c;
    int kept;
    std::vector<int> moved;
  };
  const std::vector<run_case> cases = {
      {7.0, 3, {}}, {-1.0, 0, {}}, {2.3, 1, {2, 6}}, {3.0, 2, {3, 7}}, {2.5, 2, {3, 7}},
  };
  const std::vector<std::vector<int>> strip = {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}};
  for (const run_case& k : cases) {
    tk::tmpdir dir;
    const std::string c = std::to_string(k.c);
    tk::spit(dir.file("strip.dat"), qc_data(c + " -1.0", c + " 2.0"));
    const tk::run_result r = tk::run_vosk({"strip.dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << k.c << r.screen << tk::slurp(dir.file("strip.rep"));
    const qc_mesh m = qc_read(dir.file("strip.@2.f17"));
    EXPECT_EQ(m.elements, std::vector<std::vector<int>>(strip.begin(), strip.begin() + k.kept)) << k.c;
    ASSERT_EQ(m.x.size(), 8u);
    for (int n = 1; n <= 8; ++n) {
      const bool moved = std::find(k.moved.begin(), k.moved.end(), n) != k.moved.end();
      const double x0 = 2.0 * ((n - 1) % 4), y0 = n <= 4 ? 0.0 : 0.5;
      EXPECT_FLOAT_EQ(m.x[std::size_t(n - 1)], float(moved ? k.c : x0)) << k.c << " " << n;
      EXPECT_FLOAT_EQ(m.y[std::size_t(n - 1)], float(y0)) << k.c << " " << n;
    }
  }
}

// An element with three nodes on one side of the line, and a line that ends
// inside the strip, stop the run with their messages.
TEST(Quad4CutRun, BadLinesStopTheRun) {
  struct stop_case {
    std::string p1, p2, message;
  };
  const std::vector<stop_case> cases = {
      {"0.0 -1.75", "4.0 2.25", "Cutt03: move cutting line"},
      {"3.0 -1.0", "3.0 0.25", "Cutt03: error in intersection calculation"},
  };
  for (const stop_case& k : cases) {
    tk::tmpdir dir;
    tk::spit(dir.file("strip.dat"), qc_data(k.p1, k.p2));
    const tk::run_result r = tk::run_vosk({"strip.dat", "CPU=1"}, dir.path().string());
    EXPECT_EQ(r.status, 1) << k.message;
    EXPECT_NE(tk::slurp(dir.file("strip.rep")).find(k.message), std::string::npos) << k.message;
  }
}
