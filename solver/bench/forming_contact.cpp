// A timed forming run: a BST strip of 200 x 50 cells (20 000 triangles,
// 10 251 nodes, held in y) lies on a die and under a blank holder, and a
// punch already touching it moves down at 4000; 300 steps of a fixed
// increment 8e-9, below the strip's own stable one (about 1.2e-8: the
// sheet is two to four times as thick as its cells are wide). The run is the vosk program in a folder of its own, one
// run per thread count; the time is the wall time of the contact task that
// the run's timing table reports ("CONTACT COMPUTATIONS"). "per_node" is
// that time per slave node of the three pairs and step.
// BM_forming_run_small: the whole run of a smaller strip, its wall time and
// the timing table's figures per loop.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int fc_nx = 200, fc_ny = 50;
constexpr double fc_len = 100.0, fc_width = 12.5;
constexpr int fc_steps = 300;
constexpr double fc_dt = 8.0e-9;

using profile = std::vector<std::pair<double, double>>;  // (x, z)

// A profile of the left half mirrored about x = 0.
profile fc_mirror(const profile& left) {
  profile p = left;
  for (auto it = left.rbegin(); it != left.rend(); ++it)
    if (std::abs(it->first) > 1e-12) p.push_back({-it->first, it->second});
  return p;
}

// A quarter arc from angle a0 to a1 (degrees) about (cx, cz), without its
// first point.
void fc_arc(profile& p, double cx, double cz, double r, double a0, double a1) {
  const double d = std::acos(-1.0) / 180.0;
  for (int k = 1; k <= 4; ++k) {
    const double a = (a0 + (a1 - a0) * k / 4.0) * d;
    p.push_back({cx + r * std::cos(a), cz + r * std::sin(a)});
  }
}

struct fc_tool {
  std::string name;
  int first;
  profile prof;
  bool up;    // normal +z on a flat part
  int skip;   // segment left out (-1 none)
  bool fixed;
};

// The data of a strip of nx x ny cells and steps increments.
std::string fc_data(int nx, int ny, int steps) {
  std::ostringstream o;
  o << "TITLE: Timed forming run\nCONTROL: NDIME = 3, NDOFN = 3\n";
  o << "TIME: ENDTM = " << steps * fc_dt << ", DTUSER = " << fc_dt << "\n";
  o << "OUTPUT: TOUTD = 1.0, TOUTP = 1.0\nEND_CONTROL\nGEOMETRY_DEFINITION\nGENERAL\nSET 'BLANK'\n";
  const auto sid = [nx](int i, int j) { return 1 + i + (nx + 1) * j; };
  char line[160];
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      std::snprintf(line, sizeof line, "%d %.10g %.10g 0.0\n", sid(i, j), -fc_len / 2 + fc_len * i / nx,
                    fc_width * j / ny);
      o << line;
    }
  o << "END_SET\n";
  profile punch{{-20.0, 15.0}, {-20.0, 1.0}};
  fc_arc(punch, -19.0, 1.0, 1.0, 180.0, 270.0);
  punch.push_back({0.0, 0.0});
  profile die{{-52.0, 0.0}, {-22.0, 0.0}};
  fc_arc(die, -22.0, -1.0, 1.0, 90.0, 0.0);
  die.push_back({-21.0, -15.0});
  const profile holder = fc_mirror({{-52.0, 0.0}, {-22.5, 0.0}});
  std::vector<fc_tool> tools = {{"PUNCH", 100001, fc_mirror(punch), false, -1, false},
                                {"DIE", 200001, fc_mirror(die), true, -1, true},
                                {"HOLDER", 300001, holder, false, 1, true}};
  for (const fc_tool& t : tools) {
    o << "SET '" << t.name << "'\n";
    for (std::size_t k = 0; k < t.prof.size(); ++k)
      for (int m = 0; m < 2; ++m) {
        std::snprintf(line, sizeof line, "%d %.10g %.10g %.10g\n", t.first + int(2 * k) + m, t.prof[k].first,
                      m == 0 ? -1.0 : fc_width + 1.0, t.prof[k].second);
        o << line;
      }
    o << "END_SET\n";
  }
  o << "END_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, HILL48, IHLINE, MATYPE = 2\n"
       "YOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\nUNIAX = 250, HARDS = 1000, RM = 1.0\nEND_MATERIAL\n"
       "SECTION\nDEFINITION: SECNO = 1, SECTYP = SHELL1\nNUMAT = 1, THICK = 1, NLAYR = 5\nEND_SECTION\n"
       "SET_DEFINITION\nELM_TYPE: BST, ELSNAM = 'BLANK'\nNREQS = 0\n";
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = sid(i, j), b = sid(i + 1, j), c = sid(i + 1, j + 1), d = sid(i, j + 1);
      // The diagonals mirror about x = 0.
      const int t1[3] = {a, b, i < nx / 2 ? d : c};
      const int t2[3] = {i < nx / 2 ? b : a, c, d};
      o << ++e << " 1 " << t1[0] << " " << t1[1] << " " << t1[2] << "\n";
      o << ++e << " 1 " << t2[0] << " " << t2[1] << " " << t2[2] << "\n";
    }
  o << "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) o << sid(i, j) << " 0 1 0\n";
  for (const fc_tool& t : tools)
    if (t.fixed)
      for (std::size_t n = 0; n < 2 * t.prof.size(); ++n) o << t.first + int(n) << " 1 1 1\n";
  o << "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'STROKE'\nCURVE_DATA, LTYPE=3, NUMPTS=2\n"
       "0.0 1.0\n1.0 1.0\n";
  for (std::size_t n = 0; n < 2 * tools[0].prof.size(); ++n) o << tools[0].first + int(n) << " 0.0 0.0 -4000.0\n";
  o << "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\nCONTACT\nNCONT = 4\nPAIR_INFO\n";
  for (const fc_tool& t : tools)
    o << "IPAIR = '" << t.name << "P', SLAVE = BLANK, MASTER = " << t.name
      << ", INDCON = 0, /\nNPENAL = 0.3, TPENAL = 0.3, STATIC = 0.1, KINET = 0.1\n";
  o << "END_PAIR_INFO\nISURF = BLANK\nNCNOD = 0\nEND_SURFACE\n";
  for (const fc_tool& t : tools) {
    o << "ISURF = " << t.name << "\nDENSIT = 7.85E-9\nELEMENTS\n";
    for (int k = 0; k + 1 < int(t.prof.size()); ++k) {
      if (k == t.skip) continue;
      const int a = t.first + 2 * k, b = a + 1, c = a + 2, d = a + 3;
      if (t.up)
        o << a << " " << c << " " << d << "\n" << a << " " << d << " " << b << "\n";
      else
        o << a << " " << d << " " << c << "\n" << a << " " << b << " " << d << "\n";
    }
    o << "END_ELEMENTS\nEND_SURFACE\n";
  }
  o << "END_CONTACT\nEND_STRATEGY\nEND_DATA\n";
  return o.str();
}

