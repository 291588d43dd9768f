// A whole run of a TR2D block upset between two frictionless contact-2
// lines and remeshed at t = 0.2 (upset.dat): the slave surface takes the
// sides of the new mesh and the pairs go on pressing it. The new nodes
// carry the old gaps but their masses and the step are the new mesh's, so
// that the gaps would push 2.5 times harder at the first step and the block
// would jump off the tools (the force fell to 15 % of its value). Penalties
// scaled to the old force as a whole still left each node out of balance
// with its own internal force (the new lumped masses are uneven): the nodes
// shook and the force fell 11-18 % within 0.002. Each new node starts in
// balance: the force stays within 5 % of the line of its rise,
// extrapolated from the 0.02 before the remesh, for 0.02 after it. The same
// holds for a QUAD4 block (upset_quad4.dat), whose new stresses are balanced
// at the remesh: its nodes on the tools, which bear the contact force, are
// left out of that balance (with them in it the force fell by 44 %).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(Contact2Remesh, TheToolsKeepPressingTheBlockThroughItsRemesh) {
  for (const char* deck : {"upset.dat", "upset_quad4.dat"}) {
    SCOPED_TRACE(deck);
    unsetenv("TALVERON");
    unsetenv("NUQ_STANDIN_FIXTURE");
    tk::tmpdir dir;
    tk::spit(dir.file("upset.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/cont2_remesh/" + deck));
    const tk::run_result r = tk::run_vosk({"upset.dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("upset.rep"));
    ASSERT_NE(r.screen.find("***  END OF REMESH NUMBER 1\n"), std::string::npos);

    // The force history (.ctc): a header (pair and value counts, then a
    // record of 34 bytes for each pair), again after the remesh, and per
    // output a time record and one record of (x, y) for each pair.
    std::vector<rs::rec> recs = rs::records(dir.file("upset.@1.ctc"));
    std::vector<double> t, f;  // the top pair's force, along y
    int headers = 0;
    for (std::size_t k = 0; k < recs.size();) {
      if (recs[k].size() == 8 && k + 1 < recs.size() && recs[k + 1].size() == 34) {
        ++headers;
        k += 3;
        continue;
      }
      ASSERT_EQ(recs[k].size(), 8u);
      ASSERT_LT(k + 2, recs.size());
      t.push_back(recs[k].r8());
      recs[k + 1].r8();
      f.push_back(recs[k + 1].r8());
      k += 3;
    }
    EXPECT_EQ(headers, 2);
    // The rise over the last 0.02 before the remesh, a straight line.
    double n = 0, st = 0, sf = 0, stt = 0, stf = 0;
    for (std::size_t i = 0; i < t.size(); ++i)
      if (t[i] > 0.18 - 1e-9 && t[i] < 0.2 + 1e-9) {
        n += 1;
        st += t[i];
        sf += f[i];
        stt += t[i] * t[i];
        stf += t[i] * f[i];
      }
    ASSERT_GE(n, 15);
    const double slope = (n * stf - st * sf) / (n * stt - st * st), at = (sf - slope * st) / n;
    ASSERT_GT(slope, 0.0);
    int after = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i] < 0.2 + 1e-6 || t[i] > 0.22 + 1e-6) continue;
      ++after;
      const double line = at + slope * t[i];
      EXPECT_NEAR(f[i], line, 0.05 * line) << t[i];
    }
    EXPECT_GE(after, 15);
  }
}

// The upset block dumped every 200 steps, stopped at the last dump of its
// remeshed stage and restarted from the one before, in its own folder and
// from the dump alone in a fresh one: every result, history and status file
// of the uninterrupted run comes back whole, the contact-force history still
// in the file of the stage it began in (not split into a second one), the
// pre-remesh stage's results and the pair report with them.
TEST(Contact2Remesh, ARestartInsideTheRemeshedStageWritesTheFilesOfTheWholeRun) {
  unsetenv("TALVERON");
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/cont2_remesh/upset.dat");
  tk::tmpdir whole, dir, fresh;
  const std::vector<std::string> words = {"FRQ=-200", "CPU=1"};
  tk::spit(whole.file("upset.dat"), data);
  ASSERT_EQ(tk::run_vosk({"upset.dat", "FRQ=-200", "CPU=1"}, whole.path().string()).status, 0);
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "upset.dat", data, words, false,
                                         ".@1_rm1", fresh.path().string()),
            "");
  for (const tk::tmpdir* d : {&dir, &fresh}) {
    EXPECT_EQ(tk::differing_run_files(whole.path().string(), d->path().string(), "upset.@1"),
              std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(d->file("upset.@1_rm1.ctc")));
  }
  EXPECT_TRUE(std::filesystem::exists(whole.file("upset.@1.ctc")));
}

