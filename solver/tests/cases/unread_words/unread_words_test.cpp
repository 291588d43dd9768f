// Whole runs of the strip of the examples with a word that no reader takes:
// the run and the data check stop with exit status 1, the screen and the
// run log naming the word, its line, its card and the keyword it resembles;
// LAX runs the old data file to its end with a warning.
#include <gtest/gtest.h>

#include <string>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

// The strip of the examples with one text replaced.
std::string unread_words_strip(const std::string& from, const std::string& to) {
  std::string d = tk::slurp(std::string(VOSK_SOURCE_DIR) + "/examples/strip.dat");
  const std::size_t k = d.find(from);
  EXPECT_NE(k, std::string::npos) << from;
  if (k != std::string::npos) d.replace(k, from.size(), to);
  return d;
}

bool unread_words_has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(UnreadWords, AMisspeltYieldStressStopsTheRunAndTheCheckNamingItsLine) {
  // The yield stress typed UNAIX on line 23 made the material elastic.
  const std::string data = unread_words_strip("UNIAX = 250", "UNAIX = 250");
  const std::string message =
      "MATPLA: LINE 23, CARD \"UNAIX = 250, HARDS = 1000, RM = 1.5\": UNAIX IS NOT A KEYWORD OF THIS CARD: UNIAX?";
  for (const bool check : {false, true}) {
    SCOPED_TRACE(check);
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), data);
    const tk::run_result r =
        tk::run_vosk(check ? std::vector<std::string>{"job.dat", "CHK"} : std::vector<std::string>{"job.dat"},
                     dir.path().string());
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_TRUE(unread_words_has(r.screen, "* * * AN ERROR HAS BEEN DETECTED * * *\n " + message + "\n")) << r.screen;
    EXPECT_TRUE(unread_words_has(r.screen, " LAST CARD READ (LINE 23): UNAIX = 250, HARDS = 1000, RM = 1.5\n"));
    EXPECT_TRUE(unread_words_has(r.screen, "* * * See details in *.rep file * * *"));
    const std::string rep = tk::slurp(dir.file("job.rep"));
    EXPECT_TRUE(unread_words_has(rep, "\n " + message + "\n     LAST CARD READ : \nUNAIX = 250, HARDS = 1000, RM = 1.5\n"
                                      "     AT LINE 23 OF THE DATA FILE\n"))
        << rep;
  }
}

TEST(UnreadWords, LaxRunsAnOldDataFileWithAWarning) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), unread_words_strip("UNIAX = 250", "UNIAX = 250, UNUSED = 1"));
  const tk::run_result r = tk::run_vosk({"job.dat", "LAX"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(unread_words_has(tk::slurp(dir.file("job.rep")),
                               " WARNING: LINE 23, CARD \"UNIAX = 250, UNUSED = 1, HARDS = 1000, RM = 1.5\": UNUSED IS "
                               "NOT A KEYWORD OF THIS CARD (IGNORED: LAX RUN)"));
}

TEST(UnreadWords, AnExportOfATetraSetStopsInTheDataCheck) {
  // TETRA sets give no nodes to export: the EXPORT block stops at its card.
  std::string d = tk::slurp(std::string(VOSK_CASES_DIR) + "/tetra_check/check.dat");
  d.insert(d.rfind("END_STRATEGY"), "EXPORT, 1\nELMSET = 'PLAIN'\nFILE = 'plain.exp'\nEND_EXPORT\n");
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), d);
  const tk::run_result r = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_TRUE(unread_words_has(r.screen, " EXPORT: THE ELEMENT SET PLAIN GIVES NO NODES TO EXPORT\n")) << r.screen;
}
