// The remeshing node list: appending and removing records, the translation
// after a renumbering, and the restart records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/nrem_db.h"
#include "restart_section.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::nrem_db;
namespace tk = vosk::testkit;

namespace {

struct remesh_rec {
  int ipoin;
  std::vector<int> dep;
  bool operator==(const remesh_rec&) const = default;
};

void add(int ipoin, std::vector<int> dep) {
  auto* p = new nrem_nod;
  p->ipoin = ipoin;
  for (int j = 1; j <= 4; ++j) p->color_dep(j) = dep[std::size_t(j - 1)];
  add_nrem(p, head_nrem, tail_nrem);
}

std::vector<remesh_rec> contents() {
  std::vector<remesh_rec> v;
  for (const nrem_nod* p = head_nrem; p; p = p->next)
    v.push_back({p->ipoin, {p->color_dep(1), p->color_dep(2), p->color_dep(3), p->color_dep(4)}});
  return v;
}

void set_labels(ivec& a, std::vector<int> v) {
  a.allocate(int(v.size()));
  for (int i = 1; i <= int(v.size()); ++i) a(i) = v[std::size_t(i - 1)];
}

class RemeshingNodeList : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
  void TearDown() override { reset(); }
};

TEST_F(RemeshingNodeList, RemovingTheHeadAMiddleRecordAndTheTail) {
  add(1, {2, 0, 0, 0});
  add(2, {3, 0, 0, 0});
  add(3, {4, 0, 0, 0});
  add(4, {5, 0, 0, 0});
  ASSERT_EQ(nnrems, 4);

  nrem_nod* posic = head_nrem;
  del_nrem(head_nrem, tail_nrem, nullptr, posic);  // the head
  ASSERT_NE(posic, nullptr);
  EXPECT_EQ(posic->ipoin, 2);
  EXPECT_EQ(head_nrem, posic);

  nrem_nod* anter = posic;
  posic = posic->next;  // record 3, a middle one
  del_nrem(head_nrem, tail_nrem, anter, posic);
  EXPECT_EQ(posic->ipoin, 4);
  del_nrem(head_nrem, tail_nrem, anter, posic);  // the tail
  EXPECT_EQ(posic, nullptr);
  EXPECT_EQ(tail_nrem, anter);
  EXPECT_EQ(nnrems, 1);
  EXPECT_EQ(contents(), (std::vector<remesh_rec>{{2, {3, 0, 0, 0}}}));

  // The list stays appendable at its new tail.
  add(9, {1, 0, 0, 0});
  EXPECT_EQ(contents(), (std::vector<remesh_rec>{{2, {3, 0, 0, 0}}, {9, {1, 0, 0, 0}}}));

  ini_nrem(head_nrem, tail_nrem);
  EXPECT_EQ(head_nrem, nullptr);
  EXPECT_EQ(tail_nrem, nullptr);
  EXPECT_EQ(nnrems, 0);
}

TEST_F(RemeshingNodeList, RenumberingTranslatesAndDropsSilently) {
  // Old numbering 10 20 30 40 50; the new mesh keeps 10, 30, 50 and adds 60:
  // old 1 -> 1, 2 -> gone, 3 -> 2, 4 -> gone, 5 -> 3.
  set_labels(npo_db::oldlb, {10, 20, 30, 40, 50});
  set_labels(npo_db::label, {10, 30, 50, 60});
  ctrl_db::npoin = 4;
  ctrl_db::echo_chnode = true;

  add(2, {1, 3, 0, 0});  // its own node vanished
  add(1, {2, 4, 0, 0});  // every dependency vanished
  add(3, {1, 2, 5, 4});  // two dependencies survive
  add(5, {0, 0, 3, 0});
  add(4, {1, 0, 0, 0});  // the tail goes
  add(7, {1, 0, 0, 0});  // no such old node: gone as well

  updlon_nrem();

  EXPECT_EQ(contents(), (std::vector<remesh_rec>{{2, {1, 0, 3, 0}}, {3, {0, 0, 2, 0}}}));
  EXPECT_EQ(nnrems, 2);
  ASSERT_NE(tail_nrem, nullptr);
  EXPECT_EQ(tail_nrem->ipoin, 3);
  EXPECT_EQ(tail_nrem->next, nullptr);
  EXPECT_TRUE(ctrl_db::echo_chnode);
  EXPECT_EQ(deck.run_log().find("WARNING"), std::string::npos);
}

TEST_F(RemeshingNodeList, RestartRecordsRoundTrip) {
  add(3, {1, 2, 0, 0});
  add(8, {0, 0, 0, 6});
  const std::string f = deck.dir().file("nrem.rst");
  tk::write_section(f, [] { dump_nrem(); });

  // One count record, then per node a record of one integer and one of four.
  EXPECT_EQ(tk::record_lengths(f), (std::vector<int>{4, 4, 16, 4, 16}));
  const std::string r3 = tk::record_payload(f, 3);
  std::int32_t dep[4];
  std::memcpy(dep, r3.data(), 16);
  EXPECT_EQ(std::vector<int>(dep, dep + 4), (std::vector<int>{1, 2, 0, 0}));

  reset();
  add(99, {1, 1, 1, 1});  // reading replaces whatever the list held
  tk::read_section(f, [] { rest_nrem(); });
  EXPECT_EQ(contents(), (std::vector<remesh_rec>{{3, {1, 2, 0, 0}}, {8, {0, 0, 0, 6}}}));
  EXPECT_EQ(nnrems, 2);
  EXPECT_EQ(tail_nrem->ipoin, 8);
}

TEST_F(RemeshingNodeList, AnEmptyListIsOneRecordHoldingZero) {
  const std::string f = deck.dir().file("nrem.rst");
  tk::write_section(f, [] { dump_nrem(); });
  EXPECT_EQ(tk::record_lengths(f), (std::vector<int>{4}));
  EXPECT_EQ(tk::record_payload(f, 1), std::string(4, '\0'));
  add(5, {1, 0, 0, 0});
  tk::read_section(f, [] { rest_nrem(); });
  EXPECT_EQ(head_nrem, nullptr);
  EXPECT_EQ(nnrems, 0);
}

TEST(RemeshingNodeListRestart, BadCountsStopClearly) {
  // A count beyond the end of the file, and a negative count.
  const struct {
    std::vector<int> records;
    const char* message;
  } cases[] = {{{1000000000, 4}, "REST_NREM: ERROR WHILE READING"}, {{-1}, "REST_NREM: NEGATIVE"}};
  for (const auto& c : cases) {
    tk::card_deck deck{""};  // a stop closes the files: a fresh deck for each case
    const std::string f = deck.dir().file("nrem.rst");
    tk::write_section(f, [&] {
      for (int v : c.records) {
        fio::record r;
        r.i4(v);
        wrec(50, r);
      }
    });
    tk::stop_info s;
    tk::read_section(f, [&] { s = tk::catch_stop([] { rest_nrem(); }); });
    EXPECT_TRUE(s.stopped);
    EXPECT_NE(s.message.find(c.message), std::string::npos) << s.message;
    reset();
  }
}

}  // namespace
