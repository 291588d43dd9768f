// The import driver: the IMPORT block and its faults, the names of the
// imported sets, the element type of the set's block, the eigen data of a
// result file and the outside solver's result file, which is deleted once
// read.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bst/ele12_db.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "mainp/ctrl_db.h"
#include "mainp/eigp_db.h"
#include "mainp/esets_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "mainp/nsets_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {
namespace import_driver_test {

// An export file of a set named `stored` with its nodes at the given
// labels (three dimensions, no systems), then `more` records.
void write_export(const std::string& path, const std::string& stored, const std::vector<int>& labels,
                  bool eigen = false, const std::function<void()>& more = {}) {
  ASSERT_EQ(fio::open(70, path, {fio::form::unformatted, fio::status::replace}), 0);
  fio::write_record(70, fio::record().text(stored, 30));
  fio::record flags;
  for (int i = 0; i < 7; ++i) flags.l4(i == 0);  // cooro only
  if (eigen) flags.l4(true);
  fio::write_record(70, flags);
  fio::write_record(70, fio::record().i4(int(labels.size())).i4(3).i4(0));
  for (int lab : labels) fio::write_record(70, fio::record().i4(lab).r8(double(lab)).r8(0.0).r8(0.0));
  if (more) more();
  ASSERT_EQ(fio::close(70), 0);
}

// The element pass of a set: its node list and the block's first record.
void element_head(const std::vector<int>& labels, int code, const std::string& name) {
  fio::write_record(70, fio::record().i4(int(labels.size())));
  fio::write_record(70, fio::record().ints(labels.data(), labels.size()));
  fio::write_record(70, fio::record().i4(code).text(name, 30));
}

bool registered(const std::string& name, int kind) {
  bool found = false;
  esets_db::search_name(name, found, kind);
  return found;
}

// The model of a result-file import: nodes of the given labels (three
// dimensions) and, when plate, an empty BST set PLATE.
void result_model(const std::vector<int>& labels, bool plate = true) {
  const int n = int(labels.size());
  ctrl_db::npoin = n;
  npo_db::label = ivec(n);
  for (int k = 1; k <= n; ++k) npo_db::label(k) = labels[std::size_t(k - 1)];
  for (rmat* a : {&npo_db::coord, &npo_db::coora, &npo_db::coorc}) a->allocate(3, n);
  if (!plate) return;
  auto set = std::make_unique<ele12_db::ele12_set>();
  set->sname = "PLATE";
  ele12_db::add_ele12(std::move(set));
}

void three_d() {
  ctrl_db::ndime = 3;
  ctrl_db::ndofn = 3;
  ctrl_db::neulr = 0;
}

TEST(ImportDriver, AStrategyWithoutAnImportBlockLeavesItsFirstCard) {
  tk::card_deck deck("GEOMETRY_DEFINITION\n");
  std::string actio = "NEW";
  const tk::stop_info s = tk::catch_stop([&] {
    import(actio);
    c_input::listen("TEST");
  });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_TRUE(c_input::exists("GEOMET"));
  EXPECT_EQ(actio, "NEW");
}

TEST(ImportDriver, FaultsOfTheBlockStopTheRun) {
  struct row {
    std::string block, message;
  };
  const row cases[] = {
      {"IMPORT, 1\nFILE='a.bin', ADD=0\nFILE='a.bin', ADD=0\nEND_IMPORT\n", "IMPORT: too many imported element sets"},
      {"IMPORT\nFILE='a.bin', RENUMB\nEND_IMPORT\n", "IMPORT: ADD or FROM is compulsory"},
      {"IMPORT\nELSNAM='A', ADD=0\nEND_IMPORT\n", "GET_NAME: COMPULSORY PARAM. NOT FOUND"},
      {"IMPORT\nFILE='none.bin', ADD=0\nEND_IMPORT\n", "IMPORT: CANNOT OPEN THE IMPORT FILE none.bin"},
      {"IMPORT\nFILE='../a.bin', ADD=0\nEND_IMPORT\n", "CANNOT BE PART OF A FILE NAME"},
  };
  for (const row& c : cases) {
    tk::card_deck deck(c.block);
    three_d();
    write_export(deck.dir().file("a.bin"), "A", {1});
    std::string actio = "NEW";
    const tk::stop_info s = tk::catch_stop([&] { import(actio); });
    ASSERT_TRUE(s.stopped) << c.block;
    EXPECT_NE(s.message.find(c.message), std::string::npos) << s.message;
  }
}

// A block without files still runs the node pass: the model's nodes are
// kept as they were, and nothing is renumbered.
TEST(ImportDriver, AnEmptyBlockRunsTheNodePass) {
  tk::card_deck deck("IMPORT\nEND_IMPORT\n");
  three_d();
  ctrl_db::npoin = 2;
  npo_db::label = ivec(2);
  npo_db::label(1) = 4;
  npo_db::label(2) = 8;
  for (rmat* a : {&npo_db::coord, &npo_db::coora, &npo_db::coorc}) a->allocate(3, 2);
  npo_db::coora(1, 2) = 1.5;
  std::string actio = "NSTRA1";
  const tk::stop_info s = tk::catch_stop([&] { import(actio); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(actio, "NSTRA1");
  EXPECT_EQ(std::vector<int>(npo_db::label.begin(), npo_db::label.end()), (std::vector<int>{4, 8}));
  EXPECT_EQ(npo_db::coora(1, 2), 1.5);
  bool kept = false;
  for (const std::string& l : deck.listing()) kept = kept || l == "Number of nodes kept from the previous strategy:      2";
  EXPECT_TRUE(kept);
}

// Two files: the first overwrites the set stored in it, whose name is not
// registered; the second is renamed by ELSNAM, registered and given a node
// set of that name. The second file's type code 72 asks for type 7.
TEST(ImportDriver, NamesOfTheSetsAndTheTypeOfTheirBlock) {
  tk::card_deck deck(
      "IMPORT\nFILE='a.bin', OVERWR, ADD=0\nFILE='b.bin', ELSNAM='RENAMED', RENUMB, FROM=20\nEND_IMPORT\n");
  three_d();
  write_export(deck.dir().file("a.bin"), "OLD", {}, false, [] {
    element_head({}, 12, "OLD");
    fio::write_record(70, fio::record().i4(0).r8(0.0).i4(1).l4(false));
  });
  write_export(deck.dir().file("b.bin"), "STORED", {5, 6}, false, [] { element_head({5, 6}, 72, "STORED"); });
  auto old = std::make_unique<ele12_db::ele12_set>();
  old->sname = "OLD";
  ele12_db::add_ele12(std::move(old));
  std::string actio = "NEW";
  const tk::stop_info s = tk::catch_stop([&] { import(actio); });
  ASSERT_TRUE(s.stopped);
  // the SHELT input answers: its nodes need rotations, which this model lacks
  EXPECT_NE(s.message.find("INPDA7: SHELT ELEMENTS NEED FIVE DEGREES OF FREEDOM A NODE (NDOFN = 5)"),
            std::string::npos)
      << s.message;
  EXPECT_FALSE(registered("OLD", 2));
  EXPECT_TRUE(registered("RENAMED", 2));
  EXPECT_FALSE(registered("STORED", 2));
  bool found = false;
  nsets_db::nset* ns = nullptr;
  nsets_db::nsdb_search("RENAMED", found, ns);
  EXPECT_TRUE(found);
  EXPECT_EQ(std::vector<int>(npo_db::label.begin(), npo_db::label.end()), (std::vector<int>{20, 21}));
}

// The outside solver's result file: the set overwrites the model's set of
// its name, the eigenvectors are stored under the nodes their labels name,
// and the file is gone after the import.
TEST(ImportDriver, TheSolversResultFileIsReadAndDeleted) {
  tk::card_deck deck("");
  three_d();
  const std::string path = deck.dir().file("deck.sbf_s");
  write_export(path, "PLATE", {2, 1}, true, [] {
    fio::write_record(70, fio::record().i4(1));
    fio::write_record(70, fio::record().r8(42.0));
    fio::write_record(70, fio::record().i4(1).r8(0.1).r8(0.2).r8(0.3));
    fio::write_record(70, fio::record().i4(2).r8(0.4).r8(0.5).r8(0.6));
    element_head({2, 1}, 12, "PLATE");
    fio::write_record(70, fio::record().i4(0).r8(0.0).i4(1).l4(false));
  });
  // The model: nodes 1 and 2 and an empty BST set PLATE.
  result_model({1, 2});
  std::string actio = "SPBFIL";
  const tk::stop_info s = tk::catch_stop([&] { import(actio); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(actio, "SPBFIL");
  ASSERT_EQ(eigp_db::neigv, 1);
  EXPECT_EQ(eigp_db::egval(1), 42.0);
  EXPECT_EQ(eigp_db::egvec(1, 1, 1), 0.1);
  EXPECT_EQ(eigp_db::egvec(3, 2, 1), 0.6);
  // The nodes were overwritten from the file (x = label).
  EXPECT_EQ(npo_db::coord(1, 2), 2.0);
}

// The solver's result file of a set that is not the whole model (a blank
// beside its tool's node 7): each eigenvalue has one vector record per node
// of the file's node block, and the tool node's components stay zero.
TEST(ImportDriver, EigenvectorsOfASetSmallerThanTheModelComeOneRecordPerSetNode) {
  tk::card_deck deck("");
  three_d();
  const std::string path = deck.dir().file("deck.sbf_s");
  write_export(path, "PLATE", {2, 1}, true, [] {
    fio::write_record(70, fio::record().i4(2));
    for (int i = 1; i <= 2; ++i) {
      fio::write_record(70, fio::record().r8(10.0 * i));
      fio::write_record(70, fio::record().i4(2).r8(i + 0.4).r8(i + 0.5).r8(i + 0.6));
      fio::write_record(70, fio::record().i4(1).r8(i + 0.1).r8(i + 0.2).r8(i + 0.3));
    }
    element_head({2, 1}, 12, "PLATE");
    fio::write_record(70, fio::record().i4(0).r8(0.0).i4(1).l4(false));
  });
  result_model({1, 2, 7});
  std::string actio = "SPBFIL";
  const tk::stop_info s = tk::catch_stop([&] { import(actio); });
  ASSERT_FALSE(s.stopped) << s.message;
  ASSERT_EQ(eigp_db::neigv, 2);
  EXPECT_EQ(eigp_db::egval(2), 20.0);
  EXPECT_EQ(eigp_db::egvec(1, 1, 2), 2.1);
  EXPECT_EQ(eigp_db::egvec(3, 2, 2), 2.6);
  EXPECT_EQ(eigp_db::egvec(2, 1, 1), 1.2);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(eigp_db::egvec(j, 3, 2), 0.0);
}

// A NaN or an infinity anywhere in the solver's results (a coordinate, an
// eigenvector component) stops the import naming the file, the record and
// the value; the records count from 1: name, flags, node head, nodes.
TEST(ImportDriver, ANonFiniteValueOfTheResultFileStopsNamingTheFileAndTheRecord) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct fault {
    double x2, vector;
    const char* says;
  };
  for (const fault& c : {fault{nan, 0.5, "VALUE NAN IN RECORD 5"}, fault{2.0, -inf, "VALUE -INF IN RECORD 8"}}) {
    tk::card_deck deck("");
    three_d();
    const std::string path = deck.dir().file("deck.sbf_s");
    ASSERT_EQ(fio::open(70, path, {fio::form::unformatted, fio::status::replace}), 0);
    fio::write_record(70, fio::record().text("PLATE", 30));
    fio::record flags;
    for (int i = 0; i < 8; ++i) flags.l4(i == 0 || i == 7);
    fio::write_record(70, flags);
    fio::write_record(70, fio::record().i4(2).i4(3).i4(0));
    fio::write_record(70, fio::record().i4(1).r8(1.0).r8(0.0).r8(0.0));
    fio::write_record(70, fio::record().i4(2).r8(c.x2).r8(0.0).r8(0.0));
    fio::write_record(70, fio::record().i4(1));
    fio::write_record(70, fio::record().r8(42.0));
    fio::write_record(70, fio::record().i4(1).r8(0.1).r8(c.vector).r8(0.3));
    fio::write_record(70, fio::record().i4(2).r8(0.4).r8(0.5).r8(0.6));
    ASSERT_EQ(fio::close(70), 0);
    result_model({1, 2}, false);
    std::string actio = "SPBFIL";
    const tk::stop_info s = tk::catch_stop([&] { import(actio); });
    ASSERT_TRUE(s.stopped) << c.says;
    EXPECT_NE(s.message.find("IMPORT: THE FILE " + path), std::string::npos) << s.message;
    EXPECT_NE(s.message.find(std::string("HOLDS THE NON-FINITE ") + c.says), std::string::npos) << s.message;
    fio::close(71);
  }
}

// An OVERWR file in a later strategy that adds no node keeps the numbering,
// so the equation numbering does not build the nodal systems again: the
// import gives them back as matrices. Node 1 (its own system) turned by 90
// degrees about x, then (current angles 0, 90, 0 degrees); node 2 has no
// system of its own and keeps what the node pass left.
TEST(ImportDriver, AnOverwriteThatKeepsTheNumberingGivesTheNodalSystemsBackAsMatrices) {
  tk::card_deck deck("IMPORT\nFILE='a.bin', OVERWR, ADD=0\nEND_IMPORT\n");
  three_d();
  ctrl_db::neulr = 9;
  const double quarter = 1.5707963267948966;
  const std::string path = deck.dir().file("a.bin");
  ASSERT_EQ(fio::open(70, path, {fio::form::unformatted, fio::status::replace}), 0);
  fio::write_record(70, fio::record().text("PLATE", 30));
  fio::record flags;
  for (int i = 0; i < 7; ++i) flags.l4(i == 0);  // cooro only
  fio::write_record(70, flags);
  fio::write_record(70, fio::record().i4(2).i4(3).i4(9));
  fio::write_record(70, fio::record().i4(1).r8(0.0).r8(0.0).r8(0.0).r8(0.0).r8(0.0).r8(0.0).r8(0.0).r8(quarter).r8(0.0));
  fio::write_record(70, fio::record().i4(2).r8(1.0).r8(0.0).r8(0.0).r8(0.0).r8(0.0).r8(0.0).r8(0.3).r8(0.0).r8(0.0));
  element_head({1, 2}, 12, "PLATE");
  fio::write_record(70, fio::record().i4(0).r8(0.0).i4(1).l4(false));
  ASSERT_EQ(fio::close(70), 0);
  ctrl_db::npoin = 2;
  npo_db::label = ivec(2);
  npo_db::label(1) = 1;
  npo_db::label(2) = 2;
  for (rmat* a : {&npo_db::coord, &npo_db::coora, &npo_db::coorc}) a->allocate(3, 2);
  npo_db::eule0.allocate(3, 2);
  npo_db::euler.allocate(9, 2);
  npo_db::naeul = lvec(2);
  npo_db::naeul(1) = true;
  npo_db::naeul(2) = false;
  for (int n = 1; n <= 2; ++n)
    for (int i = 1; i <= 9; ++i) npo_db::euler(i, n) = i % 4 == 1 ? 1.0 : 0.0;  // the identity
  auto plate = std::make_unique<ele12_db::ele12_set>();
  plate->sname = "PLATE";
  ele12_db::add_ele12(std::move(plate));
  std::string actio = "NSTRA1";
  const tk::stop_info s = tk::catch_stop([&] { import(actio); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(actio, "NSTRA1");
  // t1 = x, t2 = z, t3 = -y
  const double want[9] = {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, -1.0, 0.0};
  for (int i = 1; i <= 9; ++i) EXPECT_NEAR(npo_db::euler(i, 1), want[i - 1], 1e-15) << i;
  // without a system of its own: the angle as read, no matrix
  EXPECT_EQ(npo_db::euler(1, 2), 0.3);
  EXPECT_EQ(npo_db::euler(9, 2), 0.0);
}

// A count that the rest of the file cannot hold stops the run at once,
// naming the file, before it sizes anything: the node, eigenvalue,
// material and section counts of the driver's passes, the element count of
// every family that imports, and the hanging-node and fixity counts.
TEST(ImportDriver, ACountTheRestOfTheFileCannotHoldStopsNamingTheFile) {
  constexpr int huge = 2147483647;
  // flags: cooro, matsc, bound, narin, displ, tempr, inter, eigen
  struct row {
    std::string what;
    std::vector<bool> flags;
    std::function<void()> body;  // the records after the flags record
  };
  const auto nodes = [](int np) { fio::write_record(70, fio::record().i4(np).i4(3).i4(0)); };
  const auto set_of = [&](int code, const std::function<void()>& x2) {
    return [=] {
      nodes(0);
      element_head({}, code, "S");
      x2();
    };
  };
  const auto empty_bst = [] { fio::write_record(70, fio::record().i4(0).r8(0.0).i4(1).l4(false)); };
  const auto conditions = [&](int nnar, int nbc) {
    return [=] {
      nodes(0);
      element_head({}, 12, "S");
      empty_bst();
      fio::write_record(70, fio::record().i4(0).i4(3).i4(0));
      fio::write_record(70, fio::record());
      fio::write_record(70, fio::record().i4(nnar));
      if (nbc >= 0) fio::write_record(70, fio::record().i4(nbc).i4(3));
    };
  };
  const std::vector<bool> plain(8, false);
  std::vector<bool> eigen = plain, matsc = plain, narin = plain, bound = plain;
  eigen[7] = matsc[1] = narin[3] = bound[2] = true;
  const row cases[] = {
      {"IMCOOR: THE IMPORT FILE", plain, [&] { nodes(huge); }},
      {"IMPORT: THE IMPORT FILE", eigen, [&] {
         nodes(0);
         fio::write_record(70, fio::record().i4(huge));
       }},
      {"IMMTSC: THE IMPORT FILE", matsc, [&] {
         nodes(0);
         fio::write_record(70, fio::record().i4(huge).i4(0));
       }},
      {"IMMTSC: THE IMPORT FILE", matsc, [&] {
         nodes(0);
         fio::write_record(70, fio::record().i4(0).i4(huge));
       }},
      {"INPD12: THE IMPORT FILE", plain, set_of(12, [] { fio::write_record(70, fio::record().i4(huge).r8(0.0).i4(1).l4(false)); })},
      {"INPD13: THE IMPORT FILE", plain, set_of(13, [] { fio::write_record(70, fio::record().i4(huge).r8(0.0).l4(true).i4(1)); })},
      {"INPD14: THE IMPORT FILE", plain, set_of(14, [] {
         fio::write_record(70, fio::record().i4(huge).r8(0.0).l4(true).l4(false).i4(1));
       })},
      {"INPD24: THE IMPORT FILE", plain, set_of(24, [] {
         fio::write_record(70, fio::record().i4(huge).r8(0.0).l4(true).l4(false).i4(1));
       })},
      {"INPD18: THE IMPORT FILE", plain, set_of(18, [] {
         fio::write_record(70, fio::record().i4(huge).i4(8).r8(0.0).r8(0.0).r8(0.0).l4(false).l4(false));
       })},
      {"IMPNAR: THE IMPORT FILE", narin, conditions(huge, -1)},
      {"IMPFIX: THE IMPORT FILE", bound, conditions(0, huge)},
  };
  for (const row& c : cases) {
    tk::card_deck deck("IMPORT\nFILE='a.bin', ADD=0\nEND_IMPORT\n");
    three_d();
    const std::string path = deck.dir().file("a.bin");
    ASSERT_EQ(fio::open(70, path, {fio::form::unformatted, fio::status::replace}), 0);
    fio::write_record(70, fio::record().text("S", 30));
    fio::record flags;
    for (std::size_t i = 0; i < c.flags.size(); ++i)
      if (i < 7 || c.flags[i]) flags.l4(c.flags[i]);
    fio::write_record(70, flags);
    c.body();
    ASSERT_EQ(fio::close(70), 0);
    std::string actio = "NEW";
    const tk::stop_info s = tk::catch_stop([&] { import(actio); });
    ASSERT_TRUE(s.stopped) << c.what;
    EXPECT_NE(s.message.find(c.what + " " + path + " IS DAMAGED:"), std::string::npos) << s.message;
    EXPECT_NE(s.message.find(std::to_string(huge) + " DO NOT FIT IN IT"), std::string::npos) << s.message;
  }
}

}  // namespace import_driver_test
}  // namespace
