// The node-record list: the cursor behaviour of its operations, checked
// against a plain model of the linked-list scans on random operation
// sequences (ascending lists, which use the ordered index, and lists whose
// order an append has broken), the edge cases, and a large mesh in random
// label order.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "mainp/ndinf_db.h"

using namespace vosk;
using namespace vosk::ndinf_db;

namespace {

ndata rec(int label, double x = 0.0) {
  ndata d;
  d.label = label;
  d.coord(1) = x;
  return d;
}

std::vector<int> labels_of(const list_ndata& l) {
  std::vector<int> v;
  for (const node* p = l.head; p; p = p->next) v.push_back(p->data.label);
  return v;
}

// The list as the linked-list scans treat it: labels and payloads by
// position, cursor c (n = past the end) and anter a (-1 = absent).
struct list_model {
  std::vector<int> lab;
  std::vector<double> x;
  int c = 0, a = -1;
  int n() const { return int(lab.size()); }
  void head() {
    c = 0;
    a = -1;
  }
  void next() {
    if (c < n()) a = c++;
  }
  void restart_for(int L) {
    if (c == n() || L < lab[c]) head();
  }
  bool search(int L) {
    restart_for(L);
    while (c < n()) {
      if (lab[c] == L) return true;
      a = c++;
    }
    return false;
  }
  void gter_eq(int L) {
    restart_for(L);
    while (c < n() && lab[c] < L) a = c++;
  }
  void at_end(int L, double v) {
    lab.push_back(L);
    x.push_back(v);
    a = n() - 2;
    c = n() - 1;
  }
  void at_head(int L, double v) {
    lab.insert(lab.begin(), L);
    x.insert(x.begin(), v);
    c = 0;
    a = -1;
  }
  void before_cursor(int L, double v) {
    if (c == n())
      at_end(L, v);
    else if (a == -1)
      at_head(L, v);
    else {
      lab.insert(lab.begin() + c, L);
      x.insert(x.begin() + c, v);
    }
  }
  void insert(int L, double v) {
    gter_eq(L);
    if (c == n() || L < lab[c])
      before_cursor(L, v);
    else
      x[c] = v;
  }
  void remove() {
    if (c == n()) return;
    const bool tail = c == n() - 1;
    lab.erase(lab.begin() + c);
    x.erase(x.begin() + c);
    if (tail) head();
  }
  void put(int L, double v) {
    if (c == n()) return;
    lab[c] = L;
    x[c] = v;
  }
};

void expect_same(const list_ndata& l, const list_model& m, int step) {
  ASSERT_EQ(labels_of(l), m.lab) << "step " << step;
  ASSERT_EQ(l.length, m.n()) << "step " << step;
  int k = 0;
  for (const node* p = l.head; p; p = p->next, ++k) ASSERT_EQ(p->data.coord(1), m.x[k]) << "step " << step;
  ASSERT_EQ(l.posic ? l.posic->data.label : -1, m.c < m.n() ? m.lab[m.c] : -1) << "cursor, step " << step;
  ASSERT_EQ(l.anter ? l.anter->data.label : -1, m.a >= 0 ? m.lab[m.a] : -1) << "anter, step " << step;
  ASSERT_EQ(l.tail ? l.tail->data.label : -1, m.n() ? m.lab.back() : -1) << "tail, step " << step;
}

void random_run(unsigned seed, bool keep_ascending) {
  std::mt19937 g(seed);
  auto pick = [&](int n) { return int(g() % unsigned(n)); };
  list_ndata l;
  list_model m;
  for (int step = 0; step < 4000; ++step) {
    const int L = 1 + pick(60);
    const double v = step;
    const int op = pick(10);
    if (op <= 3) {
      l_insert(l, rec(L, v));
      m.insert(L, v);
    } else if (op == 4) {
      bool found;
      l_search(l, L, found);
      EXPECT_EQ(found, m.search(L)) << "step " << step;
    } else if (op == 5) {
      delete_nd(l);
      m.remove();
    } else if (op == 6) {
      l_head(l);
      m.head();
      for (int k = pick(4); k > 0; --k) {
        l_next(l);
        m.next();
      }
    } else if (op == 7) {
      // Appends at either end; out of order only when the run allows it.
      const int t = m.n() ? m.lab.back() : 0, h = m.n() ? m.lab.front() : 100;
      if (pick(2)) {
        const int lab = keep_ascending ? t + 1 + pick(3) : L;
        add_nd_at_end(l, rec(lab, v));
        m.at_end(lab, v);
      } else if (keep_ascending ? h > 1 : true) {
        const int lab = keep_ascending ? std::max(1, h - 1 - pick(3)) : L;
        insert_at_head(l, rec(lab, v));
        m.at_head(lab, v);
      }
    } else if (op == 8) {
      // A new label for the record at the cursor: keeps the order when it
      // still lies between its neighbours.
      int lab = L;
      if (keep_ascending && m.c < m.n()) {
        const int lo = m.c > 0 ? m.lab[m.c - 1] : 0, hi = m.c + 1 < m.n() ? m.lab[m.c + 1] : 1000;
        lab = hi - lo > 1 ? lo + 1 + pick(hi - lo - 1) : m.lab[m.c];
      }
      put_ndata(l, rec(lab, v));
      m.put(lab, v);
    } else {
      ndata d = rec(L, v);
      gter_eq(l, d);
      m.gter_eq(L);
      EXPECT_EQ(quasi_eol(l, d), m.c == m.n() || L < m.lab[m.c]);
    }
    expect_same(l, m, step);
    if (::testing::Test::HasFatalFailure()) return;
  }
  if (keep_ascending) {
    EXPECT_TRUE(l.sorted);
  }
}

TEST(NodeRecordList, AscendingListsBehaveAsTheScans) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) random_run(seed, true);
}

