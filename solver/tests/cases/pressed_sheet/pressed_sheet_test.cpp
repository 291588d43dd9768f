// A free flat BST sheet (10 x 10 x 1, density 7.85e-9, so m = 7.85e-7) lies
// on a larger flat rigid die whose nodes follow the prescribed velocity
// a t (cos q, 0, sin q), a = 1e5, with friction mu = 0.3. The only force on
// the sheet is the contact force, so the mean force the sheet exerts on
// the die (the pair's ".ctc" record) is minus m times the sheet's mean
// acceleration:
//   q = 90:                 (0, 0, -m a);
//   mu tan q < 1 (slides):  (-mu m a sin q, 0, -m a sin q), friction mu N;
//   mu tan q > 1 (sticks):  (-m a cos q, 0, -m a sin q), the sheet follows.
// The penetrations stay far inside the gap-disabling limit -t/50.
#include <gtest/gtest.h>


#include <filesystem>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "testkit/contact4_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// The sheet's data with the die's velocity along q (degrees) and the
// friction coefficient mu; endtm and toutd replace the times when given.
std::string ps_deck(double q, double mu, const std::string& times = "") {
  std::string d = tk::slurp(std::string(VOSK_CASES_DIR) + "/pressed_sheet/press.dat");
  const double a = 1.0e5, r = q * std::acos(-1.0) / 180.0;
  char line[128];
  for (int n = 101; n <= 104; ++n) {
    const std::string from = std::to_string(n) + " 0.0 0.0 100000";
    std::snprintf(line, sizeof line, "%d %.15g 0.0 %.15g", n, a * std::cos(r), a * std::sin(r));
    d.replace(d.find(from), from.size(), line);
  }
  std::snprintf(line, sizeof line, "STATIC = %g, KINET = %g", mu, mu);
  const std::string f = "STATIC = 0.3, KINET = 0.3";
  d.replace(d.find(f), f.size(), line);
  if (!times.empty()) {
    const std::string t = "TIME: ENDTM = 3.0E-3\nOUTPUT: TOUTD = 7.5E-4, TOUTP = 1.5E-3";
    d.replace(d.find(t), t.size(), times);
  }
  return d;
}

tk::run_result ps_run(const tk::tmpdir& dir, const std::string& deck, int threads) {
  tk::spit(dir.file("press.dat"), deck);
  return tk::run_vosk({"press.dat", "CPU=" + std::to_string(threads)}, dir.path().string());
}

}  // namespace

TEST(PressedSheetRun, TheDieCarriesTheSheetWithTheForceOfItsAcceleration) {
  const double m = 7.85e-7, a = 1.0e5, t = 1.0;
  struct row {
    double q, mu;
    const char* what;
  } rows[] = {{90.0, 0.3, "pressed"}, {30.0, 0.3, "sliding"}, {80.0, 0.3, "sticking"}};
  for (const row& w : rows) {
    SCOPED_TRACE(w.what);
    tk::tmpdir dir;
    const tk::run_result run = ps_run(dir, ps_deck(w.q, w.mu), 1);
    ASSERT_EQ(run.status, 0) << run.screen;

    const double r = w.q * std::acos(-1.0) / 180.0, s = std::sin(r), c = std::cos(r);
    const double fx = w.q == 90.0 ? 0.0 : (w.mu * std::tan(r) < 1.0 ? -w.mu * m * a * s : -m * a * c);
    const double expect[3] = {fx, 0.0, -m * a * s};
    const double size = std::sqrt(fx * fx + expect[2] * expect[2]);

    const rs::ctc_file ctc = rs::read_ctc(dir.file("press.@1.ctc"));
    ASSERT_EQ(ctc.npair, 1);
    ASSERT_EQ(ctc.nvals, 3);
    EXPECT_EQ(ctc.masters[0], "DIE" + std::string(27, ' '));
    // Outputs at 0 and every 7.5e-4 up to 3e-3.
    ASSERT_EQ(ctc.times.size(), 5u);
    for (double v : ctc.values[0][0]) EXPECT_EQ(v, 0.0);
    for (std::size_t k = 1; k < ctc.values.size(); ++k)
      for (int i = 0; i < 3; ++i) {
        const double got = ctc.values[k][0][std::size_t(i)];
        const double tol = expect[i] != 0.0 ? 0.01 * std::abs(expect[i]) : 0.01 * size;
        EXPECT_NEAR(got, expect[i], tol) << "output " << k << " component " << i + 1;
      }

    // Pressures and both gap records at every output; no node so deep that
    // it would be disabled.
    const rs::fc4_file fc4 = rs::read_fc4(dir.file("press.@1.fc4"));
    ASSERT_EQ(fc4.pairs.size(), 1u);
    EXPECT_EQ(fc4.pairs[0].ncnod, 25);
    EXPECT_EQ(fc4.pairs[0].nsegm, 32);
    EXPECT_TRUE(fc4.pairs[0].press && fc4.pairs[0].wrink);
    // A complete output at 1.5e-3 and one at the end.
    ASSERT_EQ(fc4.outputs.size(), 2u);
    for (const rs::fc4_output& o : fc4.outputs)
      for (double g : o.gaps[0]) EXPECT_GE(g, -t / 50.0);
  }
}

