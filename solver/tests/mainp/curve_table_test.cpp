// The packed curve table: packing, lookup by name, deletion, the activity
// test of a tool curve, and the restart records.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "input/fio.h"
#include "mainp/curv_db.h"
#include "restart_section.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

void add(const std::string& name, std::vector<double> v) {
  auto c = std::make_unique<curv_db::curpar>();
  c->name = name;
  c->dim = int(v.size());
  c->vec.allocate(c->dim);
  for (int i = 1; i <= c->dim; ++i) c->vec(i) = v[i - 1];
  curv_db::add_cur(std::move(c), curv_db::headcp, curv_db::tailcp);
  ++curv_db::nlcur;
}

std::vector<std::string> names() {
  std::vector<std::string> v;
  for (const curv_db::curpar* p = curv_db::headcp.get(); p; p = p->next.get()) v.push_back(p->name);
  return v;
}

// Three curves of dims 5, 9 (points (0, 0) and (1, 2)) and 7.
void three_curves() {
  add("ONE", {1, -1, 0, 1e9, 1});
  add("PTS", {3, -1, 0, 1, 1, 0, 0, 1, 2});
  add("SIN", {11, 1, 0, 1e9, 0, 1, 4});
}

}  // namespace

TEST(CurveTable, Packing) {
  tk::card_deck deck("");
  three_curves();
  curv_db::gen_curpa();
  EXPECT_EQ(curv_db::nlcur, 3);
  EXPECT_EQ(curv_db::numpac, 24);
  ASSERT_EQ(curv_db::curpa.size(), 24);
  EXPECT_EQ(curv_db::curpa(1), 4);
  EXPECT_EQ(curv_db::curpa(2), 9);
  EXPECT_EQ(curv_db::curpa(3), 18);
  EXPECT_EQ(curv_db::curpa(4), 1);    // type of the first curve
  EXPECT_EQ(curv_db::curpa(9), 3);    // type of the second
  EXPECT_EQ(curv_db::curpa(13), 14);  // its first sample time is curpa(14)
  EXPECT_EQ(curv_db::curpa(14), 0);
  EXPECT_EQ(curv_db::curpa(17), 2);
  EXPECT_EQ(curv_db::curpa(18), 11);
  EXPECT_EQ(curv_db::curpa(24), 4);
  EXPECT_EQ(curv_db::curnam(2), "PTS");
  // The list itself keeps the value as read.
  EXPECT_EQ(curv_db::headcp->next->vec(5), 1);
}

TEST(CurveTable, LookupAndDeletion) {
  tk::card_deck deck("");
  three_curves();
  curv_db::gen_curpa();
  EXPECT_EQ(curv_db::getcun("SIN   "), 3);
  EXPECT_EQ(curv_db::getcun("ONE"), 1);

  int k = 0;
  curv_db::curpar* aux = nullptr;
  curv_db::find_curv("PTS", k, aux, 3);
  EXPECT_EQ(k, 2);
  EXPECT_EQ(aux, curv_db::headcp->next.get());

  curv_db::curpar* p = nullptr;
  curv_db::curv_pointer(3, p);
  EXPECT_EQ(p, curv_db::tailcp);
  curv_db::curv_pointer(4, p);
  EXPECT_EQ(p, nullptr);
  curv_db::curv_pointer(0, p);
  EXPECT_EQ(p, nullptr);

  curv_db::del_cur("NONE");
  EXPECT_NE(deck.run_log().find(" curve NONE does not exists "), std::string::npos);
  EXPECT_EQ(names(), (std::vector<std::string>{"ONE", "PTS", "SIN"}));
  curv_db::del_cur("SIN");  // the tail goes back
  EXPECT_EQ(curv_db::tailcp->name, "PTS");
  curv_db::del_cur("ONE");
  EXPECT_EQ(names(), (std::vector<std::string>{"PTS"}));
  EXPECT_EQ(curv_db::nlcur, 3);  // recounted by the next packing
  // The packed table is that of the last packing until it is rebuilt.
  EXPECT_EQ(curv_db::getcun("SIN"), 3);
  curv_db::gen_curpa();
  EXPECT_EQ(curv_db::nlcur, 1);
  EXPECT_EQ(curv_db::curpa(1), 2);
  EXPECT_EQ(curv_db::curpa(6), 7);  // the first sample time is now curpa(7)

  auto st = tk::catch_stop([] { curv_db::getcun("SIN"); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "GETCUN: Curve Label not found");
  EXPECT_NE(st.screen.find("Curve labelSIN"), std::string::npos);
  const auto l = deck.listing();
  EXPECT_NE(std::find(l.begin(), l.end(), "Curve labelSIN"), l.end());

  add("SIN", {11, 1, 0, 1e9, 0, 1, 4});
  add("COS", {11, 1, 0, 1e9, 0, 1, 4});
  st = tk::catch_stop([&] { curv_db::find_curv("COS", k, aux, 2); });  // not among the first two
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "FINDCURV: curve name not found");
  EXPECT_NE(tk::slurp(deck.dir().file("deck.rep")).find("curve_name COS not found"), std::string::npos);
}

