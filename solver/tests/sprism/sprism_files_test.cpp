// The files of SPRISM sets where they differ from those of SSOLAG (whose
// tests cover the records both write): the mesh block of kind 4 with
// section positions and the six own nodes, the restart section of a QUAD
// set with its twelve nodes, 48 in-plane derivatives, lface and a pending
// derivative flag read back and dumped again byte for byte, the export
// header and cards, and the import as a new QUAD set under the label rules
// ADD and FROM.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "mainp/esets_db.h"
#include "mainp/gvar_db.h"
#include "matdb/mat_dba.h"
#include "matdb/sec_util.h"
#include "remesh/meshmo_db.h"
#include "solag/solag_fixture.h"
#include "sprism/ele26_db.h"
#include "testkit/cards.h"
#include "testkit/dumps.h"
#include "testkit/materials.h"
#include "testkit/result_files.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele26_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

std::string spf_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Nodes labelled 5, 7, 12, 20, 21, 22 and those spf_labels plus 1000, and 1001
// to 1003 (internal numbers in that ascending order: 1 .. 6, then 1001 ..
// 1003 as 7 .. 9, 1005 .. 1022 as 10 .. 15). Section position 1 (number 3)
// on an elastic material with two post-process groups; position 2 (number
// 4) on another. The set P with QUAD: two elements, spf_labels 4 and 9, on
// nodes (5, 7, 12, 20, 21, 22) and (7, 12, 5, 21, 22, 20), sections 1 and
// 2, extra nodes 1001 .. 1003 and 0, every derivative distinct.
const std::vector<int> spf_labels = {5, 7, 12, 20, 21, 22, 1001, 1002, 1003, 1005, 1007, 1012, 1020, 1021, 1022};

