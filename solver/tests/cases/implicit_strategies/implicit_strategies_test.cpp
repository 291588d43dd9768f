// Whole runs of the springback and eigenvalue strategies with the stand-in
// implicit solver (programs/vosk_test_implicit_solver.cpp): a BST strip at
// rest in its first strategy, handed to the solver in its second. The
// preparation run writes the exported set and the solver's data file and
// ends; the stand-in moves every node by (0.5, -0.25, 1.0) and reports 125
// seconds; the results run, restarted from the dump of the first strategy,
// imports the solver's results, writes results and a dump, removes the
// solver's files and ends, stopped when the solver reports an abnormal end.
// A data-check run writes neither file, and a later run prepares again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/brontal.h"
#include "mainp/ctrl_db.h"
#include "mainp/eigp_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;
namespace fs = std::filesystem;

namespace {

using lines = std::vector<std::string>;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

long line_at(const lines& l, const std::string& want) {
  for (std::size_t i = 0; i < l.size(); ++i)
    if (l[i] == want) return long(i);
  return -1;
}

// The BST block of the .f17 mesh: its header and two records per element.
void bst_block(rs::cursor& c, rs::set_block& b) {
  b.body.push_back(c.next());
  for (int k = 0; k < 2 * b.nelem; ++k) b.body.push_back(c.next());
}

struct exchange {
  tk::tmpdir dir;
  std::string data;  // "strip.dat" or "modes.dat"

  explicit exchange(const std::string& name) : data(name) {
    tk::spit(dir.file(name), tk::slurp(std::string(VOSK_CASES_DIR) + "/implicit_strategies/" + name));
  }
  std::string base() const { return data.substr(0, data.size() - 4); }
  std::string file(const std::string& suffix) const { return dir.file(base() + suffix); }
  bool exists(const std::string& suffix) const { return fs::exists(file(suffix)); }

  tk::run_result vosk(std::vector<std::string> words = {}) const {
    words.insert(words.begin(), data);
    return tk::run_vosk(words, dir.path().string());
  }
  tk::run_result prepare() const { return vosk(); }
  tk::run_result solver(std::vector<std::string> options = {}) const {
    options.insert(options.begin(), file(".@2.rel"));
    return tk::run_program(VOSK_IMPLICIT_SOLVER_EXE, options, dir.path().string());
  }
  tk::run_result results() const { return vosk({"RES", "RSF=" + base() + ".rsf"}); }
  std::string report() const { return tk::slurp(file(".rpt")); }
  std::string status() const { return tk::slurp(file(".st2")); }
};

// The last line of the status file that names the stage title.
std::string status_of(const exchange& x, const std::string& title) {
  std::string last;
  for (const std::string& l : tk::lines_of(x.file(".st2")))
    if (has(l, title)) last = l;
  return last;
}

}  // namespace

