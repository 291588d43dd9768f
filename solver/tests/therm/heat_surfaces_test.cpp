// Convection and radiation surfaces: the input pass over the boundary of a
// HEAT3 box and over explicit face lists, the completion pass after the
// temperature numbering, the stops, and the heat data in the restart file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ele22/ele22_db.h"
#include "input/c_input.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/restart_section.h"
#include "testkit/cards.h"
#include "therm/heat_db.h"
#include "therm/heatpl.h"
#include "therm/rdfsur.h"
#include "therm/thermal_model.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using heat_db::srf_con;

// One hexahedron, nodes labelled 10 .. 80, in the HEAT3 set BOX.
void heat_box(int ndoft) {
  // The eight nodes get internal numbers 1 to 8 in the order of this list, so the label of
  // internal node n is 10 times n, which the expected face nodes rely on.
  tk::thermal_nodes({10, 20, 30, 40, 50, 60, 70, 80}, ndoft);
  auto s = std::make_unique<ele22_set>();
  s->sname = "BOX";
  s->nelem = 1;
  s->nnode = 8;
  s->lnods = imat(8, 1);
  // The connectivity holds internal numbers, not labels: entry 5 stands for the node labelled 50.
  for (int a = 1; a <= 8; ++a) s->lnods(a, 1) = a;
  ele22_db::add_ele22(std::move(s), ele22_db::head, ele22_db::tail);
  esets_db::nelms(22) = 1;
  esets_db::elsets();
  ctrl_db::ifunc = 1;
}

// The CONVECTION card has to be the next card of the deck, because it is consumed here and rdfsur
// starts at the card after it. The second argument 1 selects the input pass; a stop comes back as
// a value instead of ending the test.
tk::stop_info read_convection() {
  return tk::catch_stop([] {
    c_input::listen("TEST");  // CONVECTION
    rdfsur(outp_db::iwrit, 1);
  });
}

// Second argument 2 selects the completion pass, which reads no cards. The curve parameters are
// generated first, and the step as a whole turns the -1 left by the input pass into a curve
// number. It may be called again after iftmp changes.
tk::stop_info complete() {
  return tk::catch_stop([] {
    curv_db::gen_curpa();
    rdfsur(0, 2);
  });
}

// The six slots are copied out so that one comparison also covers those that must stay 0. Slot 1
// is the central convection value, slot 2 the top one and slot 4 the central radiation value; tf
// and tcur use the same slots.
std::vector<double> hf(const srf_con& c) { return {c.hf_, c.hf_ + 6}; }
std::vector<double> tf(const srf_con& c) { return {c.tf_, c.tf_ + 6}; }
std::vector<int> tcur(const srf_con& c) { return {c.tcur_, c.tcur_ + 6}; }

}  // namespace

