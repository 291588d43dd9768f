// Whole runs of a QUAD4 set remeshed through the stand-in outside mesher:
// the upset block (upset_block.h) of 2 x 2 point and of one-point
// quadrilaterals, remeshed at t = 0.5 by nodal averaging and by patch
// recovery, goes on to its end (upset_checks.h); without a transfer word
// the set takes patch recovery, and writes what TRANSF, SCPREC writes. The
// mesher's quadrilaterals halve the base's sides, so the reaction is
// checked through the mean stress over the width.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cases/tr2d_remesh/upset_block.h"
#include "cases/tr2d_remesh/upset_checks.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace up = vosk::upset;

TEST(Quad4RemeshRun, TheUpsetBlockIsRemeshedAndGoesOnWithEitherRuleAndTransfer) {
  for (const int ngaus : {2, 1})
    for (const char* transfer : {"TRANSF, AVERNO, ", ""}) {
      SCOPED_TRACE(std::to_string(ngaus) + (*transfer ? " nodal averaging" : " patch recovery, the default"));
      tk::tmpdir dir;
      unsetenv("TALVERON");
      tk::spit(dir.file("block.dat"), up::block({.quad = true, .ngaus = ngaus, .remesh = transfer}));
      const tk::run_result r = tk::run_vosk({"block.dat", "CPU=1"}, dir.path().string());
      ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("block.rep"));
      up::check_remeshed_run(dir, r, ngaus * ngaus, false);
      if (ngaus == 2 && !*transfer) {
        tk::tmpdir asked;
        tk::spit(asked.file("block.dat"), up::block({.quad = true, .ngaus = 2, .remesh = "TRANSF, SCPREC, "}));
        ASSERT_EQ(tk::run_vosk({"block.dat", "CPU=1"}, asked.path().string()).status, 0);
        EXPECT_EQ(tk::slurp(asked.file("block.@1_rm1.f16")), tk::slurp(dir.file("block.@1_rm1.f16")));
      }
    }
}