// The upset block between platens with friction 0.1 and 0.3, remeshed at
// t = 0.2 and 0.4. Under friction the smoothed stresses of a new mesh carry
// a fifth less load onto the platens than the old mesh did (the stress
// concentrates at the sticking edges), and the contact, which starts each
// new node in balance with them, pressed a fifth less from the first step
// on, and the sticking edges' smoothed stresses asked the platens for more
// shear than friction gives, so that the edges slipped and the force dipped
// by a tenth over the next millisecond. The new stresses keep the load each
// platen node carried, spread along the platen as the old nodes' tractions:
// over the first 1e-4 after each remesh the press force stays within 2 % of
// the line of its rise over the 0.02 before, and over the 0.02 after it
// within 5 %.
//
// Sticking platens (friction 2): bounded by the transferred equivalent
// stresses, which measure the shear by another weight than the yield
// function, the new mesh could neither balance nor keep its points inside
// their yield stresses; its free sides sprang outwards (the kinetic energy
// grew eightyfold within 0.5 ms), and the force dipped by 15 % a
// millisecond after the second remesh. Balanced whole, each point hardened
// to the stress it bears, the force stays within 5 % over the 0.005 after
// each remesh (the span of the dip; later the new mesh's own rise departs
// from the old mesh's line).
TEST(Contact2Remesh, FrictionalPlatensKeepTheirLoadThroughTheRemesh) {
  unsetenv("TALVERON");
  unsetenv("NUQ_STANDIN_FIXTURE");
  std::string base = tk::slurp(std::string(VOSK_CASES_DIR) + "/cont2_remesh/upset.dat");
  auto swap = [&base](const std::string& from, const std::string& to) {
    const std::size_t at = base.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    base.replace(at, from.size(), to);
  };
  swap("ENDTM = 0.24", "ENDTM = 0.425");
  swap("TOUTD = 0.001, TOUTP = 0.24", "TOUTD = 0.00002, TOUTP = 0.425");
  swap("CRIT = 0, TIME = 0.2\n", "CRIT = 0, TIME = 0.2\nTIME = 0.4\n");
  struct friction_case {
    const char* mu;
    double span;  // checked within 5 % over this span after each remesh
  };
  for (const friction_case& c : {friction_case{"0.1", 0.02}, friction_case{"0.3", 0.02}, friction_case{"2.0", 0.005}}) {
    SCOPED_TRACE(c.mu);
    std::string deck = base;
    for (std::size_t at = deck.find("STATIC = 0.0, KINET = 0.0"); at != std::string::npos;
         at = deck.find("STATIC = 0.0, KINET = 0.0", at))
      deck.replace(at, 25, std::string("STATIC = ") + c.mu + ", KINET = " + c.mu);
    tk::tmpdir dir;
    tk::spit(dir.file("upset.dat"), deck);
    const tk::run_result r = tk::run_vosk({"upset.dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("upset.rep"));
    ASSERT_NE(r.screen.find("***  END OF REMESH NUMBER 2\n"), std::string::npos);
    std::vector<rs::rec> recs = rs::records(dir.file("upset.@1.ctc"));
    std::vector<double> t, f;  // the top pair's force along y
    for (std::size_t k = 0; k + 2 < recs.size(); k += 3) {
      if (recs[k].size() == 8 && recs[k + 1].size() == 34) continue;  // a head
      t.push_back(recs[k].r8());
      recs[k + 1].r8();
      f.push_back(recs[k + 1].r8());
    }
    for (const double at : {0.2, 0.4}) {
      double n = 0, st = 0, sf = 0, stt = 0, stf = 0;
      for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] > at - 0.02 - 1e-9 && t[i] < at + 1e-9) {
          n += 1, st += t[i], sf += f[i], stt += t[i] * t[i], stf += t[i] * f[i];
        }
      ASSERT_GE(n, 500);
      const double slope = (n * stf - st * sf) / (n * stt - st * st), a0 = (sf - slope * st) / n;
      int first = 0;
      for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] > at + 1e-7 && t[i] < at + 1e-4 + 1e-7) {
          ++first;
          const double line = a0 + slope * t[i];
          EXPECT_NEAR(f[i], line, 0.02 * line) << "t " << t[i];
        }
      EXPECT_GE(first, 3) << at;
      // and over the span after it within 5 %
      int after = 0;
      for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] > at + 1e-7 && t[i] < at + c.span - 1e-7) {
          ++after;
          const double line = a0 + slope * t[i];
          EXPECT_NEAR(f[i], line, 0.05 * line) << "t " << t[i];
        }
      EXPECT_GE(after, int(c.span / 0.00004)) << at;  // an output at least every 4e-5
    }
  }
}