TEST(CurveTable, ActivityInAnInterval) {
  tk::card_deck deck("");
  // Points (0, 0), (1, 5), (2, 0), (3, 0) between times 0 and 3.
  add("TOOL", {3, -1, 0, 3, 1, 0, 0, 1, 5, 2, 0, 3, 0});
  const curv_db::curpar& c = *curv_db::headcp;
  EXPECT_TRUE(c.isactive(0.5, 1.5));
  EXPECT_TRUE(curv_db::isactive_curpar(c, 1.0, 1.0 + 1e-9));  // the sample time itself counts
  EXPECT_FALSE(c.isactive(1.5, 2.5));   // only zero values inside
  EXPECT_FALSE(c.isactive(3.0, 4.0));   // begins at the end time
  EXPECT_FALSE(c.isactive(-1.0, 0.0));  // ends at the start time
  add("CONST", {1, -1, 0, 1e9, 1});
  EXPECT_FALSE(curv_db::tailcp->isactive(0.0, 1.0));  // fewer than six parameters
}

TEST(CurveTable, RestartRecordsRoundTrip) {
  tk::card_deck deck("");
  three_curves();
  curv_db::gen_curpa();
  const std::string a = deck.dir().file("a.rst"), b = deck.dir().file("b.rst");
  tk::write_section(a, [] { curv_db::dump_curv(); });
  EXPECT_EQ(tk::record_lengths(a), (std::vector<int>{8, 3 * 30 + 24 * 8}));
  const std::string r2 = tk::record_payload(a, 2);
  EXPECT_EQ(r2.substr(30, 30), "PTS" + std::string(27, ' '));

  curv_db::reset();
  tk::read_section(a, [] { curv_db::rest_curv(); });
  EXPECT_EQ(curv_db::nlcur, 3);
  EXPECT_EQ(curv_db::numpac, 24);
  EXPECT_EQ(names(), (std::vector<std::string>{"ONE", "PTS", "SIN"}));
  const curv_db::curpar* pts = curv_db::headcp->next.get();
  ASSERT_EQ(pts->dim, 9);
  EXPECT_EQ(pts->vec(5), 14);  // the packed index comes back in slot 5
  EXPECT_EQ(pts->vec(9), 2);
  EXPECT_EQ(curv_db::tailcp->dim, 7);
  EXPECT_EQ(curv_db::getcun("SIN"), 3);
  tk::write_section(b, [] { curv_db::dump_curv(); });
  EXPECT_EQ(tk::slurp(a), tk::slurp(b));

  // Packing the restored list gives the same table again.
  curv_db::gen_curpa();
  tk::write_section(b, [] { curv_db::dump_curv(); });
  EXPECT_EQ(tk::slurp(a), tk::slurp(b));

  // No curves: a count record and an empty record.
  curv_db::reset();
  curv_db::gen_curpa();
  tk::write_section(b, [] { curv_db::dump_curv(); });
  EXPECT_EQ(tk::record_lengths(b), (std::vector<int>{8, 0}));
  tk::read_section(b, [] { curv_db::rest_curv(); });
  EXPECT_EQ(curv_db::headcp, nullptr);
  EXPECT_EQ(curv_db::nlcur, 0);
}

TEST(CurveTable, DamagedRestartStops) {
  struct row {
    int n, m;
    std::vector<double> reals;
  };
  // A count the record does not hold, and a pointer that runs backwards.
  for (const row& r : {row{1, 1000000, {2, 1, 0, 0, 5}}, row{2, 7, {3, 3, 1, 0, 0, 1, 0}}}) {
    tk::card_deck deck("");
    const std::string f = deck.dir().file("bad.rst");
    tk::write_section(f, [&] {
      fio::record h;
      h.i4(r.n).i4(r.m);
      fio::write_record(50, h);
      fio::record d;
      for (int i = 0; i < r.n; ++i) d.text("X", 30);
      for (double x : r.reals) d.r8(x);
      fio::write_record(50, d);
    });
    fio::open(51, f, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read});
    const auto st = tk::catch_stop([] { curv_db::rest_curv(); });
    fio::close(51);
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, "REST_CURV: DAMAGED CURVE TABLE IN THE RESTART FILE");
  }
}
