// The node exchange after a remeshing: labels of the new nodes, the nodal
// arrays rebuilt from current coordinates, node sets, history requests,
// zone remeshing with old boundary labels, and the list helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/ndinf_db.h"
#include "mainp/npo_db.h"
#include "mainp/nsets_db.h"
#include "mainp/outp_db.h"
#include "remesh/exnods.h"
#include "remesh/meshmo_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace mm = vosk::meshmo_db;

namespace {

struct old_node {
  int label;
  double x, y;
  bool in_set;  // a node of the remeshed set (deleted)
};
struct xy {
  double x, y;
};

// The model's nodes (ascending labels) and the new mesh. Initial, previous
// and current coordinates differ, so the exchange shows which it keeps.
void model(const std::vector<old_node>& nodes, const std::vector<xy>& fresh, int neulr = 0) {
  ctrl_db::ndime = 2;
  ctrl_db::ndofn = 2;
  ctrl_db::neulr = neulr;
  const int n = int(nodes.size());
  ctrl_db::npoin = n;
  npo_db::label.allocate(n);
  npo_db::coord.allocate(2, n);
  npo_db::coorc.allocate(2, n);
  npo_db::coora.allocate(2, n);
  npo_db::coors.allocate(2, n);
  npo_db::velnp.allocate(2, n);
  npo_db::resid.allocate(2, n);
  if (neulr > 0) {
    npo_db::eule0.allocate(1, n);
    npo_db::euler.allocate(1, n);
  }
  std::vector<int> set;
  for (int i = 1; i <= n; ++i) {
    const old_node& o = nodes[std::size_t(i - 1)];
    npo_db::label(i) = o.label;
    npo_db::coora(1, i) = o.x;
    npo_db::coora(2, i) = o.y;
    npo_db::coord(1, i) = o.x - 1.0;
    npo_db::coord(2, i) = o.y + 3.0;
    npo_db::coorc(1, i) = o.x + 0.5;
    npo_db::coorc(2, i) = o.y;
    npo_db::coors(1, i) = 9.0;
    npo_db::velnp(1, i) = o.label;
    npo_db::velnp(2, i) = -o.label;
    npo_db::resid(1, i) = 4.0;
    if (neulr > 0) {
      npo_db::eule0(1, i) = 0.01 * i;
      npo_db::euler(1, i) = 0.1 * i;
    }
    if (o.in_set) set.push_back(o.label);
  }
  mm::numpo = int(set.size());
  mm::nodset.allocate(std::max(mm::numpo, 1));
  for (int i = 1; i <= mm::numpo; ++i) mm::nodset(i) = set[std::size_t(i - 1)];
  mm::numpn = int(fresh.size());
  mm::coorn.allocate(2, mm::numpn);
  mm::v_new.allocate(2, mm::numpn);
  for (int k = 1; k <= mm::numpn; ++k) {
    mm::coorn(1, k) = fresh[std::size_t(k - 1)].x;
    mm::coorn(2, k) = fresh[std::size_t(k - 1)].y;
    mm::v_new(1, k) = 100.0 + k;
    mm::v_new(2, k) = 200.0 + k;
  }
}

void node_set(const std::string& name, const std::vector<int>& labels) {
  std::unique_ptr<nsets_db::nset> ns;
  nsets_db::ns_ini(ns);
  nsets_db::put_nsname(*ns, name);
  for (int l : labels) nsets_db::add_at_end(*ns, l);
  nsets_db::add_ns_at_end(std::move(ns));
  esets_db::add_name(name, 1);
}

// The labels of a node set; "absent" when there is none of that name.
std::vector<int> set_labels(const std::string& name, bool& present) {
  nsets_db::nset* ns = nullptr;
  nsets_db::nsdb_search(name, present, ns);
  std::vector<int> r;
  if (!present) return r;
  for (nsets_db::ns_head(*ns); !nsets_db::end_ns(*ns); nsets_db::ns_next(*ns)) r.push_back(nsets_db::get_label(*ns));
  return r;
}

bool name_registered(const std::string& name) {
  bool found = false;
  int kind = 1;
  esets_db::search_name(name, found, kind);
  return found;
}

std::vector<int> labels_now() {
  std::vector<int> r;
  for (int i = 1; i <= ctrl_db::npoin; ++i) r.push_back(npo_db::label(i));
  return r;
}

}  // namespace

