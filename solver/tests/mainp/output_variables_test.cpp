// The output-variables file: written whole at each dump, replacing the file
// of the same base name, empty when no set writes to it.
#include <gtest/gtest.h>

#include <filesystem>

#include "outputVariables/moutputvariables.h"
#include "result_model.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using OutputVariables = tk::ResultModel;

TEST_F(OutputVariables, TheSwitchAndEachDumpReplacingTheFileOfItsBaseName) {
  using namespace moutputvariables;
  EXPECT_FALSE(isactive_outputvariables());
  activate_outputvariables();
  EXPECT_TRUE(outputvariables.isactive());
  deactivate_outputvariables();
  EXPECT_FALSE(isactive_outputvariables());

  // No set writes: the file exists and is empty.
  dumpvariables_outputvariables();
  EXPECT_TRUE(std::filesystem::exists(file(".opv")));
  EXPECT_EQ(std::filesystem::file_size(file(".opv")), 0u);

  tk::plate_element::install({});
  dumpvariables_outputvariables();
  dumpvariables_outputvariables();
  EXPECT_EQ(tk::lines_of(file(".opv")), std::vector<std::string>{" PLATE variables"});
  name_db::output = "case.@2";
  dumpvariables_outputvariables();
  EXPECT_TRUE(std::filesystem::exists(dir.file("case.@2.opv")));
  EXPECT_TRUE(std::filesystem::exists(file(".opv")));
}

}  // namespace
