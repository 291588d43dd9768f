// The restart section of BEAM2 sets: the records a set writes (their sizes
// from the layout), read back and written again byte for byte, with the
// branch weights, the geometry flags and the side data restored so that the
// next force pass gives what the set before the dump gives; damaged counts,
// positions and nodes stop the restart with a message naming the value.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "beam2_model.h"
#include "input/fio.h"
#include "input/runend.h"
#include "testkit/result_files.h"

using namespace vosk;
using namespace vosk::ele11_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

std::string bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct Beam2Restart : tk::beam2_model {
  std::string dump(const std::string& name) {
    const std::string path = deck->dir().file(name);
    EXPECT_EQ(fio::open(50, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    task(etask::DUMPIN);
    fio::close(50);
    return path;
  }
  // The set read back from a dump as the element-section reader does (S1
  // to S3 taken first).
  tk::stop_info restore(const std::string& path) {
    ele11_db::reset();
    EXPECT_EQ(fio::open(51, path, {.f = fio::form::unformatted, .st = fio::status::old}), 0);
    for (int j = 0; j < 3; ++j) rrec(51, "TEST");
    int nelms = 0;
    const tk::stop_info st = tk::catch_stop([&] { inpd11("RESTAR", 0, "BEAM", nelms); });
    fio::close(51);
    return st;
  }
  // A few steps of a motion that bends the set beyond yield.
  void steps(double amount) {
    for (int s = 1; s <= 3; ++s) {
      for (int n = 1; n <= ctrl_db::npoin; ++n) {
        npo_db::coora(1, n) = npo_db::coord(1, n) * (1.0 + 0.01 * s * amount);
        npo_db::coora(2, n) = npo_db::coord(2, n) + 0.02 * s * amount * npo_db::coord(1, n) * npo_db::coord(1, n);
      }
      forces();
    }
  }
};

struct restart_case {
  const char* what;
  std::vector<std::array<double, 2>> nodes;
  std::string cards;
  int ntype;
  std::vector<std::pair<int, int>> iffix;
  std::vector<std::size_t> sizes;  // of the records of the dump
};

}  // namespace

TEST_F(Beam2Restart, ASetReadBackWritesTheSameRecordsAndGoesOnAlike) {
  // E1 holds 8 integers, 14 reals of geometry, the stint column and a
  // logical: 172 bytes with one point in plane stress (3 values), 228 with
  // two in axisymmetry (10). E3 of the plastic section 4 (five layers):
  // 2 x 5 x 1 and 3 x 5 x 2 reals; E2 four reals; E4 two; B2 of a node of
  // three branches four integers and six reals.
  const std::vector<restart_case> cases = {
      {"a plastic T, one point, plane stress, a clamped end",
       {{0.0, 0.0}, {1.0, 0.0}, {-1.0, 0.0}, {0.0, 1.0}, {2.0, 0.0}},
       "NGAUS = 1, NREQS = 1\n1 4 1 2\n2 1 3 1\n3 4 1 4\n4 4 2 5\nENDELE\nGAUSS_POINTS\n4\n",
       1,
       {{5, 1}},
       {6, 36, 4, 32, 40, 172, 80, 16, 172, 172, 80, 172, 80, 4, 12, 64}},
      {"an axisymmetric line of two points",
       {{1.0, 0.0}, {2.0, 0.0}, {3.0, 0.5}},
       "NREQS = 0\n1 1 1 2\n2 4 2 3\nENDELE\n",
       3,
       {},
       {6, 36, 4, 32, 40, 228, 32, 16, 228, 32, 240}},
  };
  for (const restart_case& c : cases) {
    SCOPED_TRACE(c.what);
    build(c.nodes, c.cards, c.ntype, c.iffix);
    element(1).cur.allocate(2);  // the bending measures kept for output
    steps(1.0);
    const std::string first = dump("a.dmp");
    std::vector<std::size_t> sizes;
    for (const rs::rec& r : rs::records(first)) sizes.push_back(r.size());
    EXPECT_EQ(sizes, c.sizes);
    // The set before the dump takes one more step.
    steps(1.5);
    const std::vector<double> resid(npo_db::resid.begin(), npo_db::resid.end());
    const std::vector<double> stint(set().stint.begin(), set().stint.end());

    ASSERT_FALSE(restore(first).stopped);
    ASSERT_NE(ele11_db::head, nullptr);
    EXPECT_TRUE(set().lside);
    EXPECT_TRUE(set().gauss);
    EXPECT_EQ(int(set().nptr.size()), set().nbn + 1);
    for (const nodei* b = set().nhead.get(); b; b = b->next.get()) {
      double sum = 0.0;
      for (double f : b->fc) sum += f;
      EXPECT_NEAR(sum, 1.0, 1e-15);
      for (double v : b->bb) EXPECT_EQ(v, 0.0);
    }
    EXPECT_EQ(bytes(dump("b.dmp")), bytes(first));
    steps(1.5);
    EXPECT_EQ(std::vector<double>(npo_db::resid.begin(), npo_db::resid.end()), resid);
    EXPECT_EQ(std::vector<double>(set().stint.begin(), set().stint.end()), stint);
    ele11_db::reset();
  }
}

TEST_F(Beam2Restart, DamagedValuesStopTheRestartNamingThem) {
  const auto model = [this] {
    ele11_db::reset();
    build({{0.0, 0.0}, {1.0, 0.0}, {-1.0, 0.0}, {0.0, 1.0}, {2.0, 0.0}},
          "NGAUS = 1\n1 4 1 2\n2 1 3 1\n3 4 1 4\n4 4 2 5\nENDELE\n");
  };
  model();
  const std::string good = bytes(dump("a.dmp"));
  // Offsets: S4's payload starts at 74 (S1 to S3 take 70 bytes), S5 at 114,
  // the first E1 at 162; B1 and B2 of the branching node close the file.
  struct damage {
    std::size_t at;
    std::int32_t value;
    const char* says;
  };
  const std::size_t b1 = good.size() - (64 + 8) - (12 + 8) + 4;
  const std::vector<damage> rows = {
      {74, 1000000, "ELEMENT COUNT 1000000 IN RECORD S4"},
      {78, 4, "RESULTANTS A POINT 4 IN RECORD S4"},
      {82, 3, "INTEGRATION POINTS 3 IN RECORD S4"},
      {86, 6, "BRANCHING NODES 6 IN RECORD S4"},
      {94, 17, "HISTORY UNIT 17 IN RECORD S4"},
      {166, 0, "SECTION POSITION 0 IN RECORD E1 OF ELEMENT 1"},
      {174, 6, "NODE 6 IN RECORD E1 OF ELEMENT 1"},
      {170, -2, "NEIGHBOUR NODE -2 IN RECORD E1 OF ELEMENT 1"},
      {190, 5, "SIDE STATE 5 IN RECORD E1 OF ELEMENT 1"},
      {b1, 2, "ELEMENT COUNT 2 IN RECORD B1 OF BRANCHING NODE 1"},
      {b1 + 12 + 8, 0, "NODE 0 IN RECORD B2 OF BRANCHING NODE 1"},
  };
  for (const damage& d : rows) {
    SCOPED_TRACE(d.says);
    model();  // a fresh run log for each stop
    std::string b = good;
    std::memcpy(b.data() + d.at, &d.value, 4);
    const std::string path = deck->dir().file("bad.dmp");
    {
      std::ofstream f(path, std::ios::binary);
      f << b;
    }
    const tk::stop_info st = restore(path);
    EXPECT_TRUE(st.stopped);
    EXPECT_NE(st.message.find("THE RESTART FILE IS DAMAGED: " + std::string(d.says)), std::string::npos) << st.message;
  }
}
