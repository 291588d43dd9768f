// Whole runs of small decks, each with one value that no forming engineer
// means: a contact pair whose penalty is not positive, whose friction is
// negative or whose active window ends before it starts; a word where a
// number belongs on a contact, a material and a load card; a tool triangle
// with a repeated node or no area; a negative surface density; a drawbead
// whose stiffness is not positive; a master triangle or line segment of
// contacts 3, 2 and 1 that repeats a node; a tube without a diameter or
// narrower than its wire; a six-node weld section without a positive AREA.
// Each stops at its card with exit status 1
// and its message in the run log, and the same deck with the value mended
// runs to its end. A contact block without pairs and a drawbead line off the
// sheet run on with a warning.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

using iv_edits = std::vector<std::pair<std::string, std::string>>;

std::string iv_deck(const std::string& file) { return tk::slurp(std::string(VOSK_CASES_DIR) + "/" + file); }

// The pressed sheet of the contact cases, over a short time.
std::string iv_pressed_sheet() {
  std::string d = iv_deck("pressed_sheet/press.dat");
  const std::string t = "TIME: ENDTM = 3.0E-3\nOUTPUT: TOUTD = 7.5E-4, TOUTP = 1.5E-3";
  d.replace(d.find(t), t.size(), "TIME: ENDTM = 1.0E-4\nOUTPUT: TOUTD = 5.0E-5, TOUTP = 1.0E-4");
  return d;
}

// The plate under a hydroforming pressure, over a short time.
std::string iv_hydroforming_plate() {
  std::string s = iv_deck("hydroforming/plate.dat");
  const auto put = [&s](const std::string& key, const std::string& v) { s.replace(s.find(key), key.size(), v); };
  put("@ENDTM@", "1.0E-4");
  put("@LOADS@",
      "LOAD_DATA\nLOAD_SET 'P'\nHydroforming inside the sealing line\nCURVE_DATA, LTYPE = 7, FREQ = 4.0E-3\n"
      "FOLLOWER\nHYDROFORMING\nDIREC = Z, PRESS = 2.0E-3\n"
      "ENCLOSED\n27 28\n28 29\n29 30\n30 27\nEND_ENCLOSED\n"
      "SURFACE = 'PLATE'\nEND_HYDROFORMING\nEND_FOLLOWER\nEND_SET\nEND_LOAD_DATA");
  return s;
}

// The case decks of contacts 3, 2 and 1 and of the welded lap joint over
// a few steps: what is checked here is the input.
std::string iv_short(const std::string& file, const std::string& endtm, const std::string& short_endtm) {
  std::string d = iv_deck(file);
  d.replace(d.find(endtm), endtm.size(), short_endtm);
  return d;
}
std::string iv_slide() { return iv_short("cont3_slide/slide.dat", "ENDTM = 1.5", "ENDTM = 0.01"); }
std::string iv_block() { return iv_short("cont2_block/block.dat", "ENDTM = 1.5", "ENDTM = 0.01"); }
std::string iv_wire() { return iv_short("cont1_wire/wire.dat", "ENDTM = 0.7", "ENDTM = 0.001"); }
std::string iv_lap() { return iv_short("spot_sheets/lap_joint.dat", "ENDTM = 1.0E-3", "ENDTM = 1.0E-4"); }

std::string iv_edited(std::string d, const iv_edits& e) {
  for (const auto& [from, to] : e) {
    const std::size_t k = d.find(from);
    EXPECT_NE(k, std::string::npos) << from;
    if (k != std::string::npos) d.replace(k, from.size(), to);
  }
  return d;
}

struct iv_outcome {
  int status = -1;
  std::string log;
};

iv_outcome iv_run(const std::string& deck) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), deck);
  const tk::run_result r = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
  return {r.status, tk::slurp(dir.file("job.rep"))};
}

struct iv_case {
  const char* what;
  std::string (*deck)();
  iv_edits bad, mended;  // mended empty: the deck as it is
  int status;         // of the bad deck
  std::string message;
};

}  // namespace