TEST(HeatSurfaces, BoundaryOfASetAndAnExplicitList) {
  tk::card_deck deck(
      "CONVECTION\n"
      "SURF, ISURF='BOX', AFREQ=50\n"
      "HCONT=5.0 TAMBT=20.0 HRADC=0.5 TRADC=300.0\n"
      "END_SURF\n"
      "SURF, ISURF='LIST'\n"
      "HCONV=0.0 TAMBN CURVE 'AMB'\n"
      "CURVE_DATA 'AMB', LTYPE=1\n"
      "ELEMENTS\n"
      "10 20 30\n"
      "50 60 70\n"
      "END_ELEMENTS\n"
      "END_SURF\n"
      "END_CONVECTION\n");
  heat_box(1);
  tk::stop_info st = read_convection();
  ASSERT_FALSE(st.stopped) << st.message;
  // Surfaces are chained in input order, so headsc is BOX and tailsc is LIST.
  ASSERT_EQ(heat_db::ncsur, 2);
  const srf_con& box = *heat_db::headsc;
  EXPECT_EQ(box.sname, "BOX");
  EXPECT_EQ(box.afreq, 50);
  EXPECT_EQ(box.nn, 3);
  EXPECT_FALSE(box.solid);
  // carea is still true after input, when no areas have been computed; the restart test clears it
  // together with filling the areas.
  EXPECT_TRUE(box.conve && box.radia && box.carea);
  // Six four-node faces stored as two triangles each.
  EXPECT_EQ(box.nelem, 12);
  EXPECT_EQ(box.lnods.size(1), 3);
  EXPECT_EQ(box.lnods.size(2), 12);
  EXPECT_EQ(box.area.size(), 12);
  // The two triangles of a face share the diagonal: the first node is common, and the third node
  // of one is the second of the other.
  EXPECT_EQ(box.lnods(1, 1), box.lnods(1, 2));  // 1 2 3 and 1 3 4 of one face
  EXPECT_EQ(box.lnods(3, 1), box.lnods(2, 2));
  // HCONT=5.0 lands in slot 2 and HRADC=0.5 in slot 4, with their temperatures 20 and 300 in the
  // same slots.
  EXPECT_EQ(hf(box), (std::vector<double>{0, 5, 0, 0.5, 0, 0}));
  EXPECT_EQ(tf(box), (std::vector<double>{0, 20, 0, 300, 0, 0}));

  const srf_con& list = *heat_db::tailsc;
  EXPECT_EQ(list.sname, "LIST");
  // Without an AFREQ entry the surface gets 100000.
  EXPECT_EQ(list.afreq, 100000);
  EXPECT_TRUE(list.solid);
  EXPECT_FALSE(list.conve);  // HCONV 0, yet TAMBN was read
  // A temperature given by a curve is kept as its label, with -1 as the number until completion,
  // because the curve is defined on a later card.
  EXPECT_EQ(list.tcur(1), -1);
  EXPECT_EQ(list.lbl(1), "AMB");
  EXPECT_EQ(list.nelem, 2);
  // The second face was typed as labels 50 60 70 and is stored as internal numbers 5 6 7.
  EXPECT_EQ((std::vector<int>{list.lnods(1, 2), list.lnods(2, 2), list.lnods(3, 2)}), (std::vector<int>{5, 6, 7}));

  // One active degree: the central slots come from the top slots (slot 4 is
  // already set and keeps its values); the bottom slots stay 0.
  st = complete();
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(box.mdof, 1);
  EXPECT_EQ(hf(box), (std::vector<double>{5, 5, 0, 0.5, 0, 0}));
  EXPECT_EQ(tf(box), (std::vector<double>{20, 20, 0, 300, 0, 0}));
  EXPECT_EQ(list.tcur(1), 1);  // the only curve
  EXPECT_EQ(tcur(box), (std::vector<int>{0, 0, 0, 0, 0, 0}));
}

// Two degrees: the top slot takes the central values (curve included), the
// bottom slot stays 0; a surface on fixed nodes only gets mdof 0.
TEST(HeatSurfaces, CompletionWithTwoDegreesAndFixedNodes) {
  tk::card_deck deck(
      "CONVECTION\n"
      "SURF, ISURF='BOX'\n"
      "HCONC=3.0 TAMBC CURVE 'AIR'\n"
      "CURVE_DATA 'AIR', LTYPE=1\n"
      "END_SURF\n"
      "SURF, ISURF='TOPF'\n"
      "HCONC=2.0 TAMBC=15.0\n"
      "ELEMENTS\n"
      "10 20 30\n"
      "END_ELEMENTS\n"
      "END_SURF\n"
      "END_CONVECTION\n");
  heat_box(2);
  tk::stop_info st = read_convection();
  ASSERT_FALSE(st.stopped) << st.message;
  // A negative iftmp marks a fixed degree and 0 a degree without an equation. Nodes 4 to 8 keep
  // the first-degree entries from heat_box, so BOX still has equations in degree 1 while TOPF, on
  // nodes 1 to 3, has none.
  for (int n = 1; n <= 3; ++n) npo_db::iftmp(1, n) = npo_db::iftmp(2, n) = -1;  // nodes of TOPF fixed
  for (int n = 4; n <= 8; ++n) npo_db::iftmp(2, n) = 0;
  st = complete();
  ASSERT_FALSE(st.stopped) << st.message;
  const srf_con& box = *heat_db::headsc;
  EXPECT_EQ(box.mdof, 1);  // degree 2 has no equation anywhere
  // One node with an equation in degree 2 is enough to raise mdof of the whole surface from 1 to
  // 2. The input is not read again: this second completion works on surfaces already completed and
  // must keep the curve number found before.
  npo_db::iftmp(2, 5) = 7;
  st = complete();
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(box.mdof, 2);
  EXPECT_EQ(hf(box), (std::vector<double>{3, 3, 0, 0, 0, 0}));
  EXPECT_EQ(tcur(box), (std::vector<int>{1, 1, 0, 0, 0, 0}));
  // The label is copied to the top slot along with the coefficient and the curve number.
  EXPECT_EQ(box.lbl(2), "AIR");
  const srf_con& topf = *heat_db::tailsc;
  EXPECT_EQ(topf.mdof, 0);
  // The top slots are filled even though mdof is 0, so the copying does not depend on the surface
  // having an equation.
  EXPECT_EQ(hf(topf), (std::vector<double>{2, 2, 0, 0, 0, 0}));
  EXPECT_EQ(tf(topf), (std::vector<double>{15, 15, 0, 0, 0, 0}));
}

