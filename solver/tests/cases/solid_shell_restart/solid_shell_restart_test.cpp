// Whole runs of a plate of three SSOLAG solid-shells and of a QUAD strip of
// four SPRISM prisms, both of a plastic material (whose SOLID section gets
// the four post-process groups of the triaxiality output), clamped at one
// end and pulled at the other, with the history of two thickness points,
// and a dump every 40 steps (a multiple of NCDLT = 10). The mesh blocks
// read by the test reader hold the layout, groups and connectivity written
// by hand below; the history files hold their requests and one record per
// request and output, the yielding points a growing plastic strain; a run
// stopped after its dump before the last and restarted from it with RES
// writes the same result and history files as the uninterrupted run, byte
// for byte on one thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

struct ssr_case {
  const char* file;
  int kind;   // the mesh block's element kind
  int type;   // the history file's owner code
  int nodes;  // nodes of a connectivity record
  std::vector<std::vector<int>> elements;  // label, section (number or position), node labels
  std::vector<int> requests;
};

const ssr_case ssr_cases[] = {
    {"plate.dat",
     23,
     23,
     8,
     {{1, 1, 1, 2, 6, 5, 9, 10, 14, 13}, {2, 1, 2, 3, 7, 6, 10, 11, 15, 14}, {3, 1, 3, 4, 8, 7, 11, 12, 16, 15}},
     {2, 7}},
    {"strip.dat",
     4,
     26,
     6,
     {{1, 1, 1, 2, 5, 7, 8, 11}, {2, 1, 1, 5, 4, 7, 11, 10}, {3, 1, 2, 3, 6, 8, 9, 12}, {4, 1, 2, 6, 5, 8, 12, 11}},
     {1, 6}},
};

const std::vector<std::string> ssr_outputs = {"job.@1.f16", "job.@1.f17", "job.@1.p11", "job.@1.p21"};

}  // namespace

TEST(SolidShellRestartRun, ResultsHistoriesAndARestartInsideTheStrategy) {
  for (const ssr_case& sc : ssr_cases) {
    SCOPED_TRACE(sc.file);
    const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/solid_shell_restart/" + sc.file);
    tk::tmpdir whole, dir;
    tk::spit(whole.file("job.dat"), data);
    const tk::run_result run = tk::run_vosk({"job.dat", "FRQ=-40", "CPU=1"}, whole.path().string());
    ASSERT_EQ(run.status, 0) << run.screen << tk::slurp(whole.file("job.rep"));

    // The mesh block: (2, nodes, 8 + 4 group values, LOCAL 3), the four
    // groups, the connectivity, the angles of 0.
    const rs::f17 m = rs::read_f17(whole.file("job.@1.f17"), false, rs::solid_shell_set);
    ASSERT_EQ(m.sets.size(), 1u);
    const rs::set_block& b = m.sets[0];
    EXPECT_EQ(b.type, sc.kind);
    ASSERT_EQ(b.nelem, int(sc.elements.size()));
    ASSERT_EQ(b.body.size(), 1u + 1u + 4u + sc.elements.size() + 1u + sc.elements.size());
    rs::rec m2 = b.body[0];
    for (int v : {2, sc.nodes, 12, 3}) EXPECT_EQ(m2.i4(), v);
    rs::rec m3 = b.body[1];
    EXPECT_EQ(m3.i4(), 4);
    if (sc.kind == 4) {
      EXPECT_EQ(m3.i4(), 1);  // the first element's section position
    }
    rs::rec g1 = b.body[2];
    g1.i4();
    g1.i4();
    EXPECT_EQ(g1.s(15), "Triaxiality    ");
    for (std::size_t e = 0; e < sc.elements.size(); ++e) {
      rs::rec r = b.body[6 + e];
      std::vector<int> got;
      for (std::size_t k = 0; k < sc.elements[e].size(); ++k) got.push_back(r.i4());
      EXPECT_EQ(got, sc.elements[e]);
    }
    // The set's angle, then each element's (the strip's second element
    // has 30 on its card).
    for (std::size_t k = 6 + sc.elements.size(); k < b.body.size(); ++k) {
      rs::rec r = b.body[k];
      const bool turned = sc.kind == 4 && k == 6 + sc.elements.size() + 2;
      for (double v : {turned ? 30.0 : 0.0, 0.0, 0.0}) EXPECT_EQ(r.r8(), v);
    }

    // Two face records of eight values per element and output.
    const std::vector<rs::rec> f16 = rs::records(whole.file("job.@1.f16"));
    ASSERT_FALSE(f16.empty());
    EXPECT_EQ(f16.size() % (2 * sc.elements.size()), 0u);
    for (const rs::rec& r : f16) EXPECT_EQ(r.size(), 64u);

    // The history: the requests, the owner and one record per request and
    // output; the first request's plastic strain grows from 0 to a yielded
    // value.
    const rs::solag_history h = rs::read_solag_history(whole.file("job.@1.p21"));
    EXPECT_EQ(h.code, sc.type);
    EXPECT_EQ(h.requests, sc.requests);
    EXPECT_EQ(h.owner.substr(0, 5), sc.kind == 4 ? "STRIP" : "PLATE");
    ASSERT_GT(h.times.size(), 3u);
    for (const auto& out : h.points) ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(h.points.front()[0][6], 0.0);
    EXPECT_GT(h.points.back()[0][6], 1e-4);
    EXPECT_EQ(h.points.back()[0][8], 0.0);

    ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "job.dat", data,
                                           {"FRQ=-40", "CPU=1"}),
              "");
    for (const std::string& f : ssr_outputs) EXPECT_TRUE(tk::slurp(dir.file(f)) == tk::slurp(whole.file(f))) << f;
  }
}