TEST(PressedSheetRun, OneAndFourThreadsAgree) {
  const std::string times = "TIME: ENDTM = 2.0E-4\nOUTPUT: TOUTD = 1.0E-4, TOUTP = 2.0E-4";
  tk::tmpdir one, four;
  ASSERT_EQ(ps_run(one, ps_deck(30.0, 0.3, times), 1).status, 0);
  ASSERT_EQ(ps_run(four, ps_deck(30.0, 0.3, times), 4).status, 0);
  const rs::ctc_file a = rs::read_ctc(one.file("press.@1.ctc"));
  const rs::ctc_file b = rs::read_ctc(four.file("press.@1.ctc"));
  ASSERT_EQ(a.values.size(), b.values.size());
  ASSERT_EQ(a.values.size(), 3u);
  for (std::size_t k = 0; k < a.values.size(); ++k)
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(a.values[k][0][std::size_t(i)], b.values[k][0][std::size_t(i)],
                  1e-9 * std::abs(a.values[k][0][2]))
          << k << " " << i;
}

// Dumped mid-stroke and restarted with RES, the run writes the same history
// and result records as the uninterrupted one, the files reopened without
// new headers.
TEST(PressedSheetRun, ARunRestartedMidStrokeWritesTheSameRecords) {
  std::string data = ps_deck(30.0, 0.3, "TIME: ENDTM = 4.0E-4\nOUTPUT: TOUTD = 5.0E-5, TOUTP = 1.0E-4");
  const std::string block = "NCONT = 4\n";
  data.replace(data.find(block), block.size(), block + "CONTROL: WEARINFO\n");
  tk::tmpdir whole, dir;
  const std::vector<std::string> words = {"FRQ=-500", "CPU=1"};
  tk::spit(whole.file("press.dat"), data);
  const tk::run_result run = tk::run_vosk({"press.dat", "FRQ=-500", "CPU=1"}, whole.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "press.dat", data, words), "");
  for (const char* x : {".ctc", ".fc4", ".fw4", ".f16"}) {
    SCOPED_TRACE(x);
    const std::string a = tk::slurp(whole.file(std::string("press.@1") + x));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(tk::slurp(dir.file(std::string("press.@1") + x)) == a);
  }
  // The wear history holds a header and a record per complete output.
  const rs::fw4_file fw4 = rs::read_fw4(whole.file("press.@1.fw4"), 29);
  EXPECT_EQ(fw4.surfaces.size(), 2u);
  ASSERT_EQ(fw4.wear.size(), 4u);
  // The sheet slides: wear grows on its nodes.
  EXPECT_GT(*std::max_element(fw4.wear.back().begin(), fw4.wear.back().end()), 0.0);
}

// A dump copied alone into a fresh folder (the data file, the pointer file
// and the dump, none of the copies made beside it) restarts into every
// result, history, status and gap-plot file of the uninterrupted run, byte
// for byte, as the restart in the run's own folder does: the dump carries
// them whole.
TEST(PressedSheetRun, ADumpCopiedAloneIntoAFreshFolderRestartsIntoTheSameFiles) {
  const std::string data = ps_deck(30.0, 0.3, "TIME: ENDTM = 4.0E-4\nOUTPUT: TOUTD = 5.0E-5, TOUTP = 1.0E-4");
  tk::tmpdir whole, dir, fresh;
  const std::vector<std::string> words = {"FRQ=-500", "CPU=1"};
  tk::spit(whole.file("press.dat"), data);
  ASSERT_EQ(tk::run_vosk({"press.dat", "FRQ=-500", "CPU=1"}, whole.path().string()).status, 0);
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "press.dat", data, words, false,
                                         ".@1", fresh.path().string()),
            "");
  for (const tk::tmpdir* d : {&dir, &fresh}) {
    EXPECT_EQ(tk::differing_run_files(whole.path().string(), d->path().string(), "press.@1"),
              std::vector<std::string>{});
    EXPECT_TRUE(tk::slurp(d->file("press.st2")) == tk::slurp(whole.file("press.st2")));
  }
  // The pair's gap plots are among the files compared.
  EXPECT_TRUE(std::filesystem::exists(fresh.file("press.@1.ctc")));
}
