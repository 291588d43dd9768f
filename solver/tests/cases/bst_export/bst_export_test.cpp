// Whole runs of a strip of four BST triangles with an EXPORT block: at the
// end of the strategy the run writes the card form and the binary form of
// the set. The card form, with a material and a section put after its
// geometry, is the data of a second run, which rebuilds the set from the
// long element cards: exported again, its element cards are those of the
// first run (the element values are taken as written, not recomputed from
// the stage geometry the file carries).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// The lines from the one that begins with `first` up to the one that
// begins with `last`, both included.
std::vector<std::string> between(const std::vector<std::string>& l, const std::string& first,
                                 const std::string& last) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& s : l) {
    if (s.rfind(first, 0) == 0) in = true;
    if (in) out.push_back(s);
    if (in && s.rfind(last, 0) == 0) break;
  }
  return out;
}

}  // namespace

TEST(BstExportRun, TheStrategyEndWritesBothFormsAndTheCardFormIsTheDataOfANewRun) {
  tk::tmpdir dir;
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/bst_export/strip.dat");
  tk::spit(dir.file("strip.dat"), data);
  const tk::run_result run = tk::run_vosk({"strip.dat"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;

  const std::vector<std::string> cards = tk::lines_of(dir.file("strip.exp"));
  ASSERT_GE(cards.size(), 3u);
  EXPECT_EQ(cards[0], "GEOMETRY_DEFINITION");
  EXPECT_EQ(cards[2], "SET STRIP");
  const std::vector<std::string> elements = between(cards, "  ELS_NAME:", "  END_ELEMENT_DEFINITON");
  ASSERT_EQ(elements.size(), 7u);
  EXPECT_EQ(elements[0], "  ELS_NAME:STRIP  ELM_TYPE: BST    NELEM:      4");
  // Element 1 on section 1 and the nodes 1, 2, 5: the area of the triangle
  // (0,0), (10,0), (10,5) is 25; the section needs no material axes, so the
  // axis angle and the corner angle are 0.
  EXPECT_EQ(elements[2], "      1  1         1      2      5  0.0000E+00  0.2500E+02  0.0000E+00");
  // The clamped end, nodes 1 and 4, fixed in their three translations; the
  // pulled end, nodes 3 and 6, prescribed along the strip; a fourth code,
  // the rotation-free boundary code.
  const std::vector<std::string> bc = between(cards, "BOUNDARY_CONDITIONS", "END_BOUNDARY_CONDITIONS");
  ASSERT_EQ(bc.size(), 6u);
  const char* rows[] = {"         1     1 1 1", "         3     1", "         4     1 1 1", "         6     1"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(bc[std::size_t(k + 1)].substr(0, std::string(rows[k]).size()), rows[k]);
    EXPECT_EQ(bc[std::size_t(k + 1)].size(), 22u);
  }

  rs::cursor bin(dir.file("strip.bin"));
  EXPECT_EQ(bin.next().s(30), "STRIP" + std::string(25, ' '));
  rs::rec& flags = bin.next();
  std::vector<bool> f;
  for (int i = 0; i < 7; ++i) f.push_back(flags.l4());
  EXPECT_EQ(f, (std::vector<bool>{true, true, true, false, true, false, true}));

  // The second run: the control block of the first, the exported cards with
  // the material and the section after the geometry, its own export.
  std::string again = data.substr(0, data.find("GEOMETRY_DEFINITION"));
  const std::size_t from = data.find("MATERIAL\n");
  const std::string materials = data.substr(from, data.find("SET_DEFINITION") - from);
  std::string exported = tk::slurp(dir.file("strip.exp"));
  const std::string geometry_end = "END_GEOMETRY_DEFINITION\n";
  exported.insert(exported.find(geometry_end) + geometry_end.size(), materials);
  again += exported +
           "EXPORT\nELMSET = 'STRIP'\nFILE = 'again.exp', TYPE = ASCII\nEND_EXPORT\n"
           "END_STRATEGY\nEND_DATA\n";
  tk::spit(dir.file("again.dat"), again);
  const tk::run_result second = tk::run_vosk({"again.dat"}, dir.path().string());
  ASSERT_EQ(second.status, 0) << second.screen;
  EXPECT_EQ(between(tk::lines_of(dir.file("again.exp")), "  ELS_NAME:", "  END_ELEMENT_DEFINITON"), elements);
}
