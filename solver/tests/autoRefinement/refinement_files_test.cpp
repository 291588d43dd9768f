// The refinement parameter file and the used-parameters report, and the
// restart and import records of the refinement object: the reading rules
// case by case, one keyword read again alone, nothing touched while the
// refinement is off, the report of the example file byte for byte, records
// that come back whole, and the stop on a restart of another version.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "input/fio.h"
#include "input/name_db.h"
#include "mainp/ctrl_db.h"
#include "testkit/cards.h"
#include "testkit/dumps.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace fs = std::filesystem;
using mautorefinement::autorefinement;
using mautorefinement::autorefinement_;

namespace {

const char* const parameters = "autoRefinementParameters.txt";
const char* const used = "autoRefinementParametersUsed.txt";

// Every test runs in a fresh working folder with the run log (55), the
// report (62) and the listing (3) open, and the refinement switched on.
class RefinementFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    fs::current_path(dir.path());
    name_db::output = "job";
    name_db::gen_data_file = false;
    open_units();
    autorefinement.activate();
  }
  // A stop closes the run log and the listing.
  void open_units() {
    ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
    ASSERT_EQ(fio::open(62, dir.file("job.rpt"), {fio::form::formatted, fio::status::replace}), 0);
    ASSERT_EQ(fio::open(3, dir.file("job.rsn"), {fio::form::formatted, fio::status::replace}), 0);
  }
  void TearDown() override {
    tk::reset_all();
    fs::current_path(home);
  }
  std::string text(const std::string& name) {
    fio::flush(55);
    fio::flush(62);
    return tk::slurp(dir.file(name));
  }
  // The refinement object written to a restart unit and the bytes written.
  std::string dump(const autorefinement_& ar, bool restart = true) {
    EXPECT_EQ(fio::open(50, dir.file("job.001"), {fio::form::unformatted, fio::status::replace}), 0);
    restart ? ar.restartwrite(50) : ar.importwrite(50);
    fio::close(50);
    return tk::slurp(dir.file("job.001"));
  }
  void open_restart(const std::string& bytes) {
    tk::spit(dir.file("old.001"), bytes);
    ASSERT_EQ(fio::open(51, dir.file("old.001"),
                        {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}),
              0);
  }

  fs::path home = fs::current_path();
  tk::tmpdir dir;
};

// The file of one test: the given lines.
void write_parameters(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  tk::spit(parameters, s);
}