// Runs vosk in dir with the words; false when it did not end normally.
bool fc_run(const fs::path& dir, const std::vector<std::string>& words) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  const std::string out = (dir / "screen.txt").string();
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  std::string prog = VOSK_BENCH_EXE;
  std::vector<std::string> copy = words;
  std::vector<char*> argv{prog.data()};
  for (std::string& w : copy) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid;
  const int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return false;
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

// The seconds of the line of the run's timing table that names what, -1
// when it is missing.
double fc_tim_seconds(const fs::path& tim, const std::string& what) {
  std::ifstream in(tim);
  std::string l;
  while (std::getline(in, l)) {
    const auto p = l.find(what);
    if (p == std::string::npos) continue;
    const auto at = l.find_first_not_of(". ", p + what.size());
    if (at == std::string::npos) continue;
    std::istringstream s(l.substr(at));
    double v = -1.0;
    s >> v;
    return v;
  }
  return -1.0;
}
double fc_contact_seconds(const fs::path& tim) { return fc_tim_seconds(tim, "CONTACT COMPUTATIONS"); }

void BM_forming_contact(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("vosk_bench_forming_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream f(dir / "forming.dat");
    f << fc_data(fc_nx, fc_ny, fc_steps);
  }
  const int nslave = (fc_nx + 1) * (fc_ny + 1);
  for (auto _ : state) {
    if (!fc_run(dir, {"forming.dat", "CPU=" + std::to_string(state.range(0))})) {
      state.SkipWithError("the forming run did not end normally");
      break;
    }
    const double s = fc_contact_seconds(dir / "forming.@1.tim");
    if (s < 0.0) {
      state.SkipWithError("no contact time in the timing table");
      break;
    }
    state.SetIterationTime(s);
    state.counters["per_node"] = benchmark::Counter(s * 1e9 / (double(fc_steps) * 3.0 * nslave));
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_forming_contact)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole run of a strip of the model size of a square cup's quarter:
// 146 x 24 cells (7008 triangles, 3675 nodes), 2000 steps, on
// state.range(0) threads (CPU=; pick one with --benchmark_filter, e.g.
// 'forming_run_small/8'). The time is the run's wall time; the counters are
// the timing table's seconds of the element forces, the contact, the time
// integration (the update, boundary conditions and tool motions) and the
// step estimate.
void BM_forming_run_small(benchmark::State& state) {
  constexpr int nx = 146, ny = 24, steps = 2000;
  const fs::path dir = fs::temp_directory_path() / ("vosk_bench_forming_small_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream f(dir / "forming.dat");
    f << fc_data(nx, ny, steps);
  }
  for (auto _ : state) {
    const auto w0 = std::chrono::steady_clock::now();
    if (!fc_run(dir, {"forming.dat", "CPU=" + std::to_string(state.range(0))})) {
      state.SkipWithError("the forming run did not end normally");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count());
    const fs::path tim = dir / "forming.@1.tim";
    state.counters["elements_s"] = fc_tim_seconds(tim, "RESIDUAL FORCES COMPUTATION");
    state.counters["contact_s"] = fc_tim_seconds(tim, "CONTACT COMPUTATIONS");
    state.counters["update_s"] = fc_tim_seconds(tim, "TIME INTEGRATION");
    state.counters["step_estimate_s"] = fc_tim_seconds(tim, "TIME INCREMENT EVALUATION");
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_forming_run_small)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
