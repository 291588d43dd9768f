// Whole runs of the two-strategy BST strip stopped after each of their dumps
// and restarted from it: dumps every 150 and every 200 steps (FRQ=-150,
// -200: with the increment recomputed every 100 steps, most dumps fall
// between two recomputations), and dumps by time (FRQ=1, one minute, with a
// clock of 0.2 s a step). Every restarted run writes result files identical
// byte for byte to the uninterrupted run's and the same last dumps apart
// from the clock and activity times.
//
// A table of damaged dumps: every integer that the restart reads from a
// mid-stage dump of the strip, set in turn to 0, -1, 2147483647, one more
// than it is, and (when it may be one) one past the node and element numbers
// of the model, read
// in this process up to the first step (the integers are those the record
// reader hands out). Each damaged dump stops the run with a message that
// names the section: at the value when it indexes or bounds something, else
// at the checksum of its section. Read again with the checksums not
// compared, each either stops the same way or is read through; none crashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "input/fio_trace.h"
#include "mainp/brontal.h"
#include "testkit/cards.h"
#include "testkit/dumps.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace fs = std::filesystem;

namespace {

const std::string rbst_restarted = "+++++ Program succesfully restarted +++++";

tk::run_result run_hooked(const std::vector<std::string>& args, const std::string& cwd) {
  return tk::run_program(VOSK_HOOKED_EXE, args, cwd);
}

std::string data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/restart_bst/strip.dat"); }

// The result files of a run folder that a restarted run must write alike.
std::vector<std::string> result_files(const fs::path& dir) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string x = e.path().extension().string();
    if (x == ".f16" || x == ".f17" || x == ".p11") v.push_back(e.path().filename().string());
  }
  std::sort(v.begin(), v.end());
  return v;
}

