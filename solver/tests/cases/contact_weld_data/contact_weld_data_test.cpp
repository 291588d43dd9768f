// Whole runs of the small contact and weld decks with one value that cannot
// be right: a master triangle or line segment that repeats a node (contacts
// 3, 2 and 1), a tube without a diameter or narrower than its wire (contact
// 1), a six-node weld section without a positive AREA. Each stops at its
// card with exit status 1 and its message in the run log; the same deck with
// the value mended runs to its end.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

using cwd_edits = std::vector<std::pair<std::string, std::string>>;

std::string cwd_edited(std::string d, const cwd_edits& e) {
  for (const auto& [from, to] : e) {
    const std::size_t k = d.find(from);
    EXPECT_NE(k, std::string::npos) << from;
    if (k != std::string::npos) d.replace(k, from.size(), to);
  }
  return d;
}

// A case deck over a few steps only: what is checked here is the input.
std::string cwd_deck(const std::string& file, const std::string& endtm, const std::string& short_endtm) {
  return cwd_edited(tk::slurp(std::string(VOSK_CASES_DIR) + "/" + file), {{endtm, short_endtm}});
}
std::string cwd_slide() { return cwd_deck("cont3_slide/slide.dat", "ENDTM = 1.5", "ENDTM = 0.01"); }
std::string cwd_block() { return cwd_deck("cont2_block/block.dat", "ENDTM = 1.5", "ENDTM = 0.01"); }
std::string cwd_wire() { return cwd_deck("cont1_wire/wire.dat", "ENDTM = 0.7", "ENDTM = 0.001"); }
std::string cwd_lap() { return cwd_deck("spot_sheets/lap_joint.dat", "ENDTM = 1.0E-3", "ENDTM = 1.0E-4"); }

struct cwd_outcome {
  int status = -1;
  std::string log;
};

cwd_outcome cwd_run(const std::string& deck) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), deck);
  const tk::run_result r = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
  return {r.status, tk::slurp(dir.file("job.rep"))};
}

struct cwd_case {
  const char* what;
  std::string (*deck)();
  cwd_edits bad;
  std::string message;
};

}  // namespace

TEST(ContactWeldData, AnImpossibleSegmentDiameterOrAreaStopsAtItsCardAndTheMendedDeckRuns) {
  const std::string tube = "ISURF = TUBE\nDENSIT = 0, DIAMET = 0.2";
  const cwd_case cases[] = {
      {"contact 3: master triangle repeating its first node", cwd_slide, {{"1 2 3\n", "1 1 3\n"}},
       "CSDATA: SURFACE PLANE, SEGMENT 1 (1 1 3): A NODE REPEATS"},
      {"contact 3: master triangle repeating its second node", cwd_slide, {{"1 2 3\n", "1 2 2\n"}},
       "CSDATA: SURFACE PLANE, SEGMENT 1 (1 2 2): A NODE REPEATS"},
      {"contact 2: master line repeating its node", cwd_block, {{"ELEMENTS\n1 2\n", "ELEMENTS\n1 1\n"}},
       "CSDATA: SURFACE LINE, SEGMENT 1 (1 1): A NODE REPEATS"},
      {"contact 1: tube segment repeating its node", cwd_wire, {{"ELEMENTS\n11 12\n", "ELEMENTS\n11 11\n"}},
       "CSDATA: SURFACE TUBE, SEGMENT 1 (11 11): A NODE REPEATS"},
      {"contact 1: tube without a diameter", cwd_wire, {{tube, "ISURF = TUBE\nDENSIT = 0"}},
       "CSINP1: PAIR P1: MASTER SURFACE TUBE HAS NO DIAMETER (DIAMET)"},
      {"contact 1: tube narrower than the wire", cwd_wire, {{tube, "ISURF = TUBE\nDENSIT = 0, DIAMET = 0.08"}},
       "CSINP1: PAIR P1: SLAVE DIAMETER 0.10000 OF WIRE IS NOT SMALLER THAN MASTER DIAMETER 0.80000E-01 OF TUBE"},
      {"six-node weld section of no area", cwd_lap, {{"NUMAT = 2, AREA = 3", "NUMAT = 2, AREA = 0"}},
       "ELMDA1: SPOT SECTION 2: AREA MUST BE POSITIVE FOR A SIX-NODE WELD, NOT 0.0000"},
      {"six-node weld section of negative area", cwd_lap, {{"NUMAT = 2, AREA = 3", "NUMAT = 2, AREA = -3"}},
       "ELMDA1: SPOT SECTION 2: AREA MUST BE POSITIVE FOR A SIX-NODE WELD, NOT -3.0000"},
  };
  std::set<std::string> mended_runs;  // each mended deck runs once
  for (const cwd_case& c : cases) {
    SCOPED_TRACE(c.what);
    const cwd_outcome bad = cwd_run(cwd_edited(c.deck(), c.bad));
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.log.find(c.message + "\n"), std::string::npos) << bad.log;
    const std::string mended = c.deck();
    if (!mended_runs.insert(mended).second) continue;
    const cwd_outcome good = cwd_run(mended);
    EXPECT_EQ(good.status, 0) << good.log;
  }
}
