// The records of TR2D and TTR2D sets: the mesh block and the history
// header (labels and section numbers, type 20 for both twins in the mesh
// and the twin's own in the header), the history and result records with
// EPST and the equivalent stress by hand (1 for uniaxial 1, sqrt 3 for
// shear 1), the listing; the restart block by its record lengths, read
// back and dumped again to the same bytes, and damaged records stopping
// the read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "quad4/quad4_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/result_files.h"
#include "testkit/testkit.h"
#include "tr2d/ele20_db.h"
#include "tr2d/elem20.h"
#include "ttr2d/ele19_db.h"
#include "ttr2d/elem19.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

std::string op_text(rs::rec& r, int n) {
  std::string t = r.s(n);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

std::vector<double> op_reals(rs::rec& r) {
  std::vector<double> v;
  while (r.left() >= 8) v.push_back(r.r8());
  return v;
}

std::string op_open(const tk::card_deck& deck, int unit, const std::string& name) {
  const std::string path = deck.dir().file(name);
  EXPECT_EQ(fio::open(unit, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
  return path;
}

}  // namespace

// Nodes labelled 10, 20, 30, 40 of the unit square; section number 7 at
// position 1; a set PLATE of the elements 11 (10 20 30, uniaxial stress 1,
// seven internal variables 0.1 .. 0.7) and 12 (10 30 40, shear stress 1, no
// variables), the requests 12 and 11: TR2D in plane strain, TTR2D in
// axisymmetry.
TEST(Tr2dResults, MeshBlockHistoryAndResultRecords) {
  struct c {
    bool thermal;
    int ntype;
  };
  for (const c& k : {c{false, 2}, c{true, 3}}) {
    SCOPED_TRACE(k.thermal ? "TTR2D" : "TR2D");
    tk::card_deck deck("");
    name_db::input_path = deck.dir().path().string();
    name_db::output = "m";
    const std::string f17 = op_open(deck, 17, "m.f17"), f16 = op_open(deck, 16, "m.f16");
    tk::quad4_nodes({10, 20, 30, 40}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, k.ntype);
    tk::quad4_section(7, 100.0, 0.3, 1.0);
    auto fill = [](auto& s) {
      s.sname = "PLATE";
      const int nodes[2][3] = {{1, 2, 3}, {1, 3, 4}};
      s.elems.resize(2);
      for (int j = 0; j < 2; ++j) {
        s.elems[std::size_t(j)].numel = 11 + j;
        s.elems[std::size_t(j)].matno = 1;
        for (int v = 0; v < 3; ++v) s.elems[std::size_t(j)].lnods[std::size_t(v)] = nodes[j][v];
      }
      s.elems[0].gausv.allocate(7);
      for (int j = 1; j <= 7; ++j) s.elems[0].gausv(j) = 0.1 * j;
      s.elems[0].stint = {1.0, 0.0, 0.0, 0.0};  // uniaxial
      s.elems[1].stint = {0.0, 0.0, 1.0, 0.0};  // shear
      s.elems[1].angle = 30.0;
      s.angdf = 15.0;
      s.nelem = 2;
      s.nreqs = 2;
      s.ngrqs = ivec(2);
      s.ngrqs(1) = 12;
      s.ngrqs(2) = 11;
    };
    ele20_db::ele20_set s20;
    ele19_db::ele19_set s19;
    int narch = 0;
    if (k.thermal) {
      fill(s19);
      ele19_db::mase19(k.ntype, s19, narch);
      s19.narch = narch;
      ele19_db::outd19(true, false, 0, s19, 0.5);
      ele19_db::outd19(false, true, 1, s19, 0.75);
    } else {
      fill(s20);
      ele20_db::mase20(k.ntype, s20, narch);
      s20.narch = narch;
      ele20_db::outd20(true, false, 0, s20, 0.5);
      ele20_db::outd20(false, true, 1, s20, 0.75);
    }
    fio::close(17);
    fio::close(16);
    EXPECT_EQ(narch, 21);
    fio::close(narch);

    std::vector<rs::rec> m = rs::records(f17);
    ASSERT_EQ(m.size(), 6u);  // M1, M2, two connectivities, two angles
    EXPECT_EQ(m[0].i4(), 20);
    EXPECT_EQ(m[0].i4(), 2);
    EXPECT_EQ(op_text(m[0], 30), "PLATE");
    ASSERT_EQ(m[1].size(), 16u);
    for (int v : {k.ntype, 1, 3, 6}) EXPECT_EQ(m[1].i4(), v);
    const int conn[2][4] = {{7, 10, 20, 30}, {7, 10, 30, 40}};
    for (int j = 0; j < 2; ++j) {
      ASSERT_EQ(m[std::size_t(2 + j)].size(), 16u);
      for (int v : conn[j]) EXPECT_EQ(m[std::size_t(2 + j)].i4(), v);
    }
    EXPECT_EQ(m[4].r8(), 15.0);
    EXPECT_EQ(m[5].r8(), 45.0);

    std::vector<rs::rec> h = rs::records(deck.dir().file("m.p21"));
    ASSERT_EQ(h.size(), 5u);  // H1, H2, the time and two requests
    ASSERT_EQ(h[0].size(), 16u);
    for (int v : {2, 7, 12, 11}) EXPECT_EQ(h[0].i4(), v);
    ASSERT_EQ(h[1].size(), 69u);
    EXPECT_EQ(h[1].i4(), k.thermal ? 19 : 20);
    EXPECT_EQ(op_text(h[1], 30), "PLATE");
    std::string names;
    for (int j = 0; j < 7; ++j) names += h[1].s(5) + "|";
    EXPECT_EQ(names, k.ntype == 3 ? "S_rr |S_zz |S_rz |S_tt |Eps  |Eqs  |S_y  |"
                                  : "S_xx |S_yy |S_xy |S_zz |Eps  |Eqs  |S_y  |");
    EXPECT_EQ(op_reals(h[2]), std::vector<double>{0.5});
    EXPECT_EQ(op_reals(h[3]), (std::vector<double>{0, 0, 1, 0, 0, 0, 0}));  // element 12 first
    EXPECT_EQ(op_reals(h[4]), (std::vector<double>{1, 0, 0, 0, 0, 0, 0}));

    // the result records: b2 only; EPST the seventh variable (TTR2D the
    // sixth), 0 without variables; VMS 1 and sqrt 3
    std::vector<rs::rec> r = rs::records(f16);
    ASSERT_EQ(r.size(), 2u);
    const std::vector<double> r1 = op_reals(r[0]), r2 = op_reals(r[1]);
    ASSERT_EQ(r1.size(), 6u);
    ASSERT_EQ(r2.size(), 6u);
    EXPECT_NEAR(r1[4], k.thermal ? 0.6 : 0.7, 1e-15);
    EXPECT_NEAR(r1[5], 1.0, 1e-15);
    EXPECT_EQ(r2[4], 0.0);
    EXPECT_NEAR(r2[5], std::sqrt(3.0), 1e-15);

    const std::vector<std::string> l = deck.listing();
    const int t = tk::line_at(l, "     STRESSES FOR 2-D TRIANGULAR  ELEMENTS");
    ASSERT_GE(t, 0);
    ASSERT_GE(l.size(), std::size_t(t) + 5);
    EXPECT_EQ(l[std::size_t(t) + 1], "");
    EXPECT_EQ(l[std::size_t(t) + 2], "   ELEM   S-XX         S-YY         S-XY         S-ZZ         EPST         VMS");
    EXPECT_EQ(l[std::size_t(t) + 4], "     12  0.0000E+00  0.0000E+00  0.1000E+01  0.0000E+00  0.0000E+00  0.1732E+01");
  }
}

// A set with no requests writes only its mesh block and opens no history
// file; a request that names no element of the set stops at WRTPOS.
TEST(Tr2dResults, RequestsThatNameNoElementStop) {
  tk::card_deck deck("");
  name_db::input_path = deck.dir().path().string();
  name_db::output = "m";
  op_open(deck, 17, "m.f17");
  tk::quad4_nodes({10, 20, 30}, {{0, 0}, {1, 0}, {1, 1}});
  tk::quad4_section(7, 100.0, 0.3, 1.0);
  ele20_db::ele20_set s;
  s.sname = "PLATE";
  s.elems.resize(1);
  s.elems[0].numel = 5;
  s.elems[0].matno = 1;
  s.elems[0].lnods = {1, 2, 3, 0, 0, 0};
  s.nelem = 1;
  int narch = 0;
  ele20_db::mase20(2, s, narch);
  EXPECT_EQ(narch, 0);
  EXPECT_FALSE(std::filesystem::exists(deck.dir().file("m.p21")));
  s.nreqs = 1;
  s.ngrqs = ivec(1);
  s.ngrqs(1) = 99;
  const tk::stop_info st = tk::catch_stop([&] { ele20_db::mase20(2, s, narch); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "MASE20: HISTORY REQUEST 99 NAMES NO ELEMENT OF SET PLATE");
  fio::close(17);
}