TEST(ImplicitStrategyRuns, SpringbackPreparedSolvedAndReadBack) {
  exchange x("strip.dat");

  // A data-check run: the banners and the stage lines of a check, the echo
  // of the springback block, and no file for the solver.
  const tk::run_result chk = x.vosk({"CHK"});
  ASSERT_EQ(chk.status, 0) << chk.screen;
  EXPECT_TRUE(has(chk.screen, "     ***  BEGIN STAGE 2: Springback of the strip\n")) << chk.screen;
  EXPECT_TRUE(has(chk.screen, "     ***  END OF STAGE 2: Springback of the strip\n"));
  EXPECT_FALSE(has(chk.screen, "PREPARING IMPLICIT"));
  EXPECT_TRUE(has(tk::slurp(x.file(".rsn")), " STEPS FOR QUASISTATIC ANALYSIS ..."));
  EXPECT_TRUE(has(x.report(), "  BEGIN STAGE CHECK: "));
  EXPECT_FALSE(x.exists(".@2.rel"));
  EXPECT_FALSE(x.exists(".@2.sbf"));

  // The preparation run.
  const tk::run_result prep = x.prepare();
  ASSERT_EQ(prep.status, 0) << prep.screen;
  EXPECT_TRUE(has(prep.screen, "\n     ***  BEGIN STAGE 2: Springback of the strip\n\n"
                               "        - PREPARING IMPLICIT SPRINGBACK INPUT...\n"))
      << prep.screen;
  // Two empty lines of its own, then the one of the closing message.
  EXPECT_TRUE(has(prep.screen, "        - IMPLICIT SPRINGBACK INPUT PREPARED.\n\n\n\n  "));
  EXPECT_FALSE(has(prep.screen, "END OF STAGE 2"));
  EXPECT_TRUE(has(x.report(), "  Implicit springback input prepared: "));
  EXPECT_TRUE(has(status_of(x, "Springback of the strip"), "running...")) << x.status();
  ASSERT_TRUE(x.exists(".@2.sbf"));
  // The short layout of a BST set; the rows carry the rotation-free code.
  EXPECT_EQ(tk::lines_of(x.file(".@2.rel")),
            (lines{" TITLE Springback of the strip", " FILE strip.@2.sbf",
                   " NFIX:    2 NSTEP:    4 PSTEP:    1 NITER:  499",
                   " TOLER:  0.1000E-02 GRAV:   F RBST:   F RVS :   F  0.00E+00  0.00E+00",
                   " BOUNDARY_CONDITIONS", "      1    1 1 1 1", "      4    1 0 1 0", " END_BOUNDARY_CONDITIONS",
                   "    0.25000E+00    0.20000E-01  499", "    0.25000E+00    0.20000E-01  499",
                   "    0.25000E+00    0.20000E-01  499", "    0.25000E+00    0.20000E-01  499", " END_DATA"}));

  const tk::run_result solved = x.solver({"--rea"});
  ASSERT_EQ(solved.status, 0) << solved.screen;
  ASSERT_TRUE(x.exists(".@2.sbf_s"));

  // The results run.
  const tk::run_result res = x.results();
  ASSERT_EQ(res.status, 0) << res.screen;
  EXPECT_TRUE(has(res.screen, "        - READING DATA FROM IMPLICIT SPRINGBACK ..\n")) << res.screen;
  EXPECT_TRUE(has(res.screen, "        - IMPLICIT SPRINGBACK FINISHED.\n"));
  EXPECT_TRUE(has(res.screen, "     ***  END OF STAGE 2: Springback of the strip\n"));
  EXPECT_FALSE(has(res.screen, "BEGIN STAGE 2"));
  EXPECT_TRUE(has(res.screen, "*** NORMAL END OF EXECUTION ***"));
  const std::string rpt = x.report();
  EXPECT_TRUE(has(rpt, "  Implicit springback output reading: "));
  // The stage counter starts at the reading and gets the solver's 125 s
  // (and the wall-clock second or so of the run itself).
  EXPECT_TRUE(has(rpt, "  STAGE DURATION: 0 hours 2 minutes 5 seconds.") ||
              has(rpt, "  STAGE DURATION: 0 hours 2 minutes 6 seconds."))
      << rpt;
  EXPECT_TRUE(has(status_of(x, "Springback of the strip"), "completed.")) << x.status();
  for (const char* gone : {".@2.sbf_s", ".@2_s.rpt", ".@2_s.rea"}) EXPECT_FALSE(x.exists(gone)) << gone;
  EXPECT_TRUE(has(tk::slurp(x.file(".@2.rea")), "results of the implicit solver"));

  // The results output of stage 2: the mesh at the reference positions and
  // every node displaced by the stand-in's vector.
  rs::f17 m = rs::read_f17(x.file(".@2.f17"), false, &bst_block);
  ASSERT_EQ(m.nodes, 6);
  const double ref[6][2] = {{0, 0}, {10, 0}, {20, 0}, {0, 5}, {10, 5}, {20, 5}};
  for (int n = 0; n < 6; ++n) {
    EXPECT_FLOAT_EQ(m.coord[std::size_t(n)][0], float(ref[n][0])) << n;
    EXPECT_FLOAT_EQ(m.coord[std::size_t(n)][1], float(ref[n][1])) << n;
  }
  ASSERT_EQ(m.steps.size(), 1u);
  for (const std::vector<float>& d : m.steps[0].disp) {
    ASSERT_EQ(d.size(), 3u);
    EXPECT_FLOAT_EQ(d[0], 0.5f);
    EXPECT_FLOAT_EQ(d[1], -0.25f);
    EXPECT_FLOAT_EQ(d[2], 1.0f);
  }

  // The result file is gone: a later run prepares the solver's input anew.
  fs::remove(x.file(".@2.rel"));
  const tk::run_result again = x.prepare();
  ASSERT_EQ(again.status, 0) << again.screen;
  EXPECT_TRUE(has(again.screen, "IMPLICIT SPRINGBACK INPUT PREPARED."));
  EXPECT_TRUE(x.exists(".@2.rel"));
}