TEST(NodeRecordList, ListsOutOfOrderBehaveAsTheScans) {
  for (unsigned seed : {11u, 12u, 13u, 14u, 15u}) random_run(seed, false);
}

TEST(NodeRecordList, InsertReplaceSearchAndDelete) {
  list_ndata l;
  ln_ini(l);
  l_insert(l, rec(20, 1));
  l_insert(l, rec(10, 2));
  l_insert(l, rec(30, 3));
  EXPECT_EQ(labels_of(l), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(get_npoin(l), 3);
  l_insert(l, rec(20, 9));
  EXPECT_EQ(get_npoin(l), 3);
  EXPECT_EQ(get_ndata(l).coord(1), 9);  // the cursor is on the replaced record

  bool found = true;
  l_search(l, 25, found);
  EXPECT_FALSE(found);
  EXPECT_TRUE(eol(l));
  EXPECT_EQ(l.anter, l.tail);
  l_search(l, 10, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(get_nlabel(l), 10);

  // Deleting the tail sends the cursor back to the head.
  l_search(l, 30, found);
  int ios = 5;
  delete_nd(l, &ios);
  EXPECT_EQ(ios, 0);
  EXPECT_EQ(get_nlabel(l), 10);
  EXPECT_EQ(l.anter, nullptr);
  EXPECT_EQ(l.tail->data.label, 20);
  delete_nd(l);
  delete_nd(l);
  EXPECT_TRUE(empty(l));
  EXPECT_EQ(l.head, nullptr);
  EXPECT_EQ(l.tail, nullptr);
  delete_nd(l, &ios);
  EXPECT_EQ(ios, -1);
}

TEST(NodeRecordList, PastTheEndGivesTheDefaultRecord) {
  list_ndata l;
  add_nd_at_end(l, rec(4, 1.5));
  l_next(l);
  int ios = 0;
  const ndata d = get_ndata(l, &ios);
  EXPECT_EQ(ios, -1);
  EXPECT_EQ(d.label, 0);
  EXPECT_TRUE(d.isabletocontact);
  EXPECT_EQ(d.coord(1), 0.0);
  EXPECT_EQ(d.euler(3, 2), 0.0);
  EXPECT_EQ(get_nlabel(l, &ios), 0);
  EXPECT_EQ(ios, -1);
  l_next(l, &ios);
  EXPECT_EQ(ios, -1);
  put_ndata(l, rec(9), &ios);
  EXPECT_EQ(ios, -1);
  EXPECT_EQ(labels_of(l), (std::vector<int>{4}));

  list_ndata e;
  dalloc_list_ndata(e);
  EXPECT_TRUE(empty(e));
  EXPECT_EQ(e.head, nullptr);
  dalloc_list_ndata(l);
  EXPECT_TRUE(empty(l));
  EXPECT_EQ(l.tail, nullptr);
}

TEST(NodeRecordList, ALargeMeshInRandomLabelOrder) {
  // 200000 distinct labels in random order, half of them given twice: with
  // scans from the head this is some 10^10 steps, with the index a moment.
  const int n = 200000;
  std::vector<int> labels(n);
  std::iota(labels.begin(), labels.end(), 1);
  for (int& v : labels) v = 7 * v + 3;
  std::mt19937 g(42);
  std::shuffle(labels.begin(), labels.end(), g);
  list_ndata l;
  for (int v : labels) l_insert(l, rec(v, 1.0));
  for (int k = 0; k < n; k += 2) l_insert(l, rec(labels[k], 2.0));
  ASSERT_EQ(get_npoin(l), n);
  int prev = 0, twice = 0;
  for (l_head(l); !eol(l); l_next(l)) {
    const ndata d = get_ndata(l);
    ASSERT_GT(d.label, prev);
    prev = d.label;
    if (d.coord(1) == 2.0) ++twice;
  }
  EXPECT_EQ(twice, n / 2);
  bool found = false;
  for (int k = 1; k < n; k += 2) {
    l_search(l, labels[k], found);
    ASSERT_TRUE(found);
    delete_nd(l);
  }
  EXPECT_EQ(get_npoin(l), n / 2);
}

}  // namespace
