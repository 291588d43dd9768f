// The FOLLOWER block of a load set: its kinds, the two forms of segment
// cards, the 2-D hydroforming line, and the errors that stop the input.
// Nodes are labelled 10, 20, ... so that a label left untranslated shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "input/runend.h"
#include "loads/loa_db.h"
#include "loads/loadpl.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/hand_model.h"
#include "mainp/outp_db.h"
#include "mainp/surf_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using vosk::testkit::has_line;

// Eight nodes labelled 10 to 80 and, of type 12, one element set "SHEET"
// whose surface is the triangles (1, 2, 3) and (2, 4, 3).
void model(int ndime, int ntype = 0) {
  // The coordinates can stay zero because the tests here compare node numbers and pressures, never
  // a force or an area. Eight empty rows still fix how many labels exist, so label 90 has nothing
  // to match.
  tk::hand_model(ndime, ndime, std::vector<std::vector<int>>(8, std::vector<int>(std::size_t(ndime), 0)), 0);
  ctrl_db::ntype = ntype;
  esets_db::nelms(12) = 1;
  esets_db::elsets();
  // This stands in for the element routine of type 12. It answers the surface request for "SHEET"
  // and returns without a word otherwise, leaving flag2 untouched; a card naming another set, such
  // as OTHER, therefore ends in the "not found" stop.
  elemnt_table::elem(12) = [](etask t, const elemnt_args& a) {
    if (t != etask::SURFAC || trim(a.name) != "SHEET") return;
    cont_srf& s = *surf_db::surfa;
    // A triangle may arrive with its fourth node as 0 or as a repeat of the third, and the two
    // entries cover both forms. The second, {2, 4, 3, 3}, must come out of the reader as the three
    // nodes 2, 4, 3.
    for (std::array<int, 4> n : {std::array<int, 4>{1, 2, 3, 0}, std::array<int, 4>{2, 4, 3, 3}}) {
      auto g = surf_db::new_seg();
      for (int k = 1; k <= 4; ++k) g->nodes(k) = n[std::size_t(k - 1)];
      // The list takes ownership here and g is empty afterwards, so its nodes have to be filled in
      // before this call.
      surf_db::add_seg(std::move(g), s.head, s.tail);
    }
    // The count is set by hand and must agree with the number of triangles in the loop above.
    s.nelem = 2;
    if (a.flag2) *a.flag2 = true;
  };
}

// Wraps every deck's block between a load set labelled P and its end cards; the tests that expect
// ltcur to be "P" depend on this label.
const std::string head = "LOAD_DATA\nLOAD_SET 'P'\npressure\nCURVE_DATA, LTYPE = 1\n";
const std::string tail = "END_SET\nEND_LOAD_DATA\n";

// Runs the whole load input and hands a stop back as data, so that a test can inspect its message.
// Call model() first with the same dimension: the reader translates labels through the nodes it
// sets up.
tk::stop_info read(int ndime) {
  return tk::catch_stop([ndime] {
    ctrl_db::ndime = ndime;
    ctrl_db::ndofn = ndime;
    outp_db::iwrit = 1;
    loadpl();
  });
}

// Unused node places hold 0. The defaulted comparison is exact, also for the pressure, so expected
// values should be ones that binary arithmetic represents without rounding, such as 2.5 or 3.0.
struct seg {
  int nnode;
  std::array<int, 4> nodes;
  double fload;
  bool operator==(const seg&) const = default;
};

// Follows the links of the first load set, so the expectations also fix the order of the segments.
// It dereferences headls unchecked, which is why the callers first assert that the input did not
// stop.
std::vector<seg> segments() {
  std::vector<seg> v;
  for (const loa_db::foll_seg* g = loa_db::headls->headf.get(); g; g = g->next.get())
    v.push_back({g->nnode, g->lnofl, g->fload});
  return v;
}

}  // namespace