class SprismFiles : public ::testing::Test {
 protected:
  std::unique_ptr<tk::card_deck> deck;
  void SetUp() override { model(); }
  void TearDown() override {
    for (int u : {10, 16, 17, 46, 47, 50, 51}) fio::close(u);
    gvar_db::overw = gvar_db::inter = gvar_db::renum = gvar_db::seque = false;
    gvar_db::lab1 = 0;
    deck.reset();
  }
  void model() {
    deck.reset();
    deck = std::make_unique<tk::card_deck>("");
    std::vector<tk::point3> pts;
    for (std::size_t k = 0; k < spf_labels.size(); ++k) pts.push_back({double(k), 0.5 * double(k % 3), double(k % 2)});
    tk::solag_nodes(spf_labels, pts);
    mat_dba::section& s3 = tk::solag_section(3, 0, &tk::add_elastic1(1, 210000, 0.3));
    s3.iprop(2) = 8;
    sec_util::attach_groups(s3, {{"A", "a"}, {"B", "b"}});
    tk::solag_section(4, 0, &tk::add_elastic1(2, 70000, 0.3)).iprop(2) = 8;
    mat_dba::snn = imat(2, 2);
    for (int k = 1; k <= 2; ++k) mat_dba::snn(1, k) = mat_dba::snn(2, k) = k + 2;
    name_db::input_path = deck->dir().path().string();
    name_db::output = "m";
  }
  static ele26_set& make_set(bool quad) {
    auto s = std::make_unique<ele26_set>();
    s->sname = "P";
    s->ngaus = 2;
    s->nnode = quad ? 12 : 6;
    s->quad = quad;
    s->lface = true;
    s->gauss = true;
    s->small = true;
    s->locax = 1;
    s->angdf = -15.0;
    s->btscal = 0.8;
    for (int j = 1; j <= 2; ++j) {
      s->isg(1, j) = 1;
      s->isg(2, j) = 2;
      s->psg(1, j) = j == 1 ? 1.25 : -0.25;
      s->psg(2, j) = j == 1 ? -0.25 : 1.25;
    }
    const int own[2][6] = {{1, 2, 3, 4, 5, 6}, {2, 3, 1, 5, 6, 4}};
    double x = 0.01;
    for (int k = 0; k < 2; ++k) {
      std::unique_ptr<ele26> e;
      new_ele26e(e);
      size26e(*e, s->nnode);
      e->numel = k == 0 ? 4 : 9;
      e->matno = k + 1;
      for (int i = 1; i <= 6; ++i) e->lnods(i) = own[k][i - 1];
      if (quad)
        for (int i = 7; i <= 9; ++i) e->lnods(i) = i;  // 1001 .. 1003
      e->angle = 5.0 * (k + 1);
      e->alpha = 0.1 * (k + 1);
      e->gauss = true;
      e->cdq_due = k == 1;
      for (std::ptrdiff_t n = 0; n < e->cdq.size(); ++n) e->cdq.data()[n] = x += 0.5;
      for (double* v : {e->dvol.data(), e->cartd.data(), e->nfdas.data(), e->jacin.data()}) v[1] = x += 0.25;
      for (int g = 1; g <= 2; ++g)
        for (int i = 1; i <= 6; ++i) e->stint(i, g) = 10 * g + i + k;
      if (k == 0) {
        e->gausv.allocate(8, 2);
        e->gausv(8, 2) = 0.125;
      }
      add_ele26e(std::move(e), s->head, s->tail);
    }
    s->nelem = 2;
    ele26_set& r = *s;
    add_ele26(std::move(s), head, tail);
    return r;
  }
  std::string open(int unit, const std::string& name) {
    const std::string path = deck->dir().file(name);
    EXPECT_EQ(fio::open(unit, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    return path;
  }
  std::string dump(const std::string& name) {
    const std::string path = open(50, name);
    for (const ele26_set* s = head.get(); s; s = s->next.get()) dump26(*s);
    wrec(50, fio::record().text("ENDSET", 6));
    fio::close(50);
    return path;
  }
  void reopen_import(const std::string& path) {
    fio::close(47);
    ASSERT_EQ(fio::open(47, path, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}),
              0);
    fio::skip_record(47);  // the type record, which the import driver reads
    gvar_db::fimpo = 47;
  }
};

TEST_F(SprismFiles, MeshBlockOfKindFourWithSectionPositions) {
  ele26_set& s = make_set(true);
  const std::string path = open(17, "m.f17");
  const tk::stop_info st = tk::catch_stop([&] { mase26(s); });
  ASSERT_FALSE(st.stopped) << st.message;
  fio::close(17);
  std::vector<rs::rec> r = rs::records(path);
  ASSERT_EQ(r.size(), 1u + 1u + 1u + 2u + 2u + 1u + 2u);
  EXPECT_EQ(r[0].i4(), 4);
  EXPECT_EQ(r[0].i4(), 2);
  EXPECT_EQ(r[0].s(30), "P" + std::string(29, ' '));
  for (int v : {2, 6, 10, 1}) EXPECT_EQ(r[1].i4(), v);
  ASSERT_EQ(r[2].size(), 8u);
  EXPECT_EQ(r[2].i4(), 2);
  EXPECT_EQ(r[2].i4(), 1);  // the first element's section position
  // The element records: label, position, the six own nodes only.
  ASSERT_EQ(r[5].size(), 32u);
  for (int v : {4, 1, 5, 7, 12, 20, 21, 22}) EXPECT_EQ(r[5].i4(), v);
  for (int v : {9, 2, 7, 12, 5, 21, 22, 20}) EXPECT_EQ(r[6].i4(), v);
  for (double v : {-15.0, 0.0, 0.0}) EXPECT_EQ(r[7].r8(), v);
  for (double v : {10.0, 0.0, 0.0}) EXPECT_EQ(r[9].r8(), v);
  EXPECT_TRUE(st.screen.empty()) << st.screen;  // no history, nothing echoed
}

TEST_F(SprismFiles, AQuadSetDumpedReadBackAndDumpedAgain) {
  make_set(true);
  const std::string first = dump("a.rst");
  // S1 to S4; per element E1 (12 nodes, the extents, gauss, cdq_due), E2,
  // the 48 derivatives, the stresses, gausv for the first; the word.
  const std::vector<std::string> r = tk::dump_records(first);
  const std::vector<std::size_t> sizes = {6, 36, 4, 108, 72, 440, 384, 96, 128, 72, 440, 384, 96, 6};
  ASSERT_EQ(r.size(), sizes.size());
  for (std::size_t k = 0; k < sizes.size(); ++k) EXPECT_EQ(r[k].size(), sizes[k]) << "record " << k + 1;
  int e1[18];
  std::memcpy(e1, r[9].data(), sizeof e1);
  EXPECT_EQ(std::vector<int>(e1, e1 + 18),
            (std::vector<int>{9, 2, 2, 3, 1, 5, 6, 4, 7, 8, 9, 0, 0, 0, 0, 0, -1, -1}));

  ele26_db::reset();
  ASSERT_EQ(fio::open(51, first, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}),
            0);
  const tk::stop_info st = tk::catch_stop([] { rest_el(); });
  fio::close(51);
  ASSERT_FALSE(st.stopped) << st.message;
  ASSERT_TRUE(head);
  const ele26_set& b = *head;
  EXPECT_EQ(b.nnode, 12);
  EXPECT_TRUE(b.quad && b.lface && b.gauss);
  EXPECT_EQ(b.head->lnods.size(), 12);
  EXPECT_EQ(b.head->lnods(9), 9);
  EXPECT_EQ(b.head->cdq.size(), 48);
  EXPECT_TRUE(b.tail->cdq_due);
  EXPECT_FALSE(b.tail->gausv.allocated());
  EXPECT_EQ(b.head->gausv(8, 2), 0.125);
  EXPECT_EQ(spf_bytes(dump("b.rst")), spf_bytes(first));

