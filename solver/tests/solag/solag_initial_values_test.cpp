// The INIG18 block of SOLAG sets through the card reader: internal
// variables by position and by keyword in reverse list order with their
// echo, stresses, a keyword card that names two values, an empty block,
// ZEROAL with and without UPDATE (through the dispatcher), a first card of
// another block handed back, and the stops for a wrong point number, a
// short card, an unknown label and a section without room for rows 1 to 7.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/c_input.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "solag/ele18_db.h"
#include "solag/initial18.h"
#include "solag_fixture.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

// Three unit boxes, elements labelled 11, 12, 13 with two Gauss points, on
// a section with nine internal variables (position 1); position 2 has five.
ele18_set& solag_inig_set() {
  // Boxes, nodes and the two sections come first, then the set is built over them. Each test calls
  // this after its card deck is in place and then alters the set it gets back.
  tk::solag_boxes b;
  for (int k = 0; k < 3; ++k) b.add({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  b.nodes();
  mat_dba::mater& m = tk::add_plastic1(1, 210000, 0.3);
  tk::solag_section(1, 0, &m).iprop(2) = 9;
  tk::solag_section(2, 0, &m).iprop(2) = 5;
  std::vector<std::array<int, 8>> conn;
  for (int k = 0; k < 3; ++k) {
    std::array<int, 8> c{};
    // The boxes share no nodes: box k takes the eight numbers from 8k + 1 on, so the second box (k
    // = 1) has nodes 9 to 16.
    for (int i = 0; i < 8; ++i) c[std::size_t(i)] = 8 * k + i + 1;
    conn.push_back(c);
  }
  ele18_set& s = tk::solag_hex_set("BLOCK", conn);
  // Two points per element, so each element card in the decks is followed by a card or list for
  // point 1 and then one for point 2.
  s.ngaus = 2;
  int label = 11;
  // Labels rise along the list from its head, so a deck that names 13, 12, 11 runs against the
  // list order.
  for (ele18* e = s.head.get(); e; e = e->next.get()) e->numel = label++;
  esets_db::nelms(18) = 1;
  esets_db::elsets();
  return s;
}

// k is the position counted from 1, not the label: element(s, 1) is the element labelled 11.
ele18& element(ele18_set& s, int k) { return *s.pelems(k).p; }

std::vector<double> column(const rmat& a, int g) {
  std::vector<double> v;
  // An array not yet allocated gives an empty vector, so a comparison with nine expected values
  // fails cleanly instead of reading a missing array.
  if (!a.allocated()) return v;
  for (int i = 1; i <= int(a.size(1)); ++i) v.push_back(a(i, g));
  return v;
}

// The six components of point g in the order xx, yy, zz, xy, xz, yz.
std::vector<double> stresses(const ele18& e, int g) {
  std::vector<double> v;
  for (int i = 1; i <= 6; ++i) v.push_back(e.stint(i, g));
  return v;
}

// The lines of the listing from the first that equals first on.
std::vector<std::string> from(const std::vector<std::string>& lst, const std::string& first) {
  std::size_t at = 0;
  while (at < lst.size() && lst[at] != first) ++at;
  // If no line equals first, at ends at lst.size() and the result is empty.
  return std::vector<std::string>(lst.begin() + std::ptrdiff_t(at), lst.end());
}

void run(ele18_set& s, int iwrit = 0) {
  // The geometry flag goes through a local copy and is stored back after the call, so a change
  // made by the reader reaches the set.
  bool comgv = s.gauss;
  inig18(s.head.get(), s.nelem, s.ngaus, iwrit, s.plstr, comgv);
  s.gauss = comgv;
}

}  // namespace

TEST(SolagInitialValues, InternalVariablesInReverseListOrderWithTheirEcho) {
  tk::card_deck deck(
      "INTERNAL_VARIABLES\n"
      "13\n"
      "1 0.01 -0.02 0.003 0 0 0 0.04\n"
      "GP = 2, BI11 = 1, BI22 = 2, BI33 = 3, BI12 = 4, BI13 = 5, BI23 = 6, EFPST = 7\n"
      "NUMEL = 12\n"
      "1 1 2 3 4 5 6\n"  // seven numbers: the effective plastic strain 0
      "2 -1 -2 -3 -4 -5 -6 -7\n"
      "11\n"
      "1 0 0 0 0 0 0 0.5\n"
      "2 0 0 0 0 0 0 0.6\n"
      "END_INTERNAL\n");
  ele18_set& s = solag_inig_set();
  // Starts at the value the block must not leave behind, so that the 0 expected below can only
  // come from the reader.
  s.plstr = 1;
  element(s, 1).stint(1, 1) = 9.0;
  run(s, 1);
  EXPECT_EQ(s.plstr, 0);
  // The first number of the card is the point; the seven after it fill rows 1 to 7. Rows 8 and 9
  // exist because the section has nine variables, and they start at zero.
  EXPECT_EQ(column(element(s, 3).gausv, 1), (std::vector<double>{0.01, -0.02, 0.003, 0, 0, 0, 0.04, 0, 0}));
  EXPECT_EQ(column(element(s, 3).gausv, 2), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 0, 0}));
  EXPECT_EQ(column(element(s, 2).gausv, 1), (std::vector<double>{1, 2, 3, 4, 5, 6, 0, 0, 0}));
  EXPECT_EQ(column(element(s, 2).gausv, 2), (std::vector<double>{-1, -2, -3, -4, -5, -6, -7, 0, 0}));
  EXPECT_EQ(column(element(s, 1).gausv, 2), (std::vector<double>{0, 0, 0, 0, 0, 0, 0.6, 0, 0}));
  EXPECT_EQ(element(s, 1).stint(1, 1), 9.0);  // the stresses stay
  // The echo follows the order of the cards, 13, 12, 11, and not that of the list.
  const std::vector<std::string> want = {
      "",
      "  I N I T I A L   C O N D I T I O N S ",
      "",
      " Elemnt GP BI11        BI22        BI33        BI12        BI13        BI23        EFPST",
      "      13",
      "         1  0.1000E-01 -0.2000E-01  0.3000E-02  0.0000E+00  0.0000E+00  0.0000E+00  0.4000E-01",
      "         2  0.1000E+01  0.2000E+01  0.3000E+01  0.4000E+01  0.5000E+01  0.6000E+01  0.7000E+01",
      "      12",
      "         1  0.1000E+01  0.2000E+01  0.3000E+01  0.4000E+01  0.5000E+01  0.6000E+01  0.0000E+00",
      "         2 -0.1000E+01 -0.2000E+01 -0.3000E+01 -0.4000E+01 -0.5000E+01 -0.6000E+01 -0.7000E+01",
      "      11",
      "         1  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.5000E+00",
      "         2  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.6000E+00",
  };
  std::vector<std::string> lst = deck.listing();
  std::vector<std::string> got;
  for (const std::string& line : from(lst, "  I N I T I A L   C O N D I T I O N S "))
    if (line.rfind(" INIG18", 0) != 0) got.push_back(line);  // without card echoes, if any
  // from() starts at the title line, so the blank line that opens want is put in front by hand.
  got.insert(got.begin(), "");
  EXPECT_EQ(got, want);
}