TEST(ImplicitStrategyRuns, WhatTheSolverReportSays) {
  struct row {
    const char* what;
    std::vector<std::string> options;
    int status;
    bool imported;  // the results were imported, written and dumped
    bool stop;      // the run ends with "STOP"
  };
  const row cases[] = {
      {"abnormal end", {"--abnormal"}, 1, true, true},
      {"another word", {"--second=FINISHED"}, 0, true, false},
      {"no report", {"--no-report"}, 1, false, true},
      {"no elapsed time", {"--elapsed=soon"}, 1, false, true},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.what);
    exchange x("strip.dat");
    ASSERT_EQ(x.prepare().status, 0);
    ASSERT_EQ(x.solver(c.options).status, 0);
    const tk::run_result res = x.results();
    EXPECT_EQ(res.status, c.status) << res.screen;
    // The report of the results run, from its reading event on.
    const std::string rpt = x.report();
    const std::size_t from = rpt.find("  Implicit springback output reading: ");
    ASSERT_NE(from, std::string::npos) << rpt;
    const std::string tail = rpt.substr(from);
    EXPECT_EQ(has(res.screen, "IMPLICIT SPRINGBACK FINISHED."), c.imported) << res.screen;
    EXPECT_EQ(has(tail, "     ABNORMAL END OF EXECUTION in STAGE: "), c.stop) << tail;
    EXPECT_EQ(has(tail, "  NORMAL END OF PROGRAM EXECUTION: "), !c.stop);
    // Before the import the solver's result file stays for a look.
    EXPECT_EQ(x.exists(".@2.sbf_s"), !c.imported);
    if (c.imported) {
      EXPECT_FALSE(x.exists(".@2_s.rpt"));
      EXPECT_EQ(rs::read_f17(x.file(".@2.f17"), false, &bst_block).steps.size(), 1u);
    }
    if (!c.imported) {
      EXPECT_TRUE(has(tk::slurp(x.file(".rep")), "CONTROL_IMPL: THE")) << tk::slurp(x.file(".rep"));
    }
  }
}