TEST_F(RefinementFiles, TheReadingRulesCaseByCase) {
  using ar_t = autorefinement_;
  struct row {
    const char* what;
    std::vector<std::string> lines;
    std::function<bool(const ar_t&)> holds;
  };
  const row rows[] = {
      {"an indented block line opens no block",
       {"  AUTOREF_PARAM", "MINNUMBEROFNODESTOREFINE = 7", "END_AUTOREF_PARAM"},
       [](const ar_t& a) { return a.minnumberofnodestorefine == 50; }},
      {"trailing blanks after the block line",
       {"AUTOREF_PARAM   ", "MINNUMBEROFNODESTOREFINE = 7", "   END_AUTOREF_PARAM  "},
       [](const ar_t& a) { return a.minnumberofnodestorefine == 7; }},
      {"lines outside blocks are ignored",
       {"MINNUMBEROFNODESTOREFINE = 7", "AUTOREF_PARAM", "END_AUTOREF_PARAM", "MAXREFINEMENTLEVELALLOWED = 2"},
       [](const ar_t& a) { return a.minnumberofnodestorefine == 50 && a.maxrefinementlevelallowed == 4; }},
      {"YES with = or : is true",
       {"AUTOREF_PARAM", "DEBUGAUTOREFINEMENT = YES", "ISACTIVEHEXABORDER: YES", "END_AUTOREF_PARAM"},
       [](const ar_t& a) { return a.debugautorefinement && a.isactivehexaborder; }},
      {"yes, T or nothing is false",
       {"AUTOREF_PARAM", "ISACTIVEHEXACURVE = yes", "USEMINNUMBEROFNODESTOREFINE = T",
        "CHECKFORREFINEMENTVIABLANKCURVATURE =", "END_AUTOREF_PARAM"},
       [](const ar_t& a) {
         return !a.isactivehexacurve && !a.useminnumberofnodestorefine && !a.checkforrefinementviablankcurvature;
       }},
      {"digits alone carry seven implied decimals",
       {"AUTOREF_PARAM", "TOLERANGLEBLANKDEF = 2", "MAXINITIALTHICKNESS = 2.0", "END_AUTOREF_PARAM"},
       [](const ar_t& a) { return a.tolerangleblankdef == 2e-7 && a.maxinitialthickness == 2.0; }},
      {"an exponent reads as written, blanks inside the field are ignored",
       {"AUTOREF_PARAM", "TOLERANGLEBLANKDEF = 1 5E-1", "MAXINITIALTHICKNESS = -.25d1", "END_AUTOREF_PARAM"},
       [](const ar_t& a) { return a.tolerangleblankdef == 1.5 && a.maxinitialthickness == -2.5; }},
      {"only the first 15 characters of a real",
       {"AUTOREF_PARAM", "TOLERANGLEBLANKDEF = 1.0000000000000000009", "END_AUTOREF_PARAM"},
       [](const ar_t& a) { return a.tolerangleblankdef == 1.0; }},
      {"integers are cut to their field, an empty one is 0",
       {"AUTOREF_PARAM", "NUMBEROFSTEPTOCHECKFORREFINEMENT = 12000", "MAXNUMBEROFREFINEMENTINLOOP = 100",
        "MINNUMBEROFNODESTOREFINE =", "NUMBEROFSTEPTOUPDATEANGLEATNODE = 1 2", "END_AUTOREF_PARAM"},
       [](const ar_t& a) {
         return a.numberofsteptocheckforrefinement == 1200 && a.maxnumberofrefinementinloop == 10 &&
                a.minnumberofnodestorefine == 0 && a.numberofsteptoupdateangleatnode == 12;
       }},
      {"the colon is the separator when both are there",
       {"AUTOREF_PARAM", "TOLERANGLEBLANKDEF = 2.5: deg", "END_AUTOREF_PARAM"},
       [](const ar_t& a) { return a.tolerangleblankdef == 1.5; }},
      {"unknown, lower-case and separator-less lines are skipped",
       {"AUTOREF_PARAM", "minnumberofnodestorefine = 7", "MINNUMBEROFNODES = 7", "MINNUMBEROFNODESTOREFINE 7",
        "END_AUTOREF_PARAM"},
       [](const ar_t& a) { return a.minnumberofnodestorefine == 50; }},
      {"the later of two blocks",
       {"AUTOREF_PARAM", "MINNUMBEROFNODESTOREFINE = 7", "END_AUTOREF_PARAM", "comment", "AUTOREF_PARAM",
        "MINNUMBEROFNODESTOREFINE = 9", "END_AUTOREF_PARAM"},
       [](const ar_t& a) { return a.minnumberofnodestorefine == 9; }},
      {"a line is taken as its first 100 characters",
       {"AUTOREF_PARAM", "MINNUMBEROFNODESTOREFINE =" + std::string(73, ' ') + "78", "END_AUTOREF_PARAM"},
       [](const ar_t& a) { return a.minnumberofnodestorefine == 7; }},
      {"a name keeps five characters",
       {"AUTOREF_PARAM", "DOMAINS_DEFINITION = 1", "DOMAIN", "NAME = REF_01", "END_DOMAIN",
        "END_DOMAINS_DEFINITION", "END_AUTOREF_PARAM"},
       [](const ar_t& a) { return a.domainnumbers == 1 && a.domains.size() == 1 && a.domains[0].name == "REF_0"; }},
      {"DOMAIN: k opens a block, blocks beyond the count are passed over, the block goes on",
       {"AUTOREF_PARAM", "DOMAINS_DEFINITION = 1", "  DOMAIN: 1", "NAME = AAA", "SIZERATIOOFHEXAHEDRAL = 3.0",
        "NUMBEROFNEIGHBOROFHEXAHEDRAL = 123", "END_DOMAIN", "DOMAIN", "NAME = BBB", "END_DOMAIN",
        "END_DOMAINS_DEFINITION", "MINNUMBEROFNODESTOREFINE = 9", "END_AUTOREF_PARAM"},
       [](const ar_t& a) {
         return a.domainnumbers == 1 && a.domains.size() == 1 && a.domains[0].name == "AAA" &&
                a.domains[0].sizeratioofhexahedral == 3.0 && a.domains[0].numberofneighborofhexahedral == 12 &&
                a.minnumberofnodestorefine == 9;
       }},
      {"a definition without its block stays blank; the end of the file ends the reading",
       {"AUTOREF_PARAM", "DOMAINS_DEFINITION = 2", "DOMAIN", "NAME = REF_0"},
       [](const ar_t& a) {
         return a.domainnumbers == 2 && a.domains.size() == 2 && a.domains[0].name == "REF_0" &&
                a.domains[1].name.empty() && a.domains[1].sizeratioofhexahedral == 0.0;
       }},
  };
  for (const row& r : rows) {
    mautorefinement::reset();
    autorefinement.activate();
    write_parameters(r.lines);
    const tk::stop_info s = tk::catch_stop([] { EXPECT_TRUE(autorefinement.readparametersall()); });
    EXPECT_FALSE(s.stopped) << r.what << ": " << s.message;
    EXPECT_TRUE(r.holds(autorefinement)) << r.what;
    EXPECT_EQ(s.screen, "") << r.what;
  }
}

