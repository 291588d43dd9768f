// The node pass of the import: node blocks of binary export files merged
// into the model by label, renumbered by the label rule, OVERWR updates,
// reference and current coordinates from the displacements, nodal systems,
// and the renumbering of the databases in a later strategy.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "input/fio.h"
#include "mainp/ctrl_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "mainp/nsets_db.h"
#include "mainp/outp_db.h"
#include "mainp/rdcoor.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {
namespace import_nodes_test {

// One node group of a node block: the label and its reals, optional
// displacements and temperatures (values then increments).
struct group {
  int label;
  std::vector<double> reals, displ = {}, temps = {};
};

// A node block (np, idime, ieulr)[, (ndoft)], then the groups, as the
// k-th file of the import (unit 70 + k), read from its start.
void open_block(const tk::tmpdir& dir, int k, int idime, int ieulr, const std::vector<group>& g, int ndoft = -1) {
  const std::string path = dir.file("set" + std::to_string(k) + ".bin");
  ASSERT_EQ(fio::open(70, path, {fio::form::unformatted, fio::status::replace}), 0);
  ASSERT_EQ(fio::write_record(70, fio::record().i4(int(g.size())).i4(idime).i4(ieulr)), 0);
  if (ndoft >= 0) {
    ASSERT_EQ(fio::write_record(70, fio::record().i4(ndoft)), 0);
  }
  for (const group& n : g) {
    ASSERT_EQ(fio::write_record(70, fio::record().i4(n.label).reals(n.reals.data(), n.reals.size())), 0);
    if (!n.displ.empty()) {
      ASSERT_EQ(fio::write_record(70, fio::record().reals(n.displ.data(), n.displ.size())), 0);
    }
    if (!n.temps.empty()) {
      ASSERT_EQ(fio::write_record(70, fio::record().reals(n.temps.data(), n.temps.size())), 0);
    }
  }
  ASSERT_EQ(fio::close(70), 0);
  const fio::open_options read{fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read};
  ASSERT_EQ(fio::open(70 + k, path, read), 0);
}

import_file set_file(const std::string& name, bool renum, bool seque, int lab1) {
  import_file f;
  f.els_name = name;
  f.renum = renum;
  f.seque = seque;
  f.lab1 = lab1;
  f.cooro = true;
  return f;
}

std::vector<int> node_labels() {
  std::vector<int> v;
  for (int i = 1; i <= ctrl_db::npoin; ++i) v.push_back(npo_db::label(i));
  return v;
}

std::vector<int> node_set(const std::string& name) {
  bool found = false;
  nsets_db::nset* ns = nullptr;
  nsets_db::nsdb_search(name, found, ns);
  std::vector<int> v;
  if (!found) return v;
  for (nsets_db::ns_head(*ns); !nsets_db::end_ns(*ns); nsets_db::ns_next(*ns)) v.push_back(nsets_db::get_label(*ns));
  return v;
}

std::vector<double> col(const rmat& a, int n) {
  std::vector<double> v;
  for (int i = 1; i <= int(a.size(1)); ++i) v.push_back(a(i, n));
  return v;
}

bool listed(const std::vector<std::string>& lines, const std::string& l) {
  for (const std::string& s : lines)
    if (s == l) return true;
  return false;
}

std::vector<std::string> calls;
void spy(std::string_view who) { calls.push_back(std::string(who)); }

// A model of the first strategy: nodes 1, 2, 3 on the x axis.
void three_nodes() {
  std::string actio = "NEW";
  const tk::stop_info s = tk::catch_stop([&] { rdcoor(actio); });
  ASSERT_FALSE(s.stopped) << s.message;
}
const char* const three_node_cards =
    "GEOMETRY_DEFINITION\nGENERAL\nSET 'BASE'\n1 0 0 0\n2 1 0 0\n3 2 0 0\nEND_SET\nEND_GEOMETRY_DEFINITION\n";

void dims3() {
  ctrl_db::ndime = 3;
  ctrl_db::ndofn = 3;
  ctrl_db::neulr = 0;
}


// The label rule of the node pass in a new problem: shifted (ADD), by
// position in the file (FROM, whatever the file's labels), or as read.
TEST(ImportNodes, ANewProblemTakesTheNodesUnderTheLabelRule) {
  struct row {
    bool renum, seque;
    int lab1;
    std::vector<int> file, model, set;
  };
  const row cases[] = {
      {true, false, 1000, {1, 2, 3, 4}, {1001, 1002, 1003, 1004}, {1001, 1002, 1003, 1004}},
      {true, true, 499, {7, 3, 9}, {500, 501, 502}, {500, 501, 502}},
      {false, true, 499, {7, 3, 9}, {3, 7, 9}, {7, 3, 9}},
  };
  for (const row& c : cases) {
    tk::card_deck deck("");
    dims3();
    std::vector<group> g;
    for (int lab : c.file) g.push_back({lab, {double(lab), 0.0, 0.0}});
    open_block(deck.dir(), 1, 3, 0, g);
    std::vector<import_file> files{set_file("SHEET", c.renum, c.seque, c.lab1)};
    std::string actio = "NEW";
    const tk::stop_info s = tk::catch_stop([&] { imcoor(files, actio); });
    ASSERT_FALSE(s.stopped) << s.message;
    EXPECT_EQ(actio, "NSTRA2");
    EXPECT_EQ(node_labels(), c.model);
    EXPECT_EQ(node_set("SHEET"), c.set);
    EXPECT_EQ(ctrl_db::npoio, int(c.file.size()));
    EXPECT_EQ(std::vector<int>(npo_db::oldlb.begin(), npo_db::oldlb.end()), c.model);
    EXPECT_TRUE(listed(deck.listing(), "=============  nodes in set SHEET ============"));
    // The file's x coordinate is its label: each node is where its record put it.
    for (int n = 1; n <= ctrl_db::npoin; ++n) {
      const int pos = int(std::find(c.set.begin(), c.set.end(), npo_db::label(n)) - c.set.begin());
      EXPECT_EQ(npo_db::coord(1, n), double(c.file[std::size_t(pos)]));
    }
  }
}

// A later strategy: nodes with labels of the model replace them, new ones
// are added, and every database is renumbered in the fixed order.
TEST(ImportNodes, CoincidingLabelsReplaceTheModelsNodesAndTheDatabasesAreRenumbered) {
  tk::card_deck deck(three_node_cards);
  dims3();
  three_nodes();
  npo_db::velnp(1, 2) = 5.0;
  open_block(deck.dir(), 1, 3, 0, {{2, {1.0, 4.0, 0.0}}, {5, {3.0, 0.0, 0.0}}});
  std::vector<import_file> files{set_file("TOP", false, false, 0)};
  calls.clear();
  updlon_trace = spy;
  std::string actio = "NSTRA1";
  const tk::stop_info s = tk::catch_stop([&] { imcoor(files, actio); });
  updlon_trace = nullptr;
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(actio, "NSTRA2");
  EXPECT_EQ(node_labels(), (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(col(npo_db::coord, 2), (std::vector<double>{1.0, 4.0, 0.0}));
  EXPECT_EQ(col(npo_db::velnp, 2), (std::vector<double>{0.0, 0.0, 0.0}));
  EXPECT_EQ(calls, (std::vector<std::string>{"elemnt UPDLON", "updlon_kc", "nrem_db::updlon_nrem",
                                             "outp_db::updlon_outp", "damp_db::updlon_damp", "loa_db::updlon_lo",
                                             "contac UPDLON"}));
  EXPECT_TRUE(ctrl_db::echo_chnode);
  EXPECT_EQ(ctrl_db::npoio, 3);
  EXPECT_EQ(std::vector<int>(npo_db::oldlb.begin(), npo_db::oldlb.end()), (std::vector<int>{1, 2, 3, 5}));
  EXPECT_TRUE(listed(deck.listing(), "Number of nodes kept from the previous strategy:      3"));
}

// OVERWR: the nodes of the model are updated at rest, a label the model
// lacks is reported on the three outputs and skipped, nothing is renumbered.
TEST(ImportNodes, AnOverwritingSetUpdatesExistingNodesAndReportsAMissingOne) {
  tk::card_deck deck(three_node_cards);
  dims3();
  three_nodes();
  npo_db::velnp(2, 3) = 7.0;
  npo_db::isabletocontact(3) = false;
  open_block(deck.dir(), 1, 3, 0, {{3, {2.0, 1.0, 0.0}}, {9, {9.0, 0.0, 0.0}}});
  import_file f = set_file("BASE", false, false, 0);
  f.overw = true;
  std::vector<import_file> files{f};
  calls.clear();
  updlon_trace = spy;
  std::string actio = "NSTRA1";
  const tk::stop_info s = tk::catch_stop([&] { imcoor(files, actio); });
  updlon_trace = nullptr;
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(actio, "NSTRA1");
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(node_labels(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(col(npo_db::coora, 3), (std::vector<double>{2.0, 1.0, 0.0}));
  EXPECT_EQ(col(npo_db::velnp, 3), (std::vector<double>{0.0, 0.0, 0.0}));
  EXPECT_FALSE(npo_db::isabletocontact(3));
  const std::string warning = " imported node as OVERWRITE does not exists, ELM_SET BASE NODE       9";
  EXPECT_NE(s.screen.find(warning), std::string::npos) << s.screen;
  EXPECT_TRUE(listed(deck.listing(), warning));
  EXPECT_NE(deck.run_log().find(warning), std::string::npos);
}

// The file's coordinates are the reference ones (cooro) or the current
// ones; the displacements give the others.
TEST(ImportNodes, DisplacementsGiveTheCoordinatesTheFileDoesNotHold) {
  for (const bool cooro : {true, false}) {
    tk::card_deck deck("");
    dims3();
    open_block(deck.dir(), 1, 3, 0, {{4, {1.0, 2.0, 3.0}, {0.5, -0.25, 0.0}}});
    import_file f = set_file("S", false, false, 0);
    f.cooro = cooro;
    f.displ = true;
    std::vector<import_file> files{f};
    std::string actio = "NEW";
    const tk::stop_info s = tk::catch_stop([&] { imcoor(files, actio); });
    ASSERT_FALSE(s.stopped) << s.message;
    const std::vector<double> x{1.0, 2.0, 3.0}, plus{1.5, 1.75, 3.0}, minus{0.5, 2.25, 3.0};
    EXPECT_EQ(col(npo_db::coord, 1), cooro ? x : minus);
    EXPECT_EQ(col(npo_db::coora, 1), cooro ? plus : x);
  }
}

// A three-dimensional model without nodal systems takes them from a file
// with systems; its own nodes get zero angles.
TEST(ImportNodes, AFileWithNodalSystemsGivesTheModelItsSystems) {
  tk::card_deck deck(three_node_cards);
  dims3();
  three_nodes();
  open_block(deck.dir(), 1, 3, 9, {{7, {5.0, 0.0, 0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6}}});
  std::vector<import_file> files{set_file("S", false, false, 0)};
  std::string actio = "NSTRA1";
  const tk::stop_info s = tk::catch_stop([&] { imcoor(files, actio); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(ctrl_db::neulr, 9);
  ASSERT_EQ(ctrl_db::npoin, 4);
  EXPECT_EQ(col(npo_db::eule0, 1), (std::vector<double>{0.0, 0.0, 0.0}));
  EXPECT_EQ(col(npo_db::euler, 1), std::vector<double>(9, 0.0));
  EXPECT_EQ(col(npo_db::eule0, 4), (std::vector<double>{0.1, 0.2, 0.3}));
  EXPECT_EQ(col(npo_db::euler, 4), (std::vector<double>{0.4, 0.5, 0.6, 0, 0, 0, 0, 0, 0}));
}

TEST(ImportNodes, AFileOfAnotherDimensionOrTemperatureCountStops) {
  {
    tk::card_deck deck("");
    dims3();
    open_block(deck.dir(), 1, 2, 0, {{1, {0.0, 0.0}}});
    std::vector<import_file> files{set_file("FLAT", false, false, 0)};
    std::string actio = "NEW";
    const tk::stop_info s = tk::catch_stop([&] { imcoor(files, actio); });
    ASSERT_TRUE(s.stopped);
    EXPECT_NE(s.message.find("IMPORT: NDIME must be the same"), std::string::npos) << s.message;
    EXPECT_TRUE(listed(deck.listing(), " Ndime of present problem is:    3"));
    EXPECT_TRUE(listed(deck.listing(), " While imported set FLAT has ndime:    2"));
  }
  {
    tk::card_deck deck("");
    dims3();
    ctrl_db::therm = true;
    ctrl_db::ndoft = 1;
    open_block(deck.dir(), 1, 3, 0, {{1, {0.0, 0.0, 0.0}, {}, {1.0, 2.0, 0.0, 0.0}}}, 2);
    import_file f = set_file("HOT", false, false, 0);
    f.tempr = true;
    std::vector<import_file> files{f};
    std::string actio = "NEW";
    const tk::stop_info s = tk::catch_stop([&] { imcoor(files, actio); });
    ctrl_db::therm = false;
    ASSERT_TRUE(s.stopped);
    EXPECT_NE(s.message.find("IMPORT: NDOFT must be the same"), std::string::npos) << s.message;
  }
}

// A thermal model takes the file's temperatures when it has them, and zero
// temperatures when it has none (no temperature records to read).
TEST(ImportNodes, TemperaturesComeOnlyWithTheirFlag) {
  for (const bool tempr : {true, false}) {
    tk::card_deck deck("");
    dims3();
    ctrl_db::therm = true;
    ctrl_db::ndoft = 1;
    std::vector<group> g{{1, {0.0, 0.0, 0.0}}};
    if (tempr) g[0].temps = {300.0, 2.0};
    open_block(deck.dir(), 1, 3, 0, g, tempr ? 1 : -1);
    import_file f = set_file("HOT", false, false, 0);
    f.tempr = tempr;
    std::vector<import_file> files{f};
    std::string actio = "NEW";
    const tk::stop_info s = tk::catch_stop([&] { imcoor(files, actio); });
    ctrl_db::therm = false;
    ASSERT_FALSE(s.stopped) << s.message;
    EXPECT_EQ(npo_db::tempe(1, 1), tempr ? 300.0 : 0.0);
    EXPECT_EQ(npo_db::dtemp(1, 1), tempr ? 2.0 : 0.0);
  }
}

}  // namespace import_nodes_test
}  // namespace