TEST(HeatSurfaces, Stops) {
  struct row {
    std::string deck;
    std::string message;
  };
  // This tail closes the surface with one valid triangle, so the rows that use it can differ in
  // their curve cards alone.
  const std::string faces = "ELEMENTS\n10 20 30\nEND_ELEMENTS\nEND_SURF\n";
  // Messages are compared in full, including the printed number: -1 appears as -1.0000. In the
  // curve rows, T2 is used but not defined, while T9 is defined but not used. The face rows have
  // two nodes instead of three, or a label, 99, that the box lacks.
  const std::vector<row> rows = {
      {"SURF, ISURF='BOX'\nHCONV=1\nEND_SURF\nSURF, ISURF='BOX'\nHCONV=1\nEND_SURF\nEND_CON\n",
       "RDFSUR: Surface already defined !!!"},
      {"SURF, ISURF='A'\nHCONC=1 TAMBC CURVE 'T1' HCONT=1 TAMBT CURVE 'T2'\nCURVE_DATA 'T1', LTYPE=1\n" + faces +
           "END_CON\n",
       "RDFSUR: There are undefined curves"},
      {"SURF, ISURF='A'\nHCONV=1 TAMBN CURVE 'T1'\nCURVE_DATA 'T9', LTYPE=1\n" + faces + "END_CON\n",
       "RDFSUR: Defined Curved not associated"},
      {"SURF, ISURF='A'\nHCONV=1\nELEMENTS\n10 20\nEND_ELEMENTS\nEND_SURF\nEND_CON\n",
       "RDFSUR:erroneous number of nodes"},
      {"SURF, ISURF='A'\nHCONV=1\nELEMENTS\n10 20 99\nEND_ELEMENTS\nEND_SURF\nEND_CON\n",
       "RDFSUR: NODE 99 OF A FACE DOES NOT EXIST"},
      {"SURF\nHCONV=1\nEND_SURF\nEND_CON\n", "RDFSUR:ELEMENT SET NOT FOUND"},
      {"SURF, ISURF='BOX'\nHCONV=-1\nEND_SURF\nEND_CON\n",
       "RDFSUR: THE CONVECTION COEFFICIENT MUST NOT BE NEGATIVE, NOT -1.0000"},
      {"SURF, ISURF='BOX'\nHCONV=1, HRADT=-2\nEND_SURF\nEND_CON\n",
       "RDFSUR: THE RADIATION COEFFICIENT MUST NOT BE NEGATIVE, NOT -2.0000"},
      {"SURF, ISURF='BOX'\nHCONV=1\nEND_CON\n", "RDFSUR: END_SURFACE expected"},
      {"SURF, ISURF='BOX'\nHCONV=1\nEND_SURF\nEND_TEMPERATURE\n", "RDFSUR: ENDCON keyword expected"},
      {"SURF, ISURF='BOX', AFREQ=0\nHCONV=1\nEND_SURF\nEND_CON\n", "RDFSUR: AFREQ MUST BE POSITIVE"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.deck);
    tk::card_deck deck("CONVECTION\n" + r.deck);
    heat_box(1);
    const tk::stop_info st = read_convection();
    ASSERT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
  }
  {
    tk::card_deck deck("CONVECTION\nSURF, ISURF='A'\nHCONV=1 TAMBN CURVE 'T1'\nCURVE_DATA 'T9', LTYPE=1\n");
    heat_box(1);
    ASSERT_TRUE(read_convection().stopped);
    // The stop message does not say which curve is at fault; the label appears in the run log,
    // which is checked separately.
    EXPECT_NE(deck.run_log().find("Curve T9 is not associated to any temperature"), std::string::npos);
  }
  {
    // A curve deleted after its surface was read is unknown at completion.
    tk::card_deck deck("CONVECTION\nSURF, ISURF='A'\nHCONV=1 TAMBN CURVE 'T1'\nCURVE_DATA 'T1', LTYPE=1\n" + faces +
                       "END_CON\n");
    heat_box(1);
    // Reading succeeds because T1 is defined at that time; the label is looked up again at
    // completion, and there its absence stops the run.
    ASSERT_FALSE(read_convection().stopped);
    curv_db::del_cur("T1");
    const tk::stop_info st = complete();
    ASSERT_TRUE(st.stopped);
    EXPECT_EQ(st.message, "GETCUN: Curve Label not found");
  }
}