TEST_F(RefinementFiles, AValueThatIsNotANumberStopsNamingItsKeyword) {
  for (const char* line : {"MINNUMBEROFNODESTOREFINE = 5x", "TOLERANGLEBLANKDEF = abc", "TOLERANGLEBLANKDEF = 1.5e"}) {
    mautorefinement::reset();
    autorefinement.activate();
    open_units();
    write_parameters({"AUTOREF_PARAM", line, "END_AUTOREF_PARAM"});
    const tk::stop_info s = tk::catch_stop([] { autorefinement.readparametersall(); });
    ASSERT_TRUE(s.stopped) << line;
    const std::string keyword = std::string(line).substr(0, std::string(line).find(' '));
    EXPECT_EQ(s.message.find("READPARAMETERS: THE VALUE OF " + keyword + " IN autoRefinementParameters.txt"), 0u)
        << s.message;
  }
}

// A step interval that is not positive, a domain's size ratio that is not
// positive and finite, and a real beyond the range of a double would leave
// the refinement never checked or its cells without size: each stops the
// run naming the file and the keyword.
TEST_F(RefinementFiles, AnIntervalOrRatioThatIsNotPositiveStopsNamingItsKeyword) {
  const std::vector<std::vector<std::string>> blocks = {
      {"NUMBEROFSTEPTOCHECKFORREFINEMENT = 0"},
      {"NUMBEROFSTEPTOCHECKFORREFINEMENT = -5"},
      {"NUMBEROFSTEPTOUPDATEANGLEATNODE = 0"},
      {"DOMAINS_DEFINITION = 1", "DOMAIN", "SIZERATIOOFHEXAHEDRAL = -2.0", "END_DOMAIN", "END_DOMAINS_DEFINITION"},
      {"DOMAINS_DEFINITION = 1", "DOMAIN", "SIZERATIOOFHEXAHEDRAL = 0.0", "END_DOMAIN", "END_DOMAINS_DEFINITION"},
      {"TOLERANGLEBLANKDEF = 1E400"},
      // Counts of domains and of neighbours to mark cannot be negative.
      {"DOMAINS_DEFINITION = -1"},
      {"DOMAINS_DEFINITION = 1", "DOMAIN", "NUMBEROFNEIGHBOROFHEXAHEDRAL = -1", "END_DOMAIN", "END_DOMAINS_DEFINITION"},
  };
  for (const std::vector<std::string>& b : blocks) {
    const std::string line = b.size() == 1 ? b[0] : b[2];
    SCOPED_TRACE(line);
    mautorefinement::reset();
    autorefinement.activate();
    open_units();
    std::vector<std::string> lines = {"AUTOREF_PARAM"};
    lines.insert(lines.end(), b.begin(), b.end());
    lines.push_back("END_AUTOREF_PARAM");
    write_parameters(lines);
    const tk::stop_info s = tk::catch_stop([] { autorefinement.readparametersall(); });
    ASSERT_TRUE(s.stopped);
    const std::string keyword = line.substr(0, line.find(' '));
    EXPECT_EQ(s.message.find("READPARAMETERS: " + keyword + " IN autoRefinementParameters.txt MUST BE "), 0u)
        << s.message;
    EXPECT_NE(s.message.find(", NOT " + line.substr(line.find('=') + 2)), std::string::npos) << s.message;
  }
}

