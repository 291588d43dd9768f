// Whole runs of a TR2D block of 1 x 1 on 4 x 2 squares held (1 1) on the
// middle three points of its base only and pressed from the top, remeshed
// once through the stand-in mesher (base_held.dat; base_held_rev.dat lists
// the same elements from the other corner, so its boundary contour starts
// elsewhere):
// - both keep the three held base nodes and only those: the new nodes at
//   x = 0.25, 0.5, 0.75 on the base are held in x and y, the base corners
//   and the new nodes between the held points and the corners are free;
// - a mesh handed back covering a quarter of the region stops the run
//   naming the remesh and the material lost;
// - a mesher that never ends is ended at its time limit (MSHLIM) and the
//   run stops;
// - a block of two materials (its upper row of another section) stops at
//   its remesh: the new elements would all take one;
// and every stop leaves no copy of the data file behind;
// - a QUAD4 block of 6 x 6 between sticking platens (upset_quad4.dat),
//   remeshed three times as its sides bulge, keeps about its element count.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cases/tr2d_remesh/upset_block.h"
#include "testkit/paths.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace up = vosk::upset;
namespace fs = std::filesystem;

namespace {

std::string deck(const char* name) { return tk::slurp(std::string(VOSK_CASES_DIR) + "/remesh_holds/" + name); }

// The fixity codes added for the new nodes (label -> codes), as the
// listing shows them after " Added boundary Conditions".
std::map<int, std::string> added_codes(const std::string& rsn) {
  std::map<int, std::string> r;
  bool in = false;
  for (const std::string& l : tk::lines_of(rsn)) {
    if (l.find("Added boundary Conditions") != std::string::npos) {
      in = true;
      continue;
    }
    if (!in) continue;
    if (l.find("KINEMATIC") != std::string::npos) break;
    std::istringstream s(l);
    int label = 0;
    std::string codes;
    if (s >> label >> codes) r[label] = codes;
  }
  return r;
}

void expect_no_data_copy(const tk::tmpdir& dir) {
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".VOSK.data"), std::string::npos) << e.path();
}

// A stand-in mesher of dir/bin that writes its process number to dir/bin/pid,
// runs `before` (shell commands), then sleeps for 300 s; found through
// TALVERON.
void hanging_mesher(const tk::tmpdir& dir, const std::string& before) {
  fs::create_directories(dir.file("bin"));
  tk::spit(dir.file("bin/nuq.exe"), "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/pid\"\n" + before + "exec sleep 300\n");
  fs::permissions(dir.file("bin/nuq.exe"), fs::perms::owner_all);
  setenv("TALVERON", (dir.file("bin") + "/").c_str(), 1);
}

// The hanging mesher is gone (no process of its number sleeps).
void expect_mesher_gone(const tk::tmpdir& dir) {
  const std::string pid = tk::slurp(dir.file("bin/pid"));
  ASSERT_FALSE(pid.empty());
  const std::string proc = "/proc/" + std::to_string(std::stoi(pid)) + "/cmdline";
  EXPECT_FALSE(fs::exists(proc) && tk::slurp(proc).find("sleep") != std::string::npos);
}

}  // namespace