// The label base is the next multiple of 1000 strictly above the largest
// kept label and NUMFST, and in a zone above the deleted labels too.
TEST(NodeExchange, LabelBase) {
  struct row {
    const char* what;
    std::vector<old_node> nodes;
    int n_first;
    bool zone;
    int first_new;
  };
  const std::vector<row> rows = {
      {"kept 1234", {{10, 0, 0, false}, {1234, 1, 0, false}, {1300, 2, 0, true}}, 0, false, 2001},
      {"kept 2000", {{10, 0, 0, false}, {1300, 2, 0, true}, {2000, 1, 0, false}}, 0, false, 3001},
      {"NUMFST 5000", {{10, 0, 0, false}, {1234, 1, 0, false}, {1300, 2, 0, true}}, 5000, false, 6001},
      {"zone, deleted 4500", {{10, 0, 0, false}, {1234, 1, 0, false}, {4500, 2, 0, true}}, 0, true, 5001},
      {"no zone, deleted 4500", {{10, 0, 0, false}, {1234, 1, 0, false}, {4500, 2, 0, true}}, 0, false, 2001},
      {"nothing kept", {{7, 0, 0, true}, {8, 1, 0, true}}, 0, false, 1001},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck deck("");
    model(r.nodes, {{5, 5}, {6, 5}});
    mm::n_first = r.n_first;
    mm::r_elm_zone = r.zone;
    exnods("PLATE", true);
    EXPECT_EQ(mm::maxnn, r.first_new - 1);
    std::vector<int> want;
    for (const old_node& o : r.nodes)
      if (!o.in_set) want.push_back(o.label);
    want.push_back(r.first_new);
    want.push_back(r.first_new + 1);
    EXPECT_EQ(labels_now(), want);
  }
}

// Every node comes out with equal reference, previous, current and output
// coordinates (the current ones), zero residuals, its velocity, and the new
// nodes with zero nodal-system angles; the old labels stay for translations.
TEST(NodeExchange, CurrentConfigurationBecomesReference) {
  tk::card_deck deck("");
  model({{10, 0.5, 0.25, false}, {20, 1, 0, true}, {30, 2, 0, true}, {40, 3, 1, false}}, {{1.0, -0.25}, {2.5, 0}},
        1);
  outp_db::iwrit = 1;
  exnods("PLATE", true);

  ASSERT_EQ(ctrl_db::npoin, 4);
  EXPECT_EQ(labels_now(), (std::vector<int>{10, 40, 1001, 1002}));
  EXPECT_EQ(ctrl_db::npoio, 4);
  ASSERT_EQ(npo_db::oldlb.size(), 4);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(npo_db::oldlb(i), 10 * i);

  const double x[4][2] = {{0.5, 0.25}, {3, 1}, {1.0, -0.25}, {2.5, 0}};
  const double v[4][2] = {{10, -10}, {40, -40}, {101, 201}, {102, 202}};
  const double angle0[4] = {0.01, 0.04, 0, 0}, angle[4] = {0.1, 0.4, 0, 0};
  for (int n = 1; n <= 4; ++n)
    for (int i = 1; i <= 2; ++i) {
      SCOPED_TRACE(n);
      EXPECT_EQ(npo_db::coord(i, n), x[n - 1][i - 1]);
      EXPECT_EQ(npo_db::coorc(i, n), x[n - 1][i - 1]);
      EXPECT_EQ(npo_db::coora(i, n), x[n - 1][i - 1]);
      EXPECT_EQ(npo_db::coors(i, n), x[n - 1][i - 1]);
      EXPECT_EQ(npo_db::velnp(i, n), v[n - 1][i - 1]);
      EXPECT_EQ(npo_db::resid(i, n), 0.0);
      EXPECT_DOUBLE_EQ(npo_db::eule0(1, n), angle0[n - 1]);
      EXPECT_DOUBLE_EQ(npo_db::euler(1, n), angle[n - 1]);
    }
  ASSERT_EQ(npo_db::resid.size(1), 2);
  ASSERT_EQ(npo_db::resid.size(2), 4);

  const std::vector<std::string> want = {
      "",
      "",
      "   Deleting 2 Nodes after Remeshing",
      " nodes :      20      30",
      "",
      "Number of nodes kept from the previous strategy:      2",
      std::string(70, '-'),
      "",
      "",
      "",
      "   ECHO of the Coordinate Data ",
      "      Node      X              Y              Z              Alfa      Beta      Gamma",
      "      1001    0.10000E+01   -0.25000E+00",
      "      1002    0.25000E+01    0.00000E+00",
  };
  EXPECT_EQ(deck.listing(), want);
}

