// Whole runs of the yielding SHELT strip of strip.dat, dumped every 2000
// steps: stopped after their second dump and restarted from it (RES), they
// write the same result and history files as the uninterrupted runs, byte
// for byte, with the layers of STYPE 0, with the resultant plastic section
// of the assumed side strains (STYPE 3; layers need STYPE 0) and with a
// set of three-shear-point triangles with the QUAD patch on the resultant
// section.
#include <gtest/gtest.h>

#include <string>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

void expect_restart_equivalence(const std::string& data) {
  tk::tmpdir whole, parts;
  tk::spit(whole.file("job.dat"), data);
  tk::spit(parts.file("job.dat"), data);
  tk::run_result r = tk::run_program(VOSK_HOOKED_EXE, {"job.dat", "CPU=1", "FRQ=-2000"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  r = tk::run_program(VOSK_HOOKED_EXE, {"--stop-after-dump=2", "job.dat", "CPU=1", "FRQ=-2000"},
                      parts.path().string());
  ASSERT_EQ(r.status, 1) << r.screen;
  r = tk::run_program(VOSK_HOOKED_EXE, {"job.dat", "RES", "RSF=job.rsf", "CPU=1", "FRQ=-2000"},
                      parts.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("+++++ Program succesfully restarted +++++"), std::string::npos) << r.screen;
  for (const char* f : {"job.@1.f16", "job.@1.f17", "job.@1.p11", "job.@1.p21"}) {
    const std::string a = tk::slurp(whole.file(f));
    EXPECT_FALSE(a.empty()) << f;
    EXPECT_EQ(tk::slurp(parts.file(f)), a) << f;
  }
}

std::string strip() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/shelt_restart/strip.dat"); }

}  // namespace

TEST(SheltRestartRun, ALayeredSetRestartedInsideItsStrategyGoesOnAsTheWholeRun) {
  expect_restart_equivalence(strip());
}

TEST(SheltRestartRun, AResultantSetOfAssumedSideStrainsRestartedInsideItsStrategyGoesOnAsTheWholeRun) {
  std::string d = strip();
  d.replace(d.find("STYPE = 0"), 9, "STYPE = 3");
  d.replace(d.find(", NLAYR = 3"), 11, "");
  expect_restart_equivalence(d);
}

TEST(SheltRestartRun, AThreeShearPointQuadSetOnAResultantSectionRestartedInsideItsStrategyGoesOnAsTheWholeRun) {
  std::string d = strip();
  d.replace(d.find("STYPE = 0"), 9, "STYPE = 0, NGAUS = 1, QUAD");
  d.replace(d.find(", NLAYR = 3"), 11, "");
  expect_restart_equivalence(d);
}
