// A data check (CHK) of a strip of four SPRISM prisms (two per 10 x 10
// square, 1 thick) read with QUAD: the options and the element echo reach
// the listing as listing.txt holds them, the neighbour search and the
// activation run, and the check ends normally. An analysis writes the
// set's mesh block, the second element with its angle of 30.
#include <gtest/gtest.h>

#include <string>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

std::string sprism_case_file(const std::string& name) {
  return tk::slurp(std::string(VOSK_CASES_DIR) + "/sprism_check/" + name);
}

// The listing from the line after the set's heading on.
std::string sprism_listing_block(const std::string& rsn) {
  const std::size_t at = rsn.find("\n   Elements type (SPRISM)\n\n");
  if (at == std::string::npos) return {};
  return rsn.substr(rsn.find('\n', at + 1) + 2);
}

}  // namespace

TEST(SprismCheckRun, TheQuadSetIsListedAndChecked) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), sprism_case_file("job.dat"));
  const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  const std::string block = sprism_case_file("listing.txt");
  const std::string rsn = tk::slurp(dir.file("job.rsn"));
  EXPECT_EQ(sprism_listing_block(rsn).substr(0, block.size()), block) << rsn;
  ASSERT_EQ(run.status, 0) << run.screen << rep;
  EXPECT_NE(rep.find("INPUT DATA FILE CHECKED: OK."), std::string::npos) << rep;
}

TEST(SprismCheckRun, AnAnalysisWritesTheMeshBlock) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), sprism_case_file("job.dat"));
  const tk::run_result run = tk::run_vosk({"job.dat"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  ASSERT_EQ(run.status, 0) << run.screen << rep;
  const rs::f17 m = rs::read_f17(dir.file("job.@1.f17"), false, rs::solid_shell_set);
  ASSERT_EQ(m.sets.size(), 1u);
  EXPECT_EQ(m.sets[0].type, 4);
  ASSERT_EQ(m.sets[0].nelem, 4);
  // The default angles, then one record per element.
  rs::rec angle = m.sets[0].body[m.sets[0].body.size() - 3];
  EXPECT_EQ(angle.r8(), 30.0);
}