// The node set named like the element set: emptied, dropped and made again
// with the new labels, or, holding other nodes too, kept with the new labels
// at its end. A set emptied by the deletion goes with its name; a node in two
// sets leaves both.
TEST(NodeExchange, NodeSets) {
  const std::vector<old_node> nodes = {{10, 0, 0, false}, {20, 1, 0, true}, {30, 2, 0, true}};
  {
    tk::card_deck deck("");
    model(nodes, {{1, 1}, {2, 1}});
    node_set("PLATE", {20, 30});
    node_set("CORNER", {30});
    node_set("REST", {30, 10});
    exnods("PLATE", true);
    bool present = false;
    EXPECT_EQ(set_labels("PLATE", present), (std::vector<int>{1001, 1002}));
    EXPECT_TRUE(present && name_registered("PLATE"));
    set_labels("CORNER", present);
    EXPECT_FALSE(present);
    EXPECT_FALSE(name_registered("CORNER"));
    EXPECT_EQ(set_labels("REST", present), (std::vector<int>{10}));
    // The remade set comes last.
    EXPECT_EQ(nsets_db::get_nsets(), 2);
    nsets_db::nset* ns = nullptr;
    nsets_db::nsdb_head(ns);
    EXPECT_EQ(ns->name, "REST");
  }
  {
    tk::card_deck deck("");
    model(nodes, {{1, 1}, {2, 1}});
    node_set("PLATE", {20, 10, 30});
    exnods("PLATE", true);
    bool present = false;
    EXPECT_EQ(set_labels("PLATE", present), (std::vector<int>{10, 1001, 1002}));
    EXPECT_EQ(nsets_db::get_nsets(), 1);
  }
  {
    // No such set before: made and registered.
    tk::card_deck deck("");
    model(nodes, {{1, 1}});
    exnods("PLATE", true);
    bool present = false;
    EXPECT_EQ(set_labels("PLATE", present), (std::vector<int>{1001}));
    EXPECT_TRUE(name_registered("PLATE"));
  }
}

// History requests: one on a replaced node moves to the nearest new node (the
// first of two at equal distance), one elsewhere keeps its node; both end in
// the new internal numbering, and the renumbering chain leaves them there.
TEST(NodeExchange, HistoryRequestsFollowTheNodes) {
  tk::card_deck deck("");
  model({{10, 0, 0, false}, {20, 1, 0, true}, {30, 2, 0, true}, {40, 5, 5, false}}, {{1, 1}, {1, -1}, {2, 0.5}});
  outp_db::nreqd = 2;
  outp_db::nprqd.allocate(2);
  outp_db::nprqd(1) = 2;  // label 20 at (1, 0): new nodes 1 and 2 are both 1 away
  outp_db::nprqd(2) = 4;  // label 40, kept
  outp_db::nreqv = 1;
  outp_db::nprqv.allocate(1);
  outp_db::nprqv(1) = 3;  // label 30 at (2, 0): new node 3
  exnods("PLATE", true);
  // New order: 10, 40, 1001, 1002, 1003.
  ASSERT_EQ(outp_db::nreqd, 2);
  EXPECT_EQ(outp_db::nprqd(1), 3);
  EXPECT_EQ(outp_db::nprqd(2), 2);
  ASSERT_EQ(outp_db::nreqv, 1);
  EXPECT_EQ(outp_db::nprqv(1), 5);

  outp_db::updlon_outp(npo_db::oldlb);
  EXPECT_EQ(outp_db::nreqd, 2);
  EXPECT_EQ(outp_db::nprqd(1), 3);
  EXPECT_EQ(outp_db::nprqd(2), 2);
  EXPECT_EQ(outp_db::nprqv(1), 5);
  // Once only: a later renumbering translates them again.
  EXPECT_FALSE(outp_db::hist_renumbered);
}