// NVARE on an element card (the form of the card export): each point is a
// free-format list of its number and NVARE values over continued lines,
// into rows 1 to NVARE; the other rows stay.
TEST(SolagInitialValues, AnElementCardWithNvareTakesEveryRowFromItsPointLists) {
  tk::card_deck deck(
      "INTERNAL_VARIABLES\n"
      "        12  NVARE = 9\n"
      "    1  0.1000E+01  0.2000E+01  0.3000E+01  0.4000E+01  0.5000E+01  0.6000E+01 /\n"
      "       0.7000E+01  0.8000E+01  0.9000E+01\n"
      "    2 -1 -2 -3 /\n"
      "  -4 -5 -6 -7 -8 -9\n"
      "11 NVARE = 2\n"
      "1 0.5 0.25\n"
      "2 0.125 1E-3\n"
      "END_INTERNAL\n");
  ele18_set& s = solag_inig_set();
  element(s, 1).gausv.allocate(9, 2);
  // A value that no card holds marks the rows that were not written: with NVARE = 2, point 1 must
  // read 0.5, 0.25 and then seven times 3.
  element(s, 1).gausv.fill(3.0);
  run(s);
  EXPECT_EQ(column(element(s, 2).gausv, 1), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(column(element(s, 2).gausv, 2), (std::vector<double>{-1, -2, -3, -4, -5, -6, -7, -8, -9}));
  EXPECT_EQ(column(element(s, 1).gausv, 1), (std::vector<double>{0.5, 0.25, 3, 3, 3, 3, 3, 3, 3}));
  EXPECT_EQ(column(element(s, 1).gausv, 2), (std::vector<double>{0.125, 1e-3, 3, 3, 3, 3, 3, 3, 3}));
  EXPECT_EQ(s.plstr, 0);
}

TEST(SolagInitialValues, StressesAndTheirEffectivePlasticStrain) {
  tk::card_deck deck(
      "STRESS\n"
      "12\n"
      "GP = 1, SXX = 100, SYY = 50, SYZ = -5, EFPST = 0.02\n"
      "2 1 2 3 4 5 6 0.03\n"
      "ENDSTR\n");
  ele18_set& s = solag_inig_set();
  run(s, 1);
  EXPECT_EQ(s.plstr, 1);
  EXPECT_EQ(stresses(element(s, 2), 1), (std::vector<double>{100, 50, 0, 0, 0, -5}));
  EXPECT_EQ(stresses(element(s, 2), 2), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  // EFPST is no stress component: it goes to row 7 of gausv, which is allocated for this with its
  // other rows at zero.
  EXPECT_EQ(column(element(s, 2).gausv, 1), (std::vector<double>{0, 0, 0, 0, 0, 0, 0.02, 0, 0}));
  EXPECT_EQ(column(element(s, 2).gausv, 2), (std::vector<double>{0, 0, 0, 0, 0, 0, 0.03, 0, 0}));
  const std::vector<std::string> lst = deck.listing();
  const std::vector<std::string> head = from(lst, " Elemnt GP SXX         SYY         SZZ         SXY         SXZ "
                                                  "        S23         EFPST");
  // An assertion that ends the test here, since head[1] would be out of range if the heading were
  // missing from the listing.
  ASSERT_GE(head.size(), 2u);
  // The label fills seven columns here, against eight in the echo of the internal variables.
  EXPECT_EQ(head[1], "     12");
}

TEST(SolagInitialValues, AKeywordCardSetsOnlyTheRowsItNames) {
  tk::card_deck deck(
      "INTERN\n"
      "11\n"
      "GP = 1, BI11 = 0.1, EFPST = 0.2\n"
      "GP = 2, BI22 = 0.3, 1, 2, 3, 4, 5, 6\n"  // without BI11: the numbers 2 to 8
      "ENDINT\n");
  ele18_set& s = solag_inig_set();
  element(s, 1).gausv.allocate(9, 2);
  element(s, 1).gausv.fill(5.0);
  run(s);
  EXPECT_EQ(column(element(s, 1).gausv, 1), (std::vector<double>{0.1, 5, 5, 5, 5, 5, 0.2, 5, 5}));
  // Without BI11 the card is read by position: its numbers are 2, 0.3, 1, 2, 3, 4, 5, 6, so 0.3
  // lands in row 1 although it was named BI22, and 6 in row 7. Rows 8 and 9 keep the 5.
  EXPECT_EQ(column(element(s, 1).gausv, 2), (std::vector<double>{0.3, 1, 2, 3, 4, 5, 6, 5, 5}));
}

TEST(SolagInitialValues, AnEmptyBlockChangesNothing) {
  tk::card_deck deck("INTERN\nENDINT\n");
  ele18_set& s = solag_inig_set();
  s.plstr = 1;
  run(s);
  // The block alone resets plstr, even when it names no element.
  EXPECT_EQ(s.plstr, 0);
  for (int k = 1; k <= 3; ++k) EXPECT_FALSE(element(s, k).gausv.allocated());
}

TEST(SolagInitialValues, ZeroAllClearsTheStateAndUpdateTheGeometryFlag) {
  for (bool update : {true, false}) {
    tk::card_deck deck(update ? "ZEROAL, UPDATE\n" : "ZEROAL\n");
    ele18_set& s = solag_inig_set();
    // Starts true, so that the run with UPDATE shows the change to false and the run without it
    // shows that the flag is kept.
    s.gauss = true;
    s.plstr = 1;
    for (int k = 1; k <= 3; ++k) {
      ele18& e = element(s, k);
      e.active = k != 2;  // inactive elements are cleared too
      // The marks sit at different components and points of the two stress arrays, so clearing
      // just the first entries would not pass.
      e.stint(3, 2) = 1.0;
      e.st2pk(6, 1) = 2.0;
      e.gausv.allocate(9, 2);
    }
    bool ofram = true, found = false;
    // The set is found by the name given when it was built; ofram and found are both results of
    // the call.
    elemnt("INIGAU", "BLOCK", ofram, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(s.gauss, !update);
    EXPECT_EQ(ofram, !update);  // the set's flag goes back to the caller
    EXPECT_EQ(s.plstr, 0);
    for (int k = 1; k <= 3; ++k) {
      const ele18& e = element(s, k);
      EXPECT_FALSE(e.gausv.allocated());
      // Checks the storage up to maxgp, beyond the two points the set uses.
      for (int g = 1; g <= maxgp; ++g)
        for (int i = 1; i <= 6; ++i) EXPECT_EQ(e.stint(i, g) + e.st2pk(i, g), 0.0);
    }
  }
}

TEST(SolagInitialValues, AnotherFirstCardReachesTheNextReader) {
  tk::card_deck deck("DISPLACEMENTS\nEND_DISPLACEMENTS\n");
  ele18_set& s = solag_inig_set();
  s.plstr = 1;
  run(s);
  // Unlike the empty block, a foreign first card leaves plstr as it was.
  EXPECT_EQ(s.plstr, 1);
  // Reads the first card once more. Had inig18 used it up, this would give the END_DISPLACEMENTS
  // card instead.
  c_input::listen("TEST");
  EXPECT_TRUE(c_input::exists("DISPLA"));
}

TEST(SolagInitialValues, BadCardsStopTheRun) {
  struct row {
    std::string cards;
    std::vector<std::string> lines;  // the listing's last lines
    std::string message;
  };
  // Shared by the rows where a point card is out of order or too short.
  const std::string read_fault = "INIG18: Error reading internal vars";
  const row rows[] = {
      {"INTERN\n11\nGP = 2, BI11 = 1\n", {" inconsistent data,", "      Read :  2", "  Expected :  1"}, read_fault},
      {"INTERN\n11\n1 0.1 0.2\n", {}, read_fault},
      {"STRESS\n12\n1 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0\n99\n", {" element label not found     99"},
       "INIG14: Element label not found !!."},
      {"INTERN\n13\n", {}, "INIG18: section has fewer than 7 internal variables"},
      {"INTERN\n11 NVARE = 10\n", {}, "INIG18: NVARE = 10 OF ELEMENT 11 EXCEEDS THE 9 INTERNAL VARIABLES OF ITS SECTION"},
      {"INTERN\n11 NVARE = 3\n1 1 2\n", {}, "INIG18: GAUSS POINT 1 GIVES 2 VALUES, NVARE = 3"},
      {"INTERN\n11 NVARE = 3\n2 1 2 3\n", {" inconsistent data,", "      Read :  2", "  Expected :  1"}, read_fault},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    tk::card_deck deck(r.cards);
    ele18_set& s = solag_inig_set();
    // Only the row that names element 13 meets the section with too little room; 11 and 12 keep
    // nine variables, hence the limit of 9 in the NVARE = 10 message.
    element(s, 3).matno = 2;  // five internal variables
    const tk::stop_info st = tk::catch_stop([&] { run(s); });
    EXPECT_EQ(st.message, r.message);
    const std::vector<std::string> lst = deck.listing();
    // Must hold before the next line, which steps back r.lines.size() entries from the end. For a
    // row without lines two empty vectors are compared, so the message alone decides.
    ASSERT_GE(lst.size(), r.lines.size());
    EXPECT_EQ(std::vector<std::string>(lst.end() - std::ptrdiff_t(r.lines.size()), lst.end()), r.lines);
  }
}
