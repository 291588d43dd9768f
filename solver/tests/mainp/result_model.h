// A hand-made model for the tests of the result files: nodes labelled 10,
// 20, 30, ..., the output units in a fresh folder (listing, run log, output
// base name "case.@1"), and a test element set of type 12 that writes a
// block of its own: in the mesh (12, nelem, "PLATE") and one record with its
// node labels; at each complete output one record (nelem, output time) to
// .f16; at each history output nothing; for "THICKN" the thicknesses the
// test gives; for "OUTPUTVARIABLES" one line.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "testkit/result_files.h"
#include "testkit/testkit.h"
#include "hand_model.h"

namespace vosk::testkit {

struct plate_element {
  static inline std::vector<int> nodes;        // internal numbers
  static inline std::vector<double> thickness;  // per node, for THICKN
  static inline std::vector<etask> tasks;
  static inline std::vector<std::pair<bool, bool>> outdyn_flags;

  static void dispatch(etask task, const elemnt_args& a) {
    tasks.push_back(task);
    if (task == etask::WRTPOS) {
      wrec(17, fio::record().i4(12).i4(1).text("PLATE", 30));
      fio::record r;
      for (int n : nodes) r.i4(npo_db::label(n));
      wrec(17, r);
    } else if (task == etask::OUTDYN) {
      outdyn_flags.push_back({*a.flag1, *a.flag2});
      if (*a.flag2) wrec(16, fio::record().i4(1).r8(*a.ttime));
    } else if (task == etask::THICKN) {
      for (std::size_t i = 0; i < thickness.size(); ++i) (*outp_db::nthick)(int(i) + 1) = thickness[i];
    } else if (task == etask::OUTPUTVARIABLES) {
      wline(500, " PLATE variables");
    }
  }
  // The family reader of the block.
  static void read(results::cursor& c, results::set_block& b) { b.body.push_back(c.next()); }

  static void install(std::vector<int> n) {
    nodes = std::move(n);
    thickness.clear();
    tasks.clear();
    outdyn_flags.clear();
    esets_db::nelms(12) = 1;
    esets_db::elsets();
    elemnt_table::elem(12) = &dispatch;
  }
};

class ResultModel : public ::testing::Test {
 protected:
  tmpdir dir;
  void SetUp() override {
    reset_all();
    name_db::input_path = dir.path().string();
    name_db::output = "case.@1";
    ASSERT_EQ(fio::open(3, dir.file("case.rsn")), 0);
    ASSERT_EQ(fio::open(55, dir.file("case.rep")), 0);
    ctrl_db::text = "FORMING STAGE";
  }
  void TearDown() override { reset_all(); }
  std::string file(const std::string& ext) const { return dir.file("case.@1" + ext); }
  bool exists(const std::string& ext) const { return std::filesystem::exists(file(ext)); }
  // Closes every unit so that the files can be read whole.
  void close_all() { fio::close_all(); }
};

}  // namespace vosk::testkit