// The requests on a row of old nodes whose new row has a node fewer: each
// takes the nearest new node that no nearer old node of its list reaches
// for, so that a sum over the row counts every new node of it once; before,
// the old nodes at 0.53 and 0.68 both took the new node at 0.6. The farther
// one looks again and takes the free node nearest to it, (1, 0.2); the end
// node keeps the new node on it. A node asked for twice keeps one new node,
// and each list takes its new nodes apart.
TEST(NodeExchange, HistoryRequestsOnARowTakeANewNodeEach) {
  tk::card_deck deck("");
  const double xs[7] = {0.0, 0.15, 0.33, 0.53, 0.68, 0.85, 1.0};
  std::vector<old_node> old;
  for (int i = 0; i < 7; ++i) old.push_back({10 * (i + 1), xs[i], 0.0, true});
  old.push_back({100, 5.0, 5.0, false});
  model(old, {{0, 0}, {0.2, 0}, {0.4, 0}, {0.6, 0}, {0.8, 0}, {1, 0}, {1, 0.2}, {0.5, 0.5}});
  outp_db::nreql = 8;
  outp_db::nprql.allocate(8);
  for (int i = 1; i <= 7; ++i) outp_db::nprql(i) = i;
  outp_db::nprql(8) = 3;  // the node at 0.33 again
  outp_db::nreqd = 1;
  outp_db::nprqd.allocate(1);
  outp_db::nprqd(1) = 5;  // the node at 0.68, alone in its list
  exnods("PLATE", true);
  // New order: 100, then the new nodes 1001 to 1008.
  ASSERT_EQ(outp_db::nreql, 8);
  const int want[8] = {2, 3, 4, 5, 8, 6, 7, 4};
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(outp_db::nprql(i), want[i - 1]) << "request " << i;
  ASSERT_EQ(outp_db::nreqd, 1);
  EXPECT_EQ(outp_db::nprqd(1), 5);  // the nearest, the new node at 0.6
}

namespace {

// A zone whose boundary runs through the deleted nodes 30, 40, 50.
void zone_model(const std::vector<xy>& fresh) {
  model({{10, 0, 0, false}, {20, 2, 0, false}, {30, 0, 1, true}, {40, 2, 1, true}, {50, 1, 2, true}}, fresh);
  mm::r_elm_zone = true;
  mm::nelbnd = 3;
  mm::cdbnd.allocate(2, 3);
  mm::lnbnd.allocate(3);
  const double p[3][2] = {{0, 1}, {2, 1}, {1, 2}};
  for (int j = 1; j <= 3; ++j) {
    mm::cdbnd(1, j) = p[j - 1][0];
    mm::cdbnd(2, j) = p[j - 1][1];
    mm::lnbnd(j) = j + 2;  // internal numbers of 30, 40, 50
  }
  mm::nlbnd.allocate(1);
  mm::nlbnd(1) = 3;
}

}  // namespace

// A new node within 1e-6 of an old boundary point takes its label, nodlb
// lists the pair, the nodes come in ascending label order, and a history
// request on that old node follows the label.
TEST(NodeExchange, ZoneNodesKeepBoundaryLabels) {
  tk::card_deck deck("");
  zone_model({{1, 1.5}, {2, 1 + 1e-7}, {0, 1}});
  outp_db::nreqa = 1;
  outp_db::nprqa.allocate(1);
  outp_db::nprqa(1) = 4;  // label 40
  exnods("ZONE", true);
  // Base above the deleted label 50: 1000. New node 2 takes 40, node 3 takes 30.
  EXPECT_EQ(mm::maxnn, 1000);
  EXPECT_EQ(labels_now(), (std::vector<int>{10, 20, 30, 40, 1001}));
  ASSERT_EQ(mm::nodlb.size(1), 2);
  ASSERT_EQ(mm::nodlb.size(2), 3);
  const int want[2][3] = {{1002, 1003, 0}, {40, 30, 0}};
  for (int c = 1; c <= 3; ++c) {
    EXPECT_EQ(mm::nodlb(1, c), want[0][c - 1]);
    EXPECT_EQ(mm::nodlb(2, c), want[1][c - 1]);
  }
  EXPECT_EQ(npo_db::coora(1, 4), 2.0);
  EXPECT_EQ(npo_db::coora(2, 4), 1 + 1e-7);
  EXPECT_EQ(npo_db::coora(2, 5), 1.5);
  ASSERT_EQ(outp_db::nreqa, 1);
  EXPECT_EQ(outp_db::nprqa(1), 4);
  bool present = false;
  EXPECT_EQ(set_labels("ZONE", present), (std::vector<int>{1001, 40, 30}));
}

// More new nodes on old boundary points than the table has room for stops
// the exchange instead of writing past nodlb.
TEST(NodeExchange, TooManyNodesOnBoundaryPointsStop) {
  tk::card_deck deck("");
  zone_model({{0, 1}, {0, 1}, {2, 1}, {1, 2}});
  const tk::stop_info s = tk::catch_stop([] { exnods("ZONE", true); });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE(s.message.find("EXNODS"), std::string::npos) << s.message;
}