TEST(FollowerInput, SegmentCardsOfASimpleLoad) {
  // FOLLOWER followed directly by a segment card: the kind test does not
  // consume it.
  tk::card_deck deck(head +
                     "FOLLOWER\n"
                     "50 60 70 2.5\n"
                     "50 60 70\n"
                     "NOD1=10, NOD2=20, NOD3=30, NOD4=40, PRESS1=1, PRESS2=3, PRESS3=2, PRESS4=6\n"
                     "NOD1 = 30, NOD2 = 20, NOD3 = 10, PRESS1 = 4\n"
                     "END_FOLLOWER\n" +
                     tail);
  model(3);
  const auto st = read(3);
  ASSERT_FALSE(st.stopped) << st.message;
  const loa_db::loa_set& s = *loa_db::headls;
  EXPECT_EQ(s.fltype, "SIMPLE");
  EXPECT_EQ(s.flpar.ltcur, "P");
  EXPECT_EQ(s.numfl, 4);
  // Counts load sets with follower loads, not segments: one set with four segments gives 1.
  EXPECT_EQ(loa_db::ifloa, 1);
  // Labels 50, 60, 70 become nodes 5, 6, 7. A card without a pressure gets 1.0, four corner
  // pressures give their mean, (1 + 3 + 2 + 6) / 4 = 3, and PRESS1 alone holds for the whole
  // segment.
  EXPECT_EQ(segments(), (std::vector<seg>{{3, {5, 6, 7, 0}, 2.5},
                                          {3, {5, 6, 7, 0}, 1.0},
                                          {4, {1, 2, 3, 4}, 3.0},
                                          {3, {3, 2, 1, 0}, 4.0}}));
  const std::vector<std::string> l = deck.listing();
  EXPECT_TRUE(has_line(l, " ====== FOLLOWER LOAD ======"));
  // The listing shows the translated node numbers, not the labels on the card.
  EXPECT_TRUE(has_line(l, "nodes       5       6       7average pressure:   0.2500E+01"));

  // 2-D: two nodes, the mean of PRESS1 and PRESS2.
  tk::card_deck d2(head + "FOLLOWER\nNOD1 = 10, NOD2 = 20, PRESS1 = 1, PRESS2 = 3\n30 40 0.0\nEND_FOLLOWER\n" + tail);
  model(2);
  ASSERT_FALSE(read(2).stopped);
  // The mean is (1 + 3) / 2 = 2. On the second card an explicit pressure of 0.0 counts as none
  // given and becomes 1.0.
  EXPECT_EQ(segments(), (std::vector<seg>{{2, {1, 2, 0, 0}, 2.0}, {2, {3, 4, 0, 0}, 1.0}}));
}

TEST(FollowerInput, ElementSetSurfacesReversedOrNot) {
  tk::card_deck deck(head + "FOLLOWER\nELSET = SHEET, PRESS = 2.0\nELSET = SHEET, REVERSE\nEND_FOLLOWER\n" + tail);
  model(3);
  const auto st = read(3);
  ASSERT_FALSE(st.stopped) << st.message;
  // Two cards over a surface of two triangles add up to 2 x 2 = 4 segments; a second ELSET card
  // appends to the first. REVERSE turns (1, 2, 3) into (3, 2, 1), which flips the normal, and the
  // missing PRESS gives 1.0.
  EXPECT_EQ(loa_db::headls->numfl, 4);
  // The first surface segment is a triangle: every segment has 3 nodes.
  EXPECT_EQ(segments(), (std::vector<seg>{{3, {1, 2, 3, 0}, 2.0},
                                          {3, {2, 4, 3, 0}, 2.0},
                                          {3, {3, 2, 1, 0}, 1.0},
                                          {3, {3, 4, 2, 0}, 1.0}}));
  const std::vector<std::string> l = deck.listing();
  EXPECT_TRUE(has_line(l, "  Follower load applied over Element set SHEET"));
  EXPECT_TRUE(has_line(l, " set connectivities are REVERSED to compute follower loads"));
  EXPECT_FALSE(surf_db::surfa);  // the scratch surface is released
}

