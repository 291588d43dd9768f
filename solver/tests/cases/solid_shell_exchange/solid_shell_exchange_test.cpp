// Whole runs of the SSOLAG plate and the SPRISM QUAD strip of the restart
// cases handed to a new problem: the first run pulls the set until it
// yields and exports it in the binary form with its internal variables and
// in the card form; a new problem imports the binary file with its labels
// shifted by 1000 (ADD), gets the set's geometry (and the strip its side
// neighbours), runs one time step and exports the set again. Read by the
// record layout alone: the set exported again holds the labels shifted by
// 1000 and the first run's internal variables and enhanced parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

struct sse_case {
  const char* file;
  const char* name;
  int type, own;
  std::size_t header;  // bytes of the set record
  const char* cards;   // the first line of the card form
};

const sse_case sse_cases[] = {
    {"plate.dat", "PLATE", 23, 8, 48, "  ELS_NAME:PLATE  ELM_TYPE: SSOLAG  NELEM:      3"},
    {"strip.dat", "STRIP", 26, 6, 32, "  ELS_NAME:STRIP  ELM_TYPE: SPRISM  NELEM:      4"},
};

// One exported element: its labels, alpha and internal variables.
struct sse_element {
  std::vector<int> labels;
  double alpha = 0.0;
  std::vector<double> values;
};

// The elements of the set block of type `type` in an export file written
// with internal variables: (type, name), the set record, then per element
// its record, (alpha), (nv) and the values when nv > 0.
std::vector<sse_element> sse_block(const std::string& path, const sse_case& c) {
  std::vector<rs::rec> r = rs::records(path);
  std::vector<sse_element> out;
  for (std::size_t k = 0; k + 1 < r.size(); ++k) {
    if (r[k].size() != 34) continue;
    rs::rec b1 = r[k];
    if (b1.i4() != c.type || r[k + 1].size() != c.header) continue;
    rs::rec b2 = r[k + 1];
    const int nelem = b2.i4();
    std::size_t p = k + 2;
    for (int e = 0; e < nelem && p + 2 < r.size(); ++e) {
      sse_element x;
      rs::rec e1 = r[p++];
      EXPECT_EQ(e1.size(), 4u * std::size_t(2 + c.own) + 8u);
      e1.i4();
      e1.i4();
      for (int i = 0; i < c.own; ++i) x.labels.push_back(e1.i4());
      x.alpha = r[p++].r8();
      const int nv = r[p++].i4();
      if (nv > 0) {
        rs::rec v = r[p++];
        while (v.left() >= 8) x.values.push_back(v.r8());
      }
      out.push_back(x);
    }
    return out;
  }
  ADD_FAILURE() << "no set block of type " << c.type << " in " << path;
  return out;
}

}  // namespace

TEST(SolidShellExchangeRun, TheSetGoesToANewProblemWithItsState) {
  for (const sse_case& c : sse_cases) {
    SCOPED_TRACE(c.file);
    tk::tmpdir dir;
    std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/solid_shell_restart/" + c.file);
    const std::string end = "END_STRATEGY\nEND_DATA";
    const std::size_t at = data.rfind(end);
    ASSERT_NE(at, std::string::npos);
    const std::string set = std::string("ELMSET = '") + c.name + "'\n";
    data.replace(at, end.size(),
                 "EXPORT, 2\n" + set + "FILE = 'set.bin', MATERIAL, BOUNDARY, DISPLACEMENTS, INTERNAL\n" + set +
                     "FILE = 'set.exp', TYPE = ASCII, INTERNAL\nEND_EXPORT\n" + end);
    tk::spit(dir.file("job.dat"), data);
    tk::run_result r = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("job.rep"));
    const std::vector<std::string> cards = tk::lines_of(dir.file("set.exp"));
    bool header = false;
    for (const std::string& l : cards) header = header || l == c.cards;
    EXPECT_TRUE(header);

    tk::spit(dir.file("next.dat"), "TITLE: Imported set\nCONTROL: NDIME = 3, NDOFN = 3\nTIME: ENDTM = 1.0E-9\n"
                                   "OUTPUT: TOUTD = 1.0\nEND_CONTROL\nIMPORT\nFILE = 'set.bin', RENUMB, ADD = 1000\n"
                                   "END_IMPORT\nEXPORT\n" +
                                       set +
                                       "FILE = 'again.bin', MATERIAL, BOUNDARY, DISPLACEMENTS, INTERNAL\n"
                                       "END_EXPORT\nEND_STRATEGY\nEND_DATA\n");
    r = tk::run_vosk({"next.dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("next.rep"));

    const std::vector<sse_element> a = sse_block(dir.file("set.bin"), c);
    const std::vector<sse_element> b = sse_block(dir.file("again.bin"), c);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(b.size(), a.size());
    bool yielded = false;
    for (std::size_t e = 0; e < a.size(); ++e) {
      std::vector<int> shifted = a[e].labels;
      for (int& l : shifted) l += 1000;
      EXPECT_EQ(b[e].labels, shifted) << e;
      EXPECT_NEAR(b[e].alpha, a[e].alpha, 1e-6 * std::abs(a[e].alpha) + 1e-12) << e;
      ASSERT_EQ(b[e].values.size(), a[e].values.size()) << e;
      for (std::size_t k = 0; k < a[e].values.size(); ++k) {
        yielded = yielded || a[e].values[k] != 0.0;
        EXPECT_NEAR(b[e].values[k], a[e].values[k], 1e-6 * std::abs(a[e].values[k]) + 1e-12) << e << " " << k;
      }
    }
    EXPECT_TRUE(yielded);
  }
}
