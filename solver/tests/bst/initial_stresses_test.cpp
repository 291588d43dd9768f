// The INIG12 block of BST sets: ZEROAL, STRESS blocks with keyword and plain
// layer cards, the circular label search, the listing echo, the other
// keywords, and the stops for an unknown label and a wrong layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bst/ele12_db.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "input/runend.h"
#include "testkit/cards.h"
#include "mass_step_fixture.h"

using namespace vosk;
using namespace vosk::ele12_db;
namespace tk = vosk::testkit;

namespace {

// Four elements (labels 1 to 4) of two layers, every variable 5.
tk::ms_sheet sheet() {
  const int sec = tk::ms_section(tk::ms_material(), 1.0, 2);
  tk::ms_sheet s({0.0, 1.0, 2.0}, {0.0, 1.0}, sec, 2, 7);
  for (ele12& e : s.set.elems) e.gausv.fill(5.0);
  return s;
}

}  // namespace

TEST(BstInitialStresses, ZeroAllClearsEveryLayer) {
  tk::card_deck deck("ZEROAL\nNEXT_CARD\n");
  tk::ms_sheet s = sheet();
  inig12(s.set, 0);
  for (const ele12& e : s.set.elems)
    for (double v : e.gausv) EXPECT_EQ(v, 0.0);
  c_input::listen("TEST");
  EXPECT_TRUE(c_input::exists("NEXTCA"));  // nothing more was read
}

TEST(BstInitialStresses, StressBlockSetsTheListedElements) {
  tk::card_deck deck(
      "STRESS\n"
      "NUMEL = 3\n"
      "1 100 50 0 0.01\n"
      "LAYER = 2, SXX = -1, SYY = -2, SXY = -3, EFPST = 0.5\n"
      "2\n"  // out of list order: found by wrapping round
      "1 7 8 9 0.1\n"
      "2 1 2 3 0.2\n"
      "3\n"  // named twice: the later values hold
      "1 11 12 13 0.3\n"
      "2 14 15 16 0.4\n"
      "ENDSTR\n");
  tk::ms_sheet s = sheet();
  inig12(s.set, 1);
  auto layer = [&](int k, int l) {
    const ele12& e = s.set.elem(k);
    return std::vector<double>{e.gausv(1, l), e.gausv(2, l), e.gausv(3, l), e.gausv(4, l), e.gausv(5, l)};
  };
  EXPECT_EQ(layer(3, 1), (std::vector<double>{11, 12, 13, 0.3, 5}));
  EXPECT_EQ(layer(3, 2), (std::vector<double>{14, 15, 16, 0.4, 5}));
  EXPECT_EQ(layer(2, 1), (std::vector<double>{7, 8, 9, 0.1, 5}));
  EXPECT_EQ(layer(2, 2), (std::vector<double>{1, 2, 3, 0.2, 5}));
  for (int k : {1, 4})
    for (int l : {1, 2}) EXPECT_EQ(layer(k, l), (std::vector<double>(5, 5.0))) << k;

  const std::vector<std::string> lst = deck.listing();
  const std::vector<std::string> want = {
      " ELEMENT LAY     SXX            SYY            SXY           EFPST",
      "       3",
      "         1    0.10000E+03    0.50000E+02    0.00000E+00    0.10000E-01",
      "         2   -0.10000E+01   -0.20000E+01   -0.30000E+01    0.50000E+00",
      "       2",
  };
  ASSERT_GE(lst.size(), want.size());
  std::size_t at = 0;
  while (at < lst.size() && lst[at] != want[0]) ++at;
  ASSERT_LE(at + want.size(), lst.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lst[at + i], want[i]);
}