TEST(NodeExchange, BoundaryPointWithinOneMicron) {
  tk::card_deck deck("");
  zone_model({});
  npo_db::oldlb = npo_db::label;
  struct row {
    double x, y;
    bool found;
  };
  for (const row& r : {row{2, 1 + 0.9e-6, true}, row{2 - 0.6e-6, 1 + 0.6e-6, true}, row{2, 1 + 1.1e-6, false},
                       row{1, 1.5, false}}) {
    int ndnum = -7;
    bool found = !r.found;
    const double p[2] = {r.x, r.y};
    nodfnd(mm::lnbnd, mm::nlbnd, mm::cdbnd, npo_db::oldlb, ndnum, p, found);
    EXPECT_EQ(found, r.found) << r.x << " " << r.y;
    EXPECT_EQ(ndnum, r.found ? 40 : -7);
  }
}

// deloln: ten labels a line in the listing, the largest label left, and a
// label that is not there stops after listing the labels up to it.
TEST(NodeExchange, DeleteOldNodes) {
  {
    tk::card_deck deck("");
    ndinf_db::list_ndata ndi;
    for (int l : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100}) {
      ndinf_db::ndata d;
      d.label = l;
      ndinf_db::add_nd_at_end(ndi, d);
    }
    ivec set(12);
    for (int i = 1; i <= 12; ++i) set(i) = i;
    int maxnn = -1;
    deloln(1, 12, set, 13, maxnn, ndi, "S");
    EXPECT_EQ(maxnn, 100);
    EXPECT_EQ(ndinf_db::get_npoin(ndi), 1);
    const std::vector<std::string> want = {
        "", "", "   Deleting 12 Nodes after Remeshing",
        " nodes :       1       2       3       4       5       6       7       8       9      10",
        " nodes :      11      12"};
    EXPECT_EQ(deck.listing(), want);
  }
  {
    tk::card_deck deck("");
    ndinf_db::list_ndata ndi;
    for (int l : {1, 2, 3}) {
      ndinf_db::ndata d;
      d.label = l;
      ndinf_db::add_nd_at_end(ndi, d);
    }
    ivec set(3);
    set(1) = 1;
    set(2) = 77;
    set(3) = 2;
    int maxnn = 0;
    const tk::stop_info s = tk::catch_stop([&] { deloln(1, 3, set, 3, maxnn, ndi, "S"); });
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, "DELOLN: Node not found, Int. ERROR");
    const std::vector<std::string> l = deck.listing();
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.back(), " nodes :       1      77");
  }
}

TEST(NodeExchange, StableIndexSort) {
  struct row {
    std::vector<int> values, order;
  };
  for (const row& r : {row{{3, 1, 2, 1}, {2, 4, 3, 1}}, row{{5, 6, 7}, {1, 2, 3}}, row{{9, 9, 9}, {1, 2, 3}},
                       row{{4, 3, 2, 1}, {4, 3, 2, 1}}, row{{}, {}}}) {
    const int n = int(r.values.size());
    ivec a(std::max(n, 1)), indx(std::max(n, 1));
    for (int i = 1; i <= n; ++i) a(i) = r.values[std::size_t(i - 1)];
    sortlb(n, a, indx);
    std::vector<int> got;
    for (int i = 1; i <= n; ++i) got.push_back(indx(i));
    EXPECT_EQ(got, r.order);
  }
}

TEST(NodeExchange, RemoveRowsOrColumns) {
  struct row {
    int dim, elo, elf;
    std::vector<std::vector<double>> want;  // rows
  };
  const std::vector<row> rows = {
      {1, 2, 2, {{11, 12, 13, 14}, {31, 32, 33, 34}}},
      {2, 4, 2, {{11}, {21}, {31}}},
      {2, 3, 9, {{11, 12}, {21, 22}, {31, 32}}},
      {1, 0, 5, {}},
      {1, 5, 7, {{11, 12, 13, 14}, {21, 22, 23, 24}, {31, 32, 33, 34}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.dim) + " " + std::to_string(r.elo) + " " + std::to_string(r.elf));
    rmat m(3, 4);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 4; ++j) m(i, j) = 10 * i + j;
    del_e_mrea(m, r.dim, r.elo, r.elf);
    const int nr = int(r.want.size()), nc = nr > 0 ? int(r.want[0].size()) : 4;
    ASSERT_EQ(m.size(1), nr);
    ASSERT_EQ(m.size(2), nc);
    for (int i = 1; i <= nr; ++i)
      for (int j = 1; j <= nc; ++j) EXPECT_EQ(m(i, j), r.want[std::size_t(i - 1)][std::size_t(j - 1)]);
  }
  rmat m(2, 2);
  del_e_mrea(m, 2, 1);
  EXPECT_EQ(m.size(2), 1);
  tk::card_deck deck("");
  const tk::stop_info s = tk::catch_stop([&] { del_e_mrea(m, 3, 1); });
  EXPECT_TRUE(s.stopped);
}
