// Stage base names: defnam turns a project name into the name of a
// strategy's result files, lfile tells where the stage part starts.
#include <gtest/gtest.h>

#include <string>

#include "autoRefinement/mautorefinement.h"
#include "input/fio.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "input/runend.h"
#include "remesh/meshmo_db.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

class StageNames : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
};

TEST_F(StageNames, TheStagePartIsReplacedNotStacked) {
  std::string name = "job";
  defnam(name, 1);
  EXPECT_EQ(name, "job.@1");
  defnam(name, 2);
  EXPECT_EQ(name, "job.@2");
  name = "my.project.@12_rm3";
  defnam(name, 13);
  EXPECT_EQ(name, "my.project.@13");
}

TEST_F(StageNames, EveryMeshModificationAddsItsCount) {
  struct expectation {
    int remeshings, refinements;
    bool active, required;
    int automatic;
    std::string name;
  };
  const expectation cases[] = {
      {2, 0, false, false, 0, "job.@3_rm2"},
      {0, 1, false, false, 0, "job.@3_rm1"},
      {2, 1, false, false, 0, "job.@3_rm2_rm1"},
      {0, 0, true, true, 4, "job.@3_rm4"},
      {1, 0, true, true, 2, "job.@3_rm1_rm2"},
      {0, 0, true, false, 4, "job.@3_rm4"},  // the refinements made count, due or not
      {0, 0, false, true, 4, "job.@3"},  // refinement switched off
      {0, 0, true, true, 0, "job.@3"},   // none done yet
  };
  for (const auto& c : cases) {
    meshmo_db::nrmstra = c.remeshings;
    meshmo_db::nrfstra = c.refinements;
    auto& ar = mautorefinement::autorefinement;
    ar.statusautorefinement = c.active;
    ar.isrequiredrefinement = c.required;
    ar.numberofrefinementinstrategy = c.automatic;
    std::string name = "job.@2_rm1";
    defnam(name, 3);
    EXPECT_EQ(name, c.name);
  }
}

TEST_F(StageNames, LfileIsTheLengthBeforeTheLastStagePart) {
  EXPECT_EQ(c_input::lfile("job.@3_rm2"), 3);
  EXPECT_EQ(c_input::lfile("a.@1.@2"), 4);
  EXPECT_EQ(c_input::lfile("job  "), 3);
  EXPECT_EQ(c_input::lfile(""), 0);
}

TEST_F(StageNames, ResultFilesAreNamedFromTheStageBaseName) {
  tk::tmpdir dir;
  name_db::input_path = dir.path().string();
  name_db::output = "job";
  defnam(name_db::output, 1);
  c_input::openfi(11);
  wrec(11, fio::record().i4(7).r8(0.5));
  fio::close(11);
  // One record of 12 bytes: the length, an integer, a real, the length again.
  const double half = 0.5;
  std::string expected = std::string("\x0c\0\0\0\7\0\0\0", 8) + std::string(reinterpret_cast<const char*>(&half), 8) +
                         std::string("\x0c\0\0\0", 4);
  EXPECT_EQ(tk::slurp(dir.file("job.@1.p11")), expected);
  tk::reset_all();
}

}  // namespace
