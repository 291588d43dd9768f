// Results of BEAM2 sets on hand-set element state, read back with the test
// reader of result files: the mesh records and the history header, the
// history records (the block of the requested point, found by its label
// whatever its position), the result records (with two points the blocks
// interpolated to the point) and the listing table (by list position), for
// a plane-stress set of one point and an axisymmetric set of two.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "beam2_model.h"
#include "input/fio.h"
#include "input/name_db.h"
#include "testkit/result_files.h"

using namespace vosk;
using namespace vosk::ele11_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

struct Beam2Results : tk::beam2_model {
  std::string mesh, results, history;

  // WRTPOS, then OUTDYN at 0.5 (history only) and at 0.75 (both) with the
  // listing on; the files are closed and their paths kept.
  void write_outputs() {
    name_db::input_path = deck->dir().path().string();
    name_db::output = "m";
    mesh = open(17, "m.f17");
    task(etask::WRTPOS);
    fio::close(17);
    results = open(16, "m.f16");
    outp_db::iwrit = 1;
    for (const auto& [t, both] : {std::pair{0.5, false}, std::pair{0.75, true}}) {
      bool f1 = true, f2 = both;
      double tt = t;
      elem11(etask::OUTDYN, esets_db::nelms, "", nullptr, &tt, &istop, nullptr, &f1, &f2, nullptr);
    }
    outp_db::iwrit = 0;
    fio::close(16);
    history = set().narch >= 21 ? fio::name_of(set().narch) : "";
    if (set().narch >= 21) fio::close(set().narch);
  }
  std::string open(int unit, const std::string& name) {
    const std::string path = deck->dir().file(name);
    EXPECT_EQ(fio::open(unit, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    return path;
  }
  // The set block of the mesh file through the test reader.
  rs::beam2_mesh mesh_block(int& type, int& nelem, std::string& name) {
    rs::cursor c(mesh);
    rs::rec& m1 = c.next();
    rs::set_block b;
    b.type = type = m1.i4();
    b.nelem = nelem = m1.i4();
    name = m1.s(30);
    c.end_of(m1);
    rs::beam2_set(c, b);
    EXPECT_TRUE(c.done());
    return rs::beam2_of(b);
  }
  static std::vector<double> reals(rs::rec r) {
    std::vector<double> v;
    while (r.left() >= 8) v.push_back(r.r8());
    return v;
  }
  // The listing lines from the table title on.
  std::vector<std::string> table() {
    const std::vector<std::string> l = deck->listing();
    std::size_t k = 0;
    while (k < l.size() && l[k] != "     STRESSES FOR BEAM/SHELL 2-D ELEMENTS") ++k;
    return {l.begin() + std::ptrdiff_t(k), l.end()};
  }
};

const std::string beam_name = "BEAM" + std::string(26, ' ');

}  // namespace

TEST_F(Beam2Results, APlaneStressSetOfOnePointWritesSixValuesAPoint) {
  // Element 6 (position 2) on the plastic section 4, the others elastic;
  // code 6 of a one-point set is element 6.
  build({{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}, {3.0, 0.0}},
        "NGAUS = 1, NREQS = 1\n5 1 1 2\n6 4 2 3\n7 1 3 4\nENDELE\nGAUSS_POINTS\n6\n");
  for (int k = 1; k <= 3; ++k) {
    for (int i = 1; i <= 3; ++i) set().stint(i, k) = 10.0 * k + i;
    element(k).lambd[1] = 1.0 - 0.01 * k;
  }
  rarr3& v = element(2).gausv;
  ASSERT_TRUE(v.allocated());
  v.fill(0.5);  // plastic strains: not reported
  v(2, 1, 1) = 0.01;
  v(2, 5, 1) = 0.03;
  write_outputs();

  int type = 0, nelem = 0;
  std::string name;
  const rs::beam2_mesh m = mesh_block(type, nelem, name);
  EXPECT_EQ(type, 11);
  EXPECT_EQ(nelem, 3);
  EXPECT_EQ(name, beam_name);
  EXPECT_EQ((std::vector<int>{m.nnode, m.nvals, m.ngaus, m.ntype}), (std::vector<int>{2, 6, 1, 1}));
  EXPECT_EQ(m.elements, (std::vector<std::vector<int>>{{1, 1, 2}, {4, 2, 3}, {1, 3, 4}}));

  const rs::solag_history h = rs::read_beam2_history(history);
  EXPECT_EQ(h.nreqs, 1);
  EXPECT_EQ(h.nvals, 6);
  EXPECT_EQ(h.requests, std::vector<int>{6});
  EXPECT_EQ(h.code, 11);
  EXPECT_EQ(h.owner, beam_name);
  EXPECT_EQ(h.names, (std::vector<std::string>{"N_1  ", "M_1  ", "Q_1  ", "EP_B ", "EP_T ", "Lambd"}));
  EXPECT_EQ(h.times, (std::vector<double>{0.5, 0.75}));
  for (const auto& out : h.points)
    EXPECT_EQ(out, (std::vector<std::vector<double>>{{21, 22, 23, 0.01, 0.03, 1.0 - 0.02}}));

  const std::vector<rs::rec> r = rs::records(results);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(reals(r[0]), (std::vector<double>{11, 12, 13, 0, 0, 1.0 - 0.01}));
  EXPECT_EQ(reals(r[1]), (std::vector<double>{21, 22, 23, 0.01, 0.03, 1.0 - 0.02}));
  EXPECT_EQ(reals(r[2]), (std::vector<double>{31, 32, 33, 0, 0, 1.0 - 0.03}));

  const std::vector<std::string> l = table();
  ASSERT_GE(l.size(), 7u);
  EXPECT_EQ(l[1], "");
  EXPECT_EQ(l[2], "");
  EXPECT_EQ(l[3], " Element No.      N           M          Q         EPS-1       EPS-N      h/h0");
  EXPECT_EQ(l[5], "         2    0.2100E+02  0.2200E+02  0.2300E+02  0.1000E-01  0.3000E-01  0.9800E+00");
}

TEST_F(Beam2Results, AnAxisymmetricSetOfTwoPointsInterpolatesItsResultRecordsOnly) {
  // Labels 2, 3, 1 in list order; code 5 is point 1 of element 3 (position
  // 2, plastic), code 2 point 2 of element 1 (position 3).
  build({{1.0, 0.0}, {2.0, 0.0}, {3.0, 0.0}, {4.0, 0.0}},
        "NREQS = 2\n2 1 1 2\n3 4 2 3\n1 1 3 4\nENDELE\nGAUSS_POINTS\n5 2\n", 3);
  for (int k = 1; k <= 3; ++k) {
    for (int i = 1; i <= 10; ++i) set().stint(i, k) = 100.0 * k + i;
    element(k).lambd[1] = 1.0 - 0.01 * k;
  }
  rarr3& v = element(2).gausv;
  ASSERT_EQ(v.size(1), 3);
  v.fill(0.5);
  for (int g = 1; g <= 2; ++g) {
    v(3, 1, g) = 0.01 * g;
    v(3, 5, g) = 0.03 * g;
  }
  write_outputs();

  int type = 0, nelem = 0;
  std::string name;
  const rs::beam2_mesh m = mesh_block(type, nelem, name);
  EXPECT_EQ((std::vector<int>{m.nnode, m.nvals, m.ngaus, m.ntype}), (std::vector<int>{2, 8, 2, 3}));

  const rs::solag_history h = rs::read_beam2_history(history);
  EXPECT_EQ(h.requests, (std::vector<int>{5, 2}));
  EXPECT_EQ(h.names,
            (std::vector<std::string>{"N_1  ", "N_2  ", "M_1  ", "M_2  ", "Q_1  ", "EP_B ", "EP_T ", "Lambd"}));
  ASSERT_EQ(h.points.size(), 2u);
  EXPECT_EQ(h.points[1], (std::vector<std::vector<double>>{{201, 202, 203, 204, 205, 0.01, 0.03, 0.98},
                                                            {306, 307, 308, 309, 310, 0, 0, 0.97}}));

  // (1 -+ 1/sqrt 3)/2 to nine digits.
  const double a = 0.788675134, b = 0.211324866;
  const std::vector<rs::rec> r = rs::records(results);
  ASSERT_EQ(r.size(), 6u);
  for (int k = 1; k <= 3; ++k)
    for (int g = 1; g <= 2; ++g) {
      const std::vector<double> got = reals(r[std::size_t(2 * (k - 1) + g - 1)]);
      ASSERT_EQ(got.size(), 8u);
      const double s1 = g == 1 ? a : b, s2 = g == 1 ? b : a;
      for (int i = 1; i <= 5; ++i)
        EXPECT_DOUBLE_EQ(got[std::size_t(i - 1)], s1 * (100.0 * k + i) + s2 * (100.0 * k + 5 + i)) << k << g << i;
      EXPECT_EQ(got[5], k == 2 ? 0.01 * g : 0.0);
      EXPECT_EQ(got[6], k == 2 ? 0.03 * g : 0.0);
      EXPECT_EQ(got[7], 1.0 - 0.01 * k);
    }

  // The listing: the block of the point itself, eight values on one line.
  const std::vector<std::string> l = table();
  ASSERT_GE(l.size(), 10u);
  EXPECT_EQ(l[3],
            " Element No.      N1          N2          M1          M2          Q         EPS-1       EPS-2      h/h0");
  EXPECT_EQ(l[7], "         2    0.2060E+03  0.2070E+03  0.2080E+03  0.2090E+03  0.2100E+03  0.2000E-01  0.6000E-01"
                  "  0.9800E+00");
}