// The dump a pointer file names ("strip.@1.nnn\n").
std::string pointed(const std::string& rsf) {
  std::string s = tk::slurp(rsf);
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

int dump_number(const std::string& dump) { return std::stoi(dump.substr(dump.size() - 3)); }

struct outcome {
  int k = 0;
  std::string failure;  // empty when the restarted run went on as the whole run
};

// Stops a run after its dump k, restarts it from the project's pointer, and
// compares with the uninterrupted run in `whole`.
outcome stop_and_restart(int k, const std::vector<std::string>& hooks, const std::string& frq,
                         const fs::path& whole) {
  outcome o{k, {}};
  tk::tmpdir dir;
  tk::spit(dir.file("strip.dat"), data());
  std::vector<std::string> args = hooks;
  args.push_back("--stop-after-dump=" + std::to_string(k));
  for (const char* a : {"strip.dat", "CPU=1"}) args.push_back(a);
  args.push_back(frq);
  tk::run_result r = run_hooked(args, dir.path().string());
  if (r.status != 1) return {k, "the run stopped after its dump did not stop: " + r.screen};
  args = hooks;
  for (const char* a : {"strip.dat", "RES", "RSF=strip.rsf", "CPU=1"}) args.push_back(a);
  args.push_back(frq);
  r = run_hooked(args, dir.path().string());
  if (r.status != 0 || r.screen.find(rbst_restarted) == std::string::npos)
    return {k, "the restart did not end normally: " + r.screen};
  for (const std::string& f : result_files(whole))
    if (!fs::exists(dir.file(f)) || tk::slurp(dir.file(f)) != tk::slurp((whole / f).string()))
      o.failure += " " + f;
  for (const char* rsf : {"strip.@1.rsf", "strip.@2.rsf"}) {
    const std::string last = pointed((whole / rsf).string());
    if (!fs::exists(dir.file(last)) || !tk::dump_differences((whole / last).string(), dir.file(last)).empty())
      o.failure += " " + last;
  }
  if (!o.failure.empty()) o.failure = "differs from the whole run:" + o.failure;
  return o;
}

void every_dump_goes_on_as_the_whole_run(const std::vector<std::string>& hooks, const std::string& frq,
                                         int least_dumps) {
  tk::tmpdir whole;
  tk::spit(whole.file("strip.dat"), data());
  std::vector<std::string> args = hooks;
  for (const char* a : {"strip.dat", "CPU=1"}) args.push_back(a);
  args.push_back(frq);
  const tk::run_result r = run_hooked(args, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::vector<std::string> results = result_files(whole.path());
  ASSERT_EQ(results, (std::vector<std::string>{"strip.@1.f16", "strip.@1.f17", "strip.@1.p11", "strip.@2.f16",
                                               "strip.@2.f17", "strip.@2.p11"}));
  // Dumps are counted in each strategy from 1; the hook counts them through
  // the run.
  const int dumps = dump_number(pointed(whole.file("strip.@1.rsf"))) + dump_number(pointed(whole.file("strip.@2.rsf")));
  ASSERT_GE(dumps, least_dumps);

  // A few runs at a time, each in its own folder.
  std::vector<outcome> outcomes;
  constexpr int batch = 4;
  for (int k0 = 1; k0 < dumps; k0 += batch) {
    std::vector<std::future<outcome>> running;
    for (int k = k0; k < std::min(k0 + batch, dumps); ++k)
      running.push_back(std::async(std::launch::async, stop_and_restart, k, hooks, frq, whole.path()));
    for (auto& f : running) outcomes.push_back(f.get());
  }
  for (const outcome& o : outcomes) EXPECT_EQ(o.failure, "") << frq << ", restart from dump " << o.k;
}

}  // namespace

TEST(BstRestart, ARestartFromEveryDumpByStepsGoesOnAsTheWholeRun) {
  every_dump_goes_on_as_the_whole_run({}, "FRQ=-150", 6);
  every_dump_goes_on_as_the_whole_run({}, "FRQ=-200", 4);
}

TEST(BstRestart, ARestartFromEveryDumpByTimeGoesOnAsTheWholeRun) {
  every_dump_goes_on_as_the_whole_run({"--seconds-per-step=0.2"}, "FRQ=1", 4);
}

// After a restart the estimate of the time to the end of the stage is made
// from the steps and the clock since the restart: with a clock of s seconds
// a step it is s times the steps still to go, (endtm - T) / DelT.
TEST(BstRestart, TheProgressLineAfterARestartEstimatesFromTheStepsSinceTheRestart) {
  tk::tmpdir dir;
  tk::spit(dir.file("strip.dat"), data());
  tk::run_result r = run_hooked({"--seconds-per-step=0.1", "--stop-after-dump=2", "strip.dat", "CPU=1", "FRQ=-150"},
                                dir.path().string());
  ASSERT_EQ(r.status, 1) << r.screen;
  r = run_hooked({"--seconds-per-step=0.1", "strip.dat", "RES", "RSF=strip.rsf", "CPU=1", "FRQ=-150", "FRS=100"},
                 dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  std::string log = tk::slurp(dir.file("strip.rep"));
  log = log.substr(log.rfind(rbst_restarted));
  int lines = 0;
  std::size_t p = 0;
  while ((p = log.find("*STEP=", p)) != std::string::npos) {
    const std::string l = log.substr(p, log.find('\n', p) - p);
    ++p;
    int step = 0, h = 0, m = 0, s = 0;
    double dt = 0, t = 0;
    if (std::sscanf(l.c_str(), "*STEP= %d DelT= %lf T= %lf", &step, &dt, &t) != 3) continue;
    const std::size_t e = l.find("to end stage ");
    ASSERT_NE(e, std::string::npos) << l;
    ASSERT_EQ(std::sscanf(l.c_str() + e, "to end stage %d:%d:%d", &h, &m, &s), 3) << l;
    if (t > 3.0e-4 * (1 - 1e-9)) break;  // the second strategy takes its own reference
    const double expected = 0.1 * (3.0e-4 - t) / dt;
    EXPECT_NEAR(h * 3600 + m * 60 + s, expected, 2.0) << l;
    ++lines;
  }
  EXPECT_GE(lines, 1);
}

namespace {

struct restart_read_done {};

// Where the integers handed out by the record reader lie in the dump file.
struct int_spy {
  struct span {
    const unsigned char* payload;
    std::size_t bytes;
    long long offset;
  };
  static inline std::vector<span> records;
  static inline std::set<long long> offsets;
  static void record(int unit, const void* payload, std::size_t bytes, long long offset) {
    if (unit == 51) records.push_back({static_cast<const unsigned char*>(payload), bytes, offset});
  }
  static void ints(const void* at, std::ptrdiff_t n) {
    const auto* p = static_cast<const unsigned char*>(at);
    for (auto r = records.rbegin(); r != records.rend(); ++r)
      if (p >= r->payload && p < r->payload + r->bytes) {
        for (std::ptrdiff_t i = 0; i < n; ++i) offsets.insert(r->offset + (p - r->payload) + 4 * i);
        return;
      }
  }
};

struct read_outcome {
  bool read = false;  // the dump was read up to the first step
  tk::stop_info stop;
};

// The restart of the folder's project pointer, read in this process up to the
// first step of the restarted strategy.
read_outcome read_restart(const fs::path& dir) {
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  tk::reset_all();
  vosk::brontal::procs.dynamic = [](std::string&, int&, int, int, int&, int, bool&, bool&) {
    throw restart_read_done{};
  };
  read_outcome o;
  const std::vector<std::string> args = {"vosk", "strip.dat", "RES", "RSF=strip.rsf", "FRQ=-150", "CPU=1"};
  o.stop = tk::catch_stop([&] {
    try {
      vosk::BRONTAL(args);
    } catch (const restart_read_done&) {
      o.read = true;
    }
  });
  tk::reset_all();
  fs::current_path(here);
  return o;
}

void copy_folder(const fs::path& from, const fs::path& to) {
  for (const auto& e : fs::directory_iterator(from))
    fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing);
}

struct damage {
  long long offset;
  std::int32_t value;
};

std::string damaged(const std::string& dump, const damage& d) {
  std::string b = dump;
  std::memcpy(b.data() + d.offset, &d.value, 4);
  return b;
}

}  // namespace

TEST(BstRestart, ADamagedDumpStopsWithAMessageThatNamesTheSection) {
  tk::tmpdir stopped;
  tk::spit(stopped.file("strip.dat"), data());
  // Stopped after its second dump, at step 300 of the first strategy.
  const tk::run_result r = run_hooked({"--stop-after-dump=2", "strip.dat", "CPU=1", "FRQ=-150"}, stopped.path().string());
  ASSERT_EQ(r.status, 1) << r.screen;
  const std::string name = pointed(stopped.file("strip.rsf"));
  ASSERT_EQ(name, "strip.@1.002");
  const std::string dump = tk::slurp(stopped.file(name));

  // The integers the reader takes.
  tk::tmpdir work;
  copy_folder(stopped.path(), work.path());
  int_spy::records.clear();
  int_spy::offsets.clear();
  vosk::fio::record_read_hook = &int_spy::record;
  vosk::fio::ints_taken_hook = &int_spy::ints;
  const read_outcome good = read_restart(work.path());
  vosk::fio::record_read_hook = nullptr;
  vosk::fio::ints_taken_hook = nullptr;
  ASSERT_TRUE(good.read) << good.stop.message << good.stop.screen;
  const std::set<long long> offsets = int_spy::offsets;
  ASSERT_GT(offsets.size(), 100u);

  // Each integer damaged in turn, read as the program reads it and, when the
  // checksum of its section stopped the run, again with the checksums not
  // compared, so that the value reaches everything read after it.
  int read_through = 0;
  std::map<std::string, int> stops;  // by section, of the reads with the checksums
  for (const long long at : offsets) {
    std::int32_t was;
    std::memcpy(&was, dump.data() + at, 4);
    // One past the range: one more than the value, and for what may be a
    // node or an element number, one past the 6 nodes or the 4 elements.
    std::set<std::int32_t> values = {0, -1, INT_MAX};
    if (was < INT_MAX) values.insert(was + 1);
    if (was >= 1 && was <= 6) values.insert(7);
    if (was >= 1 && was <= 4) values.insert(5);
    values.erase(was);
    for (const std::int32_t v : values) {
      tk::spit(work.file(name), damaged(dump, {at, v}));
      for (const bool ignored : {false, true}) {
        vosk::fio::checksums_ignored = ignored;
        const read_outcome o = read_restart(work.path());
        vosk::fio::checksums_ignored = false;
        if (o.read) {
          EXPECT_TRUE(ignored) << "offset " << at << " value " << v << ": read without a stop";
          ++read_through;
          continue;
        }
        ASSERT_TRUE(o.stop.stopped) << "offset " << at << " value " << v;
        // "<SECTION>: ..." naming the section read, not the record layer.
        const std::string& m = o.stop.message;
        const std::size_t colon = m.find(": ");
        const std::string who = colon == std::string::npos ? std::string() : m.substr(0, colon);
        EXPECT_TRUE(!who.empty() && who.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string::npos)
            << "offset " << at << " value " << v << ": " << m;
        if (ignored) continue;
        ++stops[who];
        // Stopped by its reader's checks: without the checksums it stops alike.
        if (m.find("DO NOT GIVE ITS CHECKSUM") == std::string::npos) break;
      }
    }
  }
  tk::spit(work.file(name), dump);
  // The undamaged dump still restarts.
  EXPECT_TRUE(read_restart(work.path()).read);

  std::string summary;
  for (const auto& [who, n] : stops) summary += " " + who + ":" + std::to_string(n);
  std::printf("damaged dumps: %zu integers; stops by section:%s; read through without the checksums: %d\n",
              offsets.size(), summary.c_str(), read_through);
}