TEST(RemeshHolds, AHeldStretchOfTheBaseStaysHeldWhereverTheContourStarts) {
  for (const char* name : {"base_held.dat", "base_held_rev.dat"}) {
    SCOPED_TRACE(name);
    unsetenv("TALVERON");
    unsetenv("NUQ_STANDIN_FIXTURE");
    tk::tmpdir dir;
    tk::spit(dir.file("block.dat"), deck(name));
    const tk::run_result r = tk::run_vosk({"block.dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen;
    // The new mesh again from the batch file the run left.
    const tk::run_result again = tk::run_program(VOSK_NUQ_EXE, {"-n", "-b", "block.@1_rm1.bnx"}, dir.path().string());
    ASSERT_EQ(again.status, 0) << again.screen;
    const up::mesh m = up::read_nms(dir.file("block.@1_rm1.nms"));
    fs::remove(dir.file("block.@1_rm1.nms"));
    fs::remove_all(dir.file("block.@1_rm1.nuq"));
    const std::map<int, std::string> codes = added_codes(dir.file("block.rsn"));
    // The base nodes: held in its middle, the rest moves by a few
    // thousandths at most.
    int held = 0, free = 0;
    for (std::size_t k = 0; k < m.x.size(); ++k) {
      if (std::abs(m.x[k][1]) > 0.01) continue;
      const double x = m.x[k][0];
      const auto it = codes.find(1001 + int(k));
      const bool inside = x > 0.25 - 1e-3 && x < 0.75 + 1e-3;
      if (inside) {
        ++held;
        ASSERT_TRUE(it != codes.end()) << "node at x = " << x;
        EXPECT_EQ(it->second, "11") << "node at x = " << x;
      } else {
        ++free;
        EXPECT_TRUE(it == codes.end()) << "node at x = " << x;
      }
    }
    EXPECT_GE(held, 3);
    EXPECT_GE(free, 2);
    EXPECT_EQ(int(codes.size()), held);
  }
}

// The block of 1 x 1 on 6 x 6 QUAD4 elements pressed to 60 % between
// sticking platens, remeshed at the set's size 1/6 at t = 0.2, 0.4 and 0.6:
// each new mesh has within 30 % of the first mesh's 36 elements (its bulged
// sides are lines of one side each), and the run ends normally, so every
// check after a remesh (area, mass, held platen nodes) held.
TEST(RemeshHolds, ACoarseQuadrilateralBlockKeepsItsElementCountThroughThreeRemeshes) {
  unsetenv("TALVERON");
  unsetenv("NUQ_STANDIN_FIXTURE");
  tk::tmpdir dir;
  tk::spit(dir.file("upset_quad4.dat"), deck("upset_quad4.dat"));
  const tk::run_result r = tk::run_vosk({"upset_quad4.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("***  END OF REMESH NUMBER 3\n"), std::string::npos) << r.screen;
  std::vector<int> counts;
  for (const std::string& l : tk::lines_of(dir.file("upset_quad4.rsn")))
    if (l.find("Number of elements in a new mesh") != std::string::npos)
      counts.push_back(std::stoi(l.substr(l.find('=') + 1)));
  ASSERT_EQ(counts.size(), 3u);
  for (int n : counts) {
    EXPECT_GE(n, 0.7 * 36) << n;
    EXPECT_LE(n, 1.3 * 36) << n;
  }
}

TEST(RemeshHolds, AMeshOfAQuarterOfTheRegionStopsTheRunAndLeavesNoDataCopy) {
  unsetenv("TALVERON");
  tk::tmpdir dir;
  tk::spit(dir.file("block.dat"), deck("base_held.dat"));
  // The old mesh with every coordinate halved (in the mesher's units of
  // 10000), its base nodes held.
  std::ostringstream f;
  f << "NUMNP= 15\n";
  for (int j = 0, n = 0; j <= 2; ++j)
    for (int i = 0; i <= 4; ++i) f << ++n << " " << 0.5 * 10000.0 * 0.25 * i << " " << 0.5 * 10000.0 * 0.5 * j << "\n";
  f << "NNODE= 3, NELEM= 16\n";
  for (int j = 0, e = 0; j < 2; ++j)
    for (int i = 0; i < 4; ++i) {
      const int a = 5 * j + i + 1;
      f << ++e << " " << a << " " << a + 1 << " " << a + 6 << "\n";
      f << ++e << " " << a << " " << a + 6 << " " << a + 5 << "\n";
    }
  f << "NEWFIX\n2 1 1\n3 1 1\n4 1 1\nENDBOU\n";
  tk::spit(dir.file("quarter.nms"), f.str());
  setenv("NUQ_STANDIN_FIXTURE", dir.file("quarter.nms").c_str(), 1);
  const tk::run_result r = tk::run_vosk({"block.dat", "CPU=1"}, dir.path().string());
  unsetenv("NUQ_STANDIN_FIXTURE");
  EXPECT_EQ(r.status, 1) << r.screen;
  // The block of 1 x 1 has barely moved: 0.25 against about 1, 75 % lost.
  const std::size_t at = r.screen.find("REMESH 1 OF SET BLOCK: THE NEW MESH HAS AN AREA OF 2.500000E-01");
  ASSERT_NE(at, std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("% OF THE MATERIAL WOULD BE LOST", at), std::string::npos);
  const std::size_t pct = r.screen.find("ENCLOSES", at);
  ASSERT_NE(pct, std::string::npos);
  const double enclosed = std::stod(r.screen.substr(pct + 9, 12));
  EXPECT_NEAR(enclosed, 1.0, 0.01);
  expect_no_data_copy(dir);
  EXPECT_FALSE(fs::exists(dir.file("block.@1_rm1.nms")));
}

TEST(RemeshHolds, ABlockOfTwoMaterialsStopsAtItsRemeshAndLeavesNoDataCopy) {
  unsetenv("TALVERON");
  unsetenv("NUQ_STANDIN_FIXTURE");
  std::string data = deck("base_held.dat");
  auto swap = [&data](const std::string& from, const std::string& to) {
    const std::size_t at = data.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    data.replace(at, from.size(), to);
  };
  swap("END_MATERIAL\n", "DEFINITION: MATNO = 2, MISES, IHLINE, MATYPE = 1\nYOUNG = 2000, POISS = 0.3, DENS = 2.0E-4\n"
                         "UNIAX = 2.0, HARDS = 10.0\nEND_MATERIAL\n");
  swap("END_SECTION\n", "DEFINITION: SECNO = 2, SECTYP = SOLID\nNUMAT = 2\nEND_SECTION\n");
  for (int e = 9; e <= 16; ++e) swap("\n" + std::to_string(e) + " 1 ", "\n" + std::to_string(e) + " 2 ");
  tk::tmpdir dir;
  tk::spit(dir.file("block.dat"), data);
  const tk::run_result r = tk::run_vosk({"block.dat", "CPU=1"}, dir.path().string());
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find("REMESH 1 OF SET BLOCK: ITS ELEMENTS HOLD 2 SECTIONS"), std::string::npos) << r.screen;
  EXPECT_FALSE(fs::exists(dir.file("block.@1_rm1.bnx")));
  expect_no_data_copy(dir);
}

TEST(RemeshHolds, AMesherThatNeverEndsIsEndedAtItsTimeLimitAndTheRunStops) {
  tk::tmpdir dir;
  std::string data = deck("base_held.dat");
  const std::string crit = "CRIT = 0,";
  data.replace(data.find(crit), crit.size(), "CRIT = 0, MSHLIM = 0.01,");
  tk::spit(dir.file("block.dat"), data);
  hanging_mesher(dir, "");
  const auto start = std::chrono::steady_clock::now();
  const tk::run_result r = tk::run_vosk({"block.dat", "CPU=1"}, dir.path().string());
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  unsetenv("TALVERON");
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find("Waiting for the outside mesher (time limit 0.01 minutes)"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("DID NOT END WITHIN ITS TIME LIMIT OF 0.01 MINUTES (MSHLIM) AND WAS ENDED"), std::string::npos)
      << r.screen;
  EXPECT_LT(took, 30.0);
  expect_mesher_gone(dir);
  expect_no_data_copy(dir);
}

// Ctrl-C or a kill while the run waits for the mesher (here the mesher sends
// the signal to the run itself): the mesher is ended, its files and the
// data-file copy go, and the run stops naming the remesh and the signal.
TEST(RemeshHolds, ASignalWhileTheMesherRunsEndsTheMesherAndStopsTheRun) {
  for (const char* sig : {"INT", "TERM"}) {
    SCOPED_TRACE(sig);
    tk::tmpdir dir;
    tk::spit(dir.file("block.dat"), deck("base_held.dat"));
    hanging_mesher(dir, std::string("kill -") + sig + " $PPID\n");
    const auto start = std::chrono::steady_clock::now();
    const tk::run_result r = tk::run_vosk({"block.dat", "CPU=1"}, dir.path().string());
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    unsetenv("TALVERON");
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find("REMESH 1 OF SET BLOCK: THE RUN WAS INTERRUPTED BY SIGNAL " +
                            std::to_string(std::string(sig) == "INT" ? SIGINT : SIGTERM) +
                            " WHILE THE OUTSIDE MESHER RAN: THE MESHER WAS ENDED"),
              std::string::npos)
        << r.screen;
    EXPECT_LT(took, 30.0);
    expect_mesher_gone(dir);
    expect_no_data_copy(dir);
  }
}

// A mesh file cut short, and a mesh of the right area in the wrong place
// (the block's mesh moved by 0.3 along x and scaled to the area the old
// boundary encloses): each stops the run at the remesh, naming it, before
// anything is read from or transferred to the new mesh.
TEST(RemeshHolds, ACutShortOrMisplacedMeshStopsNamingTheRemesh) {
  unsetenv("TALVERON");
  // The old block deformed to an area of about 0.9993 before the remesh.
  const double s = std::sqrt(0.99932);
  std::ostringstream f;
  f << "NUMNP= 15\n";
  for (int j = 0, n = 0; j <= 2; ++j)
    for (int i = 0; i <= 4; ++i)
      f << ++n << " " << 10000.0 * (s * 0.25 * i + 0.3) << " " << 10000.0 * s * 0.5 * j << "\n";
  f << "NNODE= 3, NELEM= 16\n";
  for (int j = 0, e = 0; j < 2; ++j)
    for (int i = 0; i < 4; ++i) {
      const int a = 5 * j + i + 1;
      f << ++e << " " << a << " " << a + 1 << " " << a + 6 << "\n";
      f << ++e << " " << a << " " << a + 6 << " " << a + 5 << "\n";
    }
  const std::string body = f.str();
  struct fault {
    const char* what;
    std::string file, says;
  };
  const fault faults[] = {
      {"cut short", body.substr(0, body.find("NNODE")) + "NNODE= 3, NELEM= 16\n1 1 2 7\n",
       "OF THE OUTSIDE MESHER IS CUT SHORT: IT DOES NOT END WITH THE END OF ITS FIXITIES (ENDBOU)"},
      {"moved", body + "NEWFIX\n2 1 1\n3 1 1\n4 1 1\nENDBOU\n",
       "THE NEW MESH LIES IN (3.000000E-01, 0.000000E+00) TO (1.299660E+00, 9.996600E-01) WHERE THE BOUNDARY SENT"},
  };
  for (const fault& c : faults) {
    SCOPED_TRACE(c.what);
    tk::tmpdir dir;
    tk::spit(dir.file("block.dat"), deck("base_held.dat"));
    tk::spit(dir.file("mesh.nms"), c.file);
    setenv("NUQ_STANDIN_FIXTURE", dir.file("mesh.nms").c_str(), 1);
    const tk::run_result r = tk::run_vosk({"block.dat", "CPU=1"}, dir.path().string());
    unsetenv("NUQ_STANDIN_FIXTURE");
    EXPECT_EQ(r.status, 1) << r.screen;
    const std::string rep = tk::slurp(dir.file("block.rep"));
    const std::size_t at = rep.find("REMESH 1 OF SET BLOCK: ");
    ASSERT_NE(at, std::string::npos) << rep;
    EXPECT_NE(rep.find(c.says, at), std::string::npos) << rep;
    expect_no_data_copy(dir);
  }
}