// A keyword the file does not have (a value that is always computed, a
// lower-case or misspelt keyword) changes nothing, with a warning line in
// the run log and the listing for each.
TEST_F(RefinementFiles, AnUnknownKeywordIsSkippedWithAWarning) {
  write_parameters({"AUTOREF_PARAM", "MAXLENGTHTHICKNESSRATIO = -1.0", "minnumberofnodestorefine = 7",
                    "DOMAINS_DEFINITION = 1", "DOMAIN", "SIZERATIO = 3.0", "END_DOMAIN", "END_DOMAINS_DEFINITION",
                    "END_AUTOREF_PARAM"});
  const double ratio = autorefinement.maxlengththicknessratio;
  const tk::stop_info s = tk::catch_stop([] { EXPECT_TRUE(autorefinement.readparametersall()); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(autorefinement.maxlengththicknessratio, ratio);
  EXPECT_EQ(autorefinement.minnumberofnodestorefine, 50);
  const std::string tail = " IN autoRefinementParameters.txt IS IGNORED\n";
  for (const std::string& f : {text("job.rep"), text("job.rsn")})
    for (const char* k : {"MAXLENGTHTHICKNESSRATIO", "minnumberofnodestorefine", "SIZERATIO"})
      EXPECT_NE(f.find(" WARNING: UNKNOWN KEYWORD " + std::string(k) + tail), std::string::npos) << k << "\n" << f;
}

TEST_F(RefinementFiles, OneKeywordAloneIsReadAgain) {
  write_parameters({"AUTOREF_PARAM", "MINNUMBEROFNODESTOREFINE = 7", "DOMAINS_DEFINITION = 1", "DOMAIN",
                    "MAXINITIALTHICKNESS = 9.0", "END_DOMAIN", "END_DOMAINS_DEFINITION", "MAXINITIALTHICKNESS = 0.8",
                    "DEBUGAUTOREFINEMENT = YES", "END_AUTOREF_PARAM", "AUTOREF_PARAM", "MAXINITIALTHICKNESS = 0.6",
                    "END_AUTOREF_PARAM"});
  auto& ar = autorefinement;
  // The first line of the keyword, not one inside a domain block.
  EXPECT_TRUE(ar.readparametersone(" MAXINITIALTHICKNESS "));
  EXPECT_EQ(ar.maxinitialthickness, 0.8);
  EXPECT_EQ(ar.minnumberofnodestorefine, 50);
  EXPECT_EQ(ar.domainnumbers, 0);
  EXPECT_FALSE(ar.debugautorefinement);
  EXPECT_TRUE(ar.readparametersone("DEBUGAUTOREFINEMENT"));
  EXPECT_TRUE(ar.debugautorefinement);
  // A keyword of the file that no field has: found, nothing changes.
  write_parameters({"AUTOREF_PARAM", "COLOUR = 3", "END_AUTOREF_PARAM"});
  EXPECT_TRUE(ar.readparametersone("COLOUR"));
  EXPECT_FALSE(ar.readparametersone("MINNUMBEROFNODESTOREFINE"));
  EXPECT_EQ(ar.minnumberofnodestorefine, 50);
  // No file: nothing found, nothing changed.
  fs::remove(parameters);
  EXPECT_FALSE(ar.readparametersone("DEBUGAUTOREFINEMENT"));
  EXPECT_FALSE(ar.readparametersall());
  EXPECT_TRUE(ar.debugautorefinement);
}

TEST_F(RefinementFiles, NothingIsOpenedOrWrittenWhileTheRefinementIsOff) {
  autorefinement.deactivate();
  // A folder of the parameter file's name would stop any attempt to read it.
  fs::create_directory(parameters);
  const tk::stop_info s = tk::catch_stop([] {
    EXPECT_FALSE(autorefinement.readparametersall());
    EXPECT_FALSE(autorefinement.readparametersone("DEBUGAUTOREFINEMENT"));
    EXPECT_FALSE(autorefinement.writeparameters());
    autorefinement.initialize();
  });
  EXPECT_FALSE(s.stopped) << s.message;
  EXPECT_FALSE(fs::exists(used));
}

TEST_F(RefinementFiles, TheExampleFileGivesItsUsedParametersByteForByte) {
  write_parameters({"AUTOREF_PARAM", "NUMBEROFSTEPTOCHECKFORREFINEMENT = 200", "TOLERANGLEBLANKDEF = 2.5",
                    "DOMAINS_DEFINITION = 2", "  DOMAIN", "    NAME = REF_0", "    SIZERATIOOFHEXAHEDRAL = 2.0",
                    "    NUMBEROFNEIGHBOROFHEXAHEDRAL = 1", "  END_DOMAIN", "  DOMAIN", "    NAME = REF_1",
                    "    SIZERATIOOFHEXAHEDRAL = 4.0", "    NUMBEROFNEIGHBOROFHEXAHEDRAL = 1", "  END_DOMAIN",
                    "END_DOMAINS_DEFINITION", "END_AUTOREF_PARAM"});
  tk::spit(used, "an old report\n");
  auto& ar = autorefinement;
  ASSERT_TRUE(ar.readparametersall());
  ar.setvalue(0.5, "maxInitialThickness");
  ar.initialize();
  const std::string b10(10, ' ');
  const std::string expected =
      " DEBUGAUTOREFINEMENT =  F\n"
      " MAXINITIALTHICKNESS =   0.50000000000000000     \n"
      " MAXLENGTHTHICKNESSRATIO =    0.0000000000000000     \n"
      " MINNUMBEROFNODESTOREFINE =           50\n"
      " NUMBEROFSTEPTOCHECKFORREFINEMENT =          200\n"
      " NUMBEROFSTEPTOUPDATEANGLEATNODE =          400\n"
      " MARKNEIGHBORNODESTOREFINE =  F\n"
      " USEMINNUMBEROFNODESTOREFINE =  T\n"
      " MAXNUMBEROFREFINEMENTINLOOP =           10\n"
      " MAXREFINEMENTLEVELALLOWED =            4\n"
      " CHECKFORREFINEMENTVIATOOLCURVATURE =  F\n"
      " CHECKFORREFINEMENTVIABLANKCURVATURE =  T\n"
      " ISACTIVE_ISREQUIREDCHECKINGFORREFINEMENT =  F\n"
      " TOLERANGLEBLANKDEF =    2.5000000000000000     \n"
      " ISACTIVEHEXACURVE =  T\n"
      " ISACTIVEHEXABORDER =  F\n"
      " ISACTIVEREFLENGTHTARGETFACTOR =  T\n"
      " DOMAIN:            1\n"
      "   NAME = REF_0\n"
      "   NUMBEROFNEIGHBOROFHEXAHEDRAL =            1\n"
      "   SIZERATIOOFHEXAHEDRAL =    2.0000000000000000     \n"
      "   HEXAHEDRALSIZE =    1.0000000000000000        1.0000000000000000        1.0000000000000000     \n"
      " DOMAIN:            2\n"
      "   NAME = REF_1\n"
      "   NUMBEROFNEIGHBOROFHEXAHEDRAL =            1\n"
      "   SIZERATIOOFHEXAHEDRAL =    4.0000000000000000     \n"
      "   HEXAHEDRALSIZE =    2.0000000000000000        2.0000000000000000        2.0000000000000000     \n";
  EXPECT_EQ(tk::slurp(used), expected);
}

// An object whose every field differs from its default.
autorefinement_ unusual() {
  autorefinement_ a;
  a.statusautorefinement = true;
  a.isrequiredrefinement = true;
  a.isrequiredcheckforrefinement = false;
  a.numberofrefinementinstrategy = 3;
  a.maxinitialthickness = 1.0 / 3.0;
  a.maxlengththicknessratio = 12.75;
  a.debugautorefinement = true;
  a.markneighbornodestorefine = true;
  a.useminnumberofnodestorefine = false;
  a.checkforrefinementviatoolcurvature = true;
  a.checkforrefinementviablankcurvature = false;
  a.isactive_isrequiredcheckingforrefinement = true;
  a.isactivehexacurve = false;
  a.isactivehexaborder = true;
  a.isactivereflengthtargetfactor = false;
  a.minnumberofnodestorefine = 11;
  a.numberofsteptocheckforrefinement = 12;
  a.numberofsteptoupdateangleatnode = 13;
  a.maxnumberofrefinementinloop = 14;
  a.maxrefinementlevelallowed = 15;
  a.tolerangleblankdef = 0.1;
  a.domainnumbers = 2;
  a.domains = {{"REF_0", 1, 2.0, {0.6, 0.7, 0.8}}, {"X", 5, 4.5, {1e-300, -0.0, 7.0}}};
  return a;
}

std::vector<std::size_t> lengths(const std::string& path) {
  std::vector<std::size_t> l;
  for (const std::string& r : tk::dump_records(path)) l.push_back(r.size());
  return l;
}

TEST_F(RefinementFiles, RestartAndImportRecordsComeBackWhole) {
  mautorefinement::labeloffinestmeshdentity = 2;
  for (bool restart : {true, false}) {
    const std::string first = dump(unusual(), restart);
    const std::vector<std::size_t> head =
        restart ? std::vector<std::size_t>{4, 4, 4, 8} : std::vector<std::size_t>{4, 12};
    std::vector<std::size_t> want = head;
    for (std::size_t n : {4, 16, 36, 20, 8, 4, 5, 4, 8, 24, 5, 4, 8, 24}) want.push_back(n);
    EXPECT_EQ(lengths(dir.file("job.001")), want);

    mautorefinement::reset();
    open_restart(first);
    EXPECT_TRUE(restart ? autorefinement.restartread(51) : autorefinement.importread(51));
    fio::close(51);
    EXPECT_EQ(mautorefinement::labeloffinestmeshdentity, 2);
    EXPECT_FALSE(autorefinement.isrequiredcheck());
    ASSERT_EQ(autorefinement.domains.size(), 2u);
    EXPECT_EQ(autorefinement.domains[1].name, "X");
    EXPECT_EQ(autorefinement.maxinitialthickness, 1.0 / 3.0);
    EXPECT_EQ(dump(autorefinement, restart), first);
  }
  // Import record 2 begins with the switch, true written as -1.
  const std::vector<std::string> r = tk::dump_records(dir.file("job.001"));
  std::int32_t l = 0;
  std::memcpy(&l, r[1].data(), 4);
  EXPECT_EQ(l, -1);
}

TEST_F(RefinementFiles, WithoutDefinitionsTheListStaysAndRefinementOffIsOneRecord) {
  autorefinement_ a = unusual();
  a.domainnumbers = 0;
  const std::string bytes = dump(a);
  autorefinement.domainnumbers = 1;
  autorefinement.domains = {{"KEEP", 2, 3.0, {1.0, 1.0, 1.0}}};
  open_restart(bytes);
  EXPECT_TRUE(autorefinement.restartread(51));
  fio::close(51);
  EXPECT_EQ(autorefinement.domainnumbers, 0);
  ASSERT_EQ(autorefinement.domains.size(), 1u);
  EXPECT_EQ(autorefinement.domains[0].name, "KEEP");

  // Off: a single record of the switch, and the reader takes only that one.
  autorefinement_ off = unusual();
  off.statusautorefinement = false;
  EXPECT_EQ(dump(off), std::string("\x04\0\0\0\0\0\0\0\x04\0\0\0", 12));
  open_restart(dump(off) + dump(unusual()));
  autorefinement.activate();
  EXPECT_FALSE(autorefinement.restartread(51));
  EXPECT_FALSE(autorefinement.isactive());
  EXPECT_EQ(fio::next_record_length(51), 4);  // the next section's record is still there
  fio::close(51);
}

TEST_F(RefinementFiles, ARestartOfAnotherVersionStopsWithItsSevenLines) {
  std::string bytes = dump(unusual());
  bytes[4 + 4 + 4 + 4] = 2;  // the payload of record 2: version 2
  open_restart(bytes);
  ctrl_db::text = "Cup drawing";
  const tk::stop_info s = tk::catch_stop([] { autorefinement.restartread(51); });
  ASSERT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "RESTART OF AUTOREFINEMENT DOES NOT MATCH SOLVER VERSION");
  const std::string seven =
      "\n"
      "    ERROR: RESTART OF AUTOREFINEMENT DOES NOT MATCH SOLVER VERSION.\n"
      " \n"
      "    PROGRAM STOPPED\n"
      " \n"
      "    PLEASE RE-LAUNCH THE SIMULATION FROM THE FIRST OPERATION.\n"
      "\n";
  EXPECT_EQ(s.screen.substr(0, seven.size()), seven);
  EXPECT_EQ(text("job.rep").substr(0, seven.size()), seven);
  EXPECT_EQ(text("job.rpt"),
            "\n     ABNORMAL END OF EXECUTION in STAGE: RESTART OF AUTOREFINEMENT DOES NOT MATCH SOLVER VERSION\n\n"
            "          *** ABNORMAL END OF SIMULATION ***\n");
}

}  // namespace