  // An extra node outside the model stops naming the record.
  std::string bad = spf_bytes(first);
  std::size_t p = 0;
  for (int k = 0; k < 4; ++k) {
    int len = 0;
    std::memcpy(&len, bad.data() + p, 4);
    p += std::size_t(len) + 8;
  }
  const int outside = 16;
  std::memcpy(bad.data() + p + 4 + 4 * 8, &outside, 4);  // lnods(7) of the first element
  model();
  std::ofstream(deck->dir().file("bad.rst"), std::ios::binary) << bad;
  ASSERT_EQ(fio::open(51, deck->dir().file("bad.rst"),
                      {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}),
            0);
  const tk::stop_info damaged = tk::catch_stop([] { rest_el(); });
  EXPECT_EQ(damaged.message, "REST26: THE RESTART FILE IS DAMAGED: NODE 16 IN RECORD E1 OF ELEMENT 1 OF THE SPRISM "
                             "SET P IS NOT 0 OR IN 1 TO 15");
}

TEST_F(SprismFiles, ExportOfAQuadSetAndItsImportAsANewSet) {
  ele26_set& s = make_set(true);
  const std::string bin = open(46, "x.bin");
  expo26(s, false, 1);
  fio::close(46);
  std::vector<rs::rec> r = rs::records(bin);
  ASSERT_EQ(r.size(), 2u + 4u + 3u);
  EXPECT_EQ(r[0].i4(), 26);
  ASSERT_EQ(r[1].size(), 32u);
  for (int v : {2, 12, 2}) EXPECT_EQ(r[1].i4(), v);
  EXPECT_EQ(r[1].r8(), -15.0);
  EXPECT_TRUE(r[1].l4());
  EXPECT_TRUE(r[1].l4());
  EXPECT_EQ(r[1].i4(), 1);
  ASSERT_EQ(r[2].size(), 40u);  // the six own nodes
  for (int v : {4, 3, 5, 7, 12, 20, 21, 22}) EXPECT_EQ(r[2].i4(), v);
  EXPECT_EQ(r[2].r8(), 5.0);
  ASSERT_EQ(r[5].size(), 8u * 16u);
  EXPECT_EQ(r[8].i4(), 0);  // the second element has no variables

  fio::open(10, deck->dir().file("x.txt"), {.st = fio::status::replace});
  expo26(s, true, 0);
  fio::close(10);
  const std::vector<std::string> lines = tk::lines_of(deck->dir().file("x.txt"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "  ELS_NAME:P  ELM_TYPE: SPRISM  NELEM:      2");
  EXPECT_EQ(lines[1], "          NREQS = 0 , NGAUS = 2 ANGLE:  -0.1500E+02 \\");
  EXPECT_EQ(lines[2], "          QUAD  SMALL ");
  EXPECT_EQ(lines[4], "      9  4         7     12      5     21     22     20  0.1000E+02");

  // As a new set with ADD 1000: label 5 becomes 1005, and so on.
  gvar_db::inter = true;
  gvar_db::renum = true;
  gvar_db::lab1 = 1000;
  reopen_import(bin);
  int nelms = 0;
  tk::stop_info st = tk::catch_stop([&] { inpd26("IMPORT", 0, "Q", nelms); });
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(nelms, 1);
  ASSERT_TRUE(s.next);
  const ele26_set& q = *s.next;
  EXPECT_EQ(q.nnode, 12);
  EXPECT_TRUE(q.quad);
  EXPECT_FALSE(q.lface);
  EXPECT_FALSE(q.gauss);
  EXPECT_EQ(q.btscal, 1.0);
  EXPECT_EQ(q.nreqs, 0);
  ASSERT_EQ(q.head->lnods.size(), 12);
  EXPECT_EQ(npo_db::label(q.head->lnods(1)), 1005);
  EXPECT_EQ(npo_db::label(q.head->lnods(6)), 1022);
  for (int i = 7; i <= 12; ++i) EXPECT_EQ(q.head->lnods(i), 0);
  EXPECT_EQ(q.head->cdq.size(), 48);
  EXPECT_EQ(q.head->alpha, 0.1);
  EXPECT_EQ(q.head->gausv(8, 2), 0.125);
  EXPECT_EQ(q.head->stint(1, 1), 0.0);

  // FROM 1000 with the node list (12, 7, 5): label 5 at position 3 becomes
  // 1003, 7 1002, 12 1001; spf_labels not in the list stay.
  gvar_db::seque = true;
  meshmo_db::nodset = ivec(3);
  meshmo_db::nodset(1) = 12;
  meshmo_db::nodset(2) = 7;
  meshmo_db::nodset(3) = 5;
  meshmo_db::numpo = 3;
  reopen_import(bin);
  st = tk::catch_stop([&] { inpd26("IMPORT", 0, "R", nelms); });
  ASSERT_FALSE(st.stopped) << st.message;
  const ele26& f = *s.next->next->head;
  std::vector<int> got;
  for (int i = 1; i <= 6; ++i) got.push_back(npo_db::label(f.lnods(i)));
  EXPECT_EQ(got, (std::vector<int>{1003, 1002, 1001, 20, 21, 22}));
}

}  // namespace
