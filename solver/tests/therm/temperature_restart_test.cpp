// The temperature conditions in the restart file: the fixed list and the
// prescribed sets written, read back and written again unchanged, and the
// same codes and tables built from what was read.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "input/fio.h"
#include "mainp/curv_db.h"
#include "mainp/restart_section.h"
#include "testkit/cards.h"
#include "therm/fixtem.h"
#include "therm/ift_db.h"
#include "therm/thermal_model.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

struct tables {
  std::vector<int> codes;
  std::vector<double> fxtem, prtmp;
  std::vector<int> lctmp;
  bool operator==(const tables&) const = default;
};

// Fresh codes (all active), fixtem, and what it built.
tables numbered() {
  npo_db::iftmp.fill(0);
  const tk::stop_info st = tk::catch_stop([] { fixtem(0, ctrl_db::npoin, npo_db::iftmp, npo_db::label); });
  EXPECT_FALSE(st.stopped) << st.message;
  return {tk::codes(),
          {ift_db::fxtem.begin(), ift_db::fxtem.end()},
          {ift_db::prtmp.begin(), ift_db::prtmp.end()},
          {ift_db::lctmp.begin(), ift_db::lctmp.end()}};
}

void empty_lists() {
  ift_db::ini_ift(ift_db::head, ift_db::tail);
  ift_db::ini_rpts(ift_db::headv, ift_db::tailv);
  ift_db::nift = ift_db::npret = 0;
}

std::int32_t int_at(const std::string& payload, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, payload.data() + at, 4);
  return v;
}

}  // namespace

TEST(TemperatureRestart, SectionReadsBackByteForByteAndGivesTheSameTables) {
  tk::card_deck deck("CURVE_DATA, LTYPE=1\nCURVE_DATA, LTYPE=1\n");
  rdcurv("VELOC", "HOT");
  rdcurv("VELOC", "COLD");
  curv_db::gen_curpa();
  tk::thermal_nodes({10, 20, 30}, 3);
  tk::fixed_node(20, {1, 0, 1}, {1.5, 0.0, 2.5});
  tk::fixed_node(10, {0, 1, 0}, {0.0, 3.5, 0.0});
  tk::prescribed_set("HOT", 2.0, {{30, {1, 2, 3}}, {10, {4, 0, 6}}});
  tk::prescribed_set("COLD", 0.25, {{30, {7, 0, 0}}});
  const tables before = numbered();

  const std::string first = deck.dir().file("first.bin"), second = deck.dir().file("second.bin");
  tk::write_section(first, [] { ift_db::dump_ift(); });
  // nift, two fixed records (4 labels and flags, 3 values), npret, then
  // per set its record (30 + 8 + 4) and its nodes (label, 3 values); then
  // the tables: six extents, and 3 fixed values, 3 curves and the 6 x 3
  // prescribed table.
  EXPECT_EQ(tk::record_lengths(first), (std::vector<int>{4, 40, 40, 4, 42, 28, 28, 42, 28, 24, 3 * 8 + 3 * 4 + 18 * 8}));
  EXPECT_EQ(int_at(tk::record_payload(first, 1), 0), 2);
  EXPECT_EQ(int_at(tk::record_payload(first, 2), 0), 20);
  EXPECT_EQ(tk::record_payload(first, 5).substr(0, 30), "HOT" + std::string(27, ' '));
  EXPECT_EQ(int_at(tk::record_payload(first, 5), 38), 2);

  empty_lists();
  ift_db::reset();
  tk::read_section(first, [] { ift_db::rest_ift(); });
  // The tables come back as the numbering left them, before any new one.
  EXPECT_EQ(ift_db::ntfix, 3);
  EXPECT_EQ(ift_db::nprev, 5);
  EXPECT_EQ((tables{tk::codes(),
                    {ift_db::fxtem.begin(), ift_db::fxtem.end()},
                    {ift_db::prtmp.begin(), ift_db::prtmp.end()},
                    {ift_db::lctmp.begin(), ift_db::lctmp.end()}}),
            before);
  EXPECT_EQ(ift_db::nift, 2);
  EXPECT_EQ(ift_db::npret, 2);
  ASSERT_NE(ift_db::tailv, nullptr);
  EXPECT_EQ(ift_db::tailv->lc, "COLD");
  EXPECT_EQ(ift_db::tailv->nrv, 1);
  tk::write_section(second, [] { ift_db::dump_ift(); });
  EXPECT_EQ(tk::slurp(second), tk::slurp(first));
  EXPECT_EQ(numbered(), before);
}

// A section that does not fit the model or its own counts stops the read.
TEST(TemperatureRestart, DamagedSectionsStop) {
  struct row {
    const char* what;
    int write_ndoft, read_ndoft;
    void (*spoil)(const std::string& path);
    bool damaged_message;  // else the end of the file is met
  };
  const std::vector<row> rows = {
      {"other ndoft", 2, 3, nullptr, true},
      {"negative count", 1, 1,
       [](const std::string& p) {
         std::string b = tk::slurp(p);
         const std::int32_t n = -1;
         std::memcpy(b.data() + 4, &n, 4);
         tk::spit(p, b);
       },
       true},
      {"missing node record", 1, 1,
       [](const std::string& p) {
         // the node record and the two records of the (empty) tables
         std::string b = tk::slurp(p);
         tk::spit(p, b.substr(0, b.size() - (4 + 12 + 4) - (4 + 24 + 4) - (4 + 4)));
       },
       false},
      {"tables of other extents", 1, 1,
       [](const std::string& p) {
         std::string b = tk::slurp(p);
         const std::int32_t n = 7;  // fxtem extent, with ntfix 0
         std::memcpy(b.data() + b.size() - 8 - 32 + 4 + 8, &n, 4);
         tk::spit(p, b);
       },
       true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck deck("");
    tk::thermal_nodes({10}, r.write_ndoft);
    tk::fixed_node(10, {1, 1}, {1.0, 2.0});
    tk::prescribed_set("HOT", 1.0, {{10, {1, 2}}});
    const std::string path = deck.dir().file("s.bin");
    tk::write_section(path, [] { ift_db::dump_ift(); });
    if (r.spoil) r.spoil(path);
    ctrl_db::ndoft = r.read_ndoft;
    tk::stop_info st;
    tk::read_section(path, [&] { st = tk::catch_stop([] { ift_db::rest_ift(); }); });
    EXPECT_TRUE(st.stopped);
    if (r.damaged_message) {
      EXPECT_EQ(st.message, "REST_IFT: DAMAGED TEMPERATURE CONDITIONS IN THE RESTART FILE");
    }
  }
}

// A run with nodal temperatures but no condition writes two zero counts,
// which read back whatever the number of temperatures a node.
TEST(TemperatureRestart, EmptyListsReadBackWithAnyNdoft) {
  tk::card_deck deck("");
  ctrl_db::ndoft = 5;
  const std::string path = deck.dir().file("s.bin");
  tk::write_section(path, [] { ift_db::dump_ift(); });
  EXPECT_EQ(tk::record_lengths(path), (std::vector<int>{4, 4, 24, 0}));
  tk::stop_info st;
  tk::read_section(path, [&] { st = tk::catch_stop([] { ift_db::rest_ift(); }); });
  EXPECT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(ift_db::nift + ift_db::npret, 0);
}