TEST(FollowerInput, FluidKindsAndTheirParameters) {
  struct row {
    const char* kind;
    int ntype;
    const char* fltype;
    // For INFLATION and TUBHYD this is the translated centre node, label 80 giving 8. For a water
    // bag it is a code for the options instead: values such as 11 and 22 exceed the eight nodes of
    // the model.
    int nodcen;
    // A water bag reuses these places: timini takes the abscissa from XSYMME or XREFER, qref the
    // specific weight and press the value of YINITI, which stays 0 when FULL or FILLING is given
    // without it.
    double timini, kvol, qref, pext, press;
  };
  const std::vector<row> rows = {
      {"INFLATION, NODCEN = 80, TIMINI = 0.5, PEXT = 0.1", 1, "INFLAT", 8, 0.5, 0, 0, 0.1, 0},
      {"TUBHYD, NODCEN = 30, TIMINI = 1.0, KVOL = 2000, FLUXRE = 3.0", 1, "TUBHYD", 3, 1.0, 2000, 3, 0, 0},
      // An axisymmetric analysis ignores SYMMET and its abscissa.
      {"WATERBAG, SYMMETRY, XSYMME = 4.0, SPECIF = 9.8, KVOL = 5.0, FULL, YINITI = 2.0", 3, "WATERB", 13, 0, 5,
       9.8, 0, 2},
      {"WATERBAG, SYMMETRY, XSYMME = 4.0, SPECIF = 9.8, KVOL = 5.0, FULL", 1, "WATERB", 11, 4.0, 5, 9.8, 0, 0},
      {"WATERBAG, XREFER = -1.0, SPECIF = 9.8, KVOL = 5.0, FILLING", 2, "WATERB", 22, -1.0, 5, 9.8, 0, 0},
      {"WATERBAG, SPECIF = 9.8, KVOL = 5.0, YINITI = 1.5", 2, "WATERB", 2, 0, 5, 9.8, 0, 1.5},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.kind);
    tk::card_deck deck(head + "FOLLOWER\n" + r.kind + "\n10 20 3.0\nEND_FOLLOWER\n" + tail);
    // The analysis type has to be in place before reading, since the same WATERBAG options give 13
    // and no abscissa for type 3, but 11 and 4.0 for type 1.
    model(2, r.ntype);
    const auto st = read(2);
    ASSERT_FALSE(st.stopped) << st.message;
    const loa_db::loa_set& s = *loa_db::headls;
    EXPECT_EQ(s.fltype, r.fltype);
    EXPECT_EQ(s.flpar.ltcur, "P");
    EXPECT_EQ(s.flpar.nodcen, r.nodcen);
    EXPECT_EQ(s.flpar.timini, r.timini);
    EXPECT_EQ(s.flpar.kvol, r.kvol);
    EXPECT_EQ(s.flpar.qref, r.qref);
    EXPECT_EQ(s.flpar.pext, r.pext);
    EXPECT_EQ(s.flpar.press, r.press);
    // A water bag reads no pressure on its segments.
    EXPECT_EQ(segments(), (std::vector<seg>{{2, {1, 2, 0, 0}, s.fltype == "WATERB" ? 0.0 : 3.0}}));
  }
}

TEST(FollowerInput, APlaneHydroformingLineIsASimpleLoad) {
  tk::card_deck deck(head +
                     "FOLLOWER\nHYDROFORMING\nPRESS = 7.5\nSURFACE\nELEMENTS\n10 20\n20 30.7\nEND_ELEMENTS\n"
                     "END_SURFACE\nEND_HYDROFORMING\nEND_FOLLOWER\n" +
                     tail);
  model(2);
  const auto st = read(2);
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(loa_db::headls->fltype, "SIMPLE");
  EXPECT_EQ(loa_db::headls->numfl, 2);
  // The label 30.7 is cut to 30, hence node 3; rounding would give 31, which no node carries. The
  // single PRESS applies to both segments.
  EXPECT_EQ(segments(), (std::vector<seg>{{2, {1, 2, 0, 0}, 7.5}, {2, {2, 3, 0, 0}, 7.5}}));
}

