// The BST block of the binary export file read back by the set input: a new
// set from the block of the plate, the corner labels renumbered by the
// import's label rule, a block written over an existing set, and blocks that
// do not fit the set they are read into.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "bst/ele12_db.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "mainp/export_plate.h"
#include "matdb/mat_dba.h"
#include "remesh/meshmo_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele12_db;
namespace tk = vosk::testkit;

namespace {

constexpr int import_unit = 71;

// The block of the set (with the Gauss-point records when inter), written
// on unit 46 as the export driver has it write.
void write_block(ele12_set& set, bool inter, const std::string& path) {
  ASSERT_EQ(fio::open(46, path, {fio::form::unformatted, fio::status::replace}), 0);
  expo12(set, false, inter ? 1 : 0);
  ASSERT_EQ(fio::close(46), 0);
}

// The file opened on the import unit with its X1 record taken, as the import
// driver leaves it; the import options of a file without renumbering.
void open_import(const std::string& path, bool inter, bool overw) {
  ASSERT_EQ(fio::open(import_unit, path,
                      {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}),
            0);
  ASSERT_EQ(fio::skip_record(import_unit), 0);
  gvar_db::fimpo = import_unit;
  gvar_db::inter = inter;
  gvar_db::overw = overw;
  gvar_db::renum = gvar_db::seque = false;
  gvar_db::lab1 = 0;
  mat_dba::snn(1, 1) = 1;
  mat_dba::snn(2, 1) = 1;
}

tk::stop_info import(const std::string& name) {
  return tk::catch_stop([&] { inpd12("IMPORT", 0, name, esets_db::nelms(12)); });
}

}  // namespace

TEST(BstImport, ANewSetKeepsWhatTheBlockHolds) {
  tk::card_deck deck("");
  ele12_set& plate = tk::export_plate();
  plate.quad = true;
  plate.plasf = 3;
  const std::string path = deck.dir().file("sheet.bin");
  write_block(plate, true, path);
  open_import(path, true, false);
  const tk::stop_info s = import("COPY");
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(esets_db::nelms(12), 2);

  ele12_set* copy = srch_ele12("COPY");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->nelem, 8);
  EXPECT_EQ(copy->angdf, 30.0);
  EXPECT_EQ(copy->plasf, 3);
  EXPECT_TRUE(copy->quad);
  EXPECT_FALSE(copy->lside);
  EXPECT_FALSE(copy->origl);
  ele12_set* orig = srch_ele12("SHEET");
  for (int k = 1; k <= 8; ++k) {
    const ele12& a = orig->elem(k);
    const ele12& b = copy->elem(k);
    EXPECT_EQ(b.numel, k);
    for (int v = 1; v <= 3; ++v) EXPECT_EQ(b.lnods(v), a.lnods(v)) << k;
    for (int v = 4; v <= 6; ++v) EXPECT_EQ(b.lnods(v), 0) << k;  // rebuilt by the neighbour search
    EXPECT_EQ(b.matno, 1);
    EXPECT_EQ(b.nvare, 4);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(b.elvar(j), a.elvar(j));
    EXPECT_EQ(b.elvar(6), 1.0);  // the plate's 0.9 is not carried
    ASSERT_EQ(b.gausv.size(1), 4);
    ASSERT_EQ(b.gausv.size(2), 2);
    for (int l = 1; l <= 2; ++l)
      for (int r = 1; r <= 4; ++r) EXPECT_EQ(b.gausv(r, l), 100 * k + 10 * r + l);
  }
  fio::close(import_unit);
}