TEST(BstInitialStresses, EmptyBlockAndOtherKeywordsChangeNothing) {
  for (const char* deck_text : {"STRESS\nENDSTR\n", "OTHERS 1 2 3\n"}) {
    SCOPED_TRACE(deck_text);
    tk::card_deck deck(deck_text);
    tk::ms_sheet s = sheet();
    inig12(s.set, 0);
    for (const ele12& e : s.set.elems)
      for (double v : e.gausv) EXPECT_EQ(v, 5.0);
  }
}

TEST(BstInitialStresses, UnknownLabelAndWrongLayerStop) {
  struct stop_case {
    const char* deck;
    const char* message;
    const char* listing;  // a line the listing must hold, or null
  };
  const stop_case cases[] = {
      {"STRESS\n9\n", "INIG12: Element label not found !!.", " element label not found      9"},
      // The search starts past element 4 and wraps round without finding 7.
      {"STRESS\n4\n1 0 0 0 0\n2 0 0 0 0\n7\n", "INIG12: Element label not found !!.",
       " element label not found      7"},
      {"STRESS\n2\n2 1 1 1 0\n", "INIG12: Invalid layer number.", nullptr},
  };
  for (const stop_case& c : cases) {
    SCOPED_TRACE(c.deck);
    tk::card_deck deck(c.deck);
    tk::ms_sheet s = sheet();
    const tk::stop_info st = tk::catch_stop([&] { inig12(s.set, 0); });
    ASSERT_TRUE(st.stopped);
    EXPECT_NE(st.message.find(c.message), std::string::npos) << st.message;
    if (c.listing) {
      bool found = false;
      for (const std::string& l : deck.listing()) found = found || l == c.listing;
      EXPECT_TRUE(found);
    }
  }
}

// The STRESSES block of the card export read back by INIG12: a layer of
// eight variables is one card continued over two lines inside column 88;
// the block gives back the stresses and the effective plastic strain (rows
// 1 to 4) of every layer.
TEST(BstInitialStresses, TheCardExportReadsBack) {
  std::vector<std::string> lines;
  {
    tk::card_deck deck("");
    const int sec = tk::ms_section(tk::ms_material(), 1.0, 2);
    tk::ms_sheet s({0.0, 1.0}, {0.0, 1.0}, sec, 2, 8);
    for (ele12& e : s.set.elems)
      for (int l = 1; l <= 2; ++l)
        for (int r = 1; r <= 8; ++r) e.gausv(r, l) = 100 * e.numel + 10 * l + r;
    const std::string path = deck.dir().file("sheet.txt");
    ASSERT_EQ(fio::open(10, path, {fio::form::formatted, fio::status::replace}), 0);
    expo12(s.set, true, 1);
    ASSERT_EQ(fio::close(10), 0);
    lines = tk::lines_of(path);
  }
  ASSERT_EQ(lines.size(), 2u + 2u * 5u);
  EXPECT_EQ(lines[2], "    1  0.1110E+03  0.1120E+03  0.1130E+03  0.1140E+03  0.1150E+03  0.1160E+03 /");
  EXPECT_EQ(lines[3], "       0.1170E+03  0.1180E+03");
  for (const std::string& l : lines) EXPECT_LE(l.size(), 88u) << l;
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  tk::card_deck deck(text + "NEXT_CARD\n");
  const int sec = tk::ms_section(tk::ms_material(), 1.0, 2);
  tk::ms_sheet s({0.0, 1.0}, {0.0, 1.0}, sec, 2, 8);
  for (ele12& e : s.set.elems) e.gausv.fill(0.0);
  const tk::stop_info st = tk::catch_stop([&] { inig12(s.set, 0); });
  ASSERT_FALSE(st.stopped) << st.message;
  for (const ele12& e : s.set.elems)
    for (int l = 1; l <= 2; ++l)
      for (int r = 1; r <= 8; ++r) EXPECT_EQ(e.gausv(r, l), r <= 4 ? 100 * e.numel + 10 * l + r : 0.0) << e.numel;
  c_input::listen("TEST");
  EXPECT_TRUE(c_input::exists("NEXTCA"));
}
