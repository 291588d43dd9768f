// Data checks (CHK) of the solid cases with one card changed, each a
// mistake a user makes, stopping with exit status 1 and a message that
// names the keyword and its value, the card, or the two counts that
// disagree:
// - a SOLID set whose NELEM is one more or one less than its element lines;
// - NREQS = -1 on the options card of an SSOLAG, SPRISM, SOLAG, TSOLAG or
//   PRISM set (the set has no GAUSS_POINTS card);
// - HCAPC = 0 on the thermal card of a type-4 material followed by HCOND:
//   a 0 stands for a curve, and the next keyword is read as its name.
#include <gtest/gtest.h>

#include <string>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

TEST(SolidInputMessages, EachMistakeStopsNamingWhatDisagrees) {
  struct row {
    const char* file;
    std::string from, to, message;
  };
  const std::string zero_curve =
      "MINP04: material 1, HCAPC = 0 asks for the curve HCOND, which the material does not define (a value of 0 "
      "stands for a curve against temperature): give a positive value, or define the curve";
  const row rows[] = {
      {"solid_check/check.dat", "NELEM = 3", "NELEM = 4",
       "ELMDA5: NELEM = 4 ON THE ELM_TYPE CARD, BUT THE SET HAS 3 ELEMENT LINES"},
      {"solid_check/check.dat", "NELEM = 3", "NELEM = 2",
       "ELMDA5: NELEM = 2 ON THE ELM_TYPE CARD, BUT THE SET HAS 3 ELEMENT LINES"},
      {"ssolag_check/job.dat", "OPTIONS\n", "OPTIONS, NREQS = -1\n",
       "NREQS = -1 ON THE OPTIONS CARD: THE NUMBER OF STRESS HISTORY POINTS MUST NOT BE NEGATIVE"},
      {"sprism_check/job.dat", "QUAD\n", "QUAD, NREQS = -1\n",
       "NREQS = -1 ON THE OPTIONS CARD: THE NUMBER OF STRESS HISTORY POINTS MUST NOT BE NEGATIVE"},
      {"solag_check/check.dat", "NGAUS=8 SHELL", "NGAUS=8, NREQS = -1, SHELL",
       "NREQS = -1 ON THE OPTIONS CARD: THE NUMBER OF STRESS HISTORY POINTS MUST NOT BE NEGATIVE"},
      {"tsolag_check/job.dat", "OPTIONS\n", "OPTIONS, NREQS = -1\n",
       "NREQS = -1 ON THE OPTIONS CARD: THE NUMBER OF STRESS HISTORY POINTS MUST NOT BE NEGATIVE"},
      {"prism_check/job.dat", "OPTIONS\n", "OPTIONS, NREQS = -1\n",
       "INPD16: NREQS = -1 ON THE OPTIONS CARD: THE NUMBER OF STRESS HISTORY POINTS MUST NOT BE NEGATIVE"},
      {"tsolag_heat/sine.dat", "HCAPC = 1.0", "HCAPC = 0", zero_curve},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.file) + ": " + r.to);
    std::string d = tk::slurp(std::string(VOSK_CASES_DIR) + "/" + r.file);
    const std::size_t at = d.find(r.from);
    ASSERT_NE(at, std::string::npos);
    d.replace(at, r.from.size(), r.to);
    const tk::check_result run = tk::check_data(d);
    EXPECT_EQ(run.status, 1) << run.screen;
    EXPECT_NE(run.report.find(r.message), std::string::npos) << run.report;
  }
}