TEST(InputValues, AValueThatCannotBeRightStopsAtItsCardAndTheMendedDeckRuns) {
  const std::string p = "CSPINP: PAIR P1: ";
  const std::string tube = "ISURF = TUBE\nDENSIT = 0, DIAMET = 0.2";
  const iv_case cases[] = {
      {"normal penalty below zero", iv_pressed_sheet, {{"NPENAL = 0.3", "NPENAL = -0.3"}}, {}, 1,
       p + "NPENAL MUST BE POSITIVE, NOT -0.30000"},
      {"normal penalty zero", iv_pressed_sheet, {{"NPENAL = 0.3", "NPENAL = 0.0"}}, {}, 1,
       p + "NPENAL MUST BE POSITIVE, NOT 0.0000"},
      {"tangential penalty zero", iv_pressed_sheet, {{"TPENAL = 0.3", "TPENAL = 0"}}, {}, 1,
       p + "TPENAL MUST BE POSITIVE, NOT 0.0000"},
      {"friction below zero", iv_pressed_sheet, {{"STATIC = 0.3, KINET = 0.3", "STATIC = -0.3, KINET = -0.3"}}, {}, 1,
       p + "STATIC MUST NOT BE NEGATIVE, NOT -0.30000"},
      {"kinetic friction below zero", iv_pressed_sheet, {{"KINET = 0.3", "KINET = -0.1"}}, {}, 1,
       p + "KINET MUST NOT BE NEGATIVE, NOT -0.10000"},
      {"window ending before it starts", iv_pressed_sheet, {{"PRESS, WRINKL", "START = 1.0, END = 0.5, PRESS, WRINKL"}},
       {{"PRESS, WRINKL", "START = 0.0, END = 0.5, PRESS, WRINKL"}}, 1, p + "END 0.50000 IS BEFORE START 1.0000"},
      {"word for the normal penalty", iv_pressed_sheet, {{"NPENAL = 0.3", "NPENAL = NaN"}}, {}, 1,
       "CINPU4: A NUMBER IS EXPECTED FOR NPENAL, NOT NAN"},
      {"letter O in Young's modulus", iv_pressed_sheet, {{"YOUNG = 210000", "YOUNG = 21OOOO"}}, {}, 1,
       "MATELA: A NUMBER IS EXPECTED FOR YOUNG, NOT 21OOOO"},
      {"master triangle with a repeated node", iv_pressed_sheet, {{"101 102 103\n", "101 101 103\n"}}, {}, 1,
       "CSDATA: SURFACE DIE, SEGMENT 1 (101 101 103): A NODE REPEATS"},
      {"master triangle of no area", iv_pressed_sheet,
       {{"104 -5 15 0.0\n", "104 -5 15 0.0\n105 5 -5 0.0\n"}, {"101 102 103\n", "101 105 102\n101 102 103\n"}},
       {{"104 -5 15 0.0\n", "104 -5 15 0.0\n105 5 -5 0.0\n"}}, 1,
       "CSDATA: SURFACE DIE, SEGMENT 1 (101 105 102): ITS AREA IS ZERO"},
      {"negative surface density", iv_pressed_sheet, {{"DENSIT = 7.85E-9", "DENSIT = -7.85E-9"}}, {}, 1,
       "CSINP4: SURFACE DIE: DENSIT MUST NOT BE NEGATIVE, NOT -0.78500E-08"},
      {"contact block without pairs", iv_pressed_sheet,
       {{"PAIR_INFO\n", "END_CONTACT\nEND_STRATEGY\nEND_DATA\n"}}, {}, 0,
       " WARNING: contact block without pairs: no contact 4 is computed (PAIR_INFO card expected)"},
      {"word for the hydroforming pressure", iv_hydroforming_plate, {{"PRESS = 2.0E-3", "PRESS = NaN"}}, {}, 1,
       "RDHYD: A NUMBER IS EXPECTED FOR PRESS, NOT NAN"},
      {"drawbead stiffness below zero", [] { return iv_deck("drawbead/strip.dat"); },
       {{"ELMOD = 1000.0", "ELMOD = -1000.0"}}, {}, 1, "DB3CON: DRAWBEAD DB1: ELMOD MUST BE POSITIVE, NOT -1000.0"},
      {"drawbead stiffness zero", [] { return iv_deck("drawbead/strip.dat"); }, {{"ELMOD = 1000.0", "ELMOD = 0"}},
       {}, 1, "DB3CON: DRAWBEAD DB1: ELMOD MUST BE POSITIVE, NOT 0.0000"},
      {"drawbead line off the sheet", [] { return iv_deck("drawbead/strip.dat"); },
       {{"11  1.0 -1.0  0.0\n12  1.0  3.0  0.0", "11  20.0 -1.0  0.0\n12  20.0  3.0  0.0"}}, {}, 0,
       " WARNING: drawbead DB1 crosses no element of its sheet: it restrains nothing"},
      {"contact 3: master triangle repeating its first node", iv_slide, {{"1 2 3\n", "1 1 3\n"}}, {}, 1,
       "CSDATA: SURFACE PLANE, SEGMENT 1 (1 1 3): A NODE REPEATS"},
      {"contact 3: master triangle repeating its second node", iv_slide, {{"1 2 3\n", "1 2 2\n"}}, {}, 1,
       "CSDATA: SURFACE PLANE, SEGMENT 1 (1 2 2): A NODE REPEATS"},
      {"contact 2: master line repeating its node", iv_block, {{"ELEMENTS\n1 2\n", "ELEMENTS\n1 1\n"}}, {}, 1,
       "CSDATA: SURFACE LINE, SEGMENT 1 (1 1): A NODE REPEATS"},
      {"contact 1: tube segment repeating its node", iv_wire, {{"ELEMENTS\n11 12\n", "ELEMENTS\n11 11\n"}}, {}, 1,
       "CSDATA: SURFACE TUBE, SEGMENT 1 (11 11): A NODE REPEATS"},
      {"contact 1: tube without a diameter", iv_wire, {{tube, "ISURF = TUBE\nDENSIT = 0"}}, {}, 1,
       "CSINP1: PAIR P1: MASTER SURFACE TUBE HAS NO DIAMETER (DIAMET)"},
      {"contact 1: tube narrower than the wire", iv_wire, {{tube, "ISURF = TUBE\nDENSIT = 0, DIAMET = 0.08"}}, {}, 1,
       "CSINP1: PAIR P1: SLAVE DIAMETER 0.10000 OF WIRE IS NOT SMALLER THAN MASTER DIAMETER 0.80000E-01 OF TUBE"},
      {"six-node weld section of no area", iv_lap, {{"NUMAT = 2, AREA = 3", "NUMAT = 2, AREA = 0"}}, {}, 1,
       "ELMDA1: SPOT SECTION 2: AREA MUST BE POSITIVE FOR A SIX-NODE WELD, NOT 0.0000"},
      {"six-node weld section of negative area", iv_lap, {{"NUMAT = 2, AREA = 3", "NUMAT = 2, AREA = -3"}}, {}, 1,
       "ELMDA1: SPOT SECTION 2: AREA MUST BE POSITIVE FOR A SIX-NODE WELD, NOT -3.0000"},
  };
  std::set<std::string> mended_runs;  // each mended deck runs once
  for (const iv_case& c : cases) {
    SCOPED_TRACE(c.what);
    const iv_outcome bad = iv_run(iv_edited(c.deck(), c.bad));
    EXPECT_EQ(bad.status, c.status);
    EXPECT_NE(bad.log.find(c.message + "\n"), std::string::npos) << bad.log;
    const std::string mended = iv_edited(c.deck(), c.mended);
    if (!mended_runs.insert(mended).second) continue;
    const iv_outcome good = iv_run(mended);
    EXPECT_EQ(good.status, 0) << good.log;
    EXPECT_EQ(good.log.find(c.message), std::string::npos);
  }
}