TEST(FollowerInput, InputErrorsStop) {
  struct row {
    int ndime;
    std::string block;
    std::string message;
  };
  // Goes straight to ELEMENTS without a SURFACE card, which the reader accepts: the first row gets
  // past END_HYDROFORMING and stops only at the segment card after it.
  const std::string hyd = "FOLLOWER\nHYDROFORMING\nPRESS = 1.0\n";
  // Blocks may break off early, as the stop comes before the rest is read. The wrong labels are
  // chosen to tell labels from node numbers: 5 is a valid node number but no label, so NODCEN = 5
  // must stop.
  const std::vector<row> rows = {
      {2, hyd + "ELEMENTS\n10 20\nEND_ELEMENTS\nEND_HYDROFORMING\n10 20\nEND_FOLLOWER\n",
       "RDFOLL:END_FOLLOWER card expected      "},
      {3, "FOLLOWER\nELSET = OTHER\nEND_FOLLOWER\n", "RDFOLL:ELEMENT SET NOT FOUND       "},
      {2, hyd + "10 20\nEND_ELEMENTS\n", "RDHYD2D: CONNECTIVITIES EXPECTED   "},
      {2, hyd + "ELEMENTS\n10 20\nEND_HYDROFORMING\n", "RDHYD2D: END_ELEMENT_DEF expected  "},
      {2, hyd + "ELEMENTS\n10 20\nEND_ELEMENTS\nEND_FOLLOWER\n", "RDHYD2D: END_HYDROFORMING expected "},
      {2, hyd + "ELEMENTS\n10 25\nEND_ELEMENTS\n", "RDHYD2D: SEGMENT NODE 25 DOES NOT EXIST"},
      {3, "FOLLOWER\n10 20 90 1.0\nEND_FOLLOWER\n", "RDFOLL: SEGMENT NODE 90 DOES NOT EXIST"},
      {3, "FOLLOWER\nINFLAT, NODCEN = 5, TIMINI = 0, PEXT = 0\n10 20 30\nEND_FOLLOWER\n",
       "RDFOLL: CENTRE NODE 5 DOES NOT EXIST"},
      {3, "FOLLOWER\nINFLAT, TIMINI = 0, PEXT = 0\n", "GETINT: COMPULSORY PARAM. NOT FOUND: NODCEN (Number of cen. point for vol. calc) ON THE CARD \"INFLAT, TIMINI = 0, PEXT = 0\""},
      {3, "FOLLOWER\nNOD1 = 10, NOD2 = 20, NOD3 = 30, PRESS1 = 1, PRESS2 = 2\nEND_FOLLOWER\n",
       "RDFOLL: PRESS3 MISSING: A SEGMENT WITH PRESS1 AND PRESS2 NEEDS A PRESSURE AT EVERY NODE"},
      {2, "FOLLOWER\nNOD1 = 10, 20\nEND_FOLLOWER\n", "RDFOLL: NOD1 GIVEN WITHOUT NOD2"},
      {3, "FOLLOWER\nNOD1 = 10, NOD2 = 20\nEND_FOLLOWER\n", "RDFOLL: NOD1 GIVEN WITHOUT NOD3"},
      {2, "FOLLOWER\nWATERBAG, SPECIF = 0.0, KVOL = 1.0, FULL\n", "RDFOLL: THE FLUID SPECIFIC WEIGHT SPECIF MUST BE POSITIVE"},
      {2, "FOLLOWER\nWATERBAG, SPECIF = 1.0, KVOL = 1.0\n", "GETINT: COMPULSORY PARAM. NOT FOUND: YINITI (Initial Y Coordinate) ON THE CARD \"WATERBAG, SPECIF = 1.0, KVOL = 1.0\""},
      {2, "FOLLOWER, FLUID\n10 20\nEND_FOLLOWER\n", "this version does not allow fluid coupling"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.block);
    tk::card_deck deck(head + r.block + tail);
    model(r.ndime);
    const auto st = read(r.ndime);
    EXPECT_TRUE(st.stopped);
    // The stop reports the text without its trailing blanks.
    EXPECT_EQ(st.message, trim(r.message));
  }
}