// One element on the nodes labelled 7, 3, 9 in the exporting model; the
// importing model has the nodes the rule gives them.
TEST(BstImport, RenumberedCornersFollowTheLabelRule) {
  struct row {
    bool seque;
    int lab1;
    std::vector<int> model, corners;
  };
  const row rows[] = {
      {true, 1000, {1001, 1002, 1003}, {1001, 1002, 1003}},  // FROM 1001: positions 1, 2, 3 of 7, 3, 9
      {false, 100, {103, 107, 109}, {107, 103, 109}},        // ADD 100
  };
  for (const row& r : rows) {
    tk::card_deck deck("");
    tk::export_plate();
    ele12_set& one = *srch_ele12("SHEET");
    one.elems.resize(1);
    one.nelem = 1;
    for (int v = 1; v <= 3; ++v) one.elem(1).lnods(v) = v;
    npo_db::label(1) = 7;
    npo_db::label(2) = 3;
    npo_db::label(3) = 9;
    const std::string path = deck.dir().file("one.bin");
    write_block(one, false, path);

    ctrl_db::npoin = 3;
    npo_db::label = ivec(3);
    for (int n = 1; n <= 3; ++n) npo_db::label(n) = r.model[std::size_t(n - 1)];
    meshmo_db::numpo = 3;
    meshmo_db::nodset = ivec(3);
    for (int p = 1; p <= 3; ++p) meshmo_db::nodset(p) = std::vector<int>{7, 3, 9}[std::size_t(p - 1)];
    open_import(path, false, false);
    gvar_db::renum = true;
    gvar_db::seque = r.seque;
    gvar_db::lab1 = r.lab1;
    const tk::stop_info s = import("COPY");
    ASSERT_FALSE(s.stopped) << s.message;
    const ele12& e = srch_ele12("COPY")->elem(1);
    for (int v = 1; v <= 3; ++v) EXPECT_EQ(npo_db::label(e.lnods(v)), r.corners[std::size_t(v - 1)]) << r.seque;
    fio::close(import_unit);
  }
}

// Elements 2 and 5 of the set carry other labels than the file's; their
// values were lost. The block brings the values back, the labels stay, and
// the run log names each change.
TEST(BstImport, OverwritingASetKeepsItsLabelsAndLogsTheChanges) {
  tk::card_deck deck("");
  ele12_set& plate = tk::export_plate();
  const std::string path = deck.dir().file("sheet.bin");
  write_block(plate, true, path);
  plate.elem(2).numel = 12;
  plate.elem(5).numel = 15;
  for (ele12& e : plate.elems) {
    e.elvar(1) = e.elvar(2) = e.elvar(3) = 0.0;
    e.gausv.fill(0.0);
  }
  open_import(path, true, true);
  const tk::stop_info s = import("SHEET");
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(esets_db::nelms(12), 1);
  EXPECT_EQ(plate.elem(2).numel, 12);
  EXPECT_EQ(plate.elem(5).numel, 15);
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(plate.elem(k).elvar(2), 0.1 * k);
    EXPECT_EQ(plate.elem(k).gausv(4, 2), 100 * k + 42);
  }
  EXPECT_EQ(deck.run_log(),
            " import set element label changed from     12 to      2\n"
            " import set element label changed from     15 to      5\n");
  fio::close(import_unit);
}

TEST(BstImport, ABlockThatDoesNotFitTheSetStopsTheRun) {
  struct row {
    int case_;
    std::string message;
  };
  const row rows[] = {
      {1, "INPD12: THE EXPORT FILE HOLDS 8 ELEMENTS, THE SET SHEET TO OVERWRITE 7"},
      {2, "IMPO12: THE GAUSS-POINT RECORD OF ELEMENT 3 HOLDS 4 X 2 VALUES, THE ELEMENT 4 X 3"},
      {3, "IMPO12: SECTION 1 OF THE EXPORT FILE HAS NO SECTION IN THIS MODEL"},
      {4, " Old set to overwrite does not exist"},
  };
  for (const row& r : rows) {
    tk::card_deck deck("");
    ele12_set& plate = tk::export_plate();
    const std::string path = deck.dir().file("sheet.bin");
    write_block(plate, true, path);
    open_import(path, true, r.case_ != 3);
    std::string name = "SHEET";
    if (r.case_ == 1) {
      plate.elems.pop_back();
      plate.nelem = 7;
    } else if (r.case_ == 2) {
      plate.elem(3).gausv.allocate(4, 3);
    } else if (r.case_ == 3) {
      mat_dba::snn(1, 1) = 2;
      name = "COPY";
    } else {
      name = "OTHER";
    }
    const tk::stop_info s = import(name);
    EXPECT_TRUE(s.stopped) << r.case_;
    EXPECT_EQ(s.message, r.message);
    fio::close(import_unit);
  }
}