// Heat sets and surfaces written, read back and written again give the same
// bytes, with the same counts, curve states and areas.
TEST(HeatSurfaces, RestartReadsBackByteForByte) {
  tk::card_deck deck(
      "HEAT_DATA\n"
      "HEAT_SET 'H1', FACTOR=2\nheat case\nCURVE_DATA, LTYPE=1\n"
      "POINTS\n10 5.0\nEND_POINTS\n"
      "EDGE\nN1=10 N2=20 N3=30 1 2 3\nEND_EDGE\n"
      "SURF\nNN=3 10 20 30 BOTTOM\n4.0\nEND_SURF\n"
      "END_SET\n"
      "END_HEAT_DATA\n"
      "CONVECTION\n"
      "SURF, ISURF='BOX', AFREQ=7\n"
      "HCONV=2.0 TAMBN CURVE 'AMB' HRADC=0.5 TRADC=300\n"
      "CURVE_DATA 'AMB', LTYPE=1\n"
      "END_SURF\n"
      "END_CONVECTION\n");
  heat_box(1);
  std::string actio = "NEW";
  // The calls follow the deck: heatpl takes the HEAT_DATA block, then read_convection finds
  // CONVECTION. The order also numbers the curves, that of H1 first and AMB second.
  ASSERT_FALSE(tk::catch_stop([&] { heatpl(actio); }).stopped);
  ASSERT_FALSE(read_convection().stopped);
  ASSERT_FALSE(complete().stopped);
  srf_con& box = *heat_db::headsc;
  // Different areas make a shifted or truncated array show up; face 12 gets 0.5 * 12 = 6.0.
  for (int e = 1; e <= box.nelem; ++e) box.area(e) = 0.5 * e;  // as a heat step leaves them
  box.carea = false;

  const std::string first = deck.dir().file("first.bin"), second = deck.dir().file("second.bin");
  tk::write_section(first, [] { heat_db::dump_heat(); });
  // nheat lives in ctrl_db and is cleared separately, so that the 1 expected below can come from
  // the file alone. The surface is fetched afresh as back, since box refers to the one from before
  // the reset.
  heat_db::reset();
  ctrl_db::nheat = 0;
  tk::read_section(first, [] { heat_db::rest_heat(); });
  EXPECT_EQ(ctrl_db::nheat, 1);
  EXPECT_EQ(heat_db::ncsur, 1);
  ASSERT_TRUE(heat_db::headhs && heat_db::headsc);
  const heat_db::heat_set& h = *heat_db::headhs;
  EXPECT_EQ(h.lbl, "H1");
  EXPECT_EQ(h.factor, 2.0);
  EXPECT_EQ(h.ipsour + h.nedge + h.nsurf, 3);
  // Heat sets keep node labels, here 10 and 30, whereas the faces of a surface hold internal
  // numbers.
  EXPECT_EQ(h.tailn->node, 10);
  EXPECT_EQ(h.taile->lnod2(3), 30);
  EXPECT_FALSE(h.tails->pos);
  const srf_con& back = *heat_db::headsc;
  EXPECT_EQ(back.nelem, 12);
  EXPECT_EQ(back.afreq, 7);
  EXPECT_EQ(back.tcur(1), 2);  // AMB is the second curve
  EXPECT_FALSE(back.carea);
  EXPECT_EQ(back.area(12), 6.0);
  // Slot 1 is 0 because that temperature comes from curve AMB. With one degree the central values
  // are not copied to the top slots, so slots 2 and 5 stay 0.
  EXPECT_EQ(tf(back), (std::vector<double>{0, 0, 0, 300, 0, 0}));
  tk::write_section(second, [] { heat_db::dump_heat(); });
  // Comparing the bytes also covers stored fields that have no check of their own above.
  EXPECT_EQ(tk::slurp(second), tk::slurp(first));

  // A face node beyond the model is refused.
  ctrl_db::npoin = 2;
  const tk::stop_info st = tk::catch_stop([&] { tk::read_section(first, [] { heat_db::rest_heat(); }); });
  ASSERT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "REST_HEAT: DAMAGED HEAT DATA IN THE RESTART FILE");
}