TEST(ImplicitStrategyRuns, EigenproblemPreparedSolvedAndReadBack) {
  exchange x("modes.dat");
  const tk::run_result prep = x.prepare();
  ASSERT_EQ(prep.status, 0) << prep.screen;
  EXPECT_TRUE(has(prep.screen, "        - PREPARING IMPLICIT EIGENPROBLEM INPUT...\n")) << prep.screen;
  // No empty line of its own after the eigenproblem's PREPARED line: the
  // one that follows opens the closing message of the run.
  EXPECT_TRUE(has(prep.screen, "        - IMPLICIT EIGENPROBLEM INPUT PREPARED\n\n  "));
  EXPECT_FALSE(has(prep.screen, "INPUT PREPARED\n\n\n"));
  const lines rel = tk::lines_of(x.file(".@2.rel"));
  ASSERT_GE(rel.size(), 10u);
  EXPECT_EQ(rel[0], "TITLE Modes of the strip");
  EXPECT_EQ(rel[3], "         NDOFN = 3 /");
  // One row: the clamped node with its three codes and the rotation-free
  // code, then a single comment card.
  const long row = line_at(rel, "         1    1 1 1 1");
  ASSERT_GE(row, 0);
  EXPECT_EQ(rel.at(std::size_t(row + 3)), "$------------------------------------");
  EXPECT_EQ(rel.at(std::size_t(row + 4)), "EXPORT DATA                ");
  EXPECT_TRUE(x.exists(".@2.sbf"));

  ASSERT_EQ(x.solver().status, 0);
  const tk::run_result res = x.results();
  ASSERT_EQ(res.status, 0) << res.screen;
  EXPECT_TRUE(has(res.screen, "        - READING DATA FROM IMPLICIT EIGENPROBLEM ..\n")) << res.screen;
  EXPECT_TRUE(has(res.screen, "        - IMPLICIT EIGENPROBLEM FINISHED.\n"));
  EXPECT_FALSE(x.exists(".@2.sbf_s"));
  EXPECT_FALSE(x.exists(".@2_s.rpt"));
}

// Both runs of the program in this process, so that the imported eigenpairs
// can be looked at: the stand-in's eigenvalues 100 i and components
// i + 0.01 label + 0.1 j of its eigenvector i, for the nodes of the exported
// set. With a held tool triangle beside the strip (nodes 7 to 9, not
// exported) the solver writes the strip's six nodes only, and the tool's
// components stay zero.
TEST(ImplicitStrategyRuns, TheEigenpairsOfTheSolverReachTheModel) {
  for (const bool tool : {false, true}) {
    exchange x("modes.dat");
    if (tool) {
      std::string d = tk::slurp(x.file(".dat"));
      auto put = [&](const std::string& after, const std::string& text) {
        const std::size_t at = d.find(after);
        ASSERT_NE(at, std::string::npos) << after;
        d.insert(at + after.size(), text);
      };
      put("6  20.0  5.0  0.0\n", "END_SET\nSET 'TOOL'\n7  0.0  0.0  -3.0\n8  20.0  0.0  -3.0\n9  0.0  5.0  -3.0\n");
      put("4  1  2 6 5\nEND_ELEMENTS\n", "ELM_TYPE: BST, ELSNAM = 'TOOL'\nNREQS = 0, PLASF = 1\n5  1  7 8 9\nEND_ELEMENTS\n");
      put("4  1 1 1\n", "7  1 1 1\n8  1 1 1\n9  1 1 1\n");
      tk::spit(x.file(".dat"), d);
    }
    auto in_process = [&](std::vector<std::string> words) {
      vosk::testkit::reset_all();
      words.insert(words.begin(), {"vosk", x.file(".dat")});
      int status = -1;
      const tk::stop_info s = tk::catch_stop([&] { status = vosk::BRONTAL(words); });
      vosk::fio::close_all();
      EXPECT_FALSE(s.stopped) << s.message;
      return status;
    };
    ASSERT_EQ(in_process({}), 0);
    ASSERT_EQ(x.solver().status, 0);
    ASSERT_EQ(in_process({"RES", "RSF=modes.rsf"}), 0) << tool;
    using namespace vosk;
    ASSERT_EQ(eigp_db::neigv, 2);
    ASSERT_EQ(ctrl_db::npoin, tool ? 9 : 6);
    ASSERT_EQ(ctrl_db::ndofn, 3);
    for (int i = 1; i <= 2; ++i) {
      EXPECT_EQ(eigp_db::egval(i), 100.0 * i);
      for (int n = 1; n <= ctrl_db::npoin; ++n) {
        const int label = npo_db::label(n);
        for (int j = 1; j <= 3; ++j)
          EXPECT_DOUBLE_EQ(eigp_db::egvec(j, n, i), label <= 6 ? i + 0.01 * label + 0.1 * j : 0.0)
              << i << " " << label;
      }
    }
    vosk::testkit::reset_all();
  }
}
